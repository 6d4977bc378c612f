// The services' start-up and the daily reminder: the reminder against the device clock (first
// launch, inside and past the window, a clock set back, a damaged stored time), one pending at a
// time, nothing without texts; the start-up order with managers set, found or missing; the
// social activation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/services/Analytics.h"
#include "engine/services/Notifications.h"
#include "game/core/GameStore.h"
#include "game/services/AdmobAdsManager.h"
#include "game/services/FBInitializer.h"
#include "game/services/MobileNotificationManager.h"
#include "game/services/PluginsManager.h"
#include "tests/game/GameFixture.h"

namespace {

// The expected fire time and the stored time are compared as whole strings, so the +02:00 offset
// and the seven fraction digits must stay in the form that FormatRoundTrip writes.
constexpr const char* kNow = "2026-03-01T21:30:00.0000000+02:00";

// Runs the manager against a clock that moves only when told, so the edges of the window can be
// tested to the second.
class Reminder : public gametest::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        // The pending list is static and outlives a test's world, so it is emptied before each
        // one.
        ph::NotificationCenter::Reset();
        w.setClock(std::make_unique<ph::ManualClock>(*ph::ParseRoundTrip(kNow)));
        manager = w.CreateGameObject("Reminder")->AddComponent<MobileNotificationManager>();
        manager->messages = {"Come back!"};
    }
    // The cast holds only because SetUp installed a ManualClock; a test that puts in another kind
    // of clock must not call this.
    ph::ManualClock& clock() { return static_cast<ph::ManualClock&>(w.clock()); }
    // Gives "" for a missing key, which is how a test sees that no time was written.
    std::string stored() {
        return game::Store().GetString(MobileNotificationManager::kTimeKey, "");
    }

    // Belongs to its game object in the world, so it is not deleted here.
    MobileNotificationManager* manager = nullptr;
};

struct StoredCase {
    const char* name;
    const char* stored;  // "NotificationTime" before the call; nullptr: missing
    bool schedules;
};

class ReminderWindow : public Reminder, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(ReminderWindow, SchedulesOutsideTheWindowAndRewritesTheTime) {
    // A null skips the write, so the first-launch row runs without setting the key.
    if (GetParam().stored)
        game::Store().SetString(MobileNotificationManager::kTimeKey, GetParam().stored);
    manager->SetDefaultNotification();
    const auto& pending = ph::NotificationCenter::pending();
    // A held-back call must leave the old time in place; if it wrote the new one, frequent
    // launches would keep moving the window on and the reminder would not be renewed. Both rows
    // that come here have a non-null `stored`, which the string comparison needs.
    if (!GetParam().schedules) {
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(count({"GT>> sending notification return"}), 1);
        EXPECT_EQ(stored(), GetParam().stored);
        return;
    }
    // Stops the test here if nothing is pending, since the lines below index the first entry.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].channel, "channel_id");
    EXPECT_EQ(pending[0].notification.text, "Come back!");
    EXPECT_EQ(pending[0].notification.repeatSeconds, 86400);
    // A day and 100 s later, in the device's local time.
    EXPECT_EQ(ph::FormatRoundTrip(pending[0].notification.fireTime),
              "2026-03-02T21:31:40.0000000+02:00");
    // What is stored is the time of the call, not the time the reminder fires.
    EXPECT_EQ(stored(), kNow);
}

// The window is 86,500 s, a day and 100 s. From 21:28:21 the day before to 21:30:00 is 86,400 + 99
// s, still inside; two seconds earlier gives 86,501 s and schedules. A stored time 30 minutes
// ahead of the clock, or one that does not parse, must not block the reminder, so both schedule
// too.
const StoredCase kStored[] = {
    {"FirstLaunch", nullptr, true},
    {"TenMinutesLater", "2026-03-01T21:20:00.0000000+02:00", false},
    {"JustInsideTheWindow", "2026-02-28T21:28:21.0000000+02:00", false},  // 86,499 s
    {"JustPastTheWindow", "2026-02-28T21:28:19.0000000+02:00", true},     // 86,501 s
    {"ClockSetBack", "2026-03-01T22:00:00.0000000+02:00", true},
    {"DamagedStoredTime", "yesterday", true},
};
INSTANTIATE_TEST_SUITE_P(Services, ReminderWindow, ::testing::ValuesIn(kStored),
                         gametest::CaseName());

// The calls come at 0, 600 and 87,100 s. The second is held back, the third is past the window,
// and its cancel_all with a count of 1 shows that the first reminder was cleared before the new
// one was added.
TEST_F(Reminder, OneRepeatingReminderIsPendingAtATime) {
    manager->SetDefaultNotification();
    clock().advance(600);
    manager->SetDefaultNotification();  // inside the window: nothing
    clock().advance(86500);
    manager->SetDefaultNotification();
    EXPECT_EQ(ph::NotificationCenter::pending().size(), 1u);
    EXPECT_EQ(count({"\"op\":\"schedule\""}), 2);
    EXPECT_EQ(count({"\"op\":\"cancel_all\"", "\"count\":1"}), 1);
}

// The time stays unwritten as well, so a later call that does have texts is not held back by this
// one.
TEST_F(Reminder, WithoutTextsNothingIsScheduled) {
    manager->messages.clear();
    manager->SetDefaultNotification();
    EXPECT_TRUE(ph::NotificationCenter::pending().empty());
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(count({"GT>> no reminder texts"}), 1);
}

// The start-up routine, with its managers set by the scene, found in it, or missing.
struct StartupCase {
    const char* name;
    bool set;                // the scene sets both fields
    bool present;            // the managers exist
    // The -1 has to equal what timeOf gives when no line matches, because the same EXPECT_NEAR
    // serves every row.
    double adsAt, remindAt;  // s of the "sent" lines; -1: none
};

class Startup : public gametest::GameWorld, public ::testing::WithParamInterface<StartupCase> {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        ph::NotificationCenter::Reset();
    }
};

TEST_P(Startup, TheAdvertisingServiceThenTheReminderAfterTheirWaits) {
    const StartupCase& c = GetParam();
    // Created inactive so that the fields can be filled before SetActive(true) starts the routine.
    ph::GameObject* g = w.CreateGameObject("Services", nullptr, false);
    PluginsManager* plugins = g->AddComponent<PluginsManager>();
    if (c.present) {
        auto* ads = w.CreateGameObject("Ads")->AddComponent<AdmobAdsManager>();
        auto* notes = w.CreateGameObject("Notes")->AddComponent<MobileNotificationManager>();
        notes->messages = {"Hi"};
        if (c.set) {
            plugins->adsManager = ads;
            plugins->mobileNotificationManager = notes;
        }
    }
    g->SetActive(true);
    // Runs past the latest expected line, which comes at 4 s.
    run(6);
    EXPECT_GT(timeOf({"PluginsMan >> Initializing Ads"}), 0.99);
    EXPECT_NEAR(timeOf({"PluginsMan >> Ads init sent"}), c.adsAt, 0.02);
    EXPECT_NEAR(timeOf({"PluginsMan >> Notifications init sent"}), c.remindAt, 0.02);
    // Holds for the missing managers too: the routine goes on to its second step when the first
    // found nothing.
    EXPECT_EQ(count({"PluginsMan >> Initializing Notifications"}), 1);
}

// A step takes 1 s when its field is set and 2 s when the manager has to be found, and the steps
// run one after the other: 1 and 1 + 1, or 2 and 2 + 2.
const StartupCase kStartups[] = {
    {"Set", true, true, 1.0, 2.0},
    {"Found", false, true, 2.0, 4.0},
    {"Missing", false, false, -1, -1},
};
INSTANTIATE_TEST_SUITE_P(Services, Startup, ::testing::ValuesIn(kStartups), gametest::CaseName());

// The first component finds the platform down and starts it; after one step it is up, and the
// second component sends the activation.
TEST(FBInitializer, ActivatesOnceThePlatformIsUpAndOtherwiseStartsIt) {
    ph::GameAnalytics::Reset();
    ph::SocialPlatform::Reset();
    ph::World w;
    // Must come before the first component is created, because its InitCalled line is counted.
    w.trace().setKeepLines(true);
    w.CreateGameObject("First")->AddComponent<FBInitializer>();
    EXPECT_EQ(gametest::CountTraceLines(w, {"Facebook:InitCalled"}), 1);
    w.step(gametest::kFrame);
    ASSERT_TRUE(ph::SocialPlatform::IsInitialized());
    w.CreateGameObject("Second")->AddComponent<FBInitializer>();
    EXPECT_EQ(gametest::CountTraceLines(w, {"\"design\"", "\"game\"", "Facebook:ActivateApp"}), 1);
    // The platform's state is static, so it is put back for whichever test runs next.
    ph::SocialPlatform::Reset();
}

}  // namespace
