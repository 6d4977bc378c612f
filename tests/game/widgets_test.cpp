// The overlay's self-running widgets: the heartbeat by the adults' distance and its bar, the
// grounding countdown, the flash, blinking and pulsing, pop-ups sized to the screen, the sprite
// changer and the call for help.
#include <algorithm>
#include <cmath>

#include "GameFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Clock.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Screen.h"
#include "game/core/PreferenceManager.h"
#include "game/player/Interactable.h"
#include "game/ui/HeartBeat.h"
#include "game/ui/ShowRemainigTime.h"
#include "game/ui/Widgets.h"

using gametest::kFrame;
using gametest::PrintTo;

namespace {

// Gives the tests without parameters a suite name of their own; the world, the scene loading and
// the stepping come from the fixture.
class Widget : public gametest::GameWorld {};

// ---------------------------------------------------------------- heartbeat

struct BeatCase {
    const char* name;
    float momAt, dadAt;  // m along +x from the player
    bool momActive, dadActive;
    // Set opposite to barAfter in the rows where the effect must switch the bar, and equal to it
    // where the bar must be left alone, so either kind of mistake shows up.
    bool barBefore;
    // No distance rule here yields a pitch of 1.7, so an expected 1.7 means the pitch was not
    // touched.
    float volume, pitch;  // expected; the source starts at volume 0.5, pitch 1.7
    bool barAfter;
};

// Each row builds its own scene and looks at the result of the first measurement.
class HeartBeatByDistance : public gametest::GameWorld,
                            public ::testing::WithParamInterface<BeatCase> {};

// Builds the scene for one row. The bar is handed to the HUD component and not to HeartBeatEffect,
// so the HUD object has to be present for the bar to react. The player is given no position, which
// makes an adult's x the distance itself. The name and the expected values of the case are not
// used here.
std::string HeartBeatScene(const BeatCase& c) {
    auto adult = [](const char* name, float x, bool active) {
        return std::string(R"({"name": ")") + name + R"(", "active": )" +
               (active ? "true" : "false") + R"(, "position": )" + gametest::JsonVec({x, 0, 0}) +
               "}";
    };
    return std::string(R"({"objects": [
      {"name": "HUD", "components": [{"type": "HUD", "heartbeatFiller": {"ref": "HUD/Bar"}}],
       "children": [{"name": "Bar", "active": )") +
           (c.barBefore ? "true" : "false") + R"(}]},
      )" + adult("Mom", c.momAt, c.momActive) +
           ",\n" + adult("Dad", c.dadAt, c.dadActive) + R"(,
      {"name": "Player", "components": [
         {"type": "AudioSource", "volume": 0.5, "pitch": 1.7},
         {"type": "HeartBeatEffect", "Neighbour1": {"ref": "Mom"}, "Neighbor2": {"ref": "Dad"},
          "fastHeartBeat": {"ref": "Player"}}]}
    ]})";
}

TEST_P(HeartBeatByDistance, SetsVolumePitchAndBar) {
    const BeatCase& c = GetParam();
    load(HeartBeatScene(c));
    // One frame is enough, because the first measurement does not wait for the half-second
    // interval.
    w.step(kFrame);
    auto* source = find("Player")->GetComponent<ph::AudioSource>();
    EXPECT_NEAR(source->volume, c.volume, 1e-5f);
    EXPECT_NEAR(source->pitch, c.pitch, 1e-5f);
    EXPECT_EQ(find("Bar")->activeSelf(), c.barAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, HeartBeatByDistance,
    ::testing::Values(
        // Beyond 10 m only the bar goes; the volume stays as it was.
        BeatCase{"Beyond10HidesTheBarOnly", 10.5f, 40, true, true, true, 0.5f, 1.7f, false},
        BeatCase{"At10Faint", 10, 40, true, true, true, 0.1f, 1.7f, true},
        BeatCase{"At9Faint", 9, 40, true, true, false, 0.1f, 1.7f, false},
        BeatCase{"At8FollowsTheDistance", 8, 40, true, true, true, 0.2f, 1.7f, false},
        BeatCase{"At7_5NoBar", 7.5f, 40, true, true, true, 0.25f, 1.7f, false},
        BeatCase{"At7NoBarYet", 7, 40, true, true, true, 0.3f, 1.7f, false},
        BeatCase{"At4FastWithTheBar", 4, 40, true, true, false, 0.6f, 1.3f, true},
        BeatCase{"NearerSecondAdultCounts", 40, 4, true, true, false, 0.6f, 1.3f, true},
        BeatCase{"InactiveSecondAdultDoesNot", 9, 4, true, false, false, 0.1f, 1.7f, false},
        // The first adult's distance counts even while it is switched off.
        BeatCase{"InactiveFirstAdultStillCounts", 4, 9, false, true, false, 0.6f, 1.3f, true},
        BeatCase{"NobodyAboutCalmAndTheBarKept", 4, 4, false, false, true, 0.05f, 1, true}),
    gametest::CaseName());

TEST_F(Widget, HeartBeatMeasuresEveryHalfSecondUntilSwitchedOff) {
    // Starts with both adults beyond 10 m and the bar hidden. The two zeros stand in the fields
    // for expected values, which the scene builder does not read.
    load(HeartBeatScene({"", 20, 40, true, true, false, 0, 0, false}));
    w.step(kFrame);
    EXPECT_FALSE(find("Bar")->activeSelf());
    find("Mom")->transform().setPosition({3, 0, 0});
    run(0.3);
    EXPECT_FALSE(find("Bar")->activeSelf()) << "measured only every 0.5 s";
    // Now 0.6 s in, past the second measurement, which finds the first adult at 3 m.
    run(0.3);
    EXPECT_TRUE(find("Bar")->activeSelf());
    find("Player")->GetComponent<HeartBeatEffect>()->isDeactive = true;
    // At 20 m a measurement would hide the bar, so a bar still shown after three intervals proves
    // that none took place.
    find("Mom")->transform().setPosition({20, 0, 0});
    run(1.5);
    EXPECT_TRUE(find("Bar")->activeSelf()) << "switched off: nothing measured any more";
}

// Follows the fill frame by frame, since the moment at which the origin flips can't be seen from a
// few samples. Frame 60 is about one second.
TEST_F(Widget, HeartbeatBarFillsThenEmptiesFromTheOtherEndEverySecond) {
    load(R"({"objects": [{"name": "Bar", "components": [
        {"type": "Image", "imageType": "Filled", "fillAmount": 0},
        {"type": "HeartbeatFiller", "fillImage": {"ref": "Bar"}}]}]})");
    auto* bar = find("Bar")->GetComponent<ph::Image>();
    float peak = 0;
    int full = 0, empty = 0;  // frames at which the fill origin switched
    // The second flip is accepted up to frame 123, so 125 frames leave a little room after it.
    for (int frame = 1; frame <= 125; ++frame) {
        w.step(kFrame);
        peak = std::max(peak, bar->fillAmount());
        if (frame == 30) {
            EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
            EXPECT_EQ(bar->fillOrigin, 0);
        }
        if (frame == 90) {  // it overshoots 1 by up to a frame's worth before it turns
            EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.05f);
            EXPECT_EQ(bar->fillOrigin, 1) << "empties from the far end";
        }
        if (!full && bar->fillOrigin == 1) full = frame;
        // The origin is also 0 during the first filling, so a return to 0 counts only once the
        // flip to 1 has been seen. Both variables keep the first frame that matches.
        if (full && !empty && bar->fillOrigin == 0) empty = frame;
    }
    EXPECT_GE(peak, 0.99f);
    EXPECT_NEAR(full, 60, 1) << "full after one second";
    EXPECT_NEAR(empty, 121, 2) << "empty after the next";
}

// ---------------------------------------------------------------- grounding countdown

class Countdown : public gametest::GameWorld {
  protected:
    // The base SetUp comes first, before the world is given its clock. The raw pointer is taken
    // before the move, as the unique_ptr is empty afterwards; the world then owns the clock and
    // clock_ merely refers to it.
    void SetUp() override {
        GameWorld::SetUp();
        auto clock = std::make_unique<ph::ManualClock>(
            *ph::DateTime::FromCivil(2026, 1, 1, 9, 0, 0, 5'000'000));  // 09:00:00.5
        clock_ = clock.get();
        w.setClock(std::move(clock));
    }
    std::string shown() { return find("Countdown")->GetComponent<ph::Text>()->text; }
    ph::ManualClock* clock_ = nullptr;
};

// Two times are at work: the manual clock decides how much is left, and run() lets game time pass
// so that the text is written again. Running does not move the clock, so each step needs both
// advance() and run().
TEST_F(Countdown, ShowsWholeSecondsLeftCountsDownAndClosesThePanelWhenOver) {
    addGamePlay(R"({"objects": [{"name": "GroundedPanel", "children": [
        {"name": "Countdown", "components": [{"type": "Text"},
           {"type": "ShowRemainigTime", "RewardedPanel": {"ref": "GroundedPanel"}}]}]}]})");
    // Has to be stored before the scene loads, because the text is checked straight after loading,
    // without a frame in between. From 09:00:00.5 to 09:01:31 there are 90.5 s left, shown as
    // 00:01:30.
    PreferenceManager::setGroundedTime(clock_->Now().addSeconds(90.5));  // 09:01:31, stored whole
    ASSERT_TRUE(w.loadSceneNow("GamePlay"));
    EXPECT_EQ(shown(), "00:01:30");
    clock_->advance(1);
    run(1.02);
    EXPECT_EQ(shown(), "00:01:29");
    // 89.5 s were left, so the clock is now half a second past the end. That closes the panel and
    // also resets the stored time to MinValue.
    clock_->advance(90);
    run(1.02);
    EXPECT_FALSE(find("GroundedPanel")->activeSelf());
    EXPECT_EQ(PreferenceManager::getGroundedTime(), ph::DateTime::MinValue());
}

struct SpanCase {
    const char* name;
    double seconds;
    const char* shown;
};

// Needs no game world, as the formatter is called directly with a time span.
class CountdownText : public ::testing::TestWithParam<SpanCase> {};

TEST_P(CountdownText, WritesHoursMinutesSecondsOrWholeDays) {
    EXPECT_EQ(ShowRemainigTime::FormatRemaining(ph::TimeSpan::FromSeconds(GetParam().seconds)),
              GetParam().shown);
}

// Fractions are cut towards zero, not rounded: 86,399.9 s is still 23:59:59. From 86,400 s on,
// only the number of whole days is written, so two days and three hours give "2". A negative span
// keeps its sign even when all its digits are zero; -3725 s is 1 h, 2 min and 5 s with a minus in
// front.
INSTANTIATE_TEST_SUITE_P(Widgets, CountdownText,
                         ::testing::Values(SpanCase{"FractionCut", 90.9, "00:01:30"},
                                           SpanCase{"LastSecondOfADay", 86'399.9, "23:59:59"},
                                           SpanCase{"ADayShowsTheDayCount", 86'400, "1"},
                                           SpanCase{"DaysAndHours", 2 * 86'400 + 3 * 3600, "2"},
                                           SpanCase{"JustPassed", -0.5, "-00:00:00"},
                                           SpanCase{"Passed", -3725, "-01:02:05"}),
                         gametest::CaseName());

// ---------------------------------------------------------------- flash, blink, pulses

TEST_F(Widget, FlashWaitsTwoSecondsFadesInHoldsAndFadesOut) {
    // Times since loading: the wait ends at 2.0 s, the picture is opaque at about 2.2 s, holds
    // until about 2.6 s and then fades. The checks fall at 1.95, 2.05, 2.25, 2.6, 2.85 and 3.1 s.
    load(R"({"objects": [{"name": "Flash", "components": [
        {"type": "Image", "color": [1, 1, 1, 0]},
        {"type": "FadeInOut", "flash": {"ref": "Flash"}, "Border": {"ref": "Flash/Border"}}],
      "children": [{"name": "Border", "active": false}]}]})");
    auto* image = find("Flash")->GetComponent<ph::Image>();
    run(1.95);
    EXPECT_FALSE(find("Border")->activeSelf());
    EXPECT_EQ(image->color.a, 0);
    run(0.1);
    EXPECT_TRUE(find("Border")->activeSelf());
    run(0.2);  // 0.2 s at 5 per second: opaque
    EXPECT_GE(image->color.a, 1);
    run(0.35);
    EXPECT_GE(image->color.a, 1) << "held 0.4 s";
    run(0.25);
    EXPECT_LT(image->color.a, 1);
    run(0.25);
    // The alpha is not clamped at 0: the fade runs slightly below it. The red channel checked next
    // shows that the fade leaves the colour itself alone.
    EXPECT_LT(image->color.a, 0) << "faded out";
    EXPECT_EQ(image->color.r, 1);
}

TEST_F(Widget, BlinkSwapsThePicturesWhileOnAndStartsAgainWhenShown) {
    load(R"({"objects": [{"name": "Bell", "components": [{"type": "Image", "sprite": "bell"},
        {"type": "Blink", "One": "bell", "two": "gift", "speed": 0.25}]}]})");
    auto* image = find("Bell")->GetComponent<ph::Image>();
    run(0.2);
    EXPECT_EQ(image->sprite, "bell");
    // 0.3 s in, just after the first swap at 0.25 s; the next check, at 0.55 s, follows the second
    // swap at 0.5 s.
    run(0.1);
    EXPECT_EQ(image->sprite, "gift");
    run(0.25);
    EXPECT_EQ(image->sprite, "bell");
    // Switching the object off and on must start the blinking afresh. If it did not resume, the
    // picture would stay "bell" instead of turning to "gift" 0.25 s later.
    find("Bell")->SetActive(false);
    find("Bell")->SetActive(true);
    run(0.3);
    EXPECT_EQ(image->sprite, "gift");
}

struct PulseCase {
    const char* name;
    const char* object;
    const char* component;
    float timeScale;
    float peak;  // scale x at 0.4 s
};

class Pulse : public gametest::GameWorld, public ::testing::WithParamInterface<PulseCase> {};

// One pulse takes about 0.8 s, half of it growing. The z scale has to stay 1 throughout.
TEST_P(Pulse, ReachesItsSizeThenComesBack) {
    const PulseCase& c = GetParam();
    load(std::string(R"({"objects": [{"name": ")") + c.object + R"(", "components": [{"type": ")" +
         c.component + R"("}]}]})");
    w.setTimeScale(c.timeScale);
    run(0.4);
    ph::Transform& t = find(c.object)->transform();
    EXPECT_NEAR(t.localScale().x, c.peak, 0.01f);
    EXPECT_NEAR(t.localScale().z, 1, 1e-5f);
    run(0.4);
    EXPECT_NEAR(t.localScale().x, 1, 0.08f);
}

// ScaleAnim picks its size by the object's name: "Play" grows to 1.05 and "Next" to 1.2. The last
// row sets the time scale to 0, so it passes only if Scale runs on unscaled time.
INSTANTIATE_TEST_SUITE_P(
    Widgets, Pulse,
    ::testing::Values(PulseCase{"PlayButtonPulsesGently", "Play", "ScaleAnim", 1, 1.05f},
                      PulseCase{"OtherButtonsMore", "Next", "ScaleAnim", 1, 1.2f},
                      PulseCase{"ScaleRunsWhilePaused", "Offer", "Scale", 0, 1.2f}),
    gametest::CaseName());

// Both components animate the same object, so both have to be disabled before its scale can be
// expected to stand still.
TEST_F(Widget, ScaleAnimStopsWhenDisabledAndScaleShowsItsButtonWithIt) {
    load(R"({"objects": [
      {"name": "Next", "components": [{"type": "ScaleAnim"}, {"type": "Scale", "btn": {"ref": "Extra"}}]},
      {"name": "Extra", "active": false}]})");
    EXPECT_TRUE(find("Extra")->activeSelf());
    // Stops partway through the growth, where a tween left running would visibly change the scale.
    run(0.2);
    find("Next")->GetComponent<ScaleAnim>()->setEnabled(false);
    find("Next")->GetComponent<Scale>()->setEnabled(false);
    EXPECT_FALSE(find("Extra")->activeSelf());
    const float held = find("Next")->transform().localScale().x;
    run(0.3);
    // Compared exactly, without a tolerance, since nothing may write the scale any more.
    EXPECT_EQ(find("Next")->transform().localScale().x, held) << "every tween of it removed";
}

struct PopupCase {
    const char* name;
    int width, height;
    float scale;
};

class PopupScale : public gametest::GameWorld, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupScale, SizesTheCardToTheScreenShape) {
    // The screen size is set before loading so that it is already in place when the popup is
    // enabled.
    ph::Screen::setSize(GetParam().width, GetParam().height);
    load(R"({"objects": [{"name": "Popup", "components": [{"type": "PopupScaleOnEnable"}],
                          "children": [{"name": "Card"}, {"name": "Other"}]}]})");
    w.step(kFrame);
    EXPECT_NEAR(find("Card")->transform().localScale().x, GetParam().scale, 1e-5f);
    EXPECT_NEAR(find("Card")->transform().localScale().z, GetParam().scale, 1e-5f);
    // Only the first child is resized; its sibling keeps its scale.
    EXPECT_EQ(find("Other")->transform().localScale().x, 1);
}

// The width divided by the height decides: 1.33 gives 0.7, while 1.78 and 2 both give 0.8. 1600 by
// 1000 is 1.6 and has a value of its own, 0.72, which does not lie on a straight line between its
// neighbours.
INSTANTIATE_TEST_SUITE_P(Widgets, PopupScale,
                         ::testing::Values(PopupCase{"FourByThree", 1024, 768, 0.7f},
                                           PopupCase{"SixteenByNine", 1280, 720, 0.8f},
                                           PopupCase{"TwoByOne", 1440, 720, 0.8f},
                                           PopupCase{"SixteenByTen", 1600, 1000, 0.72f}),
                         gametest::CaseName());

// ---------------------------------------------------------------- sprite changer, help

TEST_F(Widget, SpriteChangerSwapsItsPictureOnlyWhileEnabled) {
    load(R"({"objects": [
      {"name": "On", "components": [{"type": "Image", "sprite": "slot"},
                                    {"type": "SpriteChanger", "enabledSprite": "cake"}]},
      {"name": "Off", "components": [{"type": "Image", "sprite": "slot"},
                                     {"type": "SpriteChanger", "enabled": false, "enabledSprite": "cake"}]}]})");
    // The handlers run inside raise(), so the pictures can be checked without stepping a frame.
    Interactable::spriteChange.raise();
    EXPECT_EQ(find("On")->GetComponent<ph::Image>()->sprite, "cake");
    EXPECT_EQ(find("Off")->GetComponent<ph::Image>()->sprite, "slot");
    find("On")->SetActive(false);
    // The event is static and outlives the scene's objects, so a component has to unsubscribe when
    // its object goes inactive. No listeners at all also means that the disabled changer has not
    // left one behind.
    EXPECT_FALSE(Interactable::spriteChange.hasListeners());
}

// Checks at 24.9, 25.1, 55.1 and 85.1 s. The calls come at 25 and 50 s; the one due at 75 s must
// not.
TEST_F(Widget, HelpMeCallsEveryTwentyFiveSecondsOfGameTime) {
    // The scene refers to the clip by this name. With playOnAwake off, loading adds no sound of
    // its own to the count.
    w.subsystem<ph::AudioLibrary>().add(ph::AudioClip::Silent("Help", 1));
    load(
        R"({"objects": [{"name": "Kid", "components": [{"type": "AudioSource", "clip": "Help", "playOnAwake": false},
        {"type": "HelpMe", "helpMe": {"ref": "Kid"}}]}]})");
    run(24.9);
    EXPECT_EQ(count({"\"kind\":\"sound\"", "\"action\":\"play\""}), 0);
    run(0.2);
    EXPECT_EQ(count({"\"kind\":\"sound\"", "\"action\":\"play\""}), 1);
    // Clearing the flag does not cut short the wait in progress, so the call at 50 s is still
    // made, and after it the loop stops.
    find("Kid")->GetComponent<HelpMe>()->isEnable = false;
    run(30);  // the call already waiting still comes
    EXPECT_EQ(count({"\"kind\":\"sound\"", "\"action\":\"play\""}), 2);
    run(30);
    EXPECT_EQ(count({"\"kind\":\"sound\"", "\"action\":\"play\""}), 2) << "the loop ends";
}

}  // namespace
