// The services' start-up order.
#include "game/services/PluginsManager.h"

#include "engine/core/Log.h"
#include "game/services/AdmobAdsManager.h"
#include "game/services/MobileNotificationManager.h"

ph::Ref<PluginsManager> PluginsManager::Instance;
bool PluginsManager::started_ = false;

PH_DEFINE_COMPONENT(PluginsManager) {
    c.field("adsManager", &PluginsManager::adsManager)
        .field("mobileNotificationManager", &PluginsManager::mobileNotificationManager);
}

void PluginsManager::Awake() {
    PluginsManager* live = Instance.get();
    if (live && live != this) {
        duplicate_ = true;
        ph::Destroy(&gameObject());
        return;
    }
    Instance = this;
    ph::DontDestroyOnLoad(&gameObject());
}

void PluginsManager::OnDestroy() {
    if (!duplicate_ && Instance.get() == this) {
        Instance.reset();
        started_ = false;  // a new world (tests, a fresh simulated run) starts again
    }
}

void PluginsManager::Start() {
    if (duplicate_ || started_) return;
    started_ = true;
    StartCoroutine(StartUp());
}

ph::Routine PluginsManager::StartUp() {
    co_await ph::Wait(kStepWait);
    ph::Log::Info("PluginsMan >> Initializing Ads");
    if (!adsManager) {
        co_await ph::Wait(kStepWait);
        adsManager = gameObject().world().FindObjectOfType<AdmobAdsManager>();
    }
    if (AdmobAdsManager* ads = adsManager.get()) {
        ads->Init();
        ph::Log::Info("PluginsMan >> Ads init sent");
    }
    co_await ph::Wait(kStepWait);
    ph::Log::Info("PluginsMan >> Initializing Notifications");
    if (!mobileNotificationManager) {
        co_await ph::Wait(kStepWait);
        mobileNotificationManager =
            gameObject().world().FindObjectOfType<MobileNotificationManager>();
    }
    if (MobileNotificationManager* notes = mobileNotificationManager.get()) {
        notes->SetDefaultNotification();
        ph::Log::Info("PluginsMan >> Notifications init sent");
    }
}
