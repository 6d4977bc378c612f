// The tutorial zones: the collectable that turns the camera before offering itself, the zone
// that holds the player while the adult walks on, the radar card and the cards that put the
// camera pad away.
#include <cmath>
#include <string>

#include "GameFixture.h"
#include "engine/ui/UI.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/PreferenceManager.h"
#include "game/guidance/Tutorials.h"
#include "game/player/Controller3DExample.h"
#include "game/player/Inventory.h"

namespace {

// The HUD's shared button, the camera pad, the radar card (OK closes it) and the turn card; the
// player's body (tagged "Player", with the mover) and camera rig (tagged "PlayerCam") far away;
// an adult with a two-stop route; and `objects`.
std::string TutorialScene(const std::string& objects) {
    // The player starts 50 m from the origin so that no zone fires before a test moves him. The
    // adult does not start by itself, and the test that needs the route fills it in. The comma
    // before `objects` is added here, so callers pass it without one.
    return R"({"objects": [
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "interactButton": {"ref": "HUD/interactButton"}, "CNControlCamera": {"ref": "HUD/CNControlCamera"},
     "RadarTutorial": {"ref": "HUD/RadarTutorial"}}],
   "children": [
     {"name": "interactButton", "active": false, "components": [{"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
     {"name": "CNControlCamera"},
     {"name": "RadarTutorial", "active": false, "components": [{"type": "TutorialPanel"}],
      "children": [{"name": "RadarOk", "components": [{"type": "Button",
        "onClickTargets": [{"ref": "HUD"}], "onClickMethods": ["HideRadarTutorial"]}]}]},
     {"name": "TurnCard", "active": false, "components": [{"type": "RotateTutorialScript"}]},
     {"name": "PickCard", "active": false}]},
  {"name": "Inventory", "components": [{"type": "Inventory"}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -50],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]},
                  {"type": "Controller3DExample"}],
   "children": [{"name": "Rig", "tag": "PlayerCam", "position": [0, 1.4, 0],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]}]}]},
  {"name": "Mom", "tag": "Enemy", "position": [20, 0, 0],
   "components": [{"type": "WayPointMovement", "isSelfInit": false}]},
  {"name": "WP1", "position": [20, 0, 5], "components": [{"type": "WayPoint"}]},
  {"name": "WP2", "position": [20, 0, 10], "components": [{"type": "WayPoint"}]})" +
           (objects.empty() ? "" : ",\n  " + objects) + "\n]}";
}

// A tutorial bat 3 m to the player's right (+x) at the origin; `item` is its Item component
// (or nothing).
std::string Bat(const std::string& item = R"(, {"type": "Item", "itemType": "Bat"})") {
    // The zone is 8 m wide around x = 3, from -1 to 7, so a player at the origin stands inside it
    // while the bat itself is 3 m away; that leaves a clear direction for the camera to turn to.
    return R"({"name": "Bat", "position": [3, 0.1, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [8, 4, 2]},
      {"type": "TutorialCollect", "collectCanvas": {"ref": "HUD/PickCard"},
       "rotateJoystickTutorial": {"ref": "HUD/TurnCard"}, "mObject": {"ref": "Bat/Model"},
       "objCol": {"ref": "Bat"}, "particles": {"ref": "Bat/Sparkle"}})" +
           item + R"(], "children": [{"name": "Model"}, {"name": "Sparkle"}]})";
}

// Tests walk the player in and out of zones by setting his position, then look at the speed, the
// cards and the camera rig.
class Tutorials : public gametest::GameWorld {
  protected:
    void start(const std::string& objects) {
        load(TutorialScene(objects));
        run(0.05);
    }
    // Setting the position alone fires nothing; the short run lets the trigger notice the move.
    // Its 0.05 s counts toward the waits that start on entry.
    void playerAt(ph::Vec3 p) {
        find("Player")->transform().setPosition(p);
        run(0.05);
    }
    float speed() { return find("Player")->GetComponent<Controller3DExample>()->movementSpeed; }
    void setSpeed(float s) {
        find("Player")->GetComponent<Controller3DExample>()->movementSpeed = s;
    }
    bool active(const char* name) { return find(name)->activeSelf(); }
    // The error text is dropped, so callers assert the result to learn that the press reached a
    // button.
    bool press(const char* name) {
        std::string error;
        return ph::UI::Press(w, name, error);
    }
    float rigYaw() { return find("Rig")->transform().eulerAngles().y; }
};

// Follows one pick from entry to finish: the player stops, the camera turns, the button is
// offered, and the press gives the item, the card and the speed.
TEST_F(Tutorials, TheBatTurnsTheCameraLevelThenOffersItselfAndItsPickUpShowsTheTurnCard) {
    start(Bat());
    playerAt({0, 0, 0});
    EXPECT_EQ(speed(), 0);
    EXPECT_FALSE(active("interactButton"));
    // With playerAt's 0.05 s this is 0.95 s after entry, just before the turn ends; the next run
    // reaches 1.15 s.
    run(0.9);
    EXPECT_FALSE(active("interactButton")) << "offered before the turn ends";
    run(0.2);
    EXPECT_TRUE(active("interactButton"));
    EXPECT_TRUE(active("PickCard"));
    // Facing +x: a yaw of 90 degrees, and level (no pitch toward the bat on the floor).
    EXPECT_NEAR(rigYaw(), 90, 0.5);
    // Folds the pitch into -180 to 180, so that a tiny upward tilt read as 359.9 counts as -0.1
    // and not as far from level.
    EXPECT_NEAR(std::fmod(find("Rig")->transform().eulerAngles().x + 180, 360) - 180, 0, 0.5);

    ASSERT_TRUE(press("interactButton"));
    EXPECT_EQ(count({"\"kind\":\"design\"", "\"service\":\"game\"", "\"name\":\"Tutorial:Step3\""}),
              1);
    EXPECT_EQ(count({"\"kind\":\"inventory\"", "\"op\":\"add\"", "\"item\":\"Bat\""}), 1);
    EXPECT_TRUE(active("TurnCard"));
    EXPECT_FALSE(active("interactButton"));
    EXPECT_FALSE(active("PickCard"));
    EXPECT_FALSE(active("Sparkle"));
    EXPECT_EQ(speed(), 3);
    // The value is static and is back at 0 about a second after the pick, so it is read before any
    // time runs.
    EXPECT_EQ(Interactable::collectableValue, 1);
    run(1.05);
    EXPECT_EQ(Interactable::collectableValue, 0);
    EXPECT_FALSE(active("Model"));
    // The shared button is let go: a later press picks nothing again.
    find("interactButton")->SetActive(true);
    ASSERT_TRUE(press("interactButton"));
    // Still 1: the second press found no pick attached to the button.
    EXPECT_EQ(count({"\"name\":\"Tutorial:Step3\"", "\"service\":\"game\""}), 1);
}

// The zone is spent by the first entry even though nothing was picked up.
TEST_F(Tutorials, LeavingBeforeThePressWithdrawsTheButtonAndTheZoneNeverOffersItAgain) {
    start(Bat());
    playerAt({0, 0, 0});
    run(1.1);
    ASSERT_TRUE(active("interactButton"));
    playerAt({0, 0, -50});
    EXPECT_FALSE(active("interactButton"));
    // A yaw of 200 is well away from the 90 the bat would turn the camera to, so a second turn
    // could not go unseen.
    find("Rig")->transform().setRotation(ph::Quat::Euler(0, 200, 0));
    // The first entry set the speed to 0; it is given back by hand so that a second stop would
    // show.
    setSpeed(3);
    playerAt({0, 0, 0});
    run(1.2);
    EXPECT_FALSE(active("interactButton"));
    EXPECT_EQ(speed(), 3) << "the second entry stops the player again";
    EXPECT_NEAR(rigYaw(), 200, 0.5) << "the second entry turns the camera again";
}

TEST_F(Tutorials, WithTheKeyTutorialDoneThePickCardNeverShowsButTheButtonDoes) {
    start(Bat());
    // Set before the player enters. It holds back only the card; the button and the pick work as
    // before.
    PreferenceManager::setKeyTutorialValue(1);
    playerAt({0, 0, 0});
    run(1.1);
    EXPECT_TRUE(active("interactButton"));
    EXPECT_FALSE(active("PickCard"));
    ASSERT_TRUE(press("interactButton"));
    EXPECT_EQ(count({"\"item\":\"Bat\"", "\"op\":\"add\""}), 1);
}

TEST_F(Tutorials, AnInventoryThatCannotTakeTheBatRefusesThePickAndKeepsThePlayerStopped) {
    // A bat held already: the inventory takes one of a kind.
    start(Bat() + R"(, {"name": "Held", "components": [{"type": "Item", "itemType": "Bat"}]})");
    // Fills the place for a bat, so the tutorial's own bat is turned away.
    Vellum::InventorySystem::Inventory::Instance->Add(
        find("Held")->GetComponent<Vellum::InventorySystem::Item>());
    playerAt({0, 0, 0});
    run(1.1);
    ASSERT_TRUE(press("interactButton"));
    EXPECT_EQ(count({"\"level\":\"error\"", "Can not add item to inventory: Bat"}), 1);
    // The inventory is asked first, and its refusal ends the pick there: no step is reported, no
    // card opens, and the speed stays at 0.
    EXPECT_EQ(count({"Tutorial:Step3"}), 0);
    EXPECT_EQ(speed(), 0);
    EXPECT_FALSE(active("TurnCard"));
}

// A missing Item is treated differently from a refused one: the error is logged, but the step is
// still reported and the player is let go.
TEST_F(Tutorials, ABatWithoutItsItemSaysSoAndTheRestOfThePickGoesOn) {
    start(Bat(""));
    playerAt({0, 0, 0});
    run(1.1);
    ASSERT_TRUE(press("interactButton"));
    EXPECT_EQ(count({"\"level\":\"error\"", "Inventory Item Script Missing: Bat"}), 1);
    EXPECT_EQ(count({"\"service\":\"game\"", "Tutorial:Step3"}), 1);
    EXPECT_TRUE(active("TurnCard"));
    EXPECT_EQ(speed(), 3);
}

TEST_F(Tutorials, TheAdultZoneSendsTheAdultOnAndHoldsThePlayerTenSecondsOnce) {
    start(
        R"({"name": "Watch", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
               {"type": "ShowNeighbourTutorial"}]})");
    auto* route = find("Mom")->GetComponent<WayPointMovement>();
    // The scene gives the adult no route, so its two stops are set here, before the player enters
    // the zone.
    route->wayPointsData = {find("WP1")->GetComponent<WayPoint>(),
                            find("WP2")->GetComponent<WayPoint>()};
    // A speed other than 3, so that the test can tell a fixed speed from the earlier one being
    // given back.
    setSpeed(9);
    playerAt({0, 0, 0});
    EXPECT_EQ(route->tempLocation, 0);
    EXPECT_EQ(speed(), 0);
    // Entry took 0.05 s, so this stands at 9.85 s, still held; the next 0.2 s passes the ten
    // seconds.
    run(9.8);
    EXPECT_EQ(speed(), 0);
    run(0.2);
    EXPECT_EQ(speed(), 3) << "not the 9 m/s he had before";
    // Goes out and back in: the speed staying at 3 shows that the hold does not start again.
    playerAt({0, 0, -50});
    playerAt({0, 0, 0});
    EXPECT_EQ(route->tempLocation, 0) << "the zone fired twice";
    EXPECT_EQ(speed(), 3);
}

// The name RadarTutorial is used twice: for the component on the zone and for the HUD's card. The
// checks by name look at the card.
TEST_F(Tutorials, TheRadarZoneOpensTheCardOnceAndItsOkGivesTheGameAndTheCameraPadBack) {
    start(
        R"({"name": "RadarZone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
               {"type": "RadarTutorial"}]})");
    playerAt({0, 0, 0});
    EXPECT_TRUE(active("RadarTutorial"));
    EXPECT_EQ(w.timeScale(), 0);
    // The zone switches its own object off, which is why it cannot open the card a second time.
    EXPECT_FALSE(active("RadarZone"));
    EXPECT_FALSE(active("CNControlCamera"));
    // The press works while time is frozen, and has to, since this button is what sets it going
    // again. It calls HideRadarTutorial on the HUD, by the name given in the scene.
    ASSERT_TRUE(press("RadarOk"));
    EXPECT_FALSE(active("RadarTutorial"));
    EXPECT_EQ(w.timeScale(), 1);
    EXPECT_TRUE(active("CNControlCamera"));
}

}  // namespace
