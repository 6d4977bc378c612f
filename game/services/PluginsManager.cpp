// The services' start-up order.
#include "game/services/PluginsManager.h"

#include "game/core/GameHelpers.h"

#include "engine/core/Log.h"
#include "game/services/AdmobAdsManager.h"
#include "game/services/MobileNotificationManager.h"

ph::Ref<PluginsManager> PluginsManager::Instance;

PH_DEFINE_COMPONENT(PluginsManager) {
    c.field("adsManager", &PluginsManager::adsManager)
        .field("mobileNotificationManager", &PluginsManager::mobileNotificationManager);
}

void PluginsManager::Awake() {
    if (!ClaimServiceInstance(*this, Instance)) {
        duplicate_ = true;
        return;
    }
}

void PluginsManager::OnDestroy() {
    ReleaseServiceInstance(*this, Instance);
}

void PluginsManager::Start() {
    // The one manager survives scene loads, so this runs once per run.
    if (duplicate_) return;
    StartCoroutine(StartUp());
}

ph::Routine PluginsManager::StartUp() {
    // With both references set by the scene, the advertisements start after 1 s and the reminder
    // after 2 s. Each missing reference adds one more second: with both missing the times are 2 s
    // and 4 s.
    co_await ph::Wait(kStepWait);
    ph::Log::Info("PluginsMan >> Initializing Ads");
    if (!adsManager) {
        co_await ph::Wait(kStepWait);
        // The search result is kept in the field, and it is made once: there is no second try.
        adsManager = gameObject().world().FindObjectOfType<AdmobAdsManager>();
    }
    // Without an ads manager this step is passed over and the reminder still gets its turn.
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
    // Found or not, this is the last step, and the routine ends after it.
    if (MobileNotificationManager* notes = mobileNotificationManager.get()) {
        notes->SetDefaultNotification();
        ph::Log::Info("PluginsMan >> Notifications init sent");
    }
}
