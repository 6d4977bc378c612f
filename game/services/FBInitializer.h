// Small service components: the social platform's activation on wake, the offers panel's scene
// button, and the components that are kept for their scene data but have no effect.
#pragma once

#include <functional>

#include "engine/core/World.h"

class FBInitializer : public ph::Behaviour {
    PH_COMPONENT(FBInitializer, ph::Behaviour)
  public:
    void Awake() override;
};

class OffersPanel : public ph::Behaviour {
    PH_COMPONENT(OffersPanel, ph::Behaviour)
  public:
    static constexpr int kSceneIndex = 2;
    void LoadLevel();  // loads the scene at build index 2
};

// Counts the plays in Constant::playIteration, which nothing reads.
class TapdaqCaller : public ph::Behaviour {
    PH_COMPONENT(TapdaqCaller, ph::Behaviour)
  public:
    void Start() override;
};

class ShowTapdaq : public ph::Behaviour {
    PH_COMPONENT(ShowTapdaq, ph::Behaviour)
  public:
    std::function<int()> CurrentLevel;  // optional
    int level = 0;                      // what it stored on its first frame
    void Start() override;
    void PHGone();  // logs "TAPDAQ:PHGONE"
};

class PushNotificationHandler : public ph::Behaviour {
    PH_COMPONENT(PushNotificationHandler, ph::Behaviour)
};
