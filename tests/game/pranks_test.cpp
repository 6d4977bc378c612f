// Pranks: placing at the prank spots (with and without the item, guided and direct), the
// adult's walk to the placed prank and the win after its reaction, every reaction's delay to the
// win, the key tutorial after the first placement, and the guards: no frozen player, missing
// pieces skipped, the time scale given back.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UI.h"
#include "game/characters/DoorManual.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/PreferenceManager.h"
#include "game/player/Controller3DExample.h"
#include "game/player/Inventory.h"
#include "game/pranks/ChairWithPin.h"
#include "game/pranks/GuidedSpots.h"
#include "game/pranks/MessReactions.h"
#include "game/pranks/PlacementSpots.h"

using ph::Vec3;
using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::Item;
using Vellum::InventorySystem::ItemType;

namespace {

using gametest::CaseName;
using gametest::JsonVec;
using gametest::PrintTo;

// The spot and the prank are 8 m apart, so a player standing at the spot is well outside the
// prank's trigger, which reaches only 0.75 m from its centre along x and z. The third point lies
// outside both.
constexpr Vec3 kSpotAt{5, 0, 0};
constexpr Vec3 kPrankAt{5, 0, 8};
constexpr Vec3 kAwayAt{-10, 0, -15};

// The full adult: agent, animator, patrol and animation driver, standing 5 m from the prank.
constexpr const char* kMom = R"(
  {"name": "Mom", "tag": "Enemy", "position": [0, 0, 8], "components": [
     {"type": "NavMeshAgent", "radius": 0.3, "acceleration": 50, "angularSpeed": 720},
     {"type": "Animator", "controller": "Adult"},
     {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.3, "center": [0, 1, 0]},
     {"type": "WayPointMovement"},
     {"type": "EnemyAnimationController", "animatorController": {"ref": "Mom"},
      "Neighbor": {"ref": "Mom"}}]},)";

// The HUD (win screen, the interaction button under its bar), the registry, the game manager,
// the inventory with two items to hold, the player with his camera rig, and `objects`.
std::string Scene(const std::string& objects, bool withMom = true) {
    // The kMom text brings its own trailing comma, so leaving her out keeps the JSON valid. The
    // objects text closes the list: it must hold at least one object and must not end with a
    // comma.
    return R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0], "components": [
     {"type": "BoxCollider", "size": [60, 0.2, 60]}]},
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "Manager", "components": [{"type": "GameManager"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelWinScreen": {"ref": "HUD/Win"},
     "interactButton": {"ref": "HUD/Bar/interactButton"}}],
   "children": [{"name": "Win", "active": false},
     {"name": "Bar", "children": [
        {"name": "interactButton", "active": false, "components": [{"type": "Button"}]}]}]},
  {"name": "Inventory", "components": [{"type": "Inventory"}]},
  {"name": "Chocolates", "components": [{"type": "Item", "itemType": "Chocolates"}]},
  {"name": "Lighter", "components": [{"type": "Item", "itemType": "Lighter",
     "isOneTimeUse": true}]},
  {"name": "Player", "tag": "Player", "position": )" +
           JsonVec(kAwayAt) + R"(, "components": [{"type": "Controller3DExample"}],
   "children": [{"name": "Rig", "tag": "PlayerCam", "position": [0, 0.5, 0],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]}]}]},)" +
           (withMom ? kMom : "") + objects + "]}";
}

// The prank object at kPrankAt: inactive until placed, with its waypoint, trigger and reaction.
// With `localAt` it is the child "Plate/<name>" at that local position, the plate placed so that
// the prank still stands at kPrankAt (the cookies slide to a local position on placement).
std::string Prank(const std::string& reaction, const std::string& name = "Prank",
                  const Vec3* localAt = nullptr) {
    // The reaction argument is the inside of a component's braces, such as a type and its fields,
    // without the braces themselves.
    const std::string prank = R"(
  {"name": ")" + name + R"(", "active": false, "position": )" +
                              JsonVec(localAt ? *localAt : kPrankAt) + R"(, "components": [
     {"type": "WayPoint"},
     {"type": "BoxCollider", "isTrigger": true, "size": [1.5, 3, 1.5], "center": [0, 1.5, 0]},
     {)" + reaction + "}]}";
    // The plate stands at kPrankAt minus the local position, so adding the child's offset gives
    // kPrankAt again and the adult's walk is the same for all spots.
    if (!localAt) return prank;
    return R"({"name": "Plate", "position": )" + JsonVec(kPrankAt - *localAt) +
           R"(, "children": [)" + prank + "]}";
}

// A prank spot of class `type` with its own fields `fields`.
std::string Spot(const std::string& type, const std::string& fields) {
    // The fields text is appended right after objCol, so it has to begin with a comma or be empty.
    // The result ends with a comma, so another object must follow it.
    return R"(
  {"name": "Spot", "position": )" +
           JsonVec(kSpotAt) + R"(, "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": ")" +
           type + R"(", "objCol": {"ref": "Spot"})" + fields + "}]},";
}

class Pranks : public gametest::GameWorld {
  protected:
    // The base set-up goes first because the controller is registered in its world, and the
    // controller has to be known before a scene names "Adult". An empty string from addController
    // means success. The paintSpray flag is static and would otherwise carry over from an earlier
    // test.
    void SetUp() override {
        GameWorld::SetUp();
        ASSERT_TRUE(
            ph::AnimationLibrary::of(w).addController("Adult", gametest::kAdultController).empty());
        PreferenceManager::paintSpray = false;
    }
    // Lets the scene settle for 0.05 s and then clears the trace, so the counts in a test cover
    // only what happens after this call.
    void start(const std::string& objects, bool withMom = true) {
        load(Scene(objects, withMom));
        run(0.05);
        w.trace().clearLines();
    }
    // Puts the item straight into the inventory without a pickup, so no button or trigger is
    // involved.
    void hold(const char* itemName) {
        Inventory::Instance->Add(find(itemName)->GetComponent<Item>());
    }
    // Compares the object itself and not its type, so another item of the same kind would not
    // count as this one.
    bool holds(const char* itemName) {
        const Item* it = find(itemName)->GetComponent<Item>();
        for (const auto& held : Inventory::Instance->items)
            if (held.get() == it) return true;
        return false;
    }
    // Moves the player in one jump and then runs 0.1 s, which gives the physics step time to
    // report the triggers he left and entered. Those 0.1 s count towards any delay the test
    // measures afterwards.
    void at(Vec3 p) {
        find("Player")->transform().setPosition(p);
        run(0.1);
    }
    // Returns whether the press went through. The error text is dropped, so a failing test shows
    // only the false result.
    bool tap() {
        std::string error;
        return ph::UI::Press(w, "interactButton", error);
    }
    float speed() { return find("Player")->GetComponent<Controller3DExample>()->movementSpeed; }
    int wins() { return count({"\"kind\":\"progression\"", "\"status\":\"complete\""}); }
    double winTime() { return timeOf({"\"kind\":\"progression\"", "\"status\":\"complete\""}); }
    // The adult's collider entering `object`'s trigger, as the physics step reports it.
    void enter(const char* object, const char* who = "Mom") {
        ph::Collider* col = find(who)->GetComponent<ph::Collider>();
        for (const auto& comp : find(object)->components())
            if (auto* b = dynamic_cast<ph::Behaviour*>(comp.get())) b->OnTriggerEnter(*col);
    }
};

// ---------------------------------------------------------------- placement

struct SpotCase {
    const char* name;
    const char* type;
    std::string fields;  // the spot's own fields; the prank object is "Prank"
    bool guided;         // turns the camera and offers after 0.5 s while the key tutorial is 0
    bool onPlate;        // the prank is the cookies' child of "Plate"
};

class SpotPlacement : public Pranks, public ::testing::WithParamInterface<SpotCase> {};

// The 8 s is written out because the placement test measures its win against it.
const char* const kChair = R"("type": "ChairReaction", "Anim_time": 8)";

// Runs one spot through its whole life: a tap with empty hands, a tap with the item, a repeated
// collection, the adult's walk, and a second entry that must not complete the level again.
TEST_P(SpotPlacement, WithoutTheItemNothingWithItTheAdultWalksToThePrankAndOneWinFollows) {
    const SpotCase& c = GetParam();
    // The cookies row hangs the prank under the plate at the local position that the placement
    // class itself defines, so the slide ends where the adult is expected.
    start(Spot(c.type, R"(, "DependencyObjectId": 18)" + c.fields) +
          Prank(kChair, "Prank", c.onPlate ? &CookiePlacement::kRottenAt : nullptr));
    at(kSpotAt);
    // With the 0.1 s already run by the move, 0.6 s have passed, just beyond the 0.5 s a guided
    // spot waits.
    run(0.5);  // a guided spot offers once the camera has turned
    if (c.guided) {
        EXPECT_FLOAT_EQ(speed(), 3) << "no item: the guided turn gives the speed back";
    }
    ASSERT_TRUE(find("interactButton")->activeSelf());
    EXPECT_TRUE(tap());
    // Waits as long as after the successful tap below, so a prank that appeared late without the
    // item would be caught here.
    run(1.1);
    EXPECT_FALSE(find("Prank")->activeSelf()) << "no item, no prank";
    EXPECT_EQ(count({"\"kind\":\"prank\"", "\"op\":\"place\""}), 0);

    hold("Chocolates");
    EXPECT_TRUE(tap());
    run(1.1);
    ASSERT_TRUE(find("Prank")->activeSelf());
    EXPECT_EQ(count({"\"kind\":\"prank\"", "\"op\":\"place\""}), 1);
    EXPECT_FALSE(find("Bar")->activeSelf()) << "the button's bar hides";
    EXPECT_TRUE(holds("Chocolates")) << "a prank item is not used up";
    // The text stops after the x coordinate, so any destination whose x begins with 5 matches.
    // Exactly one is expected, so the placement sends the adult once.
    EXPECT_EQ(
        count({"\"kind\":\"agent\"", "\"object\":\"Mom\"", "\"op\":\"destination\"", "\"at\":[5"}),
        1);
    // Every row is looked up as ChairWithPin, so each spot class in the table has to derive from
    // it; otherwise this lookup would give null.
    find("Spot")->GetComponent<ChairWithPin>()->onCollection();  // a placed spot stays placed
    EXPECT_EQ(count({"\"kind\":\"prank\"", "\"op\":\"place\""}), 1);

    // The adult walks in: the reaction; leaving and coming back schedules a second win.
    run(4);
    // She starts 5 m from the prank and has had 4 s to walk. This time the entry comes from the
    // physics step and not from the helper.
    ASSERT_EQ(count({"\"kind\":\"prank\"", "\"op\":\"react\"", "\"by\":\"Prank\""}), 1);
    // The moment of arrival depends on the walk, so it is read from the trace and not worked out.
    const double entry = timeOf({"\"op\":\"react\"", "\"by\":\"Prank\""});
    enter("Prank");
    // Nine seconds outlast both 8 s waits, the first entry's and the second's, so a second
    // completion would already show in the count.
    run(9);
    // Both entries schedule a win, but only the earlier one may complete the level.
    EXPECT_EQ(count({"\"op\":\"win\"", "\"by\":\"Prank\""}), 2);
    EXPECT_EQ(wins(), 1);
    // Measured from the first entry: the second must neither restart the wait nor delay the win.
    EXPECT_NEAR(winTime() - entry, 8, 0.05);
}

// The guided flag has to match the class: a guided spot holds the player and offers late, and the
// speed check is made only for those rows.
INSTANTIATE_TEST_SUITE_P(
    Family, SpotPlacement,
    ::testing::Values(
        SpotCase{"ChairWithPin", "ChairWithPin", R"(, "pin": {"ref": "Prank"})", true, false},
        SpotCase{"LooseChair", "LooseChair", R"(, "ChairLoosen": {"ref": "Prank"})", false, false},
        SpotCase{"PlaceRat", "PlaceRat", R"(, "Rat": {"ref": "Prank"})", false, false},
        SpotCase{"ThronePlacement", "ThronePlacement", R"(, "pin": {"ref": "Prank"})", true, false},
        SpotCase{"CookiePlacement", "CookiePlacement",
                 R"(, "rottenCookies": {"ref": "Plate/Prank"})", true, true},
        SpotCase{"BreakAC", "BreakAC", R"(, "BrokenAC": {"ref": "Prank"})", false, false},
        SpotCase{"WaterTrap", "WaterTrap", R"(, "pin": {"ref": "Prank"})", true, false},
        SpotCase{"WaterBasketTrap", "WaterBasketTrap", R"(, "pin": {"ref": "Prank"})", false,
                 false}),
    CaseName());

// The dependency -1 means that no item is needed, so the player taps with empty hands. The second
// pour is traced as a placement even though the prank is already active.
TEST_F(Pranks, OilWithoutADependencyPoursOnEveryVisit) {
    // Its trigger stays on (no objCol): the player comes back for another pour.
    start(R"(
  {"name": "Spot", "position": )" +
          JsonVec(kSpotAt) + R"(, "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "OilSpilt", "DependencyObjectId": -1, "pin": {"ref": "Prank"},
      "interactionBtn": {"ref": "HUD/Bar/interactButton"}}]},)" +
          Prank(kChair));
    at(kSpotAt);
    EXPECT_TRUE(tap());
    EXPECT_FALSE(find("Bar")->activeSelf()) << "the pour hides the button's holder";
    // Leaving and returning makes a new trigger entry, and that entry is what shows the hidden bar
    // again. Without the trip the button could not be pressed a second time.
    at(kAwayAt);
    at(kSpotAt);
    EXPECT_TRUE(find("Bar")->activeSelf()) << "the next visit brings it back";
    EXPECT_TRUE(tap());
    EXPECT_EQ(count({"\"kind\":\"prank\"", "\"op\":\"place\""}), 2);
}

// One item rule for a tool spot. The item type is spliced into the JSON as it stands, so a name
// carries its own quotes while -1 is a bare number.
struct ToolCase {
    const char* name;
    const char* itemType;  // the field's JSON value
    const char* held;      // nullptr: nothing held
    bool offered;
    bool stays;  // the held item is still in the inventory afterwards
};

class ToolPlacing : public Pranks, public ::testing::WithParamInterface<ToolCase> {};

// Covers the offer, the tap, what becomes of the held item and the timed win in one pass. Rows
// without an offer end at the button check.
TEST_P(ToolPlacing, OffersOnlyWhenPlaceableUsesUpOneTimeItemsAndWins) {
    const ToolCase& c = GetParam();
    start(R"(
  {"name": "Tool", "active": false},
  {"name": "Spot", "position": )" +
          JsonVec(kSpotAt) + R"(, "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "ToolPlacer", "itemType": )" +
          c.itemType + R"(, "mObject": {"ref": "Tool"}, "showLevelComplete": true,
      "waitTimeForLevelComplete": 2}]})");
    // The item is taken before the player steps into the spot, so that it is already held when the
    // offer is decided.
    if (c.held) hold(c.held);
    at(kSpotAt);
    ASSERT_EQ(find("interactButton")->activeSelf(), c.offered);
    if (!c.offered) return;
    EXPECT_TRUE(tap());
    EXPECT_TRUE(find("Tool")->activeSelf());
    // When no item is needed, the one in hand must survive the tap: the first row holds chocolates
    // and still has them afterwards.
    if (c.held) {
        EXPECT_EQ(holds(c.held), c.stays);
    }
    // Just past the 2 s set in the spot's waitTimeForLevelComplete.
    run(2.1);
    EXPECT_EQ(wins(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolPlacing,
    ::testing::Values(ToolCase{"NoItemNeeded", "-1", "Chocolates", true, true},
                      ToolCase{"OneTimeItemLeaves", "\"Lighter\"", "Lighter", true, false},
                      ToolCase{"ReusableItemStays", "\"Chocolates\"", "Chocolates", true, true},
                      ToolCase{"NotHeldNoButton", "\"Lighter\"", nullptr, false, false}),
    CaseName());

// Follows the guided approach in time: frozen at 0.1 s, offered by 0.6 s, and the flag set by the
// tap itself, before the prank has appeared.
TEST_F(Pranks, KeyTutorialIsSetByTheFirstPlacementAndThenSpotsOfferAtOnce) {
    start(Spot("ChairWithPin", R"(, "DependencyObjectId": 18, "pin": {"ref": "Prank"})") +
          Prank(kChair));
    ASSERT_EQ(PreferenceManager::getKeyTutorialValue(), 0);
    hold("Chocolates");
    at(kSpotAt);
    // Only 0.1 s has passed since the entry, so the 0.5 s turn is still under way: no speed and no
    // button yet.
    EXPECT_FLOAT_EQ(speed(), 0) << "guided: held still while the camera turns";
    EXPECT_FALSE(find("interactButton")->activeSelf());
    run(0.5);
    ASSERT_TRUE(find("interactButton")->activeSelf());
    EXPECT_TRUE(tap());
    // No time runs between the tap and these checks, so the flag, the speed and the analytics line
    // must all change within the press.
    EXPECT_EQ(PreferenceManager::getKeyTutorialValue(), 1);
    EXPECT_FLOAT_EQ(speed(), 3);
    EXPECT_EQ(count({"\"name\":\"Tutorial:Step5\""}), 1) << "level 1";
    run(1.3);
    EXPECT_TRUE(find("Prank")->activeSelf());
}

TEST_F(Pranks, WithTheKeyTutorialDoneAGuidedSpotOffersAtOnceWithoutAFreeze) {
    start(Spot("ChairWithPin", R"(, "DependencyObjectId": 18, "pin": {"ref": "Prank"})") +
          Prank(kChair));
    // Set before the player enters, because the choice between the guided and the direct offer is
    // made on entry.
    PreferenceManager::setKeyTutorialValue(1);
    at(kSpotAt);
    EXPECT_TRUE(find("interactButton")->activeSelf());
    // A guided turn would have left the speed at 3, so a 5 here shows that the player was never
    // held.
    EXPECT_FLOAT_EQ(speed(), 5);
}

// What one level shows after the pin is placed. Arrows and blanket are separate flags because
// level 2 shows neither.
struct ExtrasCase {
    const char* name;
    int level;
    bool arrows;   // backward arrows and the hide-back tutorial shown, forward arrows hidden
    bool blanket;  // the blanket shown
};

class PinExtras : public Pranks, public ::testing::WithParamInterface<ExtrasCase> {};

// Back, HideBack and Blanket start hidden and Forward starts shown, so each check can tell a
// change from the state at loading.
TEST_P(PinExtras, ShowTheLevelsGuidesAfterTheCameraTurnsBack) {
    const ExtrasCase& c = GetParam();
    // Set before the scene loads, so the components find the right level from their first frame.
    Constant::CurrLevel = c.level;
    start(R"(
  {"name": "Back", "active": false}, {"name": "Forward"}, {"name": "HideBack", "active": false},
  {"name": "Blanket", "active": false},)" +
          Spot("ChairWithPin", R"(, "DependencyObjectId": 18, "pin": {"ref": "Prank"},
     "backwardArrows": {"ref": "Back"}, "ForwardArrows": {"ref": "Forward"},
     "hideBackTutorial": {"ref": "HideBack"}, "blanketObject": {"ref": "Blanket"})") +
          Prank(kChair));
    // With the tutorial done the offer comes on entry, so the tap can follow at once and the delay
    // counts from there.
    PreferenceManager::setKeyTutorialValue(1);
    hold("Chocolates");
    at(kSpotAt);
    ASSERT_TRUE(tap());
    // The two checks fall at 1.1 s and 1.3 s after the tap, on either side of the 1.2 s delay. On
    // levels 2 and 3 the arrows stay hidden at both.
    run(1.1);
    EXPECT_FALSE(find("Back")->activeSelf()) << "not before 1.2 s";
    run(0.2);
    EXPECT_EQ(find("Back")->activeSelf(), c.arrows);
    EXPECT_EQ(find("HideBack")->activeSelf(), c.arrows);
    EXPECT_EQ(find("Forward")->activeSelf(), !c.arrows);
    EXPECT_EQ(find("Blanket")->activeSelf(), c.blanket);
    EXPECT_EQ(count({"\"name\":\"Tutorial:Step5\""}), c.level == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pranks, PinExtras,
                         ::testing::Values(ExtrasCase{"Level1", 1, true, false},
                                           ExtrasCase{"Level2", 2, false, false},
                                           ExtrasCase{"Level3", 3, false, true}),
                         CaseName());

// ---------------------------------------------------------------- guards

TEST_F(Pranks, AGuidedSpotLeftWithoutPlacingGivesThePlayerHisSpeedBack) {
    start(Spot("ChairWithPin", R"(, "DependencyObjectId": 18, "pin": {"ref": "Prank"})") +
          Prank(kChair));
    hold("Chocolates");
    at(kSpotAt);
    ASSERT_FLOAT_EQ(speed(), 0);
    // Leaves after 0.1 s, while the 0.5 s offer is still pending. The speed must come back on
    // leaving, since no tap will ever give it back.
    at(kAwayAt);  // walked off before the offer
    EXPECT_FLOAT_EQ(speed(), 3);
    // One second is longer than the cancelled offer would have needed, so a timer that was left
    // running would show the button by now.
    run(1);
    EXPECT_FALSE(find("interactButton")->activeSelf()) << "the cancelled offer does not show";
}

TEST_F(Pranks, AReactionWithoutAdultWaypointCameraOrTaggedObjectsStillWins) {
    // No adult at activation and no WayPoint: skipped with a warning; then a bare object tagged
    // "Enemy" (no patrol, no animator) walks in.
    start(R"(
  {"name": "Prank", "active": false, "components": [
     {"type": "BoxCollider", "isTrigger": true}, {"type": "ChairReaction"}]},
  {"name": "Stranger", "tag": "Enemy", "active": false, "components": [
     {"type": "BoxCollider", "isTrigger": true}]})",
          false);
    // The stranger is still inactive here, so the prank finds no adult to redirect and has to
    // carry on after its warning.
    find("Prank")->SetActive(true);
    EXPECT_EQ(count({"no WayPoint to send the adult to"}), 1);
    find("Stranger")->SetActive(true);
    enter("Prank", "Stranger");
    // No Anim_time is given, so the reaction's own 8 s apply, the same value as in the timing
    // table.
    run(8.1);
    EXPECT_EQ(wins(), 1);
}

// The box and the spot share one button. If the box's listener stayed on it after the pick, the
// spot's tap would collect the box a second time.
TEST_F(Pranks, APickedItemLetsGoOfTheButtonSoASpotsTapCannotBringItBack) {
    PreferenceManager::setKeyTutorialValue(1);  // the spot offers at once
    start(Spot("ChairWithPin", R"(, "DependencyObjectId": 18, "pin": {"ref": "Prank"})") +
          Prank(kChair) + R"(,
  {"name": "Box", "position": [-5, 0, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "Interactable", "interactionBtn": {"ref": "HUD/Bar/interactButton"},
      "objCol": {"ref": "Box"}},
     {"type": "Item", "itemType": "Lighter", "isOneTimeUse": true}]})");
    at({-5, 0, 0});
    ASSERT_TRUE(tap());
    run(1);
    ASSERT_TRUE(holds("Box"));
    // Removes the tool by type, so the inventory has room for it again and a wrong second pick
    // would succeed and be seen.
    Inventory::Instance->Remove(ItemType::Lighter);  // used up elsewhere
    at(kAwayAt);  // its volume is off since the pick: no leave is reported
    at(kSpotAt);
    ASSERT_TRUE(tap());  // the spot keeps the button's other listeners
    run(1);
    EXPECT_FALSE(holds("Box")) << "the used-up tool came back";
    // The single add is the pickup itself. The next check rules out a second attempt that was
    // merely refused.
    EXPECT_EQ(count({"\"kind\":\"inventory\"", "\"op\":\"add\""}), 1);
    EXPECT_EQ(count({"Can not add item to inventory"}), 0);
}

struct TimeScaleCase {
    const char* name;
    bool otherWinFirst;  // another prank ends the level while the chilli run is fast
};

class ChilliTimeScale : public Pranks, public ::testing::WithParamInterface<TimeScaleCase> {};

// Both rows start the chilli run and end the level in different ways. The scale must return to 1
// either way, so giving it back cannot depend on the chilli's own win.
TEST_P(ChilliTimeScale, IsRaisedByTwoForTheRunAndGivenBackAtTheLevelEnd) {
    // Two pranks stand at the same place, both inactive. The second matters only when the other
    // win comes first.
    start(Prank(R"("type": "ChilliBowl")") + ",\n" +
          Prank(R"("type": "AngryReaction", "disableRedirection": true)", "Other"));
    find("Prank")->SetActive(true);
    enter("Prank");
    enter("Prank");  // reacts to the first entry only
    // Runs just past 9 s, by which time the scale has gone from 1 to 3 and the win has been
    // scheduled once, despite the two entries.
    run(9.05);
    EXPECT_FLOAT_EQ(w.timeScale(), 3);
    EXPECT_EQ(count({"\"op\":\"win\"", "\"by\":\"Prank\""}), 1);
    if (GetParam().otherWinFirst) {
        find("Other")->SetActive(true);
        enter("Other");
        // The helper's seconds are unscaled: at scale 3, 6.1 / 3 gives about 6.1 s of game time,
        // just over the 6 s of the angry reaction. The chilli's own win, 15 s after the raise, is
        // still far off.
        run(6.1 / 3);
        EXPECT_EQ(wins(), 1);
        run(0.05);
    } else {
        // The same conversion: about 5.03 s at scale 3 make 15.1 s of game time, just past the
        // wait of 15 s.
        run(15.1 / 3);
        EXPECT_EQ(wins(), 1);
        const double raised = timeOf({"\"op\":\"win\"", "\"by\":\"Prank\""});
        // Trace times are game time, so the difference is compared with 15 directly, without
        // dividing by the scale.
        EXPECT_NEAR(winTime() - raised, 15, 0.1) << "15 s of game time";
    }
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Pranks, ChilliTimeScale,
                         ::testing::Values(TimeScaleCase{"OwnWin", false},
                                           TimeScaleCase{"AnotherWinFirst", true}),
                         CaseName());

struct HairCase {
    const char* name;
    bool mixed;
};

class HairColour : public Pranks, public ::testing::WithParamInterface<HairCase> {};

// The same entry is made with both bottle states. Without mixed dye nothing about the adult may
// change: her route stays on, she idles, and no destination is set.
TEST_P(HairColour, OnlyMixedDyeStopsTheRoundsAndSendsTheAdultRunningToTheTarget) {
    const bool mixed = GetParam().mixed;
    // The first piece is made a std::string because a literal cannot be joined to the const char*
    // that the conditional yields.
    start(std::string(R"(
  {"name": "Bottle", "components": [{"type": "BottleMixing", "mixed": )") +
          (mixed ? "true" : "false") + R"(}]},
  {"name": "Target", "active": false, "position": [-6, 0, 8]},
  {"name": "Shower", "components": [{"type": "BoxCollider", "isTrigger": true},
     {"type": "ChangeHairColorClass", "target": {"ref": "Target"}}]})");
    enter("Shower");
    // These checks follow the entry without any time passing, so the route, the animation and the
    // target must all switch inside the trigger call.
    auto* route = find("Mom")->GetComponent<WayPointMovement>();
    EXPECT_EQ(route->enabled(), !mixed);
    EXPECT_EQ(find("Mom")->GetComponent<ph::Animator>()->GetInteger("State"),
              mixed ? int(Enemy_States::Run) : int(Enemy_States::IDLE));
    EXPECT_EQ(find("Target")->activeSelf(), mixed);
    // The run to the target is looked for only after 2.1 s, so the destination may come later than
    // the switch to the running state. The target's x of -6 sets it apart from the prank's 5.
    run(2.1);
    EXPECT_EQ(count({"\"kind\":\"agent\"", "\"op\":\"destination\"", "\"at\":[-6"}), mixed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pranks, HairColour,
                         ::testing::Values(HairCase{"Mixed", true}, HairCase{"NotMixed", false}),
                         CaseName());

// The button is offered with or without the spray; only the effect of the tap depends on it. The
// paint and the reaction's object must appear together.
TEST_F(Pranks, TheVandalizedFloorTakesPaintOnlyOnceTheSprayIsTaken) {
    start(R"(
  {"name": "Spray", "components": [{"type": "PaintSpray"}]},
  {"name": "Paint", "active": false},
  {"name": "Spot", "position": )" +
          JsonVec(kSpotAt) + R"(, "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "VandalizeFloor", "interactionBtn": {"ref": "HUD/Bar/interactButton"},
      "vandelize": {"ref": "Paint"}, "missTReaction": {"ref": "Prank"}}]},)" +
          Prank(R"("type": "VandalizeFloorReaction")"));
    at(kSpotAt);
    ASSERT_TRUE(tap());
    run(0.1);
    EXPECT_FALSE(find("Paint")->activeSelf()) << "no spray, no paint";
    EXPECT_FALSE(find("Prank")->activeSelf());
    // Takes the spray without the player leaving the spot. The next tap has to read the flag anew
    // and not remember what held on entry.
    find("Spray")->GetComponent<PaintSpray>()->TakeSpray();
    EXPECT_TRUE(PreferenceManager::paintSpray);
    ASSERT_TRUE(tap());
    run(0.1);
    EXPECT_TRUE(find("Paint")->activeSelf());
    EXPECT_TRUE(find("Prank")->activeSelf());
}

// One way of approaching the water trap. Shutting the door must not depend on which of the two
// offers follows.
struct MainDoorCase {
    const char* name;
    int keyTutorial;  // the guided approach (0) or the direct offer (1)
};

class WaterTrapDoor : public Pranks, public ::testing::WithParamInterface<MainDoorCase> {};

// The door stands at (20, 0, 20), far from both places the player is moved to, so only his entry
// into the trap's trigger can account for the door being shut.
TEST_P(WaterTrapDoor, ShutsTheMainDoorOnEveryEntryWhateverTheTutorialFlag) {
    PreferenceManager::setKeyTutorialValue(GetParam().keyTutorial);
    // The tag on the door's root, its swing on the hinge below and the adults' volume beside
    // it, as the house builds its doors.
    start(Spot("WaterTrap", R"(, "DependencyObjectId": 18, "pin": {"ref": "Prank"})") +
          Prank(kChair) + R"(,
  {"name": "FrontDoor", "tag": "MainDoor", "position": [20, 0, 20], "children": [
     {"name": "Hinge", "components": [{"type": "DoorManual", "doorPivot": {"ref": "FrontDoor/Hinge/Pivot"}}],
      "children": [{"name": "Pivot"}]},
     {"name": "AdultVolume", "components": [{"type": "EnemyDoorInteraction",
        "doorObj": {"ref": "FrontDoor/Hinge"}, "doorPivot": {"ref": "FrontDoor/Hinge/Pivot"}}]}]})");
    auto* door = find("Hinge")->GetComponent<DoorManual>();
    // Two rounds show that the shutting is not a one-time effect. The door is opened again each
    // time and the player leaves at the end, so that the next move counts as a new entry.
    for (int entry = 0; entry < 2; ++entry) {
        door->OpenDoor(false);
        // Gives the door time to finish its opening swing, so the closing starts from a door that
        // is fully open.
        run(1.1);
        ASSERT_TRUE(door->IsOpenDoor());
        at(kSpotAt);
        // The state changes with the entry, while the pivot needs the following 1.1 s to get
        // there, so the angle is checked only after that run.
        EXPECT_FALSE(door->IsOpenDoor()) << "entry " << entry;
        run(1.1);
        EXPECT_NEAR(find("Pivot")->transform().localEulerAngles().z, 0, 0.5) << "swung shut";
        at(kAwayAt);
    }
    // One adult close for each entry. The next check cannot match these lines by accident, because
    // its quote stands directly before the word close.
    EXPECT_EQ(count({"\"kind\":\"door\"", "\"action\":\"adult close\""}), 2);
    // Shut the adults' way: the player, away at the trap, is offered no door button.
    EXPECT_EQ(count({"\"kind\":\"door\"", "\"action\":\"close\""}), 0);
}

INSTANTIATE_TEST_SUITE_P(Pranks, WaterTrapDoor,
                         ::testing::Values(MainDoorCase{"Guided", 0}, MainDoorCase{"Direct", 1}),
                         CaseName());

// Uses the plain world and a scene of its own, since it needs neither the adult nor the prank
// set-up.
class PinDetector : public gametest::GameWorld {};

// The detector's box reaches 1 m from the origin. Pin and cup wait at x = 8 and are moved in one
// after the other, so each check concerns a single object.
TEST_F(PinDetector, OffersTheTestButtonWhileAPinIsInsideAndRemembersWhere) {
    load(R"({"objects": [
  {"name": "HUD", "tag": "HUD", "components": [{"type": "TestHud",
     "interactionBtn": {"ref": "HUD/Button"}}], "children": [{"name": "Button", "active": false}]},
  {"name": "Detector", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "DetectPinObject"}]},
  {"name": "Pin", "tag": "pinObject", "position": [8, 0, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.2]}]},
  {"name": "Cup", "position": [8, 0, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.2]}]}]})");
    run(0.05);
    find("Cup")->transform().setPosition({0.5f, 0, 0});  // not a pin: ignored
    run(0.1);
    EXPECT_FALSE(find("Button")->activeSelf());
    find("Pin")->transform().setPosition({0.3f, 0.2f, -0.4f});
    run(0.1);
    EXPECT_TRUE(find("Button")->activeSelf());
    auto* detector = find("Detector")->GetComponent<DetectPinObject>();
    // The position is compared within a small tolerance because it is kept in floats. It is the
    // pin's own place that is remembered, not the detector's at the origin.
    EXPECT_LT(ph::Distance(detector->pinObjectPosition, {0.3f, 0.2f, -0.4f}), 1e-4f);
    find("Pin")->transform().setPosition({8, 0, 0});
    run(0.1);
    EXPECT_FALSE(find("Button")->activeSelf());
    // Called by name through the message system, so renaming the method would break this without a
    // compile error.
    find("Detector")->SendMessage("PlacePinObject");
    EXPECT_FALSE(find("Detector")->activeSelf());
}

// ---------------------------------------------------------------- reaction timings

enum class Start { AdultEnters, PelvisEnters, Activation };

// One reaction with what sets it off and how long it takes to win. A negative time stands for a
// reaction that must not end the level on its own.
struct TimingCase {
    const char* name;
    std::string reaction;  // the reaction component's JSON body
    Start start;
    double winAfter;  // s of game time from the start to the win; < 0: never by itself
};

class ReactionTimings : public Pranks, public ::testing::WithParamInterface<TimingCase> {};

// A reaction has to win even when its optional references are all missing, so the prank carries
// only its own component and the pelvis is a bare trigger object.
TEST_P(ReactionTimings, WinTheStatedTimeAfterTheirStart) {
    const TimingCase& c = GetParam();
    // The bare reaction: no camera, no barrel or cup, no tagged objects.
    start(Prank(c.reaction) + R"(,
  {"name": "MissTPelvis", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    find("Prank")->SetActive(true);
    // No time passes between activation and the entry below, so this one start time serves all
    // three kinds of start.
    const double t0 = w.time();
    if (c.start == Start::AdultEnters) enter("Prank");
    if (c.start == Start::PelvisEnters) enter("Prank", "MissTPelvis");
    // A reaction that must not win is watched for 30 s, longer than the slowest winning one at 26
    // s. The others get one extra second, so a slightly late win fails on its time and not as a
    // missing one.
    run(c.winAfter < 0 ? 30 : c.winAfter + 1);
    if (c.winAfter < 0) {
        EXPECT_EQ(wins(), 0);
        return;
    }
    ASSERT_EQ(wins(), 1);
    EXPECT_NEAR(winTime() - t0, c.winAfter, 0.05);
}

// The chair appears twice to show its 8 s default and an Anim_time that overrides it with 3. The
// pin appears twice because the collider decides: the pelvis leads to a win after 5 s, the adult's
// own collider to none.
INSTANTIATE_TEST_SUITE_P(
    Reactions, ReactionTimings,
    ::testing::Values(
        TimingCase{"Chair", R"("type": "ChairReaction")", Start::AdultEnters, 8},
        TimingCase{"ChairShorter", R"("type": "ChairReaction", "Anim_time": 3)", Start::AdultEnters,
                   3},
        TimingCase{"Angry", R"("type": "AngryReaction")", Start::AdultEnters, 6},
        TimingCase{"BasketWithWater", R"("type": "BasketWithWater")", Start::AdultEnters, 10},
        TimingCase{"BottleSwaping", R"("type": "BottleSwaping")", Start::AdultEnters, 26},
        TimingCase{"BurningEffect", R"("type": "BurningEffect")", Start::AdultEnters, -1},
        TimingCase{"MouseTrap", R"("type": "OnMouseTrap")", Start::Activation, 17},
        TimingCase{"Throne", R"("type": "OnThroneTrap")", Start::AdultEnters, 9},
        TimingCase{"Rat", R"("type": "RatReaction")", Start::AdultEnters, 5.8},
        TimingCase{"Trap", R"("type": "TrapReaction")", Start::AdultEnters, 8},
        TimingCase{"Vandalize", R"("type": "VandalizeReaction")", Start::AdultEnters, 8},
        TimingCase{"PinUnderThePelvis", R"("type": "PinReaction")", Start::PelvisEnters, 5},
        TimingCase{"PinUnderTheFeet", R"("type": "PinReaction")", Start::AdultEnters, -1},
        TimingCase{"VandalizedFloor", R"("type": "VandalizeFloorReaction")", Start::AdultEnters, 5},
        TimingCase{"Blanket", R"("type": "BlanketTrigger")", Start::AdultEnters, 5}),
    CaseName());

// The trap has to stop redirecting once she is caught. Otherwise it would go on sending requests
// to an agent that it has itself switched off.
TEST_F(Pranks, TheTrapKeepsDrawingTheAdultUntilSheIsCaughtAndThenLeavesHerBe) {
    start(Prank(R"("type": "TrapReaction")"));
    find("Prank")->SetActive(true);
    run(0.5);
    // Only a lower limit is checked, because the number of redirects in half a second is not part
    // of the rule.
    const int redirects = count({"\"kind\":\"agent\"", "\"op\":\"destination\""});
    EXPECT_GE(redirects, 1);
    enter("Prank");
    run(2);
    EXPECT_FALSE(find("Mom")->GetComponent<ph::NavMeshAgent>()->enabled());
    // Looks for the method's name anywhere in the trace, where a refused request would be
    // reported; successful ones are traced under the op destination instead.
    EXPECT_EQ(count({"SetDestination"}), 0) << "no request a frame to a stopped agent";
}

// The counterpart of the timing row without a win: the adult is caught and later released, and the
// level goes on.
TEST_F(Pranks, PinUnderTheFeetHoldsTheAdultForTenSeconds) {
    start(Prank(R"("type": "PinReaction")"));
    find("Prank")->SetActive(true);
    run(0.05);
    auto* agent = find("Mom")->GetComponent<ph::NavMeshAgent>();
    enter("Prank");
    EXPECT_FALSE(agent->enabled());
    EXPECT_EQ(find("Mom")->GetComponent<ph::Animator>()->GetInteger("State"),
              int(Enemy_States::AnimalTrap));
    // Checks at 9.9 s and again at 10.1 s, so the release must fall within 0.1 s of the ten
    // seconds.
    run(9.9);
    EXPECT_FALSE(agent->enabled());
    run(0.2);
    EXPECT_TRUE(agent->enabled());
}

}  // namespace
