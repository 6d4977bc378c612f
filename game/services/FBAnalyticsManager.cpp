// Social platform start-up and app events.
#include "game/services/FBAnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

ph::Ref<FBAnalyticsManager> FBAnalyticsManager::Instance;

PH_DEFINE_COMPONENT(FBAnalyticsManager) {}

void FBAnalyticsManager::Awake() {
    ph::DontDestroyOnLoad(&gameObject());
    Instance = this;
    StartService();
}

void FBAnalyticsManager::OnApplicationPause(bool pauseStatus) {
    // False means the application has come back to the foreground: an initialised platform is told
    // of another activation, and one that is not gets another Init.
    if (!pauseStatus) StartService();
}

void FBAnalyticsManager::StartService() {
    if (ph::SocialPlatform::IsInitialized()) {
        ph::SocialPlatform::ActivateApp();
        return;
    }
    // Init finishes later, so the activation is reported from its callback and not after this
    // call.
    ph::SocialPlatform::Init([] {
        ph::Log::Info(std::string("Facebook: Initialized ") +
                      (ph::SocialPlatform::IsInitialized() ? "True" : "False"));
        ph::SocialPlatform::ActivateApp();
    });
}

void FBAnalyticsManager::LogDesignEvent(const std::string& eventName) {
    ph::Log::Info("FB:" + eventName);
    // An event that comes before initialisation is only logged; it is not kept here for sending
    // later.
    if (ph::SocialPlatform::IsInitialized()) ph::SocialPlatform::LogAppEvent(eventName);
}
