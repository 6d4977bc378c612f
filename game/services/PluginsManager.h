// The start-up of the outside services, once per run: a second after the first frame the
// advertising service, a second later the daily reminder.
#pragma once

#include "engine/core/World.h"

class AdmobAdsManager;
class MobileNotificationManager;

class PluginsManager : public ph::Behaviour {
    PH_COMPONENT(PluginsManager, ph::Behaviour)
  public:
    static ph::Ref<PluginsManager> Instance;

    ph::Ref<AdmobAdsManager> adsManager;                           // set by the scene or found
    ph::Ref<MobileNotificationManager> mobileNotificationManager;  // set by the scene or found

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static constexpr float kStepWait = 1.0f;  // s before each service, and before a search

  private:
    ph::Routine StartUp();
    bool duplicate_ = false;
};
