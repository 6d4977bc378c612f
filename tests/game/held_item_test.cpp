// The item in the child's hand and the marks under the prank spots: what the hand shows after a
// pick, a use and a turn of the body, and when a spot's mark goes.
#include <algorithm>
#include <string>

#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/items/HeldItem.h"
#include "game/items/ItemBob.h"
#include "game/items/SpotMark.h"
#include "game/player/Interactable.h"
#include "game/player/Inventory.h"
#include "game/pranks/ToolSpots.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::ItemType;

namespace {

using gametest::PrintTo;

// A pick-up at x (m) whose Model child draws `model` (empty: its box) at `scale`.
std::string PickUp(const std::string& name, const std::string& type, float x,
                   const std::string& model, const std::string& scale,
                   const std::string& itemFields = "") {
    // `itemFields` is spliced in right after the closing quote of the item type, so when not empty
    // it must start with a comma, as in `, "isOneTimeUse": true`. The 2 m trigger box sits on the
    // root, and the drawn mesh on the Model child.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
      {"type": "Interactable", "mObject": {"ref": "./Model"}, "objCol": {"ref": "."}},
      {"type": "Item", "itemType": ")" +
           type + "\"" + itemFields + R"(}],
     "children": [{"name": "Model", "scale": )" +
           scale + R"(, "components": [{"type": "MeshRenderer", "color": "#ff8000", "model": ")" +
           model + R"("}]}]})";
}

// The HUD's button, the inventory, a game manager and the player: his turning body, the hand
// socket following it and his camera rig.
std::string HandScene(const std::string& objects) {
    // The player starts at z = -50, clear of the pick-ups at z = 0. HandSocket is a sibling of the
    // turning Cocoon, not its child, so it follows the body only through HeldItem. The comma
    // before `objects` is added only when there is something to append, which keeps the JSON
    // valid.
    return R"({"objects": [
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "Manager", "components": [{"type": "GameManager"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelWinScreen": {"ref": "HUD/Win"}, "interactButton": {"ref": "HUD/interactButton"}}],
   "children": [{"name": "Win", "active": false},
     {"name": "interactButton", "active": false, "components": [{"type": "Button"}]}]},
  {"name": "Inventory", "components": [{"type": "Inventory"}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -50],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]}],
   "children": [
     {"name": "Cocoon", "position": [0, 0.7, 0]},
     {"name": "HandSocket", "components": [{"type": "HeldItem", "body": {"ref": "Player/Cocoon"},
        "handOffset": [0.25, 0.7, 0.1], "shown": {"ref": "Player/HandSocket/Held"}}],
      "children": [{"name": "Held", "components": [{"type": "MeshRenderer", "enabled": false}]}]},
     {"name": "Rig", "tag": "PlayerCam", "position": [0, 0.5, 0],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]}]}]})" +
           (objects.empty() ? "" : ",\n  " + objects) + "\n]}";
}

class Hand : public gametest::GameWorld {
  protected:
    // The short run lets the components start before a test looks at them.
    void start(const std::string& objects) {
        load(HandScene(objects));
        run(0.05);
    }
    ph::MeshRenderer& held() { return *find("Held")->GetComponent<ph::MeshRenderer>(); }
    HeldItem& socket() { return *find("HandSocket")->GetComponent<HeldItem>(); }
    // Stands the player at `x` on the line of the pick-ups and gives the triggers 0.1 s to notice
    // him. Call it before tap(), because the interact button starts inactive in the scene.
    void at(float x) {
        find("Player")->transform().setPosition({x, 0, 0});
        run(0.1);
    }
    void tap() {
        std::string error;
        EXPECT_TRUE(ph::UI::Press(w, "interactButton", error)) << error;
    }
    // A whole pick: walk up, tap, wait out the lift, then go back to z = -50 so that the player is
    // outside the item's volume before the next pick. The hand is already filled when this
    // returns.
    void pick(const char* name) {
        at(find(name)->transform().position().x);
        tap();
        run(0.6);
        find("Player")->transform().setPosition({0, 0, -50});
        run(0.1);
    }
};

struct HeldCase {
    const char* name;
    std::string model;  // the pick-up's model; empty: its box
    std::string scale;
    ph::Vec3 shownScale;  // m, the size in the hand
};

class HandShows : public Hand, public ::testing::WithParamInterface<HeldCase> {};

// Checks the hand at three moments: 0.1 s after the tap, when it must still be empty; 0.7 s after,
// when it must show the item; and 0.5 s later, when nothing new may have been traced.
TEST_P(HandShows, TheItemOnceItsLiftIsOverAtItsSizeOrShortenedToFitTheHand) {
    const HeldCase& c = GetParam();
    start(PickUp("Thing", "Ladder", 10, c.model, c.scale));
    at(10);
    tap();
    run(0.1);
    // Still lifting where it lay: the hand waits.
    EXPECT_FALSE(held().enabled());
    EXPECT_EQ(count({"\"kind\":\"held\""}), 0);
    run(0.6);
    ASSERT_TRUE(held().enabled());
    EXPECT_EQ(held().model, c.model);
    EXPECT_EQ(held().sharedMaterial(),
              find("Model")->GetComponent<ph::MeshRenderer>()->sharedMaterial())
        << "drawn in the item's own material";
    const ph::Vec3 s = held().transform().localScale();
    EXPECT_NEAR(s.x, c.shownScale.x, 1e-4);
    EXPECT_NEAR(s.y, c.shownScale.y, 1e-4);
    EXPECT_NEAR(s.z, c.shownScale.z, 1e-4);
    // The line must name the item type, the object it came from and the socket that shows it, all
    // in one entry.
    EXPECT_EQ(count({"\"kind\":\"held\"", "\"item\":\"Ladder\"", "\"from\":\"Thing\"",
                     "\"object\":\"Player/HandSocket\""}),
              1);
    run(0.5);
    EXPECT_EQ(count({"\"kind\":\"held\""}), 1) << "traced once per change";
}

INSTANTIATE_TEST_SUITE_P(
    Items, HandShows,
    ::testing::Values(HeldCase{"ShortModelAtItsSize",
                               "models/items/Key.gltf",
                               "[0.12, 0.03, 0.3]",
                               {0.12f, 0.03f, 0.3f}},
                      HeldCase{"LongModelShortened",
                               "models/items/Ladder.gltf",
                               "[0.45, 0.08, 1.4]",
                               {0.225f, 0.04f, 0.7f}},
                      HeldCase{"BoxWithoutModel", "", "[0.2, 1.0, 0.2]", {0.14f, 0.7f, 0.14f}}),
    gametest::CaseName());

// The pick-ups stand at x = 10 and x = 20 with volumes 2 m wide, so the player is never within
// reach of both. The key is marked one-time, which is why a single use takes it out of the
// inventory and leaves the hand with nothing to show.
TEST_F(Hand, UsingUpTheOnlyItemEmptiesTheHandAndAnotherPickFillsItAgain) {
    start(PickUp("Key", "DoorKey", 10, "models/items/Key.gltf", "[0.12, 0.03, 0.3]",
                 R"(, "isOneTimeUse": true)") +
          ",\n  " + PickUp("Bowl", "Bowl", 20, "models/items/Bowl.gltf", "[0.3, 0.12, 0.3]"));
    pick("Key");
    ASSERT_TRUE(held().enabled());
    GameManager::Instance.get()->UseItem(ItemType::DoorKey);
    run(0.05);
    EXPECT_FALSE(held().enabled());
    // Emptying the hand counts as a change too and is traced, with None as the item.
    EXPECT_EQ(count({"\"kind\":\"held\"", "\"item\":\"None\""}), 1);
    pick("Bowl");
    EXPECT_TRUE(held().enabled());
    EXPECT_EQ(held().model, "models/items/Bowl.gltf");
    EXPECT_EQ(count({"\"kind\":\"held\"", "\"item\":\"Bowl\""}), 1);
}

// The offset (0.25, 0.7, 0.1) is turned with the body but measured from the player's position, not
// from the Cocoon. At 90 degrees, forward 0.1 goes to +x and right 0.25 to -z, which gives (3.1,
// 0.7, 3.75). Measured from the Cocoon, itself 0.7 up, the height would be 1.4.
TEST_F(Hand, TheSocketKeepsToTheRightHandAsTheBodyTurnsAndStaysPutWithoutABody) {
    start("");
    find("Player")->transform().setPosition({3, 0, 4});
    find("Cocoon")->transform().setRotation(ph::Quat::Euler(0, 90, 0));  // facing +x
    run(0.05);
    // The right hand of a body facing +x is toward -z.
    ph::Vec3 p = socket().transform().position();
    EXPECT_NEAR(p.x, 3 + 0.1f, 1e-4);
    EXPECT_NEAR(p.y, 0.7f, 1e-4);
    EXPECT_NEAR(p.z, 4 - 0.25f, 1e-4);
    // With no body to follow, the socket must keep the place it is given here: one metre above the
    // player at (3, 0, 4). If it still followed, the next frames would overwrite that position.
    socket().body = nullptr;
    socket().transform().setLocalPosition({0, 1, 0});
    run(0.05);
    p = socket().transform().position();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    EXPECT_NEAR(p.z, 4, 1e-4);
}

TEST_F(Hand, ALyingItemBobsAboveWhereItLiesUntilItsPickStartsThenOnlyTheLiftMovesIt) {
    start(PickUp("Key", "DoorKey", 10, "models/items/Key.gltf", "[0.12, 0.03, 0.3]"));
    find("Key")->AddComponent<ItemBob>();
    run(0.05);
    ph::Transform& model = find("Model")->transform();
    // The starting values lie outside the expected range on the wrong sides, so that the first
    // sample replaces both.
    float lowest = 1, highest = -1;
    for (int i = 0; i < 150; ++i) {
        run(gametest::kFrame);
        lowest = std::min(lowest, model.localPosition().y);
        highest = std::max(highest, model.localPosition().y);
    }
    EXPECT_GE(lowest, 0.0f) << "never below where it lies";
    // The looser tolerance allows for the peak falling between two sampled frames.
    EXPECT_NEAR(highest, ItemBob::kHeight, 0.005f);
    at(10);
    tap();
    // Read straight after the tap, before another run, because the bob may have the model at any
    // height by then. The lift is measured from that height, so a bob still running on top would
    // miss the expected end.
    const float picked = model.position().y;
    run(Interactable::kLiftTime + 0.05);
    EXPECT_NEAR(model.position().y, picked + Interactable::kLiftHeight, 1e-3)
        << "the lift's height, no bob on top";
}

// ---------------------------------------------------------------- spot marks

std::string Spot(const std::string& extra) {
    // `extra` follows the collider in the component list, so it too must start with a comma. The
    // box is off-centre and has different sides, so a mark that ignored the centre or swapped its
    // axes would be noticed.
    return R"({"name": "Spot", "position": [5, 0, 5], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2.4, 1.8, 1.2], "center": [0.5, 0.9, 0]})" +
           extra + R"(],
     "children": [{"name": "Mark", "components": [{"type": "MeshRenderer", "mesh": "Plane"},
                                                  {"type": "SpotMark"}]}]})";
}

// The mark takes the collider's centre in x, sits kLift above the spot's origin, and is scaled to
// a tenth of the box: 2.4 gives 0.24 and 1.2 gives 0.12.
TEST_F(Hand, AMarkLiesOnItsSpotsFootprint) {
    start(Spot(""));
    const ph::Transform& t = find("Mark")->transform();
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-5);
    EXPECT_NEAR(t.localPosition().y, SpotMark::kLift, 1e-5);
    EXPECT_NEAR(t.localScale().x, 0.24f, 1e-5);
    EXPECT_NEAR(t.localScale().z, 0.12f, 1e-5);
}

struct UseCase {
    const char* name;
    std::string extra;  // more components on the spot
    // A plain function pointer, so the lambdas given below cannot capture anything.
    void (*use)(ph::GameObject& spot);
    bool gone;
};

class MarkGoes : public Hand, public ::testing::WithParamInterface<UseCase> {};

// After the use has been seen, the test undoes it: the volume is switched on again and the mixing
// flag cleared. A mark that merely mirrored the spot's state would come back at that point; it
// must stay hidden.
TEST_P(MarkGoes, OnceItsSpotIsUsedAndForGood) {
    const UseCase& c = GetParam();
    start(Spot(c.extra));
    ph::GameObject& spot = *find("Spot");
    EXPECT_TRUE(find("Mark")->activeSelf());
    c.use(spot);
    run(0.05);
    EXPECT_EQ(!find("Mark")->activeSelf(), c.gone);
    spot.GetComponent<ph::BoxCollider>()->setEnabled(true);
    if (auto* bottle = spot.GetComponent<BottleMixing>()) bottle->mixed = false;
    run(0.05);
    EXPECT_EQ(!find("Mark")->activeSelf(), c.gone);
}

INSTANTIATE_TEST_SUITE_P(
    Spots, MarkGoes,
    ::testing::Values(
        UseCase{"VolumeSwitchedOff", "",
                [](ph::GameObject& s) { s.GetComponent<ph::BoxCollider>()->setEnabled(false); },
                true},
        UseCase{"DyeMixed", R"(, {"type": "BottleMixing"})",
                [](ph::GameObject& s) { s.GetComponent<BottleMixing>()->mixed = true; }, true},
        UseCase{"PlayerOnlyWalksIn", "",
                [](ph::GameObject& s) {
                    // The volume is a trigger already, so this leaves the spot as it was. The case
                    // shows that the mark does not vanish by itself.
                    s.GetComponent<ph::BoxCollider>()->isTrigger = true;  // nothing used
                },
                false}),
    gametest::CaseName());

// The parent here has no collider at all, so the mark has no footprint to take. The warning must
// give the mark's path, so that the faulty spot can be found in a scene.
TEST_F(Hand, AMarkUnderASpotWithoutAVolumeSaysSo) {
    start(
        R"({"name": "Spot", "children": [{"name": "Mark", "components": [{"type": "SpotMark"}]}]})");
    bool warned = false;
    for (const auto& line : w.trace().lines())
        if (line.find("Spot/Mark: its parent has no trigger volume") != std::string::npos)
            warned = true;
    EXPECT_TRUE(warned);
}

}  // namespace
