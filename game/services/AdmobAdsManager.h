// The one owner of the advertising service: initialises it and its mediation adapters, loads and
// shows interstitial and rewarded advertisements, retries loads on timers, falls back from a
// missing rewarded advertisement to an interstitial, and sends analytics of every step.
//
// The service calls back on its own thread. Each handler only posts work to the main thread,
// where it sets this manager's flags; the per-frame check (Update) turns the flags into effects:
// the reward paid through `rewardUser`, the game and its sound frozen while an advertisement is
// open, the caller's closed callback run once, the revenue line logged.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "engine/services/AdNetwork.h"
#include "game/services/RewardType.h"

// The continuation of one interstitial show, run once after it closes (or at once when none can
// be shown). Tied to the component that asked: once that is destroyed, it is skipped.
class CustomAdClosedCallback {
  public:
    CustomAdClosedCallback() = default;
    CustomAdClosedCallback(std::function<void()> fn, const ph::Object* owner);
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Calls it unless its owner is gone; false when it did not run.
    bool operator()() const;

  private:
    std::function<void()> fn_;
    ph::ObjectId owner_;
    bool owned_ = false;
};

class AdmobAdsManager : public ph::Behaviour {
    PH_COMPONENT(AdmobAdsManager, ph::Behaviour)
  public:
    enum class AdType : int { iAd = 0, rAd = 1, rewardIAd = 2 };
    using RewardUser = ph::CallbackList<RewardType>;

    static ph::Ref<AdmobAdsManager> Instance;
    // Subscribers, tied to their component (add(fn, this)), are told each paid reward.
    static RewardUser rewardUser;
    // The callback given with the latest interstitial show (a later show replaces it).
    static CustomAdClosedCallback customAdClosedCallback;
    // Set on the main thread only.
    static bool isAdOpen;            // an advertisement covers the screen
    static bool isAdClosed;          // an interstitial has just closed (or failed to show)
    static bool isTimeScaleChanged;  // this manager has frozen the game
    static bool callbackCalled;      // a reward or interstitial close waits to be handed over

    RewardType rewardType = RewardType::NONE;           // of the advertisement being shown
    RewardType tryAgain_rewardType = RewardType::NONE;  // kept for the try-again panel
    bool isInitilized = false;
    bool isAdsMangerInitDone = false;
    bool isInitCallSent = false;  // an initialisation is in flight
    bool isIAdRequested = false;
    bool isIAdLoaded = false;
    bool isRAdRequested = false;
    bool isRAdLoaded = false;
    std::unique_ptr<ph::InterstitialAd> interstitialAd;
    std::unique_ptr<ph::RewardedAd> rewardedAd;
    std::string paidEvent_adType;  // "iAd" or "rAd" of the latest revenue report
    std::optional<ph::AdValue> paidEvent_args;
    bool canSendPaidEvent = false;
    ph::Ref<ph::GameObject> spinner;        // shown while an interstitial with a callback is up
    ph::Ref<ph::GameObject> tryAgainPanel;  // its buttons retry or give up a rewarded show

    // Settings.
    std::string interstitialUnitId = "prankhouse/interstitial";
    std::string rewardedUnitId = "prankhouse/rewarded";
    std::vector<std::string> testDeviceIds = {"PH-TEST-DEVICE-1", "PH-TEST-DEVICE-2"};
    std::string vendorNetworkName = "prankads";  // how our own network's adapter is recognised

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Init();
    void LoadInterstitialAd(float _delay);
    // `_adClosedCallback` runs exactly once: at once when nothing can be shown, else after the
    // advertisement closes or fails to show.
    void ShowInterstitialAd(RewardType rewards, CustomAdClosedCallback _adClosedCallback);
    void RequestAndLoadRewardedAd();
    bool IsRewardedAdReady() const;
    void ShowRewardedAd(RewardType rewards);
    void OnRewardedFallback(RewardType rewards);
    bool isAdLoaded(AdType adType, bool canFallback);
    static bool IsInternetConnectivity();
    void OnClickRetryBtn_TryAgainPanel();
    void OnClickCloseBtn_TryAgainPanel();

    // An advertisement of either format is shown (from the show to its close or failure).
    bool adOnScreen() const { return iAdOnScreen_ || rAdOnScreen_; }

  private:
    ph::AdNetwork& network();
    void ShowiAd(RewardType rewards, CustomAdClosedCallback callback);
    void ShowLoadedRewarded(RewardType rewards);
    void OnInitComplete(const ph::AdInitStatus& status);
    void ApplyAdapterConsent(const std::string& name);
    void ClearAdOpenUnlessShowing();
    void SubscribeInterstitial();
    void SubscribeRewarded();
    ph::Routine FirstLoad();
    ph::Routine LoadInterstitialRoutine(float delay);
    ph::Routine LoadRewardedAfterSomeTime(float delay);
    ph::Routine WaitThenFallback(RewardType rewards);

    bool duplicate_ = false;
    bool iAdOnScreen_ = false;
    bool rAdOnScreen_ = false;
};

// Shows an interstitial and runs `then` exactly once: when it closes, or at once when none can be
// shown (none loaded, no ads service in the scene). A continuation whose `owner` is gone by then
// is dropped.
void AfterInterstitial(ph::Behaviour& owner, std::function<void()> then);
// Asks the ads service, when there is one, to load an interstitial now, so that one is ready for
// the buttons of the screen that asks.
void LoadInterstitialNow();
