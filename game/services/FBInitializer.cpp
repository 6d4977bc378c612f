// The social activation, the offers panel and the components without effect.
#include "game/services/FBInitializer.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/core/Constant.h"

PH_DEFINE_COMPONENT(FBInitializer) {}

void FBInitializer::Awake() {
    if (ph::SocialPlatform::IsInitialized()) {
        ph::Log::Info("Facebook:ActivateApp");
        Constant::LogDesignEvent("Facebook:ActivateApp");
    } else {
        ph::Log::Info("Facebook:InitCalled");
        // No callback is passed, so this branch starts the platform without reporting an
        // activation; the branch above logs one when the platform was already up.
        ph::SocialPlatform::Init(nullptr);
    }
}

PH_DEFINE_COMPONENT(OffersPanel) {
    c.method("LoadLevel", &OffersPanel::LoadLevel);
}

void OffersPanel::LoadLevel() {
    gameObject().world().LoadScene(kSceneIndex);
}

PH_DEFINE_COMPONENT(TapdaqCaller) {}

void TapdaqCaller::Start() {
    ++Constant::playIteration;
}

PH_DEFINE_COMPONENT(ShowTapdaq) {
    c.method("PHGone", &ShowTapdaq::PHGone);
}

void ShowTapdaq::Start() {
    // Calling an empty std::function throws, hence the test; without a callback `level` keeps the
    // value it had, 0 by default. It is read once and does not follow later level changes.
    if (CurrentLevel) level = CurrentLevel();
}

void ShowTapdaq::PHGone() {
    ph::Log::Info("TAPDAQ:PHGONE");
}

PH_DEFINE_COMPONENT(PushNotificationHandler) {}
