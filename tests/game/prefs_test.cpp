// The game's stored progress and settings: defaults, caps, per-episode keys, stored times.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/AppInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"
#include "game/core/Constant.h"
#include "game/core/PreferenceManager.h"
#include "game/core/UserPrefs.h"

namespace {

// A world with an empty store and a clock at a fixed time; episode 1.
class Prefs : public ::testing::Test {
  protected:
    void SetUp() override {
        // The 1234567 is a fraction of a second in ticks (0.1234567 s) and the 60 is an offset in
        // minutes, as the stored string 15:04:05.1234567+01:00 further down shows. The fraction
        // lets the tests tell a time kept in full from one cut to whole seconds.
        auto clock = std::make_unique<ph::ManualClock>(
            *ph::DateTime::FromCivil(2026, 12, 23, 15, 4, 5, 1234567, 60));
        // Taken before the move: afterwards the world owns the clock, and this pointer only
        // borrows it to advance the time.
        clock_ = clock.get();
        world_.setClock(std::move(clock));
        // Both are statics that outlive a test, and some tests change them to episode 2 or en-GB,
        // so they are set again here.
        Constant::CurrEP = 1;
        ph::AppInfo::culture = "en-US";
    }
    ph::World world_;
    ph::ManualClock* clock_ = nullptr;
};

struct Case {
    const char* name;
    std::function<void(ph::SettingsStore&)> act;  // writes through PreferenceManager, or raw
    std::function<int()> read;                    // the value read back
    int expected;
};

class PrefsTable : public Prefs, public ::testing::WithParamInterface<Case> {};

// The read-back lambdas get no store. They find it through the current world, which has to be the
// fixture's world_.
TEST_P(PrefsTable, ReadsBack) {
    GetParam().act(world_.store());
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

using PM = PreferenceManager;
auto nothing = [](ph::SettingsStore&) {};

// Fresh rows read an empty store and so pin the defaults. Above 25 the two level setters differ:
// setCurrentLevel(26) is dropped, while setLevelLockingIndex(30) reads back as 25.
const Case kCases[] = {
    {"FreshCurrentLevel", nothing, [] { return PM::getCurrentLevel(); }, 1},
    {"FreshLevelLock", nothing, [] { return PM::getLevelLockingIndex(); }, 1},
    {"FreshStun", nothing, [] { return PM::GetStunCounter(); }, 2},
    {"FreshInvisible", nothing, [] { return PM::GetInvisibleCounter(); }, 100},
    {"FreshHasRated", nothing, [] { return int(PM::getHasRated()); }, 0},
    {"FreshDoorUnlock", nothing, [] { return PM::getDoorUnlockTutorial(); }, 1},
    {"CurrentLevelAtTheCap", [](auto&) { PM::setCurrentLevel(25); },
     [] { return PM::getCurrentLevel(); }, 25},
    {"CurrentLevelPastTheCapKeepsTheOldValue",
     [](auto&) {
         // A 7 differs from both the default 1 and the cap 25, so a reset or a clamp would show up
         // as a wrong value.
         PM::setCurrentLevel(7);
         PM::setCurrentLevel(26);
     },
     [] { return PM::getCurrentLevel(); }, 7},
    {"LevelLockIsCapped", [](auto&) { PM::setLevelLockingIndex(30); },
     [] { return PM::getLevelLockingIndex(); }, 25},
    {"HasRatedOnlyWhenExactlyOne", [](ph::SettingsStore& s) { s.SetInt("HAS_RATED", 2); },
     [] { return int(PM::getHasRated()); }, 0},
    {"HasRatedSet", [](auto&) { PM::setHasRated(); }, [] { return int(PM::getHasRated()); }, 1},
    {"EpisodeTwoWritesLevel2",
     [](ph::SettingsStore&) {
         // The setter picks its key from CurrEP when it is called, so the episode must be set
         // first.
         Constant::CurrEP = 2;
         PM::setCurrentLevel(4);
     },
     [] { return ph::World::current()->store().GetInt("Level2", -1); }, 4},
    {"EpisodeTwoLeavesLevel1Alone",
     [](ph::SettingsStore&) {
         // The raw key is checked because getCurrentLevel would answer 1 for a missing key as well
         // as for a stored 1.
         Constant::CurrEP = 2;
         PM::setCurrentLevel(4);
     },
     [] { return int(ph::World::current()->store().HasKey("Level1")); }, 0},
    {"StunCounterZeroStillMarksTheTutorial", [](auto&) { PM::SetStunCounter(0); },
     [] { return ph::World::current()->store().GetInt("StunGun_TUTORIAL", 0); }, 1},
    {"AReadCreatesNoKey", [](auto&) { PM::getCurrentLevel(); },
     [] { return int(ph::World::current()->store().entries().size()); }, 0},
};

// The row's name becomes the test's name, so it must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsTable, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Prefs, GetGameTimeOnAMissingKeyStoresNowAndThenMeasuresFromIt) {
    EXPECT_EQ(Userprefs::GetGameTime("NotificationTime", false, false).ticks, 0);
    EXPECT_FALSE(world_.store().HasKey("NotificationTime"))
        << "without setIfNull nothing is stored";
    EXPECT_EQ(Userprefs::GetGameTime("NotificationTime", true, false).ticks, 0);
    EXPECT_EQ(world_.store().GetString("NotificationTime"), "2026-12-23T15:04:05.1234567+01:00");
    clock_->advance(90.5);
    // Still 90.5 with setIfNull true: the flag fills a missing key but does not overwrite a stored
    // time.
    EXPECT_DOUBLE_EQ(Userprefs::GetGameTime("NotificationTime", true, false).totalSeconds(), 90.5);
    // The last flag swaps the subtraction to stored minus now, hence the negative sign.
    EXPECT_DOUBLE_EQ(Userprefs::GetGameTime("NotificationTime", true, true).totalSeconds(), -90.5);
    // Text that is not a time gives a zero span, the same answer as a missing key.
    world_.store().SetString("Broken", "yesterday");
    EXPECT_EQ(Userprefs::GetGameTime("Broken", true, false).ticks, 0);
}

TEST_F(Prefs, GroundedTimeUsesTheCultureAndSurvivesOneThatChanged) {
    ph::DateTime now = clock_->Now();
    // Missing: now, in whole seconds.
    ph::DateTime missing = PreferenceManager::getGroundedTime();
    // Ticks are 100 ns, so taking off 1234567 leaves exactly 15:04:05.
    EXPECT_EQ(missing.ticks, now.ticks - 1234567);
    PreferenceManager::setGroundedTime(now.addSeconds(3600));
    // The culture's format has no fraction, so reading it back comes out 0.1234567 s short of the
    // hour.
    EXPECT_EQ(world_.store().GetString("GroundedTime"), "12/23/2026 4:04:05 PM");
    EXPECT_NEAR(ph::secondsBetween(now, PreferenceManager::getGroundedTime()), 3600 - 0.1234567,
                1e-6);
    // Written under en-US, read under en-GB (month 23 does not exist): taken as over, no crash.
    ph::AppInfo::culture = "en-GB";
    // The clock has not moved, so falling back to now in whole seconds equals the earlier missing
    // value.
    EXPECT_EQ(PreferenceManager::getGroundedTime().ticks, missing.ticks);
    ph::AppInfo::culture = "en-US";
    // The smallest date and time, as the remaining-time display writes it.
    PreferenceManager::setGroundedTime(ph::DateTime::MinValue());
    // Zero ticks is midnight on the first day of year 1. It must come back as exactly 0, with no
    // offset applied.
    EXPECT_EQ(world_.store().GetString("GroundedTime"), "1/1/0001 12:00:00 AM");
    EXPECT_EQ(PreferenceManager::getGroundedTime().ticks, 0);
}

// No fixture is needed, since the level number lives in a static. The 7 stays there after the
// test.
TEST(UserPrefsValues, LevelNoIsTheCurrentLevel) {
    UserPrefs::setLevelNo(7);
    EXPECT_EQ(Constant::CurrLevel, 7);
    EXPECT_EQ(UserPrefs::levelNo(), 7);
}

}  // namespace
