// The prop used with its items (the console and its disc, the ice cream maker and its
// ingredients): offered only while every needed item is held, the items kept or used up, one
// win; an item picked up while standing at the prop offers it at once.
#include <string>

#include "GameFixture.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UI.h"
#include "game/player/Inventory.h"
#include "game/props/ItemUseProp.h"

using ph::Vec3;
using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::Item;

namespace {

using gametest::CaseName;
using gametest::JsonVec;
using gametest::PrintTo;

constexpr Vec3 kPropAt{5, 0, 0};
constexpr Vec3 kAwayAt{-10, 0, -15};

// The HUD (win screen, interaction button and its label), the inventory with three items to
// hold, the player's camera rig, and the prop with `fields` at kPropAt.
std::string Scene(const std::string& fields) {
    return R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0], "components": [
     {"type": "BoxCollider", "size": [60, 0.2, 60]}]},
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "Manager", "components": [{"type": "GameManager"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelWinScreen": {"ref": "HUD/Win"},
     "interactButton": {"ref": "HUD/interactButton"}}],
   "children": [{"name": "Win", "active": false},
     {"name": "interactButton", "active": false, "components": [{"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]},
  {"name": "Inventory", "components": [{"type": "Inventory"}]},
  {"name": "Milk", "components": [{"type": "Item", "itemType": "Milk"}]},
  {"name": "Cream", "components": [{"type": "Item", "itemType": "Cream"}]},
  {"name": "Disc", "components": [{"type": "Item", "itemType": "DanceGameDisc"}]},
  {"name": "Player", "tag": "Player", "position": )" +
           JsonVec(kAwayAt) + R"(, "components": [{"type": "Controller3DExample"}],
   "children": [{"name": "Rig", "tag": "PlayerCam", "position": [0, 0.5, 0],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]}]}]},
  {"name": "Done", "active": false},
  {"name": "Prop", "position": )" +
           JsonVec(kPropAt) + R"(, "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "ItemUseProp", "mObject": {"ref": "Done"}, "showLevelComplete": true,
      "waitTimeForLevelComplete": 1)" +
           fields + "}]}]}";
}

class ItemUse : public gametest::GameWorld {
  protected:
    void start(const std::string& fields) {
        load(Scene(fields));
        run(0.05);
        w.trace().clearLines();
    }
    void hold(const char* name) { Inventory::Instance->Add(find(name)->GetComponent<Item>()); }
    bool holds(const char* name) {
        const Item* it = find(name)->GetComponent<Item>();
        for (const auto& held : Inventory::Instance->items)
            if (held.get() == it) return true;
        return false;
    }
    void at(Vec3 p) {
        find("Player")->transform().setPosition(p);
        run(0.1);
    }
    bool tap() {
        std::string error;
        return ph::UI::Press(w, "interactButton", error);
    }
    bool offered() { return find("interactButton")->activeSelf(); }
    int wins() { return count({"\"kind\":\"progression\"", "\"status\":\"complete\""}); }
};

struct UseCase {
    const char* name;
    std::string fields;  // the prop's own fields after the common ones
    const char* first;   // held before the player walks up (nullptr: none)
    const char* second;  // held next (nullptr: none)
    bool offeredWithFirst;
    bool offeredWithBoth;
    bool itemsStay;  // both held items are still in the inventory after the use
};

class ItemUseCases : public ItemUse, public ::testing::WithParamInterface<UseCase> {};

TEST_P(ItemUseCases, OffersOnlyWithEveryNeededItemAndWinsOnce) {
    const UseCase& c = GetParam();
    start(c.fields);
    if (c.first) hold(c.first);
    at(kPropAt);
    ASSERT_EQ(offered(), c.offeredWithFirst);
    if (c.second) {
        at(kAwayAt);
        hold(c.second);
        at(kPropAt);
    }
    ASSERT_EQ(offered(), c.offeredWithBoth);
    if (!c.offeredWithBoth) {
        // Even a use from scene wiring does nothing without the items.
        find("Prop")->GetComponent<ItemUseProp>()->onCollection();
        run(1.5);
        EXPECT_EQ(wins(), 0);
        EXPECT_FALSE(find("Done")->activeSelf());
        return;
    }
    EXPECT_TRUE(tap());
    EXPECT_FALSE(offered());
    EXPECT_TRUE(find("Done")->activeSelf());
    if (c.first) {
        EXPECT_EQ(holds(c.first), c.itemsStay);
    }
    if (c.second) {
        EXPECT_EQ(holds(c.second), c.itemsStay);
    }
    run(0.9);
    EXPECT_EQ(wins(), 0) << "the win waits waitTimeForLevelComplete";
    run(0.2);
    EXPECT_EQ(wins(), 1);
    // Used once: walking up again offers nothing.
    at(kAwayAt);
    at(kPropAt);
    EXPECT_FALSE(offered());
    run(1.5);
    EXPECT_EQ(wins(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Props, ItemUseCases,
    ::testing::Values(UseCase{"NothingNeeded", "", nullptr, nullptr, true, true, true},
                      UseCase{"OneItemHeldAndKept", R"(, "neededItems": ["DanceGameDisc"])", "Disc",
                              nullptr, true, true, true},
                      UseCase{"OneItemMissing", R"(, "neededItems": ["DanceGameDisc"])", "Milk",
                              nullptr, false, false, true},
                      UseCase{"SecondItemCompletesAndBothAreUsedUp",
                              R"(, "neededItems": ["Milk", "Cream"], "useUpItems": true)", "Milk",
                              "Cream", false, true, false},
                      UseCase{"TwoNeededOneHeld", R"(, "neededItems": ["Milk", "Cream"])", "Cream",
                              "Disc", false, false, true}),
    CaseName());

TEST_F(ItemUse, TheButtonSaysTheLabelAndAnItemPickedAtThePropOffersItAtOnce) {
    start(R"(, "label": "Play", "neededItems": ["DanceGameDisc"])");
    at(kPropAt);
    ASSERT_FALSE(offered());
    hold("Disc");  // picked up while standing at the prop
    run(0.1);
    ASSERT_TRUE(offered());
    EXPECT_EQ(find("Label")->GetComponent<ph::Text>()->text, "Play");
    at(kAwayAt);
    EXPECT_FALSE(offered()) << "leaving takes the offer back";
}

}  // namespace
