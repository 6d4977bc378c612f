// Cinematics: the controller's start and end cinematics (delays, fades, skip, the hand-over to the
// adults and the controls, the end cut scene chosen by the items held), the self-contained
// opening, the level-end zone, the timeline's subtitle and audio tracks, and the scripted scenes.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "game/characters/DoorManual.h"
#include "game/cinematics/CinematicController.h"
#include "game/cinematics/CutScenes.h"
#include "game/cinematics/LevelStartWithCinematic.h"
#include "game/cinematics/ScriptedCinematics.h"
#include "game/core/References.h"
#include "game/player/Inventory.h"
#include "game/ui/HUD.h"

namespace {

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::ItemType;
using Vellum::InventorySystem::ItemTypeName;

// The gameplay scene's part of a cinematic: the HUD with its canvas, the inventory panel and the
// joystick; the skip button's canvas with the fade; the registry; Mom off until the level wakes
// her; a level spawner building "L1", whose controller `controller` fills in.
std::string Scene(bool withFade = true, bool withCanvas = true) {
    // The pieces keep their references in step: without the canvas the fade stands at the top of
    // the scene, so its path is Fade and not Cuts/Fade. Leaving out the fade drops only the
    // registry's reference; the object itself stays. The player waits at z -50, away from the
    // level's end zone.
    return std::string(R"({"objects": [
  {"name": "HUD", "tag": "HUD", "components": [{"type": "Canvas"}, {"type": "HUD",
     "hudCanvas": {"ref": "HUD"}, "InventoryPanel": {"ref": "HUD/InventoryPanel"},
     "LevelWinScreen": {"ref": "HUD/Win"}, "LevelFailScreen": {"ref": "HUD/Fail"},
     "hudElements": [{"ref": "HUD/Buttons"}]}],
   "children": [{"name": "InventoryPanel"}, {"name": "Buttons"}, {"name": "joyStick"},
                {"name": "Win", "active": false}, {"name": "Fail", "active": false}]},)") +
           (withCanvas ? R"(
  {"name": "Cuts", "components": [{"type": "Canvas"},
     {"type": "CutsceneCanvas", "skipButton": {"ref": "Cuts/skipButton"}}],
   "children": [{"name": "skipButton", "active": false},
     {"name": "Fade", "active": false, "components": [{"type": "Image"},
        {"type": "Animation", "clipSet": "Fade", "playAutomatically": false}, {"type": "ScreenFade"}]}]},)"
                       : R"(
  {"name": "Fade", "active": false, "components": [{"type": "Animation", "clipSet": "Fade"}]},)") +
           R"(
  {"name": "Registry", "components": [{"type": "References", "joyStick": {"ref": "HUD/joyStick"})" +
           (withFade ? R"(, "fadeAnimation": {"ref": ")" + std::string(withCanvas ? "Cuts/" : "") +
                           R"(Fade"})"
                     : "") +
           R"(},
     {"type": "LevelSpawner", "levelEp1": ["L1"], "Mom": {"ref": "Mom"}}, {"type": "Inventory"}]},
  {"name": "Mom", "active": false},
  {"name": "Player", "tag": "Player", "position": [0, 0, -50], "components": [{"type": "BoxCollider"}]}
]})";
}

// A level whose cinematic controller has these fields; the start cinematic "Opening" and the end
// cut scenes "Fails" and "Wins" under "Ending", chosen by holding a bowl and the cake.
std::string Level(const std::string& controller, bool startCinematic = true) {
    // The controller's extra fields are pasted right behind the last fixed one, so the string has
    // to start with a comma. Opening, Ending and both cut scenes start inactive, so one that is
    // active later was switched on by the code under test.
    return std::string(R"({"name": "L1", "components": [{"type": "LevelData",
        "shouldMomEnableInLevel": true, "isStartCinematicOn": )") +
           (startCinematic ? "true" : "false") + R"(}],
      "children": [{"name": "Cinematics", "components": [{"type": "CinematicController",
          "levelStartCinematic": {"ref": "L1/Cinematics/Opening"},
          "levelEndCinematic": {"ref": "L1/Cinematics/Ending"})" +
           controller + R"(}],
        "children": [{"name": "Opening", "active": false},
          {"name": "Ending", "active": false, "components": [{"type": "CutSceneSelector",
             "cutScene1": {"ref": "L1/Cinematics/Ending/Fails"},
             "cutScene2": {"ref": "L1/Cinematics/Ending/Wins"},
             "conditions": ["Bowl", "Chocolates"], "failtureReason": "Hungry"}],
           "children": [{"name": "Fails", "active": false}, {"name": "Wins", "active": false}]}]},
        {"name": "EndZone", "components": [{"type": "BoxCollider", "isTrigger": true},
           {"type": "LevelEndWithCinematic", "objectsToDisable": [{"ref": "L1/Prop"}]}]},
        {"name": "Prop"}]})";
}

class Cinematics : public gametest::GameWorld {
  protected:
    // Sets up the level in the order it needs: templates and clips first, then the scene, then the
    // level start, since the spawner can build only what is already registered.
    void build(const std::string& controller, bool startCinematic = true, bool withFade = true,
               bool withCanvas = true) {
        addTemplate("L1", Level(controller, startCinematic));
        if (!lib_->hasTemplate("GameServices"))
            addTemplate("GameServices", R"({"name": "GameServices", "components": []})");
        ASSERT_TRUE(ph::AnimationLibrary::of(w)
                        .addClipSet("Fade", R"({"clips": [{"name": "FadeInLagacy", "length": 1},
                                                 {"name": "FadeOutLagacy", "length": 1},
                                                 {"name": "FadeDisable", "length": 0.5}]})")
                        .empty());
        addGamePlay(Scene(withFade, withCanvas));
        startLevel(1, 1);
        w.step(gametest::kFrame);  // the level is built on the first frame
    }
    CinematicController* controller() { return CinematicController::Instance.get(); }
    bool controlsShown() {
        return find("HUD")->GetComponent<ph::Canvas>()->enabled() &&
               find("InventoryPanel")->activeSelf() && find("joyStick")->activeSelf();
    }
    void skip() { find("Cuts")->GetComponent<CutsceneCanvas>()->SkipCutScene(); }
    // Makes a bare object per item and adds it to the inventory singleton, which the scene
    // creates, so it must come after build().
    void hold(ItemType type) {
        auto* item = w.CreateGameObject(std::string("Held") + ItemTypeName(type))
                         ->AddComponent<Vellum::InventorySystem::Item>();
        item->type = type;
        Inventory::Instance->Add(item);
    }
    // Counts from the request found by markStart(), which therefore has to run first. The start
    // test reads a negative time from timeOf as no such line.
    double at(std::initializer_list<std::string_view> pieces) { return timeOf(pieces) - t0_; }
    void markStart() { t0_ = timeOf({R"("kind":"cinematic","op":"request")"}); }
    // Runs on to `t` s after the request.
    void runTo(double t) {
        // now_ is the time already run since the request, so t must grow from call to call. For
        // example runTo(4) and then runTo(4.5) steps half a second.
        run(t - now_);
        now_ = t;
    }
    double t0_ = 0, now_ = 0;
};

// ---------------------------------------------------------------- start cinematic

struct StartCase {
    const char* name;
    float delay, length;
    bool fade;
    double skipAt;   // s after the request; < 0: not skipped
    double shownAt;  // the cinematic object on; < 0: never
    double endAt;    // the adults start
};

class StartCinematic : public Cinematics, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartCinematic, HidesTheControlsThenWakesTheAdultsAndGivesTheControlsBackLater) {
    const StartCase& c = GetParam();
    build(R"(, "startCinematicDelay": )" + std::to_string(c.delay) + R"(, "startCinematicTime": )" +
          std::to_string(c.length) + R"(, "useStartFadeEffect": )" + (c.fade ? "true" : "false"));
    markStart();
    ASSERT_GE(t0_, 0) << "the level did not ask for its start cinematic";
    EXPECT_FALSE(controlsShown());
    EXPECT_FALSE(find("Mom")->activeSelf());
    EXPECT_EQ(count({R"("state":"FadeOutLagacy")"}), c.fade ? 1 : 0);
    if (c.fade) {
        // So tight a tolerance asks for the same time stamp: the fade starts in the very frame of
        // the request.
        EXPECT_NEAR(at({R"("state":"FadeOutLagacy")"}), 0, 1e-9);
    }
    if (c.skipAt >= 0) {
        runTo(c.skipAt);
        skip();
    }
    runTo(c.endAt + 0.5);
    EXPECT_TRUE(find("Mom")->activeSelf()) << "the adults did not start";
    EXPECT_FALSE(controlsShown()) << "the controls came back before 1.5 s had passed";
    // Together with the check at 0.5 s this places the return of the controls between 0.5 and 1.6
    // s after the adults start; the rule is 1.5 s.
    runTo(c.endAt + 1.6);
    EXPECT_TRUE(controlsShown());
    // For SkippedWhilePlaying this runs to 12 s, past the 10 s at which the cinematic would have
    // ended by itself, so an old timer still going would show up as a second end below.
    runTo(c.length + c.delay + 2);  // well past the cinematic's own time
    const double tick = gametest::kFrame;
    if (c.shownAt < 0)
        EXPECT_EQ(count({R"("object":"Opening","active":true)"}), 0);
    else
        EXPECT_NEAR(at({R"("object":"Opening","active":true)"}), c.shownAt, tick);
    // Mom's activation is the trace of the hand-over, so its time is the end of the cinematic:
    // delay plus length, or the time of the skip.
    EXPECT_NEAR(at({R"("object":"Mom","active":true)"}), c.endAt, tick);
    EXPECT_EQ(count({R"("kind":"cinematic","op":"end")"}), 1) << "the cinematic ended twice";
    EXPECT_EQ(count({R"("state":"FadeDisable")"}), c.fade ? 1 : 0);
    EXPECT_FALSE(find("skipButton")->activeSelf());
}

// The last row skips at 0.3 s, before the delay of 2 s is over: the cinematic object must then not
// come on at all, and the adults start at 0.3 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartCinematic,
    ::testing::Values(
        // Delay 2, time 10: on at 2 s, over at 12 s, controls back at 13.5 s.
        StartCase{"DelayedAndFaded", 2, 10, true, -1, 2, 12},
        StartCase{"AtOnceWithoutFade", 0, 3, false, -1, 0, 3},
        StartCase{"SkippedWhilePlaying", 0, 10, true, 4, 0, 4},
        // A skip in the first half second, before the delayed cinematic even shows.
        StartCase{"SkippedBeforeItShows", 2, 10, true, 0.3, -1, 0.3}),
    gametest::CaseName());

// The level's own flag decides, not the controller's fields: the controller has a time of 3 s
// here, yet nothing is requested and Mom is up within the first second.
TEST_F(Cinematics, ALevelWithoutAStartCinematicLeavesTheControllerIdle) {
    build(R"(, "startCinematicTime": 3)", /*startCinematic=*/false);
    run(1);
    EXPECT_EQ(count({R"("kind":"cinematic")"}), 0);
    EXPECT_TRUE(find("Mom")->activeSelf());
}

// ---------------------------------------------------------------- end cinematic

struct EndCase {
    const char* name;
    std::vector<ItemType> held;
    bool custom, startFade, endFade;
    const char* shown;               // the cut scene switched on
    const char* outcome;             // "complete", "fail" or "" (nobody decides)
    std::vector<const char*> fades;  // the fade clips, in order
};

class EndCinematic : public Cinematics, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndCinematic, PlaysTheCutSceneOfTheItemsHeldAndThenDecidesTheLevel) {
    const EndCase& c = GetParam();
    auto flag = [](bool b) { return b ? "true" : "false"; };
    build(std::string(
              R"(, "endCinematicDelay": 1, "endCinematicTime": 4, "customLevelCompletion": )") +
              flag(c.custom) + R"(, "useStartFadeEffect": )" + flag(c.startFade) +
              R"(, "useEndFadeEffect": )" + flag(c.endFade),
          /*startCinematic=*/false);
    // Held before the cinematic is requested, so the selector finds them when Ending is switched
    // on.
    for (ItemType item : c.held) hold(item);
    // Drops what the level start traced, so the counts and the list of fades below cover the end
    // cinematic alone.
    w.trace().clearLines();
    // The flag and the hiding of the controls are checked with no frame in between, so they must
    // happen inside this call.
    controller()->ShowCinematic(CinematicType::End, nullptr);
    EXPECT_TRUE(UserPrefs::isLevelEndCutSceneStarted);
    EXPECT_FALSE(controlsShown());
    EXPECT_FALSE(find("Buttons")->activeSelf()) << "the HUD's elements stayed";
    // With a delay of 1 s and a length of 4 s the end scene comes on at 1 s and ends at 5 s. The
    // runs stop at 0.9, 1.1, 4.9 and 7.4 s, close around both moments and then well past.
    run(0.9);
    EXPECT_FALSE(find("Ending")->activeSelf()) << "the end cinematic came before its delay";
    run(0.2);
    EXPECT_TRUE(find(c.shown)->activeSelf());
    EXPECT_TRUE(find("skipButton")->activeSelf());
    run(3.8);
    EXPECT_EQ(count({R"("kind":"progression")"}), 0) << "decided before the cinematic's end";
    run(2.5);
    // An outcome that is neither word expects zero lines of both kinds, and a decided one expects
    // exactly one of its own and none of the other.
    for (const char* status : {"complete", "fail"})
        EXPECT_EQ(count({R"("kind":"progression")", std::string("\"status\":\"") + status + "\""}),
                  std::string(c.outcome) == status ? 1 : 0)
            << status;
    EXPECT_EQ(find("Fail")->activeSelf(), std::string(c.outcome) == "fail");
    if (std::string(c.outcome) == "fail") {
        // Hungry is written in the selector's field in Level(), so finding it here shows that the
        // reason travelled from the cut scene to the HUD.
        EXPECT_EQ(HUD::levelFailReason, "Hungry");
    }
    // Collects the clip names in the order they were started. The 9 is the length of the state key
    // with its quotes, the colon and the opening quote; the name ends at the line's last quote, so
    // state has to be the last text value in the line.
    std::vector<std::string> fades;
    for (const std::string& line : w.trace().lines())
        if (line.find(R"("object":"Fade","state":")") != std::string::npos)
            fades.push_back(line.substr(line.find("\"state\":\"") + 9,
                                        line.rfind('"') - line.find("\"state\":\"") - 9));
    EXPECT_EQ(fades, std::vector<std::string>(c.fades.begin(), c.fades.end()));
    EXPECT_FALSE(find("skipButton")->activeSelf());
}

// The selector wants both Bowl and Chocolates: holding the two shows Wins, holding just one shows
// Fails. The losing row has its end fade off, so FadeDisable is missing from its list.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndCinematic,
    ::testing::Values(EndCase{"AllItemsWin",
                              {ItemType::Bowl, ItemType::Chocolates},
                              false,
                              true,
                              true,
                              "Wins",
                              "complete",
                              {"FadeInLagacy", "FadeOutLagacy", "FadeDisable"}},
                      EndCase{"AMissingItemLoses",
                              {ItemType::Chocolates},
                              false,
                              true,
                              false,
                              "Fails",
                              "fail",
                              {"FadeInLagacy", "FadeOutLagacy"}},
                      // The opening fades follow the start's flag: only the closing one plays here.
                      EndCase{"OnlyTheClosingFade",
                              {ItemType::Bowl, ItemType::Chocolates},
                              false,
                              false,
                              true,
                              "Wins",
                              "complete",
                              {"FadeDisable"}},
                      EndCase{"CustomCompletionDecidesNothing",
                              {ItemType::Bowl, ItemType::Chocolates},
                              true,
                              false,
                              false,
                              "Wins",
                              "",
                              {}}),
    gametest::CaseName());

// The controller hands nothing back by itself here: 2 s after the 1 s cinematic the controls are
// still off and no win screen is up.
TEST_F(Cinematics, ACustomCompletionLeavesTheControlsHidden) {
    build(R"(, "endCinematicTime": 1, "customLevelCompletion": true)", false);
    controller()->ShowCinematic(CinematicType::End, nullptr);
    run(3);
    EXPECT_FALSE(controlsShown());
    EXPECT_FALSE(find("Win")->activeSelf());
}

TEST_F(Cinematics, TheCompletionCallbackRunsAtTheEndAndAWakeResetsTheWin) {
    build(R"(, "endCinematicTime": 1)", false);
    // Taken before the second controller is created, so the test goes on with the level's own one
    // whatever Instance holds afterwards.
    CinematicController* level = controller();
    CinematicController::isWin = false;
    w.CreateGameObject("Another")->AddComponent<CinematicController>();  // a fresh one wakes
    EXPECT_TRUE(CinematicController::isWin);
    int calls = 0;
    // The lambda holds the counter by reference, so the cinematic has to finish within the test.
    // The counter is read at 0.5 s and 1.5 s, either side of the end at 1 s.
    level->ShowCinematic(CinematicType::End, [&] { ++calls; });
    run(0.5);
    EXPECT_EQ(calls, 0);
    run(1);
    EXPECT_EQ(calls, 1);
}

// A missing fade or skip canvas costs only its own step: the cinematic still hands over.
struct MissingCase {
    const char* name;
    bool fade, canvas;
    const char* log;
};

class MissingPart : public Cinematics, public ::testing::WithParamInterface<MissingCase> {};

// The opening takes 2 s and the run 2.5 s, so the adults must be up and the end traced once even
// with the part gone.
TEST_P(MissingPart, IsSkippedWithALogLine) {
    const MissingCase& c = GetParam();
    build(R"(, "startCinematicTime": 2, "useStartFadeEffect": true)", true, c.fade, c.canvas);
    run(2.5);
    EXPECT_TRUE(find("Mom")->activeSelf());
    // At least one and not exactly one, because several steps of a cinematic may ask for the
    // missing part.
    EXPECT_GE(count({R"("kind":"log")", c.log}), 1);
    EXPECT_EQ(count({R"("kind":"cinematic","op":"end")"}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPart,
    ::testing::Values(MissingCase{"NoFade", false, true, "no fade animation in the registry"},
                      MissingCase{"NoCanvas", true, false, "no cut-scene canvas"}),
    gametest::CaseName());

// ---------------------------------------------------------------- self-contained opening

class Opening : public gametest::GameWorld {
  protected:
    // The parts whose end state is tested start in the opposite one: the fridge door turned to 80
    // degrees, the hint and the cake checkpoint off. The extra fields are pasted after the last
    // one and need their leading comma.
    void build(float time, const std::string& extra = "") {
        load(R"({"objects": [
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD", "HintMod": {"ref": "HUD/HintMod"},
     "pauseBtn": {"ref": "HUD/pauseBtn"}, "hudElements": [{"ref": "HUD/pauseBtn"}]}],
   "children": [{"name": "HintMod", "active": false}, {"name": "pauseBtn"}]},
  {"name": "Registry", "components": [{"type": "References",
     "kitchenDoor": {"ref": "KitchenDoor"}}]},
  {"name": "KitchenDoor", "components": [{"type": "EnemyDoorInteraction"}]},
  {"name": "Mom", "tag": "Enemy"}, {"name": "Dad", "tag": "Enemy"},
  {"name": "Fridge", "rotation": [0, 80, 0]},
  {"name": "CakeCheckpoint", "active": false},
  {"name": "Cuts", "components": [{"type": "CutsceneCanvas"}]},
  {"name": "Opening", "components": [{"type": "LevelStartWithCinematic", "time": )" +
             std::to_string(time) + R"(, "mom": {"ref": "Mom"},
     "fridgeDoor": {"ref": "Fridge"}, "CakeCheckpoint": {"ref": "CakeCheckpoint"})" +
             extra + R"(}]}
]})");
    }
    bool kitchenInverse() {
        return find("KitchenDoor")->GetComponent<EnemyDoorInteraction>()->openIverse;
    }
};

TEST_F(Opening, SendsTheAdultsAwayBringsMomBackAndClosesAfterItsTime) {
    build(3, R"(, "isChocolateCakeLevel": true)");
    // A single frame is enough for the opening to send the adults away, hide the pause button and
    // set the door's flag.
    run(gametest::kFrame);
    EXPECT_FALSE(find("Mom")->activeSelf());
    EXPECT_FALSE(find("pauseBtn")->activeSelf());
    EXPECT_TRUE(kitchenInverse());
    // The clock stands at about 0.52 s: Mom is back, while the opening itself goes on until 3 s.
    run(0.5);
    EXPECT_TRUE(find("Mom")->activeSelf());
    // Brings the time to about 3.12 s, just past the 3 s of the opening. Its Instance is then
    // null, and what it changed has to be undone or put in its end state.
    run(2.6);
    EXPECT_EQ(LevelStartWithCinematic::Instance.get(), nullptr) << "the opening stayed";
    EXPECT_TRUE(find("pauseBtn")->activeSelf());
    EXPECT_TRUE(find("HintMod")->activeSelf());
    EXPECT_FALSE(kitchenInverse());
    EXPECT_NEAR(find("Fridge")->transform().localEulerAngles().y, 0, 1e-3);
    EXPECT_TRUE(find("CakeCheckpoint")->activeSelf());
    EXPECT_FALSE(find("Dad")->activeSelf()) << "only Mom comes back";
}

TEST_F(Opening, ASkipBeforeMomsReturnStillBringsHerBack) {
    build(5);
    // Earlier than Mom's return, which the test above sees by about 0.5 s, and long before the 5 s
    // are up.
    run(0.2);
    ASSERT_NE(LevelStartWithCinematic::Instance.get(), nullptr);
    // No controller in this scene: the skip reaches the opening only.
    find("Cuts")->GetComponent<CutsceneCanvas>()->SkipCutScene();
    run(gametest::kFrame);
    EXPECT_EQ(LevelStartWithCinematic::Instance.get(), nullptr);
    EXPECT_TRUE(find("Mom")->activeSelf());
    // Runs past both the pending return and the normal end at 5 s, so that a leftover timer has
    // time to show up as a second activation of Mom.
    run(6);
    EXPECT_EQ(count({R"("object":"Mom","active":true)"}), 1);
}

// ---------------------------------------------------------------- level-end zone

TEST_F(Cinematics, TheEndZoneActsOnTheFirstEntryOnly) {
    build(R"(, "endCinematicTime": 2)", false);
    hold(ItemType::Bowl);
    hold(ItemType::Chocolates);
    run(0.1);  // the zone has looked the adults up
    ASSERT_TRUE(find("Mom")->activeSelf());
    auto* end = find("EndZone")->GetComponent<LevelEndWithCinematic>();
    auto* body = find("Player")->GetComponent<ph::BoxCollider>();
    // The zone's handler is called directly with the player's collider, which leaves physics out
    // and lets a second entry follow at once. By then the first has to have left its mark, as no
    // frame passes between them.
    end->OnTriggerEnter(*body);
    end->OnTriggerEnter(*body);
    EXPECT_TRUE(UserPrefs::isLevelEnd);
    EXPECT_FALSE(find("Mom")->activeSelf());
    EXPECT_FALSE(find("Prop")->activeSelf());
    EXPECT_FALSE(find("EndZone")->GetComponent<ph::BoxCollider>()->enabled());
    EXPECT_EQ(count({R"("kind":"cinematic","op":"request","type":"End")"}), 1);
    // Past the 2 s of the end cinematic; a single complete line shows that the second entry did
    // not decide the level again.
    run(2.5);
    EXPECT_EQ(count({R"("status":"complete")"}), 1);
}

// ---------------------------------------------------------------- timeline tracks

constexpr const char* kLines = R"({"tracks": [
  {"name": "Subtitles", "type": "SubtitleTrack", "clips": [
    {"start": 1, "length": 2, "easeIn": 0.5, "subtitleText": "first"},
    {"start": 2.5, "length": 2, "subtitleText": "second"}]},
  {"name": "Voice", "type": "TimelineAudioTrack", "clips": [
    {"start": 1, "length": 3, "clip": "Short"}, {"start": 5, "length": 1, "clip": "Long"}]}]})";

class Tracks : public gametest::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        load(R"({"objects": [{"name": "Caption", "components": [{"type": "Text"}]},
                             {"name": "Speaker", "components": [{"type": "AudioSource",
                                                                 "playOnAwake": false}]},
                             {"name": "Cut", "active": false}]})");
        auto& clips = w.subsystem<ph::AudioLibrary>();
        clips.add(ph::AudioClip::Silent("Short", 0.8f));
        clips.add(ph::AudioClip::Silent("Long", 5));
        ASSERT_TRUE(ph::TimelineLibrary::of(w).add("Lines", kLines).empty());
        // Added while Cut is inactive, so the timeline and its bindings are set before the
        // director wakes; switching Cut on below then starts the playback at time 0.
        auto* director = find("Cut")->AddComponent<ph::PlayableDirector>();
        director->timeline = "Lines";
        // In track order: the caption for Subtitles and the speaker for Voice.
        director->bindings = {find("Caption"), find("Speaker")};
        find("Cut")->SetActive(true);
    }
    ph::Text& caption() { return *find("Caption")->GetComponent<ph::Text>(); }
};

TEST_F(Tracks, TheSubtitleFollowsItsClipsWeightAndTheLaterOfTwoOverlappingClips) {
    struct Row {
        double t;
        const char* text;
        float alpha;
    };
    double now = 0;
    // At 1.25 s the first clip is 0.25 s into its 0.5 s ease, so its weight is 0.5. The clips
    // overlap from 2.5 to 3 s, so at 2.75 s the second has blended in halfway and its text already
    // shows, though the first is not over. At 4.75 s both have ended, at 3 and 4.5 s.
    for (const Row& r : {Row{0.5, "", 0}, Row{1.25, "first", 0.5}, Row{2.0, "first", 1},
                         Row{2.75, "second", 0.5}, Row{4.0, "second", 1}, Row{4.75, "", 0}}) {
        run(r.t - now);
        now = r.t;
        SCOPED_TRACE(r.t);
        EXPECT_EQ(caption().text, r.text);
        // One frame changes a 0.5 s ease by about 0.033, which the tolerance of 0.05 covers.
        EXPECT_NEAR(caption().color.a, r.alpha, 0.05);
        // The weight must reach the alpha alone; the colour itself keeps its red of 1.
        EXPECT_EQ(caption().color.r, 1);
    }
    // Each change of text is traced once, at its time.
    EXPECT_EQ(count({R"("kind":"subtitle")", R"("text":"first")"}), 1);
    EXPECT_NEAR(timeOf({R"("text":"second")"}), 2.5, 2 * gametest::kFrame);
}

TEST_F(Tracks, AShortSoundRestartsUntilItsClipEndsAndAChangedClipIsSetOnce) {
    // The starts are at 1, 1.8, 2.6 and 3.4 s. The next would be at 4.2 s, but the clip ends at 4
    // s, so there are four by 4.5 s.
    run(4.5);
    // "Short" (0.8 s) under a 3 s clip: started at 1 s and again each time it ran out.
    EXPECT_EQ(count({R"("object":"Speaker","clip":"Short","action":"play")"}), 4);
    // At 5.5 s the second clip is half a second in. Long lasts 5 s and so needs no restart: one
    // play line.
    run(1.0);
    EXPECT_EQ(find("Speaker")->GetComponent<ph::AudioSource>()->clip->name(), "Long");
    EXPECT_EQ(count({R"("object":"Speaker","clip":"Long","action":"play")"}), 1);
}

TEST_F(Tracks, StoppingTheCinematicClearsItsSubtitle) {
    // In the middle of the first clip, so that there is a subtitle to clear; stopping must do it
    // at once, with no frame after SetActive.
    run(2);
    ASSERT_EQ(caption().text, "first");
    find("Cut")->SetActive(false);
    EXPECT_EQ(caption().text, "");
    EXPECT_EQ(caption().color.a, 0);
}

}  // namespace

// ---------------------------------------------------------------- scripted scenes

struct ScriptedCase {
    const char* name;
    const char* objects;  // the scene's objects beside the HUD and the ground
    struct Moment {
        double at;  // s after the scene starts
        const char* piece;
    };
    std::vector<Moment> moments;
};

class ScriptedScene : public gametest::GameWorld,
                      public ::testing::WithParamInterface<ScriptedCase> {};

TEST_P(ScriptedScene, SwitchesItsPartsOnAtTheirTimes) {
    const ScriptedCase& c = GetParam();
    ASSERT_TRUE(ph::AnimationLibrary::of(w)
                    .addController("Dog", R"({"parameters": [{"name": "Anim", "type": "int"}],
                        "states": [{"name": "Idle", "length": 1, "loop": true}]})")
                    .empty());
    auto& clips = w.subsystem<ph::AudioLibrary>();
    for (const char* clip : {"Reload", "Laugh", "Steps", "Drill"})
        clips.add(ph::AudioClip::Silent(clip, 1));
    load(std::string(R"({"objects": [
  {"name": "Ground", "position": [0, -0.1, 0], "scale": [30, 0.2, 30],
   "components": [{"type": "BoxCollider"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "CNControlCamera": {"ref": "HUD/CNControlCamera"}, "hudElements": [{"ref": "HUD/Buttons"}]}],
   "children": [{"name": "CNControlCamera"}, {"name": "Buttons"}]},
  {"name": "Registry", "components": [{"type": "References"}]},)") +
         c.objects + "]}");
    // The latest moment in the table is at 17.6 s, so a longer scene needs a longer run here.
    run(20);
    for (const auto& m : c.moments) {
        SCOPED_TRACE(m.piece);
        // Waits are met at frame ends and a chain of them can add up, hence two frames, about
        // 0.033 s, of tolerance.
        EXPECT_NEAR(timeOf({m.piece}), m.at, 2 * gametest::kFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedScene,
    ::testing::Values(
        ScriptedCase{
            "Cinematic",
            R"({"name": "Scene", "components": [{"type": "Cinematic",
                           "cam": {"ref": "Scene/Cam"}}], "children": [{"name": "Cam", "active": false}]})",
            {{0, R"("object":"Buttons","active":false)"}, {1, R"("object":"Cam","active":true)"}}},
        // Without an object to switch off, the camera still comes after the delay.
        ScriptedCase{"Plane",
                     R"({"name": "Scene", "components": [{"type": "PlaneCinematic",
                           "cinematicCamera": {"ref": "Scene/Cam"}}], "children": [{"name": "Cam"}]})",
                     {{0, R"("object":"Cam","active":false)"},
                      {0, R"("object":"Buttons","active":false)"},
                      {0.9, R"("object":"Cam","active":true)"}}},
        // The pad comes back 7.5 s in, the scene goes 17.6 s in.
        ScriptedCase{"Dog",
                     R"({"name": "Dog", "components": [{"type": "NavMeshAgent"},
                           {"type": "Animator", "controller": "Dog"},
                           {"type": "CinematicDog", "navMesh": {"ref": "Dog"},
                            "animController": {"ref": "Dog"}, "Cam": {"ref": "DogCam"},
                            "plr": {"ref": "Stand-in"},
                            "targetPoint": [{"ref": "Bowl"}, {"ref": "Gate"}]}]},
                        {"name": "Bowl", "position": [3, 0, 0]}, {"name": "Gate", "position": [-5, 0, 4]},
                        {"name": "DogCam"}, {"name": "Stand-in"})",
                     {{0, R"("object":"CNControlCamera","active":false)"},
                      {2, R"("object":"Dog","op":"destination","at":[3,)"},
                      {7.5, R"("object":"Dog","op":"destination","at":[-5,)"},
                      {7.5, R"("object":"CNControlCamera","active":true)"},
                      {7.6, R"("object":"DogCam","active":false)"},
                      {7.6, R"("object":"Stand-in","active":false)"},
                      {17.6, R"("object":"Dog","active":false)"}}},
        ScriptedCase{"Army",
                     R"({"name": "Army", "components": [{"type": "ArmyCinematic", "wait1": 1,
                           "wait2": 2, "wait3": 0.5, "wait4": 3, "reload": {"ref": "Army/Gun"},
                           "Laugh": {"ref": "Army/Voice"}, "footsteps": {"ref": "Army/Steps"}}],
                        "children": [
                          {"name": "Gun", "components": [{"type": "AudioSource", "clip": "Reload", "playOnAwake": false}]},
                          {"name": "Voice", "components": [{"type": "AudioSource", "clip": "Laugh", "playOnAwake": false}]},
                          {"name": "Steps", "active": false, "components": [{"type": "AudioSource", "clip": "Steps", "loop": true}]}]})",
                     {{1, R"("object":"Gun","clip":"Reload","action":"play")"},
                      {3, R"("object":"Voice","clip":"Laugh","action":"play")"},
                      {3.5, R"("object":"Steps","active":true)"},
                      {6.5, R"("object":"Steps","clip":"Steps","action":"stop")"}}},
        ScriptedCase{"Scientist",
                     R"({"name": "Lab", "components": [{"type": "ScientistCinematic", "wait1": 1.5,
                           "wait2": 2, "particalEffect1": {"ref": "Lab/Sparks"},
                           "particalEffect2": {"ref": "Lab/Smoke"}}],
                        "children": [{"name": "Sparks", "active": false}, {"name": "Smoke", "active": false}]})",
                     {{1.5, R"("object":"Sparks","active":true)"},
                      {3.5, R"("object":"Smoke","active":true)"}}}),
    gametest::CaseName());

TEST_F(Opening, APlaneCinematicsEndHidesItAndItsObject) {
    build(100);
    ph::GameObject* plane = w.CreateGameObject("PlaneScene");
    ph::GameObject* toy = w.CreateGameObject("Toy");
    auto* scene = plane->AddComponent<PlaneCinematic>();
    scene->cinematicObject = toy;
    // Called by hand and with no frame stepped, so both objects have to be off when it returns.
    // Show() is what ends the scene here: the log line and the two inactive objects are its
    // result.
    scene->Show();
    EXPECT_EQ(count({R"("level":"error","text":"Hide Obj")"}), 1);
    EXPECT_FALSE(plane->activeSelf());
    EXPECT_FALSE(toy->activeSelf());
}

// The fade's cover: clears from black over "FadeOutLagacy", darkens over "FadeInLagacy", and
// "FadeDisable" clears it from where it stands and then switches it off.
TEST_F(Cinematics, TheScreenFadeDrawsItsClipsOnTheCover) {
    // The level is told not to play its start cinematic, so nothing but this test drives the fade.
    build(R"(, "startCinematicTime": 100)", false);
    ph::GameObject* fade = find("Fade");
    ph::Animation* animation = fade->GetComponent<ph::Animation>();
    const auto cover = [&] { return fade->GetComponent<ph::Image>()->color.a; };
    fade->SetActive(true);
    struct Step {
        const char* clip;  // played first; nullptr: none
        double run;        // s then
        float alpha;
        bool on;
    };
    // Each row continues from the one before. 0.25 s into the 1 s clearing leaves 0.75; the rest
    // of it runs out to 0. Halfway through the darkening gives 0.5, then 1. FadeDisable takes 0.5
    // s, so 0.25 s brings 1 down to 0.5, and after that the object is off as well.
    for (const Step& s : {Step{"FadeOutLagacy", 0.25, 0.75f, true}, Step{nullptr, 1.0, 0, true},
                          Step{"FadeInLagacy", 0.5, 0.5f, true}, Step{nullptr, 1.0, 1, true},
                          Step{"FadeDisable", 0.25, 0.5f, true}, Step{nullptr, 0.5, 0, false}}) {
        // A row without a clip lets the last one run out instead of starting it again.
        if (s.clip) animation->CrossFade(s.clip);
        run(s.run);
        SCOPED_TRACE(s.clip ? s.clip : "after");
        EXPECT_NEAR(cover(), s.alpha, 0.05);
        EXPECT_EQ(fade->activeSelf(), s.on);
    }
}
