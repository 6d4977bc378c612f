// The social platform's logger: starts the platform, reports the app as activated, and turns
// design events into app events once the platform is ready.
#pragma once

#include <string>

#include "engine/core/World.h"

class FBAnalyticsManager : public ph::Behaviour {
    PH_COMPONENT(FBAnalyticsManager, ph::Behaviour)
  public:
    static ph::Ref<FBAnalyticsManager> Instance;

    void Awake() override;
    void OnApplicationPause(bool pauseStatus) override;
    // Logs "FB:" + name; sends the app event only once the platform is initialised.
    void LogDesignEvent(const std::string& eventName);

  private:
    void StartService();
};
