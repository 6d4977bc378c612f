// The player's floor-trigger tutorials, the rotate tutorial's camera-turn check, the run button
// with its stamina bar and the timed sprint, and the player's doors.
#include "GameFixture.h"
#include "engine/ui/Graphics.h"
#include "game/characters/DoorManual.h"
#include "game/core/PreferenceManager.h"
#include "game/player/Controller3DExample.h"
#include "game/player/PlayerController.h"
#include "game/player/Sprint.h"
#include "game/ui/HUD.h"

using ph::Vec3;

namespace {

// "Run" starts active so that a test can see it being hidden. The rig's rotation (30, 90, 0) is
// the base for the camera-turn cases, and the rotate trigger, 10 m ahead with a half size of 1 m,
// is out of reach until a test moves the player there.
constexpr const char* kPlayerScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "RotateTutorialScreen": {"ref": "HUD/Rotate"}, "forwardJoystickTutorial": {"ref": "HUD/Forward"},
     "RunTutorial": {"ref": "HUD/Run"}, "touchPad_Obj": {"ref": "HUD/Pad"},
     "interactButton": {"ref": "HUD/Open"}, "doorlockPopUp": {"ref": "HUD/Locked"}}],
   "children": [{"name": "Rotate", "active": false}, {"name": "Forward", "active": false},
                {"name": "Run", "active": true}, {"name": "Pad", "active": false},
                {"name": "Open", "active": false}, {"name": "Locked", "active": false},
                {"name": "RunButton", "components": [{"type": "Sprint",
                   "controller": {"ref": "Player"}, "eneryFiller": {"ref": "HUD/Bar"}}]},
                {"name": "Bar", "components": [{"type": "Image", "imageType": "Filled"}]}]},
  {"name": "Player", "tag": "Player", "components": [
     {"type": "CharacterController", "radius": 0.3, "height": 1.5, "center": [0, 0.75, 0]},
     {"type": "Controller3DExample", "movementSpeed": 3},
     {"type": "PlayerController"}],
   "children": [{"name": "Cocoon"}, {"name": "Rig", "tag": "PlayerCam", "rotation": [30, 90, 0],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.6, 0.6, 0.6]}],
     "children": [{"name": "Cam", "tag": "MainCamera"}]}]},
  {"name": "RotateTrigger", "tag": "RotateTutorial", "position": [0, 0, 10],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]}
]})";

class PlayerScene : public gametest::GameWorld {
  protected:
    void start(int level) {
        // The level lives outside the world and is not part of the scene, so it is set before
        // loading; anything that reads it while starting then sees the right one.
        Constant::CurrLevel = level;
        load(kPlayerScene);
        run(gametest::kFrame);
        player = find("Player");
        pc = player->GetComponent<PlayerController>();
        mover = player->GetComponent<Controller3DExample>();
        rig = find("Rig");
    }
    void walkInto(const char* trigger) {
        // Puts the player straight at the trigger's centre without walking there. The 0.1 s that
        // follows gives the physics steps time to report the overlap.
        player->transform().setPosition(find(trigger)->transform().position());
        run(0.1);
    }
    ph::GameObject* player = nullptr;
    ph::GameObject* rig = nullptr;
    PlayerController* pc = nullptr;
    Controller3DExample* mover = nullptr;
};

// ---------------------------------------------------------------- rotate tutorial

struct ShowCase {
    const char* name;
    int level;
    int seen;  // "RotateTutorial" stored
    bool shows;
};

class RotateTutorialShows : public PlayerScene, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(RotateTutorialShows, InLevelOneAlwaysElsewhereOnlyUntilSeen) {
    const ShowCase& c = GetParam();
    // Stored before the scene starts, so the player finds the value as if an earlier session had
    // left it.
    w.store().SetInt("RotateTutorial", c.seen);
    start(c.level);
    walkInto("RotateTrigger");
    EXPECT_EQ(find("Rotate")->activeSelf(), c.shows);
    EXPECT_EQ(pc->tutorial, c.shows);
    // Showing the tutorial holds the player still by setting the speed to 0; otherwise the scene's
    // value of 3 stays.
    EXPECT_FLOAT_EQ(mover->movementSpeed, c.shows ? 0.0f : 3.0f);
    EXPECT_EQ(mover->isRotateTutorial, c.shows);
    // The trigger is switched off once it has shown the tutorial, so it can't fire again. When
    // nothing was shown it stays on.
    EXPECT_EQ(find("RotateTrigger")->GetComponent<ph::BoxCollider>()->enabled(), !c.shows);
    EXPECT_EQ(PreferenceManager::getRotateTutorialValue(), c.shows ? 1 : c.seen);
}

// Level one ignores the stored value, so both of its cases show the tutorial. In level two the
// value decides, and only the last case, already seen, shows nothing.
INSTANTIATE_TEST_SUITE_P(Tutorials, RotateTutorialShows,
                         ::testing::Values(ShowCase{"LevelOneFirstTime", 1, 0, true},
                                           ShowCase{"LevelOneAgain", 1, 1, true},
                                           ShowCase{"LevelTwoFirstTime", 2, 0, true},
                                           ShowCase{"LevelTwoSeen", 2, 1, false}),
                         gametest::CaseName());

struct TurnCase {
    const char* name;
    Vec3 turn;  // degrees added to the rig's Euler angles (30, 90, 0) after the trigger
    // Copied into CheckRoutine before the turn, to stand for a check that has passed earlier.
    bool checkedBefore;
    bool passes;
};

class CameraTurnCheck : public PlayerScene, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CameraTurnCheck, PassesOnAYawTurnEitherWayOrAPitchUp) {
    const TurnCase& c = GetParam();
    start(1);
    walkInto("RotateTrigger");
    ASSERT_TRUE(pc->tutorial);
    pc->CheckRoutine = c.checkedBefore;
    // The turn is added to the rotation remembered at the trigger: a yaw of 30 gives (30, 120, 0),
    // a pitch of 20 gives (50, 90, 0). For the no-turn case the rig is left untouched, not
    // rewritten with the same angles.
    if (c.turn.x != 0 || c.turn.y != 0 || c.turn.z != 0)
        rig->transform().setEulerAngles(pc->currentRotation + c.turn);
    // One frame is enough for the check to notice the turn and close the tutorial.
    w.step(gametest::kFrame);
    EXPECT_EQ(pc->tutorial, !c.passes);
    EXPECT_EQ(find("Rotate")->activeSelf(), !c.passes);
    EXPECT_EQ(count({"\"service\":\"game\"", "Tutorial:Step4"}), c.passes ? 1 : 0);
    if (!c.passes) return;
    // Speed comes back in the same frame as the pass, while isRotateTutorial is cleared about a
    // second later, so the two must not be taken for one state.
    EXPECT_FLOAT_EQ(mover->movementSpeed, 3);
    EXPECT_TRUE(mover->isRotateTutorial) << "until the regain a second later";
    run(1.0);
    EXPECT_FALSE(mover->isRotateTutorial);
}

// Yaw counts in both directions on the first check, but with CheckRoutine already set the negative
// turn no longer passes. Pitch counts when the angle grows and not when it shrinks.
INSTANTIATE_TEST_SUITE_P(
    Tutorials, CameraTurnCheck,
    ::testing::Values(TurnCase{"YawLeft", {0, 30, 0}, false, true},
                      TurnCase{"YawRight", {0, -30, 0}, false, true},
                      TurnCase{"YawRightAfterAnEarlierPass", {0, -30, 0}, true, false},
                      TurnCase{"PitchUp", {20, 0, 0}, false, true},
                      TurnCase{"PitchDown", {-20, 0, 0}, false, false},
                      TurnCase{"NoTurn", {0, 0, 0}, false, false}),
    gametest::CaseName());

// ---------------------------------------------------------------- run button

class RunButton : public PlayerScene {
  protected:
    // Both helpers look their object up on each call, so they work only after start() has loaded
    // the scene.
    Sprint* sprint() { return find("RunButton")->GetComponent<Sprint>(); }
    ph::Image* bar() { return find("Bar")->GetComponent<ph::Image>(); }
};

TEST_F(RunButton, AnEmptyBarRunsNotButStillHidesTheRunTutorial) {
    start(2);
    // With no stamina left the press must not start a sprint, yet the tutorial disappears, so
    // hiding it can't depend on the bar.
    bar()->setFillAmount(0);
    sprint()->onDown();
    EXPECT_FALSE(find("Run")->activeSelf());
    EXPECT_FALSE(mover->isSprint);
    EXPECT_FLOAT_EQ(mover->movementSpeed, 3);
}

TEST_F(RunButton, TheBarEmptiesWhileHeldClearingTheSprintButNotTheSpeed) {
    start(2);
    // A nearly empty bar, so it runs out within the 60 frames allowed below.
    bar()->setFillAmount(0.05f);
    sprint()->onDown();
    EXPECT_TRUE(mover->isSprint);
    EXPECT_FLOAT_EQ(mover->movementSpeed, 9);
    // Stops at the first frame without a sprint, so the fill is read just as the bar runs out. The
    // frame limit keeps the loop finite if the sprint never ends.
    for (int f = 0; f < 60 && mover->isSprint; ++f) w.step(gametest::kFrame);
    EXPECT_FALSE(mover->isSprint);
    EXPECT_FLOAT_EQ(bar()->fillAmount(), 0) << "the sprint ends as the bar reaches empty";
    EXPECT_FLOAT_EQ(mover->movementSpeed, 9) << "until the button is released";
    sprint()->onUp();
    EXPECT_FLOAT_EQ(mover->movementSpeed, 3);
    // Read after the release, so that what was drained while the button was held does not enter
    // the measurement.
    const float after = bar()->fillAmount();
    run(1.0);
    // 0.25 in one second is 50 steps of 0.005. The tolerance of 0.011 allows for about two steps
    // more or fewer.
    EXPECT_NEAR(bar()->fillAmount() - after, 0.25f, 0.011f) << "refills 0.005 a step";
}

TEST_F(RunButton, ATimedSprintEndsAfterItsTimeAndASecondCallEndsItEarly) {
    start(2);
    Sprint* s = sprint();
    s->PlayerSprint();
    EXPECT_FLOAT_EQ(mover->movementSpeed, 10);
    // Half full, so a drain and a refill would both show; a full bar could not reveal a refill.
    bar()->setFillAmount(0.5f);
    run(4.9);
    EXPECT_FLOAT_EQ(bar()->fillAmount(), 0.5f) << "the bar rests during a timed sprint";
    // Crosses the sprint's 5 s: it was still running at 4.9 s and must be over at 5.1 s.
    run(0.2);
    EXPECT_FALSE(s->onSprint);
    EXPECT_FLOAT_EQ(mover->movementSpeed, 3);

    s->PlayerSprint();
    run(1.0);
    s->PlayerSprint();  // ends it at once; the pending call then starts another
    EXPECT_FALSE(s->onSprint);
    // The call scheduled by the second sprint falls due 5 s after it began. One second has passed
    // already, so 4.1 s more reaches 5.1 s and the toggle has switched the sprint on again.
    run(4.1);
    EXPECT_TRUE(s->onSprint);
    EXPECT_FLOAT_EQ(mover->movementSpeed, 10);
}

// ---------------------------------------------------------------- doors

constexpr const char* kDoorScene = R"({"objects": [
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "doorlockPopUp": {"ref": "HUD/Locked"}, "interactButton": {"ref": "HUD/Open"},
     "doorCloseBtn": {"ref": "HUD/Close"}}],
   "children": [{"name": "Locked", "active": false}, {"name": "Open", "active": false},
                {"name": "Close", "active": false}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -2]},
  {"name": "Door", "rotation": [-90, 0, 0], "components": [
     {"type": "DoorManual", "doorPivot": {"ref": "Door/Pivot"}, "doorCollider": {"ref": "Door/Pivot/Leaf"}}],
   "children": [{"name": "Pivot", "children": [{"name": "Leaf", "position": [-0.5, 0, 1],
     "components": [{"type": "BoxCollider"}]}]}]}
]})";

// The door stands in the x-y plane, hinged at x = 0 with its leaf toward -x.
struct SwingCase {
    const char* name;
    float playerZ;  // the player's side of the door
    bool inverse;
    // The leaf's centre is 0.5 m from the hinge and lies in the plane z = 0 when shut. A quarter
    // turn moves that half metre onto the z axis, to +0.5 or -0.5 depending on the direction.
    float leafZ;  // the open leaf's side
};

class DoorSwing : public gametest::GameWorld, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(DoorSwing, SwingsAwayFromThePlayerUnlessInverted) {
    const SwingCase& c = GetParam();
    Constant::CurrLevel = 2;
    load(kDoorScene);
    // The player is moved before the interaction, because the side he stands on at that moment
    // decides which way the door swings.
    find("Player")->transform().setPosition({0, 0, c.playerZ});
    auto* door = find("Door")->GetComponent<DoorManual>();
    door->rotateDoorInInverse = c.inverse;
    door->InterActDoor();
    // Slightly over a second, enough for the swing to finish, so that the leaf's final position is
    // measured.
    run(1.1);
    EXPECT_TRUE(door->isOpen);
    EXPECT_NEAR(find("Leaf")->transform().position().z, c.leafZ, 0.01);
    EXPECT_TRUE(find("Close")->activeSelf());
    // The same call closes an open door, so the door's state decides what it does.
    door->InterActDoor();
    run(1.1);
    EXPECT_FALSE(door->isOpen);
    EXPECT_EQ(count({"\"kind\":\"door\"", "\"action\":\"close\""}), 1);
}

INSTANTIATE_TEST_SUITE_P(Doors, DoorSwing,
                         ::testing::Values(SwingCase{"FromTheBack", 2, false, -0.5f},
                                           SwingCase{"FromTheFront", -2, false, 0.5f},
                                           SwingCase{"FromTheBackInverse", 2, true, 0.5f}),
                         gametest::CaseName());

TEST_F(PlayerScene, ALockedDoorAnswersWithThePopUpForTwoSecondsAndStaysShut) {
    Constant::CurrLevel = 2;
    // Loads the door scene directly instead of calling start(), so the fixture's player, rig, pc
    // and mover stay null here and must not be used.
    load(kDoorScene);
    auto* door = find("Door")->GetComponent<DoorManual>();
    door->isClosedDoor = true;
    door->InterActDoor();
    EXPECT_FALSE(door->isOpen);
    EXPECT_TRUE(find("Locked")->activeSelf());
    // The pop-up lasts 2 s, so it is looked at just before, at 1.9 s, and just after, at 2.1 s.
    run(1.9);
    EXPECT_TRUE(find("Locked")->activeSelf());
    run(0.2);
    EXPECT_FALSE(find("Locked")->activeSelf());
}

TEST_F(PlayerScene, NoClosingOnAnAdultInTheDoorway) {
    Constant::CurrLevel = 2;
    load(kDoorScene);
    auto* door = find("Door")->GetComponent<DoorManual>();
    door->InterActDoor();
    // Set by hand in place of an adult's collider entering the volume, so the refusal is tested
    // without the EnemyDoorInteraction component.
    door->isEnemieInTrigger = true;
    door->InterActDoor();
    EXPECT_TRUE(door->isOpen);
}

struct AdultDoorCase {
    const char* name;
    bool fridge;
    // Signed: the hinged door turns by +90 and the fridge by -90, so the direction is checked as
    // well as the amount.
    float openAngle;  // the leaf's swing while the adult is in the volume, degrees
    bool countsOpen;  // the door reads as open meanwhile
};

class AdultDoor : public gametest::GameWorld,
                  public ::testing::WithParamInterface<AdultDoorCase> {};

TEST_P(AdultDoor, AnAdultOpensTheDoorOnEntryAndClosesItOnLeaving) {
    const AdultDoorCase& c = GetParam();
    Constant::CurrLevel = 2;
    // The volume reaches 1 m from the origin in x and z. The adult starts at z = 6, well outside,
    // so the door begins shut with nobody in the way.
    load(std::string(R"({"objects": [
      {"name": "Door", "components": [{"type": "DoorManual", "doorPivot": {"ref": "Door/Pivot"}}],
       "children": [{"name": "Pivot"}]},
      {"name": "AdultVolume", "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
         {"type": "EnemyDoorInteraction", "doorObj": {"ref": "Door"}, "doorPivot": {"ref": "Door/Pivot"},
          "isFridge": )") +
         (c.fridge ? "true" : "false") + R"(}]},
      {"name": "Adult", "tag": "Enemy", "position": [0, 0, 6],
       "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]}
    ]})");
    auto* door = find("Door")->GetComponent<DoorManual>();
    ph::GameObject* adult = find("Adult");
    auto angle = [&] {
        // Euler angles may be reported from 0 to 360, so values above 180 are brought below zero:
        // 270 becomes -90, which can be compared with the fridge's case. It also keeps an angle
        // just under 360 close to 0 for the closing check.
        float z = find("Pivot")->transform().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    };
    run(0.1);
    adult->transform().setPosition({0, 0, 0});
    run(1.1);
    EXPECT_TRUE(door->isEnemieInTrigger);
    // The fridge has swung just as far but still reads as closed, so isOpen can't be used to tell
    // whether its leaf has moved.
    EXPECT_EQ(door->isOpen, c.countsOpen);
    EXPECT_NEAR(angle(), c.openAngle, 0.1);
    if (c.countsOpen) {
        door->InterActDoor();  // the player's close button: refused with an adult in the way
        EXPECT_TRUE(door->isOpen);
    }
    // Leaving the volume closes the door by itself, even though the close button was refused a
    // moment before.
    adult->transform().setPosition({0, 0, 6});
    run(1.1);
    EXPECT_FALSE(door->isEnemieInTrigger);
    EXPECT_FALSE(door->isOpen);
    EXPECT_NEAR(angle(), 0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Doors, AdultDoor,
                         ::testing::Values(AdultDoorCase{"Hinged", false, 90, true},
                                           AdultDoorCase{"FridgeDoesNotCountAsOpen", true, -90,
                                                         false}),
                         gametest::CaseName());

}  // namespace
