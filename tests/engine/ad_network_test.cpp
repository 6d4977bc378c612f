// The ad network stand-in: its events come on its own thread, on the frame their latency says,
// with the outcome the script or the seeded fill gives; a destroyed object reports nothing; the
// settings parser names the key of a bad value.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/AppInfo.h"
#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"

using namespace ph;

namespace {

// One world with its network, stepping frames; what reached the main thread in order.
struct NetWorld {
    // The network's fill draws follow the world's seed, so two NetWorlds with the same seed see
    // the same outcomes.
    explicit NetWorld(uint64_t seed = 1) : w(WorldSettings{0.02, 8, seed}) {
        w.trace().setKeepLines(true);
    }
    // Reachability is static and outlives the world, so it is put back for the next test, whatever
    // this one's script did to it.
    ~NetWorld() { AppInfo::internetReachability = NetworkReachability::ReachableViaLocalArea; }
    AdNetwork& net() { return w.subsystem<AdNetwork>(); }
    // Latencies are counted in these steps, so the frame numbers the tests expect come from adding
    // up the calls to frames().
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.step(1.0 / 60);
    }
    // Subscribes every event of `ad` to post "event@frame" to the main thread, and notes the
    // thread each handler ran on.
    void watch(AdObject& ad) {
        AdNetwork* n = &net();
        // Handlers run on the network's thread, so they leave seen alone and post the append to
        // the main thread; that is why seen needs no lock while onMain is atomic. The frame number
        // is read when the posted call runs, not when the event fires.
        auto note = [this, n](std::string what) {
            if (std::this_thread::get_id() == main) onMain = true;
            n->ExecuteInUpdate(
                [this, what] { seen.push_back(what + "@" + std::to_string(w.frameCount())); });
        };
        ad.OnAdLoaded = [note] { note("loaded"); };
        ad.OnAdFailedToLoad = [note](const AdError& e) {
            note("failed_to_load:" + std::to_string(e.code));
        };
        ad.OnAdOpening = [note] { note("opening"); };
        ad.OnAdFailedToShow = [note](const AdError&) { note("failed_to_show"); };
        ad.OnAdClosed = [note] { note("closed"); };
        ad.OnPaidEvent = [note](const AdValue&) { note("paid"); };
        // Only a rewarded ad has this event; for other formats the cast gives null and it is
        // skipped.
        if (auto* r = dynamic_cast<RewardedAd*>(&ad))
            r->OnUserEarnedReward = [note](const AdReward&) { note("earned"); };
    }

    World w;
    std::thread::id main = std::this_thread::get_id();
    std::atomic<bool> onMain{false};
    std::vector<std::string> seen;
};

}  // namespace

// The load at frame 1 takes 10 frames, giving 11. The show at 11 opens 2 frames later, at 13, and
// is paid on the same frame. Watching and closing both count from the opening: 13 + 5 = 18 for the
// reward and 13 + 7 = 20 for the close. The run ends at frame 23, so a late extra event would show
// up as well.
TEST(AdNetwork, EventsArriveOnItsOwnThreadAndReachTheMainThreadOnTheFramesTheirLatencySays) {
    NetWorld t;
    t.net().script() = {};
    t.net().script().loadFrames = 10;
    t.net().script().showFrames = 2;
    t.net().script().watchFrames = 5;
    t.net().script().closeFrames = 7;
    RewardedAd ad(t.net(), "unit");
    t.watch(ad);
    t.frames(1);  // frame 1
    ad.LoadAd({});
    t.frames(10);
    EXPECT_TRUE(ad.IsLoaded());
    ad.Show();  // at frame 11
    // Show uses up the loaded ad at once, two frames before it opens.
    EXPECT_FALSE(ad.IsLoaded());
    t.frames(12);
    EXPECT_EQ(t.seen, (std::vector<std::string>{"loaded@11", "opening@13", "paid@13", "earned@18",
                                                "closed@20"}));
    EXPECT_FALSE(t.onMain) << "a handler ran on the main thread";
}

struct LoadCase {
    const char* name;
    const char* setting;  // KEY=VALUE applied before the load
    const char* seen;
};

class AdNetworkLoads : public ::testing::TestWithParam<LoadCase> {};

// The load is made at frame 0 with a latency of 3, so each outcome, good or bad, lands on frame 3.
// Running to frame 5 and asking for exactly one event also catches a second report.
TEST_P(AdNetworkLoads, TheScriptDecidesTheOutcome) {
    NetWorld t;
    ASSERT_EQ(ApplyAdSetting(t.net().script(), "load_frames", "3"), "");
    const std::string s = GetParam().setting;
    ASSERT_EQ(ApplyAdOption(t.net().script(), s), "");
    t.net().applyScript();
    InterstitialAd ad(t.net(), "unit");
    t.watch(ad);
    ad.LoadAd({});
    t.frames(5);
    ASSERT_EQ(t.seen.size(), 1u);
    EXPECT_EQ(t.seen[0], GetParam().seen);
}

// The number after failed_to_load is the error code, which tells the causes apart: 3 for no fill,
// 2 for no network, 0 for an internal error. A queued outcome counts only for its own format, so
// an interstitial still loads with next_rewarded set.
const LoadCase kLoads[] = {
    {"Fill", "fill=1", "loaded@3"},
    {"NoFillQueued", "next_interstitial=no_fill", "failed_to_load:3@3"},
    {"OtherFormatsQueueUntouched", "next_rewarded=no_fill", "loaded@3"},
    {"NoFillRate", "fill=0", "failed_to_load:3@3"},
    {"Offline", "network=off", "failed_to_load:2@3"},
    {"InternalError", "next_interstitial=internal_error", "failed_to_load:0@3"},
};
// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AdNetwork, AdNetworkLoads, ::testing::ValuesIn(kLoads),
                         [](const auto& p) { return std::string(p.param.name); });

// The load is due at frame 4 and the object is destroyed at frame 2; running to frame 7 passes the
// due frame.
TEST(AdNetwork, ADestroyedObjectReportsNothingMore) {
    NetWorld t;
    t.net().script().loadFrames = 4;
    InterstitialAd ad(t.net(), "unit");
    t.watch(ad);
    ad.LoadAd({});
    t.frames(2);
    ad.Destroy();
    t.frames(5);
    EXPECT_TRUE(t.seen.empty());
    EXPECT_FALSE(ad.IsLoaded());
}

// The ad shown at frame 2 opens at 3, so its reward would be due at 3 + 10 = 13. The other ad's
// show at frame 5 fails at 6, and the viewer's close at frame 7 is reported at 8. The last 20
// frames run well past 13 to prove that the reward never comes.
TEST(AdNetwork, TheViewerClosingEarlyGivesNoRewardAndAShowWhileOneIsUpFails) {
    NetWorld t;
    t.net().script().loadFrames = 1;
    t.net().script().watchFrames = 10;
    // With -1 the ad does not close by itself, so the only close is the viewer's.
    t.net().script().closeFrames = -1;
    RewardedAd ad(t.net(), "unit");
    InterstitialAd other(t.net(), "other");
    t.watch(ad);
    t.watch(other);
    ad.LoadAd({});
    other.LoadAd({});
    t.frames(2);
    ad.Show();
    t.frames(3);
    EXPECT_TRUE(t.net().screen().showing);
    other.Show();
    t.frames(2);
    EXPECT_TRUE(t.net().closeAdOnScreen());
    t.frames(20);
    EXPECT_FALSE(t.net().screen().showing);
    // With nothing on screen there is nothing to close, and the call says so.
    EXPECT_FALSE(t.net().closeAdOnScreen());
    const std::vector<std::string> want{"loaded@1", "loaded@1",         "opening@3",
                                        "paid@3",   "failed_to_show@6", "closed@8"};
    EXPECT_EQ(t.seen, want);
}

TEST(AdNetwork, AViewerCloseBeforeTheOpeningComesAfterIt) {
    NetWorld t;
    t.net().script().loadFrames = 1;
    t.net().script().showFrames = 5;
    InterstitialAd ad(t.net(), "unit");
    t.watch(ad);
    ad.LoadAd({});
    t.frames(2);
    ad.Show();  // opens at frame 7
    // The close is accepted at frame 2 but held until the ad has opened, so handlers still see
    // opening, paid and closed in that order, all on frame 7.
    EXPECT_TRUE(t.net().closeAdOnScreen());
    t.frames(8);
    EXPECT_EQ(t.seen, (std::vector<std::string>{"loaded@1", "opening@7", "paid@7", "closed@7"}));
    EXPECT_FALSE(t.net().screen().showing);
}

// The same seed gives the same outcomes; the network's draws leave the world's sequence alone.
TEST(AdNetwork, FillDrawsFollowTheSeedAndLeaveTheWorldsRandomAlone) {
    auto run = [](uint64_t seed, uint64_t& worldDraw) {
        NetWorld t(seed);
        t.net().script().fill = 0.5;
        t.net().script().loadFrames = 1;
        // Held by pointer, so the ads keep their addresses as the vector grows.
        std::vector<std::unique_ptr<InterstitialAd>> ads;
        // At a fill of one half, 32 loads make it very unlikely (about 1 in 4 billion) that two
        // seeds give the same list by chance.
        for (int i = 0; i < 32; ++i) {
            ads.push_back(std::make_unique<InterstitialAd>(t.net(), "u"));
            t.watch(*ads.back());
            ads.back()->LoadAd({});
        }
        t.frames(2);
        worldDraw = t.w.random().next();
        return t.seen;
    };
    uint64_t a = 0, b = 0, c = 0;
    const auto first = run(7, a), again = run(7, b), other = run(8, c);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // A fresh world with seed 7 and no ads gives the same first draw, so the 32 fill draws took
    // nothing from the world's sequence.
    EXPECT_EQ(a, World(WorldSettings{0.02, 8, 7}).random().next());
}

struct SettingCase {
    const char* name;
    const char* option;
    const char* error;  // a piece of the message; empty: accepted
};

class AdSettings : public ::testing::TestWithParam<SettingCase> {};

// An empty error asks for exact acceptance; any other is looked for inside the message, so a row
// may give just its start.
TEST_P(AdSettings, BadValuesAreRefusedNamingTheKey) {
    AdScript s;
    const std::string e = ApplyAdOption(s, GetParam().option);
    if (std::string(GetParam().error).empty())
        EXPECT_EQ(e, "");
    else
        EXPECT_NE(e.find(GetParam().error), std::string::npos) << e;
}

// "never" is accepted for close_frames but not for watch_frames. Text that a lenient number parser
// would take, such as "nan" or "3x", is refused, and an option without "=" is read as the path of
// a settings file.
const SettingCase kSettings[] = {
    {"Rate", "fill=0.25", ""},
    {"RateAboveOne", "fill=1.5", "fill: expected a chance from 0 to 1, got '1.5'"},
    {"RateNotANumber", "show_fail=nan", "show_fail: expected a chance"},
    {"FramesNegative", "load_frames=-1", "load_frames: expected frames from 0"},
    {"FramesTrailing", "init_frames=3x", "init_frames: expected frames"},
    {"CloseNever", "close_frames=never", ""},
    {"WatchNever", "watch_frames=never", "watch_frames: expected frames"},
    {"Outcome", "next_rewarded=nofill", "next_rewarded: expected fill, no_fill"},
    {"Network", "network=maybe", "network: expected on or off"},
    {"UnknownKey", "speed=1", "speed: unknown setting"},
    {"NoKey", "=1", "expected KEY=VALUE"},
    {"MissingFile", "/no/such/ads.json", "/no/such/ads.json: cannot open"},
};
INSTANTIATE_TEST_SUITE_P(AdNetwork, AdSettings, ::testing::ValuesIn(kSettings),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AdSettings, AJsonObjectAppliesWholeOrNotAtAll) {
    AdScript s;
    EXPECT_EQ(ApplyAdSettings(s, R"({"fill": 0.5, "next_show": ["fail", "shown"],
                                     "close_frames": "never", "network": false})"),
              "");
    EXPECT_EQ(s.fill, 0.5);
    EXPECT_EQ(s.nextShow.size(), 2u);
    // "never" is stored as -1, the value the viewer-close test sets directly.
    EXPECT_EQ(s.closeFrames, -1);
    EXPECT_FALSE(s.network);
    AdScript t;
    EXPECT_EQ(ApplyAdSettings(t, R"({"fill": 0.5, "load_frames": {}})"),
              "load_frames: expected a number or a text, got {}");
    // The valid fill comes before the bad key in the object, yet the script keeps its default of
    // 1.0, so nothing is applied until the whole object has passed.
    EXPECT_EQ(t.fill, 1.0);
    EXPECT_EQ(ApplyAdSettings(t, "[1]"), "expected an object of ad settings");
    // Only the start is compared, because the rest is the JSON parser's own wording.
    EXPECT_EQ(ApplyAdSettings(t, "{").rfind("not JSON: ", 0), 0u);
}
