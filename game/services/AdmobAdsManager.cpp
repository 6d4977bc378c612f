// Advertisements: initialisation, loads and their retry timers, shows, the rewarded fallback,
// the service's events (posted to the main thread) and the per-frame hand-over.
#include "game/services/AdmobAdsManager.h"

#include "game/core/GameHelpers.h"

#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Toast.h"
#include "game/core/Constant.h"
#include "game/sound/SoundManager.h"

// Requests, shows and reloads interstitial and rewarded advertisements, and turns what the service
// reports into rewards, a frozen game and continuations. Nothing loads until OnInitComplete has
// found a ready adapter; it starts FirstLoad, and from then on both formats follow one path: mark
// the request, replace the ad object, subscribe its handlers, load. Those handlers queue work that
// sets flags shared by both formats, and Update consumes them in a fixed order: reward, freeze,
// continuation, revenue. The waits run in coroutines, so several can overlap, and the request
// flags and on-screen flags decide which of them may act.
ph::Ref<AdmobAdsManager> AdmobAdsManager::Instance;
AdmobAdsManager::RewardUser AdmobAdsManager::rewardUser;
CustomAdClosedCallback AdmobAdsManager::customAdClosedCallback;
bool AdmobAdsManager::isAdOpen = false;
bool AdmobAdsManager::isAdClosed = false;
bool AdmobAdsManager::isTimeScaleChanged = false;
bool AdmobAdsManager::callbackCalled = false;

namespace {

constexpr float kFirstRewardedDelay = 3.0f;      // s after initialisation
constexpr float kFirstInterstitialDelay = 5.0f;  // s after that
constexpr float kReloadExtra = 1.0f;             // s added to a delayed reload's own delay
constexpr float kReloadInterstitialAfter = 3.0f;
constexpr float kInterstitialObjectDelay = 1.0f;  // s between a request and its object
constexpr float kRewardedWait = 5.0f;             // s a missing rewarded show waits
constexpr float kRewardedClosedReload = 5.0f;
constexpr float kInterstitialAfterRewardedFail = 2.0f;
constexpr float kToastSeconds = 1.5f;

constexpr const char* kNetwork = "admob";
constexpr const char* kInterstitial = "Interstitial";
constexpr const char* kRewardedVideo = "RewardedVideo";
constexpr const char* kRewardedPlacement = "RewardedPlacemnet";
constexpr const char* kNoFill = "NoFill";
constexpr const char* kGenericError = "UnknownError";

void AdEvent(const char* action, const char* type, const char* placement, const char* reason) {
    ph::GameAnalytics::NewAdEvent(action, type, kNetwork, placement, reason);
}

// The work of one service event, run on the main thread against the live manager.
template <class F>
std::function<void()> OnMain(ph::AdNetwork* net, F work) {
    // Two stages: the service calls the outer function, which only queues the inner one. The
    // manager is looked up when the queued work runs, so an event that arrives after the manager
    // has gone does nothing. `net` is held as a plain pointer and must outlive every handler built
    // here.
    return [net, work] {
        net->ExecuteInUpdate([work] {
            if (AdmobAdsManager* m = AdmobAdsManager::Instance.get()) work(*m);
        });
    };
}

}  // namespace

// ---------------------------------------------------------------- the continuation

CustomAdClosedCallback::CustomAdClosedCallback(std::function<void()> fn, const ph::Object* owner)
    : fn_(std::move(fn)) {
    // The owner is kept as an id, not a pointer, so its destruction shows as a failed lookup when
    // the call comes. A null owner leaves owned_ false, and the function then runs with no such
    // check.
    if (owner) {
        owner_ = owner->id();
        owned_ = true;
    }
}

// Calling does not empty fn_, so running it just once is up to the caller: Update moves the
// callback out of the shared slot before it calls it.
bool CustomAdClosedCallback::operator()() const {
    if (!fn_) return false;
    if (owned_ && !ph::ObjectRegistry::get(owner_)) {
        ph::Log::Info("GT >> customAdClosedCallback skipped: the component that asked is gone");
        return false;
    }
    fn_();
    return true;
}

// ---------------------------------------------------------------- lifecycle

PH_DEFINE_COMPONENT(AdmobAdsManager) {
    c.field("spinner", &AdmobAdsManager::spinner)
        .field("tryAgainPanel", &AdmobAdsManager::tryAgainPanel)
        .field("interstitialUnitId", &AdmobAdsManager::interstitialUnitId)
        .field("rewardedUnitId", &AdmobAdsManager::rewardedUnitId)
        .field("testDeviceIds", &AdmobAdsManager::testDeviceIds)
        .field("vendorNetworkName", &AdmobAdsManager::vendorNetworkName)
        .method("Init", &AdmobAdsManager::Init)
        .method("LoadInterstitialAd", &AdmobAdsManager::LoadInterstitialAd)
        .method("RequestAndLoadRewardedAd", &AdmobAdsManager::RequestAndLoadRewardedAd)
        .method("OnClickRetryBtn_TryAgainPanel", &AdmobAdsManager::OnClickRetryBtn_TryAgainPanel)
        .method("OnClickCloseBtn_TryAgainPanel", &AdmobAdsManager::OnClickCloseBtn_TryAgainPanel);
}

void AdmobAdsManager::Awake() {
    // A false result means that another manager holds Instance. duplicate_ then makes Update and
    // OnDestroy return at once, and leaving here keeps this copy from resetting flags that belong
    // to the live manager.
    if (!ClaimServiceInstance(*this, Instance)) {
        duplicate_ = true;
        return;
    }
    // The flags are process-wide; a new manager starts with nothing open, closed or waiting.
    isAdOpen = isAdClosed = isTimeScaleChanged = callbackCalled = false;
    // A continuation left over from an earlier manager is dropped here, not run.
    customAdClosedCallback = {};
}

void AdmobAdsManager::OnDestroy() {
    if (duplicate_) return;
    ReleaseServiceInstance(*this, Instance);
    // Either pointer is null until a load has got as far as creating its object, and the
    // interstitial's is null again while LoadInterstitialRoutine replaces it.
    if (interstitialAd) interstitialAd->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
}

ph::AdNetwork& AdmobAdsManager::network() {
    return gameObject().world().subsystem<ph::AdNetwork>();
}

bool AdmobAdsManager::IsInternetConnectivity() {
    return ph::AppInfo::internetReachability != ph::NetworkReachability::NotReachable;
}

// ---------------------------------------------------------------- initialisation

void AdmobAdsManager::Init() {
    // Being offline returns before isInitCallSent is set, so a later call can try again. The load
    // and show methods call Init whenever they find the service not ready.
    if (!IsInternetConnectivity()) {
        ph::Log::Info("GT >> AdsManager:No Internet");
        return;
    }
    // Set until OnInitComplete clears it, this flag keeps repeated load or show calls from
    // starting a second initialisation while the first is in flight.
    if (isInitCallSent) return;
    isInitCallSent = true;
    if (isInitilized || isAdsMangerInitDone) return;
    ph::Log::Info("GT >> Init Ads Manager");
    ph::AdNetwork& net = network();
    net.SetiOSAppPauseOnBackground(true);
    ph::AdRequestConfiguration config;
    config.tagForChildDirectedTreatment = -1;
    // The configured devices are appended to the fixed entry; with the default setting the list is
    // SIMULATOR, PH-TEST-DEVICE-1, PH-TEST-DEVICE-2.
    config.testDeviceIds = {"SIMULATOR"};
    config.testDeviceIds.insert(config.testDeviceIds.end(), testDeviceIds.begin(),
                                testDeviceIds.end());
    net.SetRequestConfiguration(config);
    Constant::LogDesignEvent("AdMob:Init");
    ph::AdNetwork* netp = &net;
    // The status is copied into the queued work, because the reference need not outlive the
    // service's callback. Init itself returns before the outcome is known.
    net.Initialize([netp](const ph::AdInitStatus& status) {
        netp->ExecuteInUpdate([status] {
            if (AdmobAdsManager* m = Instance.get()) m->OnInitComplete(status);
        });
    });
}

void AdmobAdsManager::OnInitComplete(const ph::AdInitStatus& status) {
    ph::Log::Info("GT >> HandleInitCompleteAction Ads Manager");
    // One ready adapter is enough: if one is ready and two are not, both flags become true and
    // loading starts. If none is ready, both stay false and FirstLoad is not started.
    for (const auto& [name, adapter] : status) {
        if (!adapter.ready) {
            ph::Log::Info("GT >> Adapter: " + name + " : " + adapter.description + " not ready.");
            continue;
        }
        ph::Log::Info("GT >> Adapter: " + name + " is initialized.");
        isInitilized = true;
        isAdsMangerInitDone = true;
        ApplyAdapterConsent(name);
    }
    if (isInitilized || isAdsMangerInitDone) {
        Constant::LogDesignEvent("AdMob:Initialized");
        StartCoroutine(FirstLoad());
    }
    // Cleared on success and failure alike. After a failure this is what lets the next load or
    // show call initialise again.
    isInitCallSent = false;
}

void AdmobAdsManager::ApplyAdapterConsent(const std::string& name) {
    ph::Log::Info("GT >> Adapter: " + name);
    // The empty test matters: searching for an empty string succeeds at position 0, so an unset
    // vendorNetworkName would match every adapter and hide the branches below. The matches are
    // case-sensitive substrings, and the first one wins.
    if (!vendorNetworkName.empty() && name.find(vendorNetworkName) != std::string::npos) {
        ph::Log::Info("GT >> " + vendorNetworkName + " consent is send");
    } else if (name.find("applovin") != std::string::npos) {
        ph::Log::Info("GT >> Applovin consent is send");
    } else if (name.find("ironsource") != std::string::npos) {
        ph::Log::Info("GT >> IronSource consent is send");
    } else if (name.find("inmobi") != std::string::npos) {
        ph::Log::Info("GT >> Inmobi consent is send");
    }
}

// Counted from initialisation, the rewarded request goes out after 3 s and LoadInterstitialAd is
// called after 3 + 5 = 8 s; its own 1 s pause puts the interstitial object at about 9 s.
ph::Routine AdmobAdsManager::FirstLoad() {
    if (!isAdsMangerInitDone || !isInitilized) co_return;
    co_await ph::Wait(kFirstRewardedDelay);
    RequestAndLoadRewardedAd();
    co_await ph::Wait(kFirstInterstitialDelay);
    LoadInterstitialAd(0);
}

// With delay 0 the rewarded request comes after 1 s and the interstitial one after 4 s; with 5,
// used after a rewarded close, after 6 s and 9 s. Several of these may run at once; the guards in
// RequestAndLoadRewardedAd turn away a rewarded request that is not needed.
ph::Routine AdmobAdsManager::LoadRewardedAfterSomeTime(float delay) {
    co_await ph::Wait(delay + kReloadExtra);
    RequestAndLoadRewardedAd();
    co_await ph::Wait(kReloadInterstitialAfter);
    LoadInterstitialAd(0);
}

// ---------------------------------------------------------------- interstitial

void AdmobAdsManager::LoadInterstitialAd(float _delay) {
    // Init's outcome arrives later through OnInitComplete, so a call made before then stops at the
    // next test. The load it asked for is made by FirstLoad instead.
    if (!isAdsMangerInitDone) Init();
    if (!isInitilized || !isAdsMangerInitDone || isIAdRequested) return;
    if (isIAdLoaded) {
        ph::Log::Info("GT >> LoadInterstitialAd , iAd already loaded, ignoring call");
        return;
    }
    StartCoroutine(LoadInterstitialRoutine(_delay));
}

ph::Routine AdmobAdsManager::LoadInterstitialRoutine(float delay) {
    co_await ph::Wait(delay);
    ph::Log::Info("GT >> LoadInterstitialAd");
    isIAdRequested = true;
    Constant::LogDesignEvent("AdMob:iAd:Request");
    if (iAdOnScreen_) {  // its close must still arrive; the next load comes after it
        // Nothing has been asked of the service yet, so no load event would clear this flag; left
        // set, it would make LoadInterstitialAd refuse further calls.
        isIAdRequested = false;
        co_return;
    }
    // The old object goes before the pause, so for about 1 s interstitialAd is null. A show
    // requested in that gap runs its callback at once through ShowiAd's first test.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    co_await ph::Wait(kInterstitialObjectDelay);
    interstitialAd = std::make_unique<ph::InterstitialAd>(network(), interstitialUnitId);
    // Handlers are attached before LoadAd so that its result cannot arrive with nobody listening.
    SubscribeInterstitial();
    interstitialAd->LoadAd(ph::AdRequest{});
}

void AdmobAdsManager::SubscribeInterstitial() {
    ph::AdNetwork* net = &network();
    ph::InterstitialAd& ad = *interstitialAd;
    ad.OnAdLoaded = OnMain(net, [](AdmobAdsManager& m) {
        Constant::LogDesignEvent("AdMob:iAd:Loaded");
        m.isIAdRequested = false;
        m.isIAdLoaded = true;
        ph::Log::Info("GT >> OnAdLoadedEvent:iAD");
    });
    // This event carries an argument and OnMain makes a function without one, so the handler
    // builds that function and calls it on the spot. The call still only queues the work.
    ad.OnAdFailedToLoad = [net](const ph::AdError&) {
        OnMain(net, [](AdmobAdsManager& m) {
            ph::Log::Info("GT >> HandleInterstitialFailedToLoad");
            Constant::LogDesignEvent("AdMob:iAd:NoInventory");
            AdEvent("FailedShow", kInterstitial, "AddFail", kNoFill);
            // Ending the request lets a later LoadInterstitialAd through; no retry is scheduled
            // here.
            m.isIAdRequested = false;
            m.ClearAdOpenUnlessShowing();
            ph::Log::Info("GT >> OnAdFailedToLoadEvent:iAD");
        })();
    };
    ad.OnAdOpening = OnMain(net, [](AdmobAdsManager& m) {
        Constant::LogDesignEvent("AdMob:iAd:AdOpening");
        AdEvent("Show", kInterstitial, "OnSuccessFail", "");
        m.iAdOnScreen_ = true;
        // The interstitial's freeze starts here, because ShowiAd leaves isAdOpen false. A rewarded
        // show sets it already in ShowLoadedRewarded.
        isAdOpen = true;
        ph::Log::Info("GT >> OnAdOpeningEvent:iAD");
    });
    ad.OnAdClosed = OnMain(net, [](AdmobAdsManager& m) {
        m.iAdOnScreen_ = false;
        // isAdOpen is shared by both formats, so it falls only if no rewarded advertisement is
        // still up.
        isAdOpen = m.rAdOnScreen_;
        // For an interstitial the close itself earns the reward: Update pays the rewardType given
        // at the show, and pays nothing when that is NONE.
        callbackCalled = true;
        m.isIAdLoaded = false;
        isAdClosed = true;
        ph::Log::Info("GT >> OnAdClosedEvent:iAD");
    });
    // A show that fails ends like a close without a reward: the continuation runs once and the
    // spinner goes, instead of navigation waiting for a close that never comes.
    ad.OnAdFailedToShow = [net](const ph::AdError&) {
        OnMain(net, [](AdmobAdsManager& m) {
            ph::Log::Info("GT >> OnAdFailedToShowEvent:iAD");
            AdEvent("FailedShow", kInterstitial, "AddFail", kGenericError);
            m.iAdOnScreen_ = false;
            isAdOpen = m.rAdOnScreen_;
            m.isIAdLoaded = false;
            // callbackCalled is left alone and the type is reset, so a show that failed pays
            // nothing even though its continuation still runs.
            m.rewardType = RewardType::NONE;
            isAdClosed = true;
        })();
    };
    ad.OnPaidEvent = [net](const ph::AdValue& value) {
        // The value is copied, since this work runs after the handler has returned.
        net->ExecuteInUpdate([value] {
            AdmobAdsManager* m = Instance.get();
            if (!m) return;
            ph::Log::Info("GT >> InterstitialAd_OnPaidEvent ");
            m->paidEvent_adType = "iAd";
            m->paidEvent_args = value;
            m->canSendPaidEvent = true;
        });
    };
}

void AdmobAdsManager::ShowInterstitialAd(RewardType rewards,
                                         CustomAdClosedCallback _adClosedCallback) {
    // If initialisation only starts here, ShowiAd still finds the service not ready and runs the
    // callback before this call returns; the caller is not kept waiting for it.
    if (!isAdsMangerInitDone) Init();
    ph::Log::Info("show ad");
    ShowiAd(rewards, std::move(_adClosedCallback));
}

void AdmobAdsManager::ShowiAd(RewardType rewards, CustomAdClosedCallback callback) {
    if (!isInitilized || !interstitialAd) {
        if (callback) callback();
        return;
    }
    Constant::LogDesignEvent("AdMob:iAd:Show");
    ph::Log::Info("GT >> ShowInterstitialAd:iAD");
    // The object's own answer decides, not isIAdLoaded; when the two disagree, the branch below
    // corrects the flag.
    if (interstitialAd->IsLoaded()) {
        if (callback) {
            // A close not yet handled from an earlier show would otherwise make Update run the new
            // callback before its own advertisement has closed.
            isAdClosed = false;
            customAdClosedCallback = std::move(callback);
            if (spinner) spinner->SetActive(true);
        }
        rewardType = rewards;
        ph::Log::Info("GT >> iAd:Shown");
        Constant::LogDesignEvent("AdMob:iAd:Shown");
        interstitialAd->Show();
        iAdOnScreen_ = true;  // from the show on: its opening, close or failure is on its way
        isIAdRequested = false;
    } else {
        isIAdLoaded = false;
        ph::Log::Info("GT >> iAd:Not Loaded");
        AdEvent("FailedShow", kInterstitial, "AddFail", kNoFill);
        if (callback) callback();
    }
    isAdOpen = false;
}

// ---------------------------------------------------------------- rewarded

void AdmobAdsManager::RequestAndLoadRewardedAd() {
    if (!isInitilized) {
        Init();
        if (!isInitilized) {
            ph::Log::Info("GT >> isAdsMangerInitDone : False");
            return;
        }
    }
    // This comes first because the steps below destroy rewardedAd: without it, a second call
    // during a load would throw away the object that is loading.
    if (isRAdRequested) {
        ph::Log::Info("GT >> RequestAndLoadRewardedAd , rAd already requested, ignoring call");
        return;
    }
    if (rewardedAd && rewardedAd->IsLoaded()) {
        ph::Log::Info("GT >> RequestAndLoadRewardedAd , rAd already loaded, ignoring call");
        return;
    }
    // Destroying the object on screen would lose its close, and the game would stay frozen.
    if (rAdOnScreen_) {
        ph::Log::Info("GT >> RequestAndLoadRewardedAd , rAd on screen, ignoring call");
        return;
    }
    Constant::LogDesignEvent("AdMob:rAd:Request");
    AdEvent("Request", kRewardedVideo, kRewardedPlacement, kGenericError);
    ph::Log::Info("GT >> RequestAndLoadRewardedAd");
    // Cleared by the loaded and failed-load handlers, among others; until then further requests
    // are refused.
    isRAdRequested = true;
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    ph::Log::Info("GT >> CreateRadObject");
    rewardedAd = std::make_unique<ph::RewardedAd>(network(), rewardedUnitId);
    SubscribeRewarded();
    rewardedAd->LoadAd(ph::AdRequest{});
}

void AdmobAdsManager::SubscribeRewarded() {
    ph::AdNetwork* net = &network();
    ph::RewardedAd& ad = *rewardedAd;
    ad.OnAdLoaded = OnMain(net, [](AdmobAdsManager& m) {
        Constant::LogDesignEvent("AdMob:rAd:Loaded");
        AdEvent("Loaded", kRewardedVideo, kRewardedPlacement, kGenericError);
        m.isRAdRequested = false;
        m.isRAdLoaded = true;
        ph::Log::Info("GT >> OnRewardedAdLoadedEvent");
    });
    // A failed load also ends the request, so the next one is not refused as already made.
    ad.OnAdFailedToLoad = [net](const ph::AdError&) {
        OnMain(net, [](AdmobAdsManager& m) {
            Constant::LogDesignEvent("AdMob:rAd:LoadFailed");
            AdEvent("FailedShow", kRewardedVideo, kRewardedPlacement, kNoFill);
            m.ClearAdOpenUnlessShowing();
            m.isRAdRequested = false;
            m.LoadInterstitialAd(kInterstitialAfterRewardedFail);
        })();
    };
    ad.OnAdOpening = OnMain(net, [](AdmobAdsManager& m) {
        Constant::LogDesignEvent("AdMob:rAd:Opening");
        m.rAdOnScreen_ = true;
        isAdOpen = true;
        ph::Log::Info("GT >> OnRewardedAdOpening");
    });
    ad.OnAdFailedToShow = [net](const ph::AdError&) {
        OnMain(net, [](AdmobAdsManager& m) {
            Constant::LogDesignEvent("AdMob:rAd:ShowFailed");
            AdEvent("FailedShow", kRewardedVideo, kRewardedPlacement, kNoFill);
            m.rAdOnScreen_ = false;
            // ShowLoadedRewarded has already set isAdOpen, so the failure must lower it, or the
            // game would stay frozen. An interstitial still on screen keeps it up.
            isAdOpen = m.iAdOnScreen_;
            m.isRAdRequested = false;
            ph::Log::Info("GT >> OnRewardedAdFailedToShowEvent");
        })();
    };
    // The amount and kind in the service's report are ignored; what gets paid is the rewardType
    // stored at the show.
    ad.OnUserEarnedReward = [net](const ph::AdReward&) {
        OnMain(net, [](AdmobAdsManager&) {
            Constant::LogDesignEvent("AdMob:rAd:UserRewarded");
            AdEvent("RewardReceived", kRewardedVideo, kRewardedPlacement, kGenericError);
            callbackCalled = true;
            ph::Log::Info("GT >> OnRewardedUserEarnedRewardEvent");
        })();
    };
    // Closing pays nothing by itself: callbackCalled comes from the earned-reward event, so
    // leaving early gives no reward. isAdClosed is not set either, as rewarded shows carry no
    // continuation.
    ad.OnAdClosed = OnMain(net, [](AdmobAdsManager& m) {
        Constant::LogDesignEvent("AdMob:rAd:Closed");
        m.rAdOnScreen_ = false;
        isAdOpen = m.iAdOnScreen_;
        m.isRAdRequested = false;
        m.isRAdLoaded = false;
        m.StartCoroutine(m.LoadRewardedAfterSomeTime(kRewardedClosedReload));
        ph::Log::Info("GT >> OnRewardedAdClosedEvent");
    });
    ad.OnPaidEvent = [net](const ph::AdValue& value) {
        net->ExecuteInUpdate([value] {
            AdmobAdsManager* m = Instance.get();
            if (!m) return;
            ph::Log::Info("GT >> RewardedAd_OnPaidEvent ");
            m->paidEvent_adType = "rAd";
            m->paidEvent_args = value;
            m->canSendPaidEvent = true;
        });
    };
}

bool AdmobAdsManager::IsRewardedAdReady() const {
    return rewardedAd && rewardedAd->IsLoaded();
}

// Needs a loaded rewardedAd, since the pointer is used untested; both callers check
// IsRewardedAdReady first.
void AdmobAdsManager::ShowLoadedRewarded(RewardType rewards) {
    rewardType = rewards;
    rewardedAd->Show();
    rAdOnScreen_ = true;  // from the show on: its opening, close or failure is on its way
    isAdOpen = true;
    Constant::LogDesignEvent("AdMob:rAd:Show");
    ph::Log::Info("GT >> ShowRewardedAd : Showing");
}

void AdmobAdsManager::ShowRewardedAd(RewardType rewards) {
    if (!isInitilized) Init();
    ph::Log::Info("GT >> ShowRewardedAd");
    if (IsRewardedAdReady()) {
        ShowLoadedRewarded(rewards);
        return;
    }
    // Both routines start together: the load is requested after 1 s, which leaves it about 4 s of
    // the 5 s wait to finish.
    StartCoroutine(LoadRewardedAfterSomeTime(0));
    StartCoroutine(WaitThenFallback(rewards));
}

ph::Routine AdmobAdsManager::WaitThenFallback(RewardType rewards) {
    co_await ph::Wait(kRewardedWait);
    if (IsInternetConnectivity())
        tryAgain_rewardType = rewards;
    else
        OnRewardedFallback(rewards);
}

void AdmobAdsManager::OnRewardedFallback(RewardType rewards) {
    if (spinner) spinner->SetActive(false);
    if (tryAgainPanel) tryAgainPanel->SetActive(false);
    if (!isInitilized) Init();
    ph::Log::Info("GT >> ShowRewardedAd");
    if (IsRewardedAdReady()) {
        ShowLoadedRewarded(rewards);
        return;
    }
    if (isIAdLoaded) {
        ph::Log::Info("GT >> Rewarded Ad Not Ready");
        // The interstitial stands in; its close pays `rewards`. Without an interstitial object
        // (a load still pending) there is nothing to show.
        if (interstitialAd && interstitialAd->IsLoaded())
            ShowiAd(rewards, {});
        else
            isIAdLoaded = false;
    } else {
        ph::Log::Info("GT >> Rewarded iAd Not Ready");
        ph::Toast::Show(IsInternetConnectivity() ? "Video not available" : "No Internet",
                        kToastSeconds);
    }
    // Reached on every path except a rewarded show, so a rewarded advertisement is requested again
    // even when an interstitial stood in.
    StartCoroutine(LoadRewardedAfterSomeTime(0));
}

bool AdmobAdsManager::isAdLoaded(AdType adType, bool canFallback) {
    switch (adType) {
        case AdType::rewardIAd:
            return false;
        case AdType::rAd:
            if (IsRewardedAdReady()) return true;
            // This query has a side effect: a missing rewarded advertisement starts a reload, even
            // when a loaded interstitial then makes the answer true.
            StartCoroutine(LoadRewardedAfterSomeTime(0));
            if (!canFallback) return false;
            return interstitialAd && interstitialAd->IsLoaded();
        case AdType::iAd:
            return interstitialAd && interstitialAd->IsLoaded();
    }
    return false;
}

void AdmobAdsManager::OnClickRetryBtn_TryAgainPanel() {
    if (tryAgainPanel) tryAgainPanel->SetActive(false);
    if (tryAgain_rewardType != RewardType::NONE)
        ShowRewardedAd(tryAgain_rewardType);
    else
        OnRewardedFallback(RewardType::NONE);
}

void AdmobAdsManager::OnClickCloseBtn_TryAgainPanel() {
    if (tryAgainPanel) tryAgainPanel->SetActive(false);
    if (spinner) spinner->SetActive(false);
    OnRewardedFallback(tryAgain_rewardType);
}

// A failed load leaves the game frozen only while an advertisement is still on screen.
void AdmobAdsManager::ClearAdOpenUnlessShowing() {
    // For example, a rewarded load that fails while an interstitial is showing leaves isAdOpen
    // true, and the game stays frozen until that interstitial closes.
    if (!adOnScreen()) isAdOpen = false;
}

// ---------------------------------------------------------------- the per-frame check

void AdmobAdsManager::Update() {
    if (duplicate_) return;
    // 1. The reward.
    if (callbackCalled) {
        ph::Log::Info(std::string("GT >> Reward User via update: rewardType:") +
                      RewardTypeName(rewardType));
        if (rewardType != RewardType::NONE) {
            if (rewardUser.hasListeners())
                rewardUser.raise(rewardType);
            else
                ph::Log::Info(std::string("GT >> No one to reward: ") + RewardTypeName(rewardType));
        }
        callbackCalled = false;
        isRAdRequested = false;
        // Without this reset, the next close or earned reward could pay the same type again.
        rewardType = RewardType::NONE;
    }
    // 2. The freeze, with the sound silenced while it lasts.
    ph::World& world = gameObject().world();
    if (isAdOpen) {
        // The sound is told once, on the first frozen frame, while the time scale is set to 0
        // every frame, which overrides other code that changes it meanwhile.
        if (!isTimeScaleChanged) {
            if (Vellum::SoundManager* sound = Vellum::SoundManager::Instance.get())
                sound->OnAdIsShowing();
        }
        isTimeScaleChanged = true;
        world.setTimeScale(0);
    } else if (isTimeScaleChanged) {
        // The scale returns to 1, not to the value it had before. This happens only if this
        // manager did the freezing, so a pause set elsewhere is left alone when no advertisement
        // was open.
        world.setTimeScale(1);
        isTimeScaleChanged = false;
        if (Vellum::SoundManager* sound = Vellum::SoundManager::Instance.get())
            sound->OnAdIsClose();
    }
    // 3. The closed callback.
    if (isAdClosed) {
        // The flag is cleared and the callback moved out before the call, so a continuation that
        // starts another interstitial can store its own without losing it. By now the reward has
        // been paid and, with nothing else open, time runs again, so a continuation that changes
        // scene does so last.
        isAdClosed = false;
        if (customAdClosedCallback) {
            ph::Log::Info("GT >> customAdClosedCallback on ad closed");
            CustomAdClosedCallback callback = std::move(customAdClosedCallback);
            customAdClosedCallback = {};
            callback();
        }
        if (spinner) spinner->SetActive(false);
    }
    // 4. The revenue line.
    if (canSendPaidEvent) {
        canSendPaidEvent = false;
        // Type and value are captured as copies, so a newer revenue report cannot change the line
        // being logged.
        network().ExecuteInUpdate([type = paidEvent_adType, args = paidEvent_args] {
            if (type.empty() || !args) return;
            const bool known = type == "rAd" || type == "iAd" || type == "riAd";
            ph::Log::Info("GT >> HandleAdPaidEvent _ " + (known ? type : std::string("banner")));
        });
    }
}

void AfterInterstitial(ph::Behaviour& owner, std::function<void()> then) {
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get()) {
        // NONE means that this close pays no reward. Passing the owner makes the callback skip
        // `then` if that component is destroyed while the advertisement is up.
        ads->ShowInterstitialAd(RewardType::NONE, CustomAdClosedCallback(std::move(then), &owner));
        return;
    }
    // No ads service in this scene: nothing can be shown, so the way out is taken at once.
    then();
}

void LoadInterstitialNow() {
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get()) ads->LoadInterstitialAd(0);
}
