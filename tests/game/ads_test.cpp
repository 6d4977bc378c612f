// The ads manager over the stand-in network: the deliberate differences from the original design
// (each case shows the fault it mends), the facade, the level tile's button, and seeded fault
// schedules in which the continuation runs exactly once and no reward is paid twice or to a
// destroyed subscriber.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/AppInfo.h"
#include "engine/core/Random.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"
#include "game/core/PreferenceManager.h"
#include "game/services/AdmobAdsManager.h"
#include "game/services/AdsManager.h"
#include "tests/game/GameFixture.h"

namespace {

// Asks for advertisements as a result screen or an offer would: owns its continuations, and
// subscribes to the rewards while enabled.
class AdCaller : public ph::Behaviour {
    PH_COMPONENT(AdCaller, ph::Behaviour)
  public:
    int continuations = 0;
    std::vector<RewardType> rewards;
    bool* paidAfterDestroy = nullptr;  // set when a reward reaches it once destroyed
    bool destroyed = false;

    // The subscription is registered with this component as its owner, and the token is kept so
    // that OnDisable can withdraw exactly this entry.
    void OnEnable() override {
        token_ = AdmobAdsManager::rewardUser.add(
            [this](RewardType t) {
                // The pointer stays null except in the fault schedules, so other tests only record
                // the reward.
                if (destroyed && paidAfterDestroy) *paidAfterDestroy = true;
                rewards.push_back(t);
            },
            this);
    }
    void OnDisable() override { AdmobAdsManager::rewardUser.remove(token_); }
    void OnDestroy() override { destroyed = true; }
    // Each call builds a fresh callback owned by this component. The owner is what lets the
    // manager skip the continuation once the component is destroyed, instead of touching its
    // counter.
    CustomAdClosedCallback continuation() {
        return CustomAdClosedCallback([this] { ++continuations; }, this);
    }

  private:
    ph::CallbackToken token_;
};

PH_DEFINE_COMPONENT(AdCaller) {}

// The using declarations make the fixture's protected members public, because the case lambdas
// below are not members and reach the world only through an Ads reference.
class Ads : public gametest::GameWorld {
  public:
    using GameWorld::count;
    using GameWorld::run;
    using GameWorld::w;

  protected:
    void SetUp() override {
        GameWorld::SetUp();
        ph::GameAnalytics::Reset();
        // Timings are in frames. Cases that step 30 frames expect a shown advertisement to be over
        // by then, so longer values here need longer waits there.
        net().script().initFrames = 1;
        net().script().loadFrames = 3;
        net().script().watchFrames = 10;
        net().script().closeFrames = 20;
        manager = w.CreateGameObject("Ads")->AddComponent<AdmobAdsManager>();
        // Created inactive, so a spinner seen active was switched on by the manager.
        spinner = w.CreateGameObject("Spinner", nullptr, false);
        manager->spinner = spinner;
        caller = w.CreateGameObject("Caller")->AddComponent<AdCaller>();
    }
    void TearDown() override {
        // This is a static and outlives the world, so a value changed by one test would otherwise
        // reach the next.
        ph::AppInfo::internetReachability = ph::NetworkReachability::ReachableViaLocalArea;
        GameWorld::TearDown();
    }

  public:
    ph::AdNetwork& net() { return w.subsystem<ph::AdNetwork>(); }
    void set(const char* option) {
        ASSERT_EQ(ph::ApplyAdOption(net().script(), option), "");
        net().applyScript();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.step(gametest::kFrame);
    }
    // Initialised, with both formats requested and their loads reported.
    void ready() {
        manager->Init();
        frames(3);
        ASSERT_TRUE(manager->isInitilized);
        manager->RequestAndLoadRewardedAd();
        manager->LoadInterstitialAd(0);
        // 1.2 seconds is 72 frames at 60 per second, well past the 3 load frames set in SetUp.
        run(1.2);
    }

    AdmobAdsManager* manager = nullptr;
    ph::GameObject* spinner = nullptr;
    AdCaller* caller = nullptr;
};

// One row per behaviour: act drives the manager after ready(), then check looks at the result. The
// name becomes part of the test's name, so it must be unique and purely alphanumeric.
struct MendCase {
    const char* name;
    std::function<void(Ads&)> act;
    std::function<void(Ads&)> check;
};

// The generic PrintTo in gametest is not found for a type in this unnamed namespace, so the rows
// need their own.
void PrintTo(const MendCase& c, std::ostream* os) {
    *os << c.name;
}

class AdsMend : public Ads, public ::testing::WithParamInterface<MendCase> {};

TEST_P(AdsMend, Holds) {
    ready();
    GetParam().act(*this);
    GetParam().check(*this);
}

const MendCase kMends[] = {
    {"InterstitialShowFailureRunsTheContinuationOnceAndHidesTheSpinner",
     [](Ads& t) {
         t.set("next_show=fail");
         t.manager->ShowInterstitialAd(RewardType::NONE, t.caller->continuation());
         // Checked before any frame is stepped: the spinner comes on within the call, which makes
         // its absence later proof that the failure hid it.
         EXPECT_TRUE(t.spinner->activeSelf());
         t.frames(10);
     },
     [](Ads& t) {
         EXPECT_EQ(t.caller->continuations, 1);
         EXPECT_FALSE(t.spinner->activeSelf());
         EXPECT_FALSE(AdmobAdsManager::isAdOpen);
     }},
    {"ALoadFailureLeavesTheGameFrozenWhileAnAdvertisementIsOnScreen",
     [](Ads& t) {
         // Keeps the interstitial on screen for the rest of the case, so that the load failure
         // arrives while the game is frozen.
         t.set("close_frames=never");
         t.set("next_rewarded=no_fill");
         t.manager->ShowInterstitialAd(RewardType::NONE, t.caller->continuation());
         t.frames(3);
         // Drops the advertisement loaded by ready(), so that the request below starts a new load
         // and meets the scripted no_fill.
         t.manager->rewardedAd.reset();
         t.manager->RequestAndLoadRewardedAd();
         t.frames(5);
     },
     [](Ads& t) {
         // Proves the failure really happened; without it the checks below would pass even if no
         // load had been tried.
         EXPECT_EQ(t.count({"\"failed_to_load\"", "rewarded"}), 1);
         EXPECT_TRUE(AdmobAdsManager::isAdOpen);
         EXPECT_EQ(t.w.timeScale(), 0.0f);
         EXPECT_EQ(t.caller->continuations, 0);
     }},
    {"ARewardedLoadFailureLetsTheNextRequestThrough",
     [](Ads& t) {
         // The option is spent on the next load, not on the advertisement already loaded, so the
         // show below still works.
         t.set("next_rewarded=no_fill");
         t.manager->ShowRewardedAd(RewardType::GetHint);  // uses the loaded one
         t.frames(30);
         t.manager->RequestAndLoadRewardedAd();  // fails to load
         t.frames(5);
         t.manager->RequestAndLoadRewardedAd();
         t.frames(5);
     },
     [](Ads& t) {
         // The three loads are the one in ready(), the one that got no fill and the one that
         // followed it.
         EXPECT_EQ(t.count({"\"ad_call\"", "\"load\"", "rewarded"}), 3);
         EXPECT_TRUE(t.manager->IsRewardedAdReady());
     }},
    {"TheFallbackNeedsAnInterstitialObject",
     [](Ads& t) {
         t.manager->interstitialAd.reset();
         t.manager->rewardedAd.reset();
         t.manager->isIAdLoaded = true;  // a stale flag
         t.manager->OnRewardedFallback(RewardType::GetHint);
         t.frames(2);
     },
     [](Ads& t) {
         // The fallback has to look at the object itself: it corrects the flag and makes no show
         // call.
         EXPECT_FALSE(t.manager->isIAdLoaded);
         EXPECT_EQ(t.count({"\"ad_call\"", "\"show\""}), 0);
     }},
    {"AContinuationOfADestroyedComponentIsSkipped",
     [](Ads& t) {
         t.manager->ShowInterstitialAd(RewardType::NONE, t.caller->continuation());
         // Destroyed after the continuation was handed over, so the manager still holds it when
         // the advertisement closes.
         ph::Destroy(&t.caller->gameObject());
         t.frames(30);
     },
     [](Ads& t) {
         EXPECT_EQ(t.count({"customAdClosedCallback skipped"}), 1);
         // Skipping the continuation must not skip the rest of the closing work.
         EXPECT_FALSE(t.spinner->activeSelf());
     }},
    {"ARewardWithNoSubscriberIsDroppedWithALogLine",
     [](Ads& t) {
         // Disabling runs OnDisable, which removes the only subscription while the component
         // itself lives on.
         t.caller->setEnabled(false);
         t.manager->ShowRewardedAd(RewardType::UnlockLevel);
         t.frames(30);
     },
     [](Ads& t) {
         EXPECT_TRUE(t.caller->rewards.empty());
         EXPECT_EQ(t.count({"GT >> No one to reward: UnlockLevel"}), 1);
     }},
};
INSTANTIATE_TEST_SUITE_P(Ads, AdsMend, ::testing::ValuesIn(kMends), gametest::CaseName());

TEST_F(Ads, TheFacadeAnswersWhetherARewardedAdvertisementWasReadyAndLoadsWhenNoneIs) {
    ready();
    AdsManager* facade = w.CreateGameObject("Facade")->AddComponent<AdsManager>();
    EXPECT_TRUE(facade->canShowRewardedVideo());
    EXPECT_TRUE(facade->ShowRewardedVideo(RewardType::GetHint));
    EXPECT_FALSE(facade->ShowRewardedVideo(RewardType::GetHint));  // the first is on screen
    frames(30);
    // Counted after the first advertisement was used up, so the checks below measure only what the
    // facade adds.
    const int loads = count({"\"ad_call\"", "\"load\"", "rewarded"});
    facade->LoadRewardedVideo();
    EXPECT_EQ(count({"\"ad_call\"", "\"load\"", "rewarded"}), loads + 1);
    frames(5);
    facade->LoadRewardedVideo();  // loaded now: nothing to do
    EXPECT_EQ(count({"\"ad_call\"", "\"load\"", "rewarded"}), loads + 1);
}

TEST_F(Ads, ALaterInterstitialReplacesThePendingContinuation) {
    ready();
    AdCaller* second = w.CreateGameObject("Second")->AddComponent<AdCaller>();
    set("close_frames=never");
    manager->ShowInterstitialAd(RewardType::NONE, caller->continuation());
    frames(3);
    // The failed show runs whichever continuation is pending, and by then that is the second one;
    // the first is gone although its advertisement is still up.
    manager->ShowInterstitialAd(RewardType::NONE, second->continuation());  // fails: one is up
    frames(3);
    EXPECT_EQ(caller->continuations, 0);
    EXPECT_EQ(second->continuations, 1);
}

// The tile stays only when levelIndex is lockingIndex plus one: with 3, level 4 stays while 3 and
// 5 go.
struct TileCase {
    const char* name;
    int lockingIndex;
    int levelIndex;
    bool stays;
};

class LevelAdButton : public gametest::GameWorld, public ::testing::WithParamInterface<TileCase> {};

TEST_P(LevelAdButton, StaysOnlyOnTheFirstLockedLevel) {
    PreferenceManager::setLevelLockingIndex(GetParam().lockingIndex);
    // Created inactive so that levelIndex is set before the handler wakes. The check follows
    // SetActive with no frame between, so the handler must decide during activation.
    ph::GameObject* tile = w.CreateGameObject("Tile", nullptr, false);
    tile->AddComponent<LevelAdBtnHandler>()->levelIndex = GetParam().levelIndex;
    tile->SetActive(true);
    EXPECT_EQ(tile->activeSelf(), GetParam().stays);
}

const TileCase kTiles[] = {
    {"FirstLocked", 3, 4, true},
    {"Unlocked", 3, 3, false},
    {"FurtherLocked", 3, 5, false},
};
INSTANTIATE_TEST_SUITE_P(Ads, LevelAdButton, ::testing::ValuesIn(kTiles), gametest::CaseName());

// ---------------------------------------------------------------- seeded fault schedules

class AdFaultSchedule : public Ads, public ::testing::WithParamInterface<int> {};

// The parameter seeds every draw, so a failing schedule can be repeated from its test number.
TEST_P(AdFaultSchedule, ContinuationsRunOnceAndRewardsReachOnlyLiveSubscribersOnce) {
    ph::Random r(static_cast<uint64_t>(GetParam()));
    ph::AdScript& s = net().script();
    // These replace the values from SetUp before ready() runs, so the first loads may already
    // fail; ready() asserts only the initialisation.
    s.fill = r.Range(0.3f, 1.0f);
    s.showFail = r.Range(0.0f, 0.4f);
    s.loadFrames = r.Range(0, 20);
    s.showFrames = r.Range(0, 5);
    s.watchFrames = r.Range(0, 30);
    s.closeFrames = r.Range(-1, 40);
    ready();
    bool paidAfterDestroy = false;
    // A Ref yields null once its component is destroyed, which is how the loops below pass over
    // dead callers.
    std::vector<ph::Ref<AdCaller>> callers;
    int rewardedAsks = 0;
    auto newCaller = [&] {
        AdCaller* c = w.CreateGameObject("Caller")->AddComponent<AdCaller>();
        c->paidAfterDestroy = &paidAfterDestroy;
        callers.push_back(c);
        return c;
    };
    // Case 2 picks an index below callers.size(), so the list must not start empty.
    newCaller();
    std::vector<ph::Ref<AdCaller>> askers;  // each asked for one interstitial
    for (int step = 0; step < 16; ++step) {
        // The upper bound is exclusive: 0 to 5 are drawn, and 5 falls to the default as a step
        // that only lets time pass.
        switch (r.Range(0, 6)) {
            case 0:
                // A later interstitial replaces a pending continuation, so asking only when none
                // is pending is what makes exactly one run per asker a fair demand.
                if (!AdmobAdsManager::customAdClosedCallback) {
                    askers.push_back(newCaller());
                    manager->ShowInterstitialAd(RewardType::NONE, askers.back()->continuation());
                }
                break;
            case 1:
                newCaller();
                manager->ShowRewardedAd(static_cast<RewardType>(r.Range(1, 7)));
                ++rewardedAsks;
                break;
            case 2: {
                const auto pick = static_cast<size_t>(r.Range(0, static_cast<int>(callers.size())));
                if (AdCaller* c = callers[pick].get()) ph::Destroy(&c->gameObject());
                break;
            }
            case 3:
                net().closeAdOnScreen();
                break;
            case 4:
                manager->RequestAndLoadRewardedAd();
                manager->LoadInterstitialAd(0);
                break;
            default:
                break;
        }
        frames(r.Range(1, 40));
    }
    // Every advertisement closed and every retry done.
    for (int i = 0; i < 20; ++i) {
        // Closing by hand ends advertisements that would not close by themselves. Twenty rounds of
        // 60 frames give 20 seconds for retries and pending callbacks to finish.
        net().closeAdOnScreen();
        frames(60);
    }
    for (const auto& asker : askers)
        if (AdCaller* c = asker.get()) {
            EXPECT_EQ(c->continuations, 1);
        }
    for (const auto& each : callers)
        if (AdCaller* c = each.get()) {
            // An upper bound only, since an ask may fail or come before this caller subscribed:
            // with three asks, a caller may hold zero to three rewards.
            EXPECT_LE(c->rewards.size(), static_cast<size_t>(rewardedAsks));
        }
    EXPECT_FALSE(paidAfterDestroy);
    // The first pattern also matches the NONE lines, so they are subtracted: five lines with two
    // of them NONE leave three real payments.
    const int pays = count({"GT >> Reward User via update: rewardType:"}) -
                     count({"GT >> Reward User via update: rewardType:NONE"});
    // Every payment needs a source, either an earned reward or a closed interstitial, which can
    // stand in for a rewarded advertisement through the fallback.
    EXPECT_LE(pays, count({"\"earned_reward\""}) + count({"\"closed\"", "interstitial"}));
    EXPECT_LE(pays, rewardedAsks);
    // Whatever the schedule did, nothing may be left on screen and the game must run at normal
    // speed again.
    EXPECT_FALSE(net().screen().showing);
    EXPECT_FALSE(AdmobAdsManager::isAdOpen);
    EXPECT_EQ(w.timeScale(), 1.0f);
}
// The end is exclusive, so the seeds are 1 to 40.
INSTANTIATE_TEST_SUITE_P(Ads, AdFaultSchedule, ::testing::Range(1, 41));

}  // namespace
