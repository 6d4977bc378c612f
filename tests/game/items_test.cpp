// Items and the inventory: picking through the interaction button, refusals, overlapping items,
// dropping an icon back into the house, using items, the panel's slots and the flying icon; and
// the level end triggers.
#include <functional>
#include <string>

#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/core/LevelEnd.h"
#include "game/player/Interactable.h"
#include "game/player/Inventory.h"

using Vellum::InventorySystem::Draggable;
using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::InventorySlot;
using Vellum::InventorySystem::Item;
using Vellum::InventorySystem::ItemType;

namespace {

using gametest::PrintTo;

// One collectable lying at x (m) on the floor line; its trigger is 2 m wide.
std::string ItemObject(const std::string& name, const std::string& type, float x,
                       const std::string& itemFields = "", const std::string& size = "2") {
    // `mObject` and `objCol` both point back at the item, so the object that is lifted and hidden
    // is the one holding the trigger. `itemFields` is pasted straight after the type and must
    // begin with a comma, as in `, "canDrop": false`. `size` sets the trigger's x and z while its
    // height stays 2, so "4" at x = 10 covers 8 to 12.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [)" +
           size + ", 2, " + size + R"(]},
      {"type": "Interactable", "mObject": {"ref": ")" +
           name + R"("}, "objCol": {"ref": ")" + name + R"("}},
      {"type": "Item", "itemType": ")" +
           type + "\"" + itemFields + "}]}";
}

// Slots stand 100 apart, so Slot2 is at x = 200. The icon's reference spells out the path
// HUD/Panel/Slot2/Icon, so the slot only works as a child of that panel.
std::string Slot(int i) {
    const std::string n = "Slot" + std::to_string(i);
    return R"({"name": ")" + n + R"(", "position": [)" + std::to_string(100 * i) +
           R"(, 600, 0], "components": [{"type": "InventorySlot", "icon": {"ref": "HUD/Panel/)" +
           n + R"(/Icon"}}], "children": [{"name": "Icon", "components": [
             {"type": "Image"}, {"type": "Draggable"}]}]})";
}

// The HUD with its shared button, the inventory panel with four slots and the flying icon, the
// inventory, a game manager and the player (his body and his camera rig), and `objects`.
std::string ItemScene(const std::string& objects) {
    // `iconTypes` and `iconSprites` are matched by index and must stay the same length. DoorKey is
    // listed twice on purpose, and Bowl and Perfume not at all, because tests below depend on
    // both. The player starts at z = -50, clear of the items on the line z = 0. An empty `objects`
    // adds no comma, which keeps the JSON valid.
    return R"({"objects": [
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "Manager", "components": [{"type": "GameManager"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelWinScreen": {"ref": "HUD/Win"}, "interactButton": {"ref": "HUD/interactButton"}}],
   "children": [
     {"name": "Win", "active": false},
     {"name": "interactButton", "active": false, "components": [{"type": "Button"}]},
     {"name": "Flyer", "active": false, "components": [{"type": "Image"}, {"type": "CollectedItem",
        "icon": {"ref": "HUD/Flyer"}, "centerPoint": {"ref": "HUD"}}]},
     {"name": "Panel", "components": [{"type": "InventoryUI", "inventoryUI": {"ref": "HUD/Panel"},
        "selectedItemTransform": {"ref": "HUD/Panel/Marker"}, "cItem": {"ref": "HUD/Flyer"}}],
      "children": [{"name": "Marker", "active": false}, )" +
           Slot(0) + ", " + Slot(1) + ", " + Slot(2) + ", " + Slot(3) + R"(]}]},
  {"name": "Inventory", "components": [{"type": "Inventory",
     "iconTypes": ["DoorKey", "Ladder", "Book", "DoorKey"],
     "iconSprites": ["oldKey", "ladder", "book", "key"]}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -50],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]}],
   "children": [{"name": "Rig", "tag": "PlayerCam", "position": [0, 0.5, 0],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]}]}]})" +
           (objects.empty() ? "" : ",\n  " + objects) + "\n]}";
}

class Items : public gametest::GameWorld {
  protected:
    // isDragBegin is static and outlives a scene. A test that ends in the middle of a drag would
    // otherwise pass the raised flag on to the next one.
    void SetUp() override {
        GameWorld::SetUp();
        Draggable::isDragBegin = false;
    }
    void start(const std::string& objects) {
        load(ItemScene(objects));
        run(0.05);
    }
    // Dereferences the static Instance, so it may be used only in scenes that have an Inventory
    // object. The bare scene of MissingPartsAreSkipped has none.
    Inventory& inventory() { return *Inventory::Instance.get(); }
    Item* item(const char* name) { return find(name)->GetComponent<Item>(); }
    Interactable* interactable(const char* name) {
        return find(name)->GetComponent<Interactable>();
    }
    InventorySlot* slot(int i) {
        return find("Slot" + std::to_string(i))->GetComponent<InventorySlot>();
    }
    Draggable* icon(int i) { return slot(i)->dragableItem.get(); }
    ph::GameObject* button() { return find("interactButton"); }

    // The player jumps to x instead of walking, so triggers between the two places are not
    // crossed. The 0.1 s gives the physics time to report what he left and what he entered.
    void at(float x) {
        find("Player")->transform().setPosition({x, 0, 0});
        run(0.1);
    }
    void away() {
        find("Player")->transform().setPosition({0, 0, -50});
        run(0.1);
    }
    // Presses the shared button by name, as a player would, so a pick also tests that the right
    // item is behind the button. The result says whether the press worked; the error text is
    // dropped.
    bool tap() {
        std::string error;
        return ph::UI::Press(w, "interactButton", error);
    }
    // Walks to the item, taps the button, waits out the lift and walks away.
    void pick(const char* name) {
        // The position is read from the item at this moment, so a second pick goes to wherever the
        // item lies after it was dropped back.
        at(find(name)->transform().position().x);
        EXPECT_TRUE(tap()) << name;
        run(0.6);
        away();
    }
    // Plays a whole drag on one slot's icon: begin, one sideways move to `dx`, end. The same event
    // object is used throughout, so the end sees the pointer where the move left it.
    void drag(int slotIndex, float dx) {
        ph::PointerEventData e;
        Draggable* d = icon(slotIndex);
        d->OnBeginDrag(e);
        e.x = dx;
        d->OnDrag(e);
        d->OnEndDrag(e);
    }
    // Compares the object and not its type, so Key and SpareKey, both of type DoorKey, are told
    // apart.
    bool holds(const Item* it) {
        for (const auto& held : inventory().items)
            if (held.get() == it) return true;
        return false;
    }
};

// Four different types, exactly enough to fill the inventory. They lie 10 m apart with triggers 2
// m wide, so the player stands in one at a time.
std::string FourItems() {
    return ItemObject("Key", "DoorKey", 10) + ", " + ItemObject("Ladder", "Ladder", 20) + ", " +
           ItemObject("Bowl", "Bowl", 30) + ", " + ItemObject("Book", "Book", 40);
}

// ---------------------------------------------------------------- picking

TEST_F(Items, FourPickupsGoInNewestFirstWithTheNewestSelectedAndTheIconFliesIn) {
    start(FourItems());
    for (const char* name : {"Key", "Ladder", "Bowl"}) pick(name);
    // The fourth item is picked step by step instead of through pick(), because the checks below
    // must catch its icon still in flight, 0.6 s after the tap.
    at(40);
    ASSERT_TRUE(tap());
    run(0.6);
    ASSERT_EQ(inventory().items.size(), 4u);
    const char* newestFirst[] = {"Book", "Bowl", "Ladder", "Key"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inventory().items[i].get(), item(newestFirst[i])) << i;
        EXPECT_EQ(slot(i)->item.get(), item(newestFirst[i])) << i;
        EXPECT_TRUE(interactable(newestFirst[i])->isPicked);
        EXPECT_FALSE(find(newestFirst[i])->activeSelf());
    }
    EXPECT_EQ(inventory().selectedItem.get(), item("Book"));
    EXPECT_TRUE(find("Marker")->activeSelf());
    EXPECT_EQ(
        count({"\"kind\":\"inventory\"", "\"op\":\"add\"", "\"item\":\"Book\"", "\"count\":4"}), 1);
    // The newest slot's icon waits for the flying icon; the older ones show.
    EXPECT_FALSE(slot(0)->icon->enabled());
    EXPECT_TRUE(slot(1)->icon->enabled());
    // The flight ends within this half second: the newest slot then shows its icon and the flying
    // one is switched off.
    run(0.5);
    EXPECT_TRUE(slot(0)->icon->enabled());
    EXPECT_FALSE(find("Flyer")->activeSelf());
    // The later of the key's two icon entries is the one shown.
    EXPECT_EQ(slot(3)->icon->sprite, "key");
    EXPECT_EQ(inventory().GetItemIcon(ItemType::DoorKey), "key");
    EXPECT_EQ(inventory().GetItemIcon(ItemType::Perfume), "");
}

// `heldFirst` is picked in the given order before the attempt on `refused`. These are object
// names, not item types, and the refusal log line ends with the same name.
struct RefuseCase {
    const char* name;
    std::vector<const char*> heldFirst;
    const char* refused;
};

class ItemsRefused : public Items, public ::testing::WithParamInterface<RefuseCase> {};

TEST_P(ItemsRefused, LogTheNameAndStayInTheWorldWithTheButton) {
    const RefuseCase& c = GetParam();
    start(FourItems() + ", " + ItemObject("Perfume", "Perfume", 50) + ", " +
          ItemObject("SpareKey", "DoorKey", 60));
    for (const char* name : c.heldFirst) pick(name);
    // Taken before the attempt, so one check serves both rows: the count must stay at 4 for the
    // full inventory and at 1 for the duplicate.
    const size_t held = inventory().items.size();
    at(find(c.refused)->transform().position().x);
    ASSERT_TRUE(tap());
    run(0.6);
    EXPECT_EQ(count({"Can not add item to inventory: " + std::string(c.refused)}), 1);
    EXPECT_EQ(inventory().items.size(), held);
    EXPECT_TRUE(find(c.refused)->activeSelf());
    EXPECT_FALSE(interactable(c.refused)->isPicked);
    EXPECT_TRUE(button()->activeSelf());
}

// The two reasons for a refusal, kept apart. In the first row the type is new but all four places
// are taken; in the second there is room for three more, so only the repeated DoorKey can be the
// cause.
INSTANTIATE_TEST_SUITE_P(
    Inventory, ItemsRefused,
    ::testing::Values(RefuseCase{"AFifthItem", {"Key", "Ladder", "Bowl", "Book"}, "Perfume"},
                      RefuseCase{"ASecondOfOneType", {"Key"}, "SpareKey"}),
    gametest::CaseName());

TEST_F(Items, DirectAddOfAFifthLogsNotEnoughRoom) {
    start(FourItems() + ", " + ItemObject("Perfume", "Perfume", 50));
    for (const char* name : {"Key", "Ladder", "Bowl", "Book"}) pick(name);
    EXPECT_FALSE(inventory().CanAddItem(ItemType::Perfume));
    // Goes past the interactable and calls Add directly, so the inventory's own limit is what
    // holds here. It logs a different line from the refusal through the button and leaves the list
    // and its order as they were.
    inventory().Add(item("Perfume"));
    EXPECT_EQ(count({"Not enough room."}), 1);
    EXPECT_EQ(inventory().items.size(), 4u);
    EXPECT_EQ(inventory().items[0].get(), item("Book"));
}

TEST_F(Items, OverlappingItemsTheTapServesTheOneEnteredLastAndLeavingItHidesTheButton) {
    // Key's trigger spans x 8..12, Ladder's 11..15: at 11.5 the player is inside both.
    start(ItemObject("Key", "DoorKey", 10, "", "4") + ", " +
          ItemObject("Ladder", "Ladder", 13, "", "4"));
    at(9);
    at(11.5f);
    // The player never left Key's trigger, so there is no new entry to offer Key again. The button
    // therefore goes off and must keep no click listener, or a later tap could still pick Ladder.
    at(9);  // leaves Ladder, still inside Key
    EXPECT_FALSE(button()->activeSelf());
    EXPECT_EQ(button()->GetComponent<ph::Button>()->onClick.size(), 0u);
    // Coming back enters Ladder again while Key is still held from before, so the tap has to serve
    // Ladder and leave Key lying in the world.
    at(11.5f);
    ASSERT_TRUE(tap());
    run(0.6);
    EXPECT_TRUE(holds(item("Ladder")));
    EXPECT_FALSE(holds(item("Key")));
    EXPECT_TRUE(find("Key")->activeSelf());
}

TEST_F(Items, AnItemNotShownInTheInventoryIsPickedAndHiddenButNotListed) {
    // The note still goes through the normal pick, so it ends up picked and hidden; only the
    // listing in the inventory is left out.
    start(ItemObject("Note", "Book", 10, R"(, "showInInventory": false)"));
    pick("Note");
    EXPECT_TRUE(interactable("Note")->isPicked);
    EXPECT_FALSE(find("Note")->activeSelf());
    EXPECT_TRUE(inventory().items.empty());
}

TEST_F(Items, TheLastObjectWinsTheLevelAfterItsWaitWhenThereIsNoCinematic) {
    start(R"({"name": "Trophy", "position": [10, 0, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
      {"type": "Interactable", "mObject": {"ref": "Trophy"}, "showLevelComplete": true,
       "waitTimeForLevelComplete": 2, "disableEndpoint": true, "Endpoint": {"ref": "Exit"}},
      {"type": "Item", "itemType": "PlaneToy"}]}, {"name": "Exit"})");
    at(10);
    ASSERT_TRUE(tap());
    // 0.5 s for the lift and then 1.9 s of the 2 s wait, so the win is still 0.1 s away. The next
    // 0.2 s carries the time past 2.5 s and the win screen must be up. The exit is already off
    // before that.
    run(0.5 + 1.9);
    EXPECT_FALSE(find("Win")->activeSelf());
    EXPECT_FALSE(find("Exit")->activeSelf());
    run(0.2);
    EXPECT_TRUE(find("Win")->activeSelf());
    EXPECT_TRUE(UserPrefs::isLevelEnd);
    // The flag is static, so it is put back by hand for the tests that follow.
    UserPrefs::isLevelEnd = false;
}

// ---------------------------------------------------------------- dropping back

struct DropCase {
    // `distance` and `canDrop` are the input. `dropped` and `toast` are the outcome, and at most
    // one of them is true: a drop needs no message, and a drag that is too short snaps back
    // without one.
    const char* name;
    float distance;  // px the icon is dragged from its slot
    bool canDrop;
    bool dropped;
    bool toast;
};

class ItemsDropped : public Items, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ItemsDropped, BeyondAHundredReturnTheItemToTheHouseOtherwiseSnapBack) {
    const DropCase& c = GetParam();
    start(ItemObject("Key", "DoorKey", 10,
                     std::string(R"(, "canDrop": )") + (c.canDrop ? "true" : "false")));
    pick("Key");
    // The key is the only item held, so it is in slot 0.
    drag(0, c.distance);
    EXPECT_EQ(holds(item("Key")), !c.dropped);
    EXPECT_EQ(find("Key")->activeSelf(), c.dropped);
    EXPECT_EQ(ph::Toast::isShowing(), c.toast);
    // Holds for each row, dropped or not: the icon returns to the centre of its slot, can be hit
    // by the pointer again and the shared drag flag is down. Without this the slot could not be
    // dragged a second time.
    EXPECT_FLOAT_EQ(icon(0)->transform().localPosition().magnitude(), 0);
    EXPECT_TRUE(icon(0)->icon->raycastTarget);
    EXPECT_FALSE(Draggable::isDragBegin);
    if (!c.dropped) return;
    EXPECT_EQ(count({"\"op\":\"remove\"", "\"item\":\"DoorKey\"", "\"count\":0"}), 1);
    pick("Key");  // it lies where it was picked and can be picked again
    EXPECT_TRUE(holds(item("Key")));
}

// The limit itself does not count as beyond it: 150 drops the item while exactly 100 snaps back.
// The third row drags just as far as the first, so `canDrop` alone makes the difference.
INSTANTIATE_TEST_SUITE_P(Inventory, ItemsDropped,
                         ::testing::Values(DropCase{"FarIsDropped", 150, true, true, false},
                                           DropCase{"AHundredSnapsBack", 100, true, false, false},
                                           DropCase{"ARequiredItemStaysWithAToast", 150, false,
                                                    false, true}),
                         gametest::CaseName());

// ---------------------------------------------------------------- using items

struct UseCase {
    const char* name;
    bool oneTimeUse;
    bool removed;
};

class ItemsUsed : public Items, public ::testing::WithParamInterface<UseCase> {};

TEST_P(ItemsUsed, OnlyAOneTimeUseItemLeavesAndTheNewestIsSelectedAgain) {
    const UseCase& c = GetParam();
    start(ItemObject("Book", "Book", 10) + ", " +
          ItemObject("Key", "DoorKey", 20,
                     std::string(R"(, "isOneTimeUse": )") + (c.oneTimeUse ? "true" : "false")));
    // Book goes in first, so Key is the newest and sits selected in slot 0. When Key is used up,
    // Book must move up into that slot and become the selected item.
    pick("Book");
    pick("Key");
    int changes = 0;
    // Added after both pickups, so it counts only the changes that UseItem causes: one when the
    // item leaves, none when it is reusable.
    inventory().onItemChangedCallback.add([&](bool) { ++changes; });
    GameManager* manager = GameManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->hasKey(int(ItemType::DoorKey), false));
    manager->UseItem(ItemType::DoorKey);
    EXPECT_EQ(manager->hasKey(int(ItemType::DoorKey), true), !c.removed);
    EXPECT_EQ(changes, c.removed ? 1 : 0);
    EXPECT_EQ(inventory().items.size(), c.removed ? 1u : 2u);
    EXPECT_EQ(inventory().selectedItem.get(), c.removed ? item("Book") : item("Key"));
    EXPECT_EQ(slot(0)->item.get(), c.removed ? item("Book") : item("Key"));
    EXPECT_EQ(count({"\"op\":\"remove\""}), c.removed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Inventory, ItemsUsed,
                         ::testing::Values(UseCase{"OneTimeUseLeaves", true, true},
                                           UseCase{"ReusableStays", false, false}),
                         gametest::CaseName());

// ---------------------------------------------------------------- mended faults

TEST_F(Items, ADragStartedOnAnEmptySlotSnapsBackWithoutAnyChange) {
    start(ItemObject("Key", "DoorKey", 10));
    pick("Key");
    // Slot 0 holds the key and slot 2 is empty. 300 is well beyond the drop distance, so it is the
    // missing item, not the distance, that must stop the drop.
    drag(2, 300);
    EXPECT_FLOAT_EQ(icon(2)->transform().localPosition().magnitude(), 0);
    EXPECT_TRUE(holds(item("Key")));
    EXPECT_FALSE(ph::Toast::isShowing());
    EXPECT_FALSE(Draggable::isDragBegin);
    EXPECT_EQ(count({"\"op\":\"remove\""}), 0);
}

TEST_F(Items, HidingThePanelEndsADragSoTheNextOneCanStart) {
    start(ItemObject("Key", "DoorKey", 10) + ", " + ItemObject("Book", "Book", 20));
    pick("Key");
    pick("Book");
    ph::PointerEventData e;
    // This drag never gets its OnEndDrag. Hiding the panel has to do the clean-up instead,
    // lowering the shared flag and putting the icon back; otherwise the raised flag would block a
    // drag on any other slot.
    icon(0)->OnBeginDrag(e);
    e.x = 200;
    icon(0)->OnDrag(e);
    ASSERT_TRUE(Draggable::isDragBegin);
    find("Panel")->SetActive(false);  // the level ends or a cinematic hides the HUD mid-drag
    EXPECT_FALSE(Draggable::isDragBegin);
    EXPECT_FLOAT_EQ(icon(0)->transform().localPosition().magnitude(), 0);
    find("Panel")->SetActive(true);
    // A different icon from the interrupted one, which shows that the block was lifted for the
    // whole panel.
    icon(1)->OnBeginDrag(e);
    EXPECT_TRUE(icon(1)->isDraging);
}

TEST_F(Items, AKindWithoutAnIconShowsItsSlotAtOnce) {
    start(ItemObject("Bowl", "Bowl", 10));
    at(10);
    ASSERT_TRUE(tap());
    // Bowl has no entry in `iconTypes`, so there is nothing to fly in. The checks follow the tap
    // with no time run between, so the slot may not wait for a flight that will not come.
    EXPECT_TRUE(slot(0)->icon->enabled());
    EXPECT_EQ(slot(0)->icon->sprite, "");
    EXPECT_FALSE(find("Flyer")->activeSelf());
}

TEST_F(Items, AnItemPickedWhileThePanelIsHiddenIsInItsSlotWhenItShows) {
    start(ItemObject("Key", "DoorKey", 10));
    find("Panel")->SetActive(false);
    pick("Key");
    find("Panel")->SetActive(true);
    // No time is run after the panel comes back, so the slots must be brought up to date as the
    // panel is switched on, not on a later frame.
    EXPECT_EQ(slot(0)->item.get(), item("Key"));
    EXPECT_EQ(slot(0)->icon->sprite, "key");
}

TEST_F(Items, MissingPartsAreSkipped) {
    // No HUD, no inventory, no button: a bare interactable without an Item or a lifted object.
    load(R"({"objects": [
      {"name": "Player", "tag": "Player", "position": [0, 0, -50],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]}],
       "children": [{"name": "Rig",
         "tag": "PlayerCam", "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
      {"name": "Lamp", "position": [10, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
         {"type": "Interactable", "showLevelComplete": true}]},
      {"name": "Gate", "position": [20, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
         {"type": "LevelEndOnTrigger", "disableObjects": true, "ObjectsToDisable": [null]}]}]})");
    run(0.05);
    at(10);
    Interactable* lamp = interactable("Lamp");
    // The scene has no button to tap, so the collection is called directly.
    lamp->onCollection();
    run(3);
    EXPECT_TRUE(lamp->isPicked);
    EXPECT_EQ(count({"Inventory Item Script Missing: Lamp"}), 1);
    EXPECT_EQ(count({"no HUD to win the level"}), 1);
    find("Player")->transform().setPosition({20, 0, 0});
    // The gate's list of objects to disable holds a null, which has to be skipped for the trigger
    // to get as far as the win. The count below covers the whole test: one line from the lamp and
    // one from the gate.
    run(2.5);
    EXPECT_EQ(count({"no HUD to win the level"}), 2);
    UserPrefs::isLevelEnd = false;
}

// ---------------------------------------------------------------- level end triggers

constexpr const char* kEndScene = R"({"objects": [
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD", "LevelWinScreen": {"ref": "HUD/Win"}}],
   "children": [{"name": "Win", "active": false}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -50],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]}]},
  {"name": "Neighbor", "tag": "Enemy", "position": [0, 0, -80],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]}]},
  {"name": "EndZone", "position": [0, 0, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "LevelEndOnTrigger", "relatedEffects": {"ref": "Sparkles"}}]},
  {"name": "Sparkles"},
  {"name": "WinOnEnable", "active": false, "components": [{"type": "LevelWin"}]},
  {"name": "FinishLine", "position": [20, 0, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "Finish", "reached": {"ref": "FinishLine/Reached"}}],
   "children": [{"name": "Reached", "active": false}]},
  {"name": "Spot", "position": [40, 0, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "LevelEnd", "time": 3, "disableRedirection": true, "reactionCam": {"ref": "ReactionCam"}}]},
  {"name": "ReactionCam", "active": false}
]})";

// EndCase needs the name for its function parameter, and the fixture in turn takes EndCase as its
// parameter type. This declaration breaks the circle.
class EndTriggers;

struct EndCase {
    const char* name;
    std::function<void(EndTriggers&)> happen;  // what sets the trigger off
    double delay;                              // s of running game time from then to the win
};

// The steps of each case are free functions outside the class, so the fixture gives them public
// wrappers for moving objects, running time and reaching the world.
class EndTriggers : public gametest::GameWorld, public ::testing::WithParamInterface<EndCase> {
  public:
    void move(const char* name, float x, float z) {
        find(name)->transform().setPosition({x, 0, z});
        run(0.1);
    }
    bool won() { return find("Win")->activeSelf(); }
    void runFor(double s) { run(s); }
    ph::GameObject* object(const char* name) { return find(name); }
    ph::World& world() { return w; }
};

TEST_P(EndTriggers, WinOnceAfterTheirDelay) {
    const EndCase& c = GetParam();
    load(kEndScene);
    run(0.05);
    c.happen(*this);
    // The win must fall in a window of 0.2 s around the delay. For a delay of 5.0 there is no win
    // at 4.85 s and there must be one by 5.05 s.
    run(c.delay - 0.15);
    EXPECT_FALSE(won());
    run(0.2);
    EXPECT_TRUE(won());
    // Three more seconds leave room for a second win from the repeated entries, which would raise
    // the count above one.
    run(3);
    EXPECT_EQ(count({"\"status\":\"complete\""}), 1);
}

// The player enters the end zone three times within the delay; the effect goes at once.
void PlayerEntersThreeTimes(EndTriggers& scene) {
    scene.move("Player", 0, 0);
    // Checked after the first entry only, long before the win, because the effect does not wait
    // for the delay.
    EXPECT_FALSE(scene.object("Sparkles")->activeSelf());
    scene.move("Player", 0, -50);
    scene.move("Player", 0, 0);
    scene.move("Player", 0, -50);
    scene.move("Player", 0, 0);
}

// LevelWin's object switches on while the game is paused; paused time does not count.
void EnabledWhilePaused(EndTriggers& scene) {
    // Paused before the object is switched on, so none of its delay can pass early. Six seconds
    // are then run, more than the 5 s delay, and the whole delay must still be left once the time
    // scale is back at 1.
    scene.world().setTimeScale(0);
    scene.object("WinOnEnable")->SetActive(true);
    scene.runFor(6);
    EXPECT_FALSE(scene.won());
    scene.world().setTimeScale(1);
}

// The adult reaches the finish before its marker is on (nothing), then after.
void NeighborReachesTheFinish(EndTriggers& scene) {
    scene.move("Neighbor", 20, 0);
    // Longer than the 9.9 s this case allows for the win, so a countdown started without the
    // marker would show up here.
    scene.runFor(11);
    EXPECT_FALSE(scene.won());
    // He has to leave and come in again after the marker is on, since it is the entry that sets
    // the finish off.
    scene.move("Neighbor", 0, -80);
    scene.object("Reached")->SetActive(true);
    scene.move("Neighbor", 20, 0);
}

// The adult walks into a reaction spot twice: the camera goes on, the line plays once.
void NeighborReachesTheSpotTwice(EndTriggers& scene) {
    scene.move("Neighbor", 40, 0);
    EXPECT_TRUE(scene.object("ReactionCam")->activeSelf());
    EXPECT_TRUE(scene.object("Spot")->GetComponent<LevelEnd>()->played());
    // The second entry comes while the 3 s of the spot are already running. These two moves use up
    // part of that time, which is why the case's delay is 3.0 - 0.28 = 2.72, and the win must not
    // start over.
    scene.move("Neighbor", 0, -80);
    scene.move("Neighbor", 40, 0);
}

// Delays run from the end of the first entry's 0.1 s step (the entries took 0.48 s of the 2 s).
INSTANTIATE_TEST_SUITE_P(
    Level, EndTriggers,
    ::testing::Values(EndCase{"LevelEndOnTriggerEnteredThreeTimes", PlayerEntersThreeTimes, 1.6},
                      EndCase{"LevelWinEnabledWhilePaused", EnabledWhilePaused, 5.0},
                      EndCase{"FinishOnlyWithItsMarker", NeighborReachesTheFinish, 9.9},
                      EndCase{"LevelEndReachedTwice", NeighborReachesTheSpotTwice, 3.0 - 0.28}),
    gametest::CaseName());

// The flag is both the scene's setting and the expected result: Stick, listed in the HUD's
// elements, must be off exactly when it is true.
struct SpinnerCase {
    const char* name;
    bool disableControlsOnEnable;
};

class LevelEndOnEnableShows : public gametest::GameWorld,
                              public ::testing::WithParamInterface<SpinnerCase> {};

TEST_P(LevelEndOnEnableShows, TheSpinnerAfterItsDelayAndHidesTheHudOnlyWhenAsked) {
    const SpinnerCase& c = GetParam();
    load(std::string(R"({"objects": [
      {"name": "HUD", "components": [{"type": "HUD", "hudElements": [{"ref": "HUD/Stick"}]}],
       "children": [{"name": "Stick"}]},
      {"name": "Ending", "components": [{"type": "LevelEndOnEnable", "target": {"ref": "Spinner"},
         "disableControlsOnEnable": )") +
         (c.disableControlsOnEnable ? "true" : "false") + R"(}]},
      {"name": "Spinner", "active": false}]})");
    // The spinner has to appear between 1.5 and 1.7 s. By the first check the HUD has already been
    // hidden or kept, so that does not wait for the spinner.
    run(1.5);
    EXPECT_EQ(find("Stick")->activeSelf(), !c.disableControlsOnEnable);
    EXPECT_FALSE(find("Spinner")->activeSelf());
    run(0.2);
    EXPECT_TRUE(find("Spinner")->activeSelf());
    // Showing the spinner is not a win by itself, so no completion may be reported.
    EXPECT_EQ(count({"\"status\":\"complete\""}), 0);
}

INSTANTIATE_TEST_SUITE_P(Level, LevelEndOnEnableShows,
                         ::testing::Values(SpinnerCase{"HidingTheHud", true},
                                           SpinnerCase{"KeepingTheHud", false}),
                         gametest::CaseName());

}  // namespace
