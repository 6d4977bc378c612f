// The rewarded-advertisement facade and the level tile's advertisement button.
#include "game/services/AdsManager.h"

#include "game/core/GameHelpers.h"

#include "engine/core/Log.h"
#include "game/core/PreferenceManager.h"
#include "game/services/AdmobAdsManager.h"

ph::Ref<AdsManager> AdsManager::Instance;

PH_DEFINE_COMPONENT(AdsManager) {
    c.method("LoadRewardedVideo", &AdsManager::LoadRewardedVideo)
        .method("RewardVideoShown", &AdsManager::RewardVideoShown);
}

void AdsManager::Awake() {
    if (!ClaimServiceInstance(*this, Instance)) {
        duplicate_ = true;
        return;
    }
}

void AdsManager::OnDestroy() {
    ReleaseServiceInstance(*this, Instance);
}

bool AdsManager::ShowRewardedVideo(RewardType reward) {
    // The type is stored before the ads manager is looked up, so it changes even when the method
    // then answers false. RewardVideoShown pays out this value, which is that of the latest
    // request.
    rewardType = reward;
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (!ads) {
        ph::Log::Warning("AdsManager: no ads manager to show a rewarded advertisement");
        return false;
    }
    // Read before the show call, which may use up the loaded advertisement; the result describes
    // the moment of the request.
    const bool ready = ads->IsRewardedAdReady();
    ads->ShowRewardedAd(reward);
    return ready;
}

void AdsManager::LoadRewardedVideo() {
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (!ads || ads->IsRewardedAdReady()) return;
    ph::Log::Info("Load Rewarded Video");
    ads->RequestAndLoadRewardedAd();
}

bool AdsManager::canShowRewardedVideo() const {
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    // A loaded interstitial is enough here, so true does not promise that ShowRewardedVideo will
    // also answer true.
    return ads && (ads->IsRewardedAdReady() || ads->isIAdLoaded);
}

void AdsManager::RewardVideoShown() {
    if (rewardUser.hasListeners()) rewardUser.raise(rewardType);
    // The next request follows the callbacks and is made with or without listeners.
    LoadRewardedVideo();
}

PH_DEFINE_COMPONENT(LevelAdBtnHandler) {
    c.field("levelIndex", &LevelAdBtnHandler::levelIndex);
}

void LevelAdBtnHandler::OnEnable() {
    // With a locking index of 3 only the tile numbered 4 keeps its object on. The test runs again
    // at each enable, so a changed index counts from then.
    if (levelIndex != PreferenceManager::getLevelLockingIndex() + 1) gameObject().SetActive(false);
}
