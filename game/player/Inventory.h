// The player's inventory: item kinds, the held list (four at most, newest first), the item marker
// on collectable objects, the HUD panel's slots and the icon drag that drops an item back, and the
// small falling-drop effect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Pointer.h"

namespace ph {
class Animation;
class Image;
}  // namespace ph
class Interactable;
class CollectedItem;

namespace Vellum::InventorySystem {

// Item kinds. The values are stored in level data and compared with plain ints (keyId), so they
// are fixed: Stool2 is 9 although it is declared beside Stool1.
enum class ItemType : int {
    None = -1,
    Default = 0,
    Ladder = 1,
    DoorKey = 2,
    CupboardKey = 3,
    Bowl = 4,
    DogFood = 5,
    Stool1 = 6,
    Stool2 = 9,
    SwimingDress = 7,
    PsController = 8,
    PoolBalls = 10,
    TVRemote = 11,
    Wifi = 12,
    BikeHelmet = 13,
    RefrigeratorKey = 14,
    Perfume = 15,
    PlaneToy = 16,
    Book = 17,
    Chocolates = 18,
    ComicBook = 19,
    Hoverboard = 20,
    PaintBrush = 21,
    PaintBucket = 22,
    Lighter = 23,
    FireworksRocket = 24,
    Kite = 25,
    KiteThread = 26,
    NoodlesPack = 27,
    FryingPan = 28,
    StoveLighter = 29,
    Laptop = 30,
    LaptopCharger = 31,
    MovieDisc = 32,
    HockeyStick = 33,
    HockeyBall = 34,
    HockeyPads = 35,
    WashingBrush = 36,
    Soap = 37,
    WaterBucket = 38,
    DanceGameDisc = 39,
    Cream = 40,
    Milk = 41,
    VanillaExtract = 42,
    Bat = 43,
    Ball = 44,
    Wickets = 45,
    Mobile = 46,
    CreditCard = 47,
    ATVKey = 48,
    PatrolCane = 49,
};

// "DoorKey", "None"...; "?" for a number that names no kind.
const char* ItemTypeName(ItemType type);
// The kinds' names indexed by value 0..49, as level data may write them ("Stool2" at 9).
const std::vector<std::string>& ItemTypeNames();

// The sprite shown for one item kind.
struct InventoryIcon {
    ItemType type = ItemType::None;
    std::string icon;  // sprite name
};

class Item;

// The held items, newest first; the gameplay scene's one inventory.
class Inventory : public ph::Behaviour {
    PH_COMPONENT(Inventory, ph::Behaviour)
  public:
    using OnItemChanged = ph::CallbackList<bool>;  // isNewItem

    static ph::Ref<Inventory> Instance;
    static constexpr int numItemSlots = 4;

    // The icon of each kind. Data fills it through the pair iconTypes/iconSprites (entry i of
    // one with entry i of the other), read on wake; code may fill it directly.
    std::vector<InventoryIcon> icons;
    std::vector<ItemType> iconTypes;
    std::vector<std::string> iconSprites;
    ph::Ref<Item> selectedItem;  // marked in the panel: after every change the newest item
    std::vector<ph::Ref<Item>> items;
    OnItemChanged onItemChangedCallback;  // true after an add, false after a remove

    bool CanAddItem(int keyId) const;
    bool CanAddItem(ItemType type) const;
    bool HasItem(int keyId) const;
    bool HasItem(ItemType type) const;
    // Puts the item at the front (an item not shown in the inventory is ignored).
    void Add(Item* item);
    // Removes the first held one-time-use item of the kind; reusable ones stay.
    void Remove(ItemType itemType);
    void Remove(Item* item);
    // The sprite of the last icon entry of the kind; empty when there is none.
    std::string GetItemIcon(ItemType type) const;
    void DebugCollectedItems();

    void Awake() override;

  private:
    void trace(const char* op, ItemType type) const;
};

// Marks a collectable object as an inventory item of one kind.
class Item : public ph::Behaviour {
    PH_COMPONENT(Item, ph::Behaviour)
  public:
    ItemType type = ItemType::None;      // data field "itemType" ("type" names the component)
    bool showInInventory = true;         // false: picked but never listed
    bool isOneTimeUse = false;           // true: using it removes it from the inventory
    bool canDrop = true;                 // false: the player cannot drag it out of the panel
    ph::Ref<Interactable> interactable;  // on the same object, found on the first frame

    // Puts the item back where it was picked: its object and collider return.
    void Throw();
    void Use() {}

    void Start() override;
};

class InventoryUI;
class Draggable;

// One slot of the panel: the icon of the item it shows.
class InventorySlot : public ph::Behaviour {
    PH_COMPONENT(InventorySlot, ph::Behaviour)
  public:
    ph::Ref<ph::Image> icon;
    ph::Ref<Item> item;                // shown here, or none
    ph::Ref<InventoryUI> inventoryUI;  // among the parents, found on the first frame
    ph::Ref<Draggable> dragableItem;   // among the children, found on the first frame

    void AddItem(Item* newItem, bool enableOnAdd);
    void ClearSlot();
    bool CanRemoveFromInventory() const;
    // Throws the item back into the house and takes it out of the inventory.
    void RemoveItemFromInventory();
    // Marks this slot's item as the selected one.
    void UseItem();

    void Start() override;
};

// The HUD's inventory panel: fills the slots after every change and toggles open and closed.
class InventoryUI : public ph::Behaviour {
    PH_COMPONENT(InventoryUI, ph::Behaviour)
  public:
    ph::Ref<CollectedItem> cItem;                   // the icon that flies a new item in
    ph::Ref<ph::Animation> animation;               // clips "InventoryOpen", "InventoryClose"
    ph::Ref<ph::GameObject> selectedItemTransform;  // the selection marker
    ph::Ref<ph::GameObject> inventoryUI;            // the panel holding the slots
    ph::Ref<Inventory> inventory;                   // taken on the first frame
    std::string hideSprite;                         // panel button sprite while open
    std::string showSprite;                         // panel button sprite while closed
    ph::Ref<ph::Image> inventoryButtonIcon;
    bool isOpen = false;

    void UpdateUI(bool isNewItem);
    // Selects the item and puts the marker at (x, y, 0) of the position.
    void SetSelectedSprite(Item* item, ph::Vec3 position);
    void OnClickToggleUI();
    void OnClickToggleUI(std::string_view clipName);

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::vector<InventorySlot*> slots() const;
    ph::CallbackToken subscription_;
};

// Drags a slot's icon out of the panel; let go far enough from the slot, the item is dropped.
class Draggable : public ph::Behaviour, public ph::PointerHandler {
    PH_COMPONENT(Draggable, ph::Behaviour)
  public:
    static constexpr float kDropDistance = 100;  // px from the slot beyond which a drag drops
    static constexpr const char* kCanNotDrop = "Item required, Can not drop";

    bool isDraging = false;
    static bool isDragBegin;    // some icon is being dragged
    std::string defaultSprite;  // the icon's sprite on the first frame
    ph::Ref<ph::Image> icon;
    ph::Ref<InventorySlot> slot;  // among the parents

    void OnBeginDrag(const ph::PointerEventData& event) override;
    void OnDrag(const ph::PointerEventData& event) override;
    void OnEndDrag(const ph::PointerEventData& event) override;
    void ResetPosition();

    void Start() override;
    void OnDisable() override;
};

}  // namespace Vellum::InventorySystem

// A drop that falls 4 units over 2 s once started.
class DropScript : public ph::Behaviour {
    PH_COMPONENT(DropScript, ph::Behaviour)
  public:
    static constexpr float kFallSpeed = 2;  // m/s, in the drop's own space
    ph::Ref<ph::GameObject> drop;
    bool dropCont = false;  // falling

    void DropFalling();
    void DropState();
    void Update() override;
};
