// The inventory, its items, the panel's slots, the icon drag and the falling drop.
#include "game/player/Inventory.h"
#include "game/core/GameHelpers.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Toast.h"
#include "game/player/Interactable.h"

namespace Vellum::InventorySystem {

namespace {

// One row of the table that both name lookups below read, so a kind and its name are paired in a
// single place.
struct NamedType {
    ItemType type;
    const char* name;
};

// A new ItemType needs a row here. Without one, ItemTypeName answers "?" and ItemTypeNames has no
// name at that value. The order of the rows does not matter, since each name is placed by its
// value.
constexpr NamedType kTypeNames[] = {
    {ItemType::None, "None"},
    {ItemType::Default, "Default"},
    {ItemType::Ladder, "Ladder"},
    {ItemType::DoorKey, "DoorKey"},
    {ItemType::CupboardKey, "CupboardKey"},
    {ItemType::Bowl, "Bowl"},
    {ItemType::DogFood, "DogFood"},
    {ItemType::Stool1, "Stool1"},
    {ItemType::Stool2, "Stool2"},
    {ItemType::SwimingDress, "SwimingDress"},
    {ItemType::PsController, "PsController"},
    {ItemType::PoolBalls, "PoolBalls"},
    {ItemType::TVRemote, "TVRemote"},
    {ItemType::Wifi, "Wifi"},
    {ItemType::BikeHelmet, "BikeHelmet"},
    {ItemType::RefrigeratorKey, "RefrigeratorKey"},
    {ItemType::Perfume, "Perfume"},
    {ItemType::PlaneToy, "PlaneToy"},
    {ItemType::Book, "Book"},
    {ItemType::Chocolates, "Chocolates"},
    {ItemType::ComicBook, "ComicBook"},
    {ItemType::Hoverboard, "Hoverboard"},
    {ItemType::PaintBrush, "PaintBrush"},
    {ItemType::PaintBucket, "PaintBucket"},
    {ItemType::Lighter, "Lighter"},
    {ItemType::FireworksRocket, "FireworksRocket"},
    {ItemType::Kite, "Kite"},
    {ItemType::KiteThread, "KiteThread"},
    {ItemType::NoodlesPack, "NoodlesPack"},
    {ItemType::FryingPan, "FryingPan"},
    {ItemType::StoveLighter, "StoveLighter"},
    {ItemType::Laptop, "Laptop"},
    {ItemType::LaptopCharger, "LaptopCharger"},
    {ItemType::MovieDisc, "MovieDisc"},
    {ItemType::HockeyStick, "HockeyStick"},
    {ItemType::HockeyBall, "HockeyBall"},
    {ItemType::HockeyPads, "HockeyPads"},
    {ItemType::WashingBrush, "WashingBrush"},
    {ItemType::Soap, "Soap"},
    {ItemType::WaterBucket, "WaterBucket"},
    {ItemType::DanceGameDisc, "DanceGameDisc"},
    {ItemType::Cream, "Cream"},
    {ItemType::Milk, "Milk"},
    {ItemType::VanillaExtract, "VanillaExtract"},
    {ItemType::Bat, "Bat"},
    {ItemType::Ball, "Ball"},
    {ItemType::Wickets, "Wickets"},
    {ItemType::Mobile, "Mobile"},
    {ItemType::CreditCard, "CreditCard"},
    {ItemType::ATVKey, "ATVKey"},
    {ItemType::PatrolCane, "PatrolCane"},
};

}  // namespace

const char* ItemTypeName(ItemType type) {
    for (const NamedType& n : kTypeNames)
        if (n.type == type) return n.name;
    return "?";
}

// Built once, on the first call, and then shared, so the returned reference stays valid. The index
// of each name is its enum value, which is what the enum fields of Inventory, Item and Collectable
// are given.
const std::vector<std::string>& ItemTypeNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const NamedType& n : kTypeNames) {
            auto v = static_cast<int>(n.type);
            // None is -1 and cannot be an index, so it has no name in this list.
            if (v < 0) continue;
            // Grows only as far as the value needs: value 3 on an empty list makes four entries,
            // and 0 to 2 stay empty strings until their own rows fill them.
            if (out.size() <= size_t(v)) out.resize(size_t(v) + 1);
            out[size_t(v)] = n.name;
        }
        return out;
    }();
    return names;
}

// ---------------------------------------------------------------- Inventory

ph::Ref<Inventory> Inventory::Instance;

PH_DEFINE_COMPONENT(Inventory) {
    c.enumField("iconTypes", &Inventory::iconTypes, ItemTypeNames())
        .field("iconSprites", &Inventory::iconSprites)
        .method("DebugCollectedItems", &Inventory::DebugCollectedItems);
}

// Instance is set here and not in Start because InventoryUI::Start reads it to subscribe. If a
// second inventory wakes up, it replaces the first as Instance.
void Inventory::Awake() {
    Instance = this;
    items.reserve(numItemSlots);
    if (iconTypes.size() != iconSprites.size())
        ph::Log::Error("Inventory " + gameObject().path() + ": iconTypes has " +
                       std::to_string(iconTypes.size()) + " entries, iconSprites " +
                       std::to_string(iconSprites.size()) + "; the extra ones are ignored");
    // Pairs only as many entries as both lists have: five types with four sprites give four icons,
    // and the fifth type has none.
    const size_t n = std::min(iconTypes.size(), iconSprites.size());
    for (size_t i = 0; i < n; ++i) icons.push_back({iconTypes[i], iconSprites[i]});
}

// Takes the plain number that Interactable::ObjectID returns and Collectable stores; -1 becomes
// None.
bool Inventory::CanAddItem(int keyId) const {
    return CanAddItem(static_cast<ItemType>(keyId));
}

// Wants both a free slot and no item of the same kind. Add does not repeat the duplicate check, so
// callers have to ask here first if a kind may be held only once.
bool Inventory::CanAddItem(ItemType type) const {
    return !HasItem(type) && items.size() < size_t(numItemSlots);
}

bool Inventory::HasItem(int keyId) const {
    return HasItem(static_cast<ItemType>(keyId));
}

// An entry whose item has been destroyed gives null and matches no kind.
bool Inventory::HasItem(ItemType type) const {
    return std::any_of(items.begin(), items.end(), [type](const ph::Ref<Item>& i) {
        const Item* item = i.get();
        return item && item->type == type;
    });
}

// Called after the list has changed, so count is the number of items after the add or the removal.
void Inventory::trace(const char* op, ItemType type) const {
    gameObject()
        .world()
        .trace()
        .event("inventory")
        .str("op", op)
        .str("item", ItemTypeName(type))
        .integer("count", int64_t(items.size()));
}

// A null item, or one with showInInventory off, is left out without a message. A new item goes to
// the front, and UpdateUI depends on that: it treats slot 0 as the newest when it starts the
// flying icon.
void Inventory::Add(Item* item) {
    if (!item || !item->showInInventory) return;
    // The same as asking whether the list already has numItemSlots entries: with 6 slots, 5 items
    // let one more in and 6 do not.
    if (items.size() > size_t(numItemSlots - 1)) {
        ph::Log::Info("Not enough room.");
        return;
    }
    items.insert(items.begin(), item);
    trace("add", item->type);
    onItemChangedCallback.raise(true);
    // Set after the callback, so the newest item ends up selected whatever a listener chose, and
    // also when no panel is listening.
    selectedItem = item;
}

// Takes away the first item of this kind that is marked isOneTimeUse. A reusable item of the same
// kind stays, and if none matches nothing happens and no callback is raised.
void Inventory::Remove(ItemType itemType) {
    for (const ph::Ref<Item>& ref : items) {
        Item* item = ref.get();
        if (item && item->type == itemType && item->isOneTimeUse) {
            Remove(item);
            // Has to leave at once: the call above erased an entry from the list this loop is
            // walking, so its iterators are no longer valid.
            return;
        }
    }
}

// Removes this exact item, whatever its isOneTimeUse says. The null test is needed besides the
// search, because a null could match an entry whose item is gone.
void Inventory::Remove(Item* item) {
    auto it = std::find(items.begin(), items.end(), ph::Ref<Item>(item));
    if (!item || it == items.end()) return;
    items.erase(it);
    // Cleared before the callback, so listeners do not find the removed item still selected. With
    // a panel present, UpdateUI then selects the item in slot 0, if there is one.
    if (selectedItem == item) selectedItem = nullptr;
    trace("remove", item->type);
    onItemChangedCallback.raise(false);
}

// Searched from the back, so when a kind is listed twice the later entry wins. A kind without an
// icon gives an empty string, which ShowCollectedItem takes as nothing to fly.
std::string Inventory::GetItemIcon(ItemType type) const {
    for (auto it = icons.rbegin(); it != icons.rend(); ++it)
        if (it->type == type) return it->icon;
    return {};
}

void Inventory::DebugCollectedItems() {
    for (const ph::Ref<Item>& ref : items)
        if (const Item* item = ref.get())
            ph::Log::Error("Item: " + std::to_string(static_cast<int>(item->type)));
}

// ---------------------------------------------------------------- Item

PH_DEFINE_COMPONENT(Item) {
    c.enumField("itemType", &Item::type, ItemTypeNames())
        .field("showInInventory", &Item::showInInventory)
        .field("isOneTimeUse", &Item::isOneTimeUse)
        .field("canDrop", &Item::canDrop)
        .field("interactable", &Item::interactable)
        .method("Throw", &Item::Throw)
        .method("Use", &Item::Use);
}

void Item::Start() {
    interactable = GetComponent<Interactable>();
}

// Undoes what the collection hid: the visible item, its collider and the object itself. It does
// not touch the inventory; RemoveItemFromInventory does that next.
void Item::Throw() {
    // The first frame may not have run yet for an item dropped at once.
    Interactable* owner = interactable.get();
    if (!owner) owner = GetComponent<Interactable>();
    if (owner) {
        SetActive(owner->mObject, true);
        if (ph::Collider* col = owner->objCol.get()) col->setEnabled(true);
    }
    gameObject().SetActive(true);
}

// ---------------------------------------------------------------- InventorySlot

PH_DEFINE_COMPONENT(InventorySlot) {
    c.field("icon", &InventorySlot::icon)
        .field("item", &InventorySlot::item)
        .field("inventoryUI", &InventorySlot::inventoryUI)
        .field("dragableItem", &InventorySlot::dragableItem)
        .method("ClearSlot", &InventorySlot::ClearSlot)
        .method("RemoveItemFromInventory", &InventorySlot::RemoveItemFromInventory)
        .method("UseItem", &InventorySlot::UseItem);
}

// Until this has run inventoryUI may be unset, and UseItem then does nothing. The true makes the
// search include children that are switched off.
void InventorySlot::Start() {
    inventoryUI = gameObject().GetComponentInParent<InventoryUI>();
    dragableItem = gameObject().GetComponentInChildren<Draggable>(true);
}

// The item is stored even when the slot has no image. The sprite is set even when the image stays
// off, because the flying icon copies it from here.
void InventorySlot::AddItem(Item* newItem, bool enableOnAdd) {
    item = newItem;
    ph::Image* image = icon.get();
    if (!image) return;
    Inventory* inventory = Inventory::Instance.get();
    image->sprite = inventory && newItem ? inventory->GetItemIcon(newItem->type) : std::string();
    image->setEnabled(enableOnAdd);
}

void InventorySlot::ClearSlot() {
    item = nullptr;
    if (ph::Image* image = icon.get()) {
        image->sprite.clear();
        image->setEnabled(false);
    }
}

// An empty slot answers false, just like an item that may not be dropped.
bool InventorySlot::CanRemoveFromInventory() const {
    const Item* held = item.get();
    return held && held->canDrop;
}

// Remove raises the change callback, and UpdateUI then refills this very slot. The item is
// therefore held in a local pointer, and it is thrown back into the level before the slots change.
void InventorySlot::RemoveItemFromInventory() {
    Item* held = item.get();
    if (!held) return;
    held->Throw();
    if (Inventory* inventory = Inventory::Instance.get()) inventory->Remove(held);
}

// Only selects: the marker moves to this slot and the item becomes the inventory's selectedItem.
// It stays in the inventory.
void InventorySlot::UseItem() {
    Item* held = item.get();
    InventoryUI* ui = inventoryUI.get();
    if (!held || !ui) return;
    ui->SetSelectedSprite(held, transform().position());
}

// ---------------------------------------------------------------- InventoryUI

PH_DEFINE_COMPONENT(InventoryUI) {
    c.field("cItem", &InventoryUI::cItem)
        .field("animation", &InventoryUI::animation)
        .field("selectedItemTransform", &InventoryUI::selectedItemTransform)
        .field("inventoryUI", &InventoryUI::inventoryUI)
        .field("hideSprite", &InventoryUI::hideSprite)
        .field("showSprite", &InventoryUI::showSprite)
        .field("inventoryButtonIcon", &InventoryUI::inventoryButtonIcon)
        .field("isOpen", &InventoryUI::isOpen)
        .method("OnClickToggleUI", &InventoryUI::OnClickToggleUI);
}

// The inventory is remembered, so OnDestroy unsubscribes from the one subscribed to here even if
// Instance has changed since.
void InventoryUI::Start() {
    inventory = Inventory::Instance;
    Inventory* inv = inventory.get();
    if (!inv) {
        ph::Log::Warning("InventoryUI " + gameObject().path() + ": no inventory in the scene");
        return;
    }
    // Subscribed once for the panel's life: items picked while the panel is hidden still land
    // in its slots.
    ph::Ref<InventoryUI> self(this);
    // The callback holds a Ref to the panel, so a change raised after the panel is gone finds
    // null. The token is kept because OnDestroy needs it to take the entry out.
    subscription_ = inv->onItemChangedCallback.add(
        [self](bool isNewItem) {
            if (InventoryUI* ui = self.get()) ui->UpdateUI(isNewItem);
        },
        this);
}

void InventoryUI::OnDisable() {
    // A hidden panel ends any drag, so the next panel (the next level's) can start one.
    Draggable::isDragBegin = false;
}

// The inventory may be destroyed before the panel; its Ref then gives null and there is nothing
// left to unsubscribe from.
void InventoryUI::OnDestroy() {
    if (Inventory* inv = inventory.get()) inv->onItemChangedCallback.remove(subscription_);
}

std::vector<InventorySlot*> InventoryUI::slots() const {
    // The slots switched on under the panel, in hierarchy order, even while the panel itself is
    // hidden.
    const ph::GameObject* panel = inventoryUI.get() ? inventoryUI.get() : &gameObject();
    std::vector<InventorySlot*> out;
    for (InventorySlot* s : panel->GetComponentsInChildren<InventorySlot>(true)) {
        bool on = s->enabled();
        // Climbs from the slot's own object up to the panel, but leaves the panel out. A slot
        // under a switched-off row is dropped, while a hidden panel still yields all its
        // switched-on slots.
        for (const ph::Transform* t = &s->transform(); on && t && &t->gameObject() != panel;
             t = t->parent())
            on = t->gameObject().activeSelf();
        if (on) out.push_back(s);
    }
    return out;
}

// Refills every slot on each change, with slot i showing items[i]. With A and B held, adding C
// gives C, A, B, so the older items each move one slot along. Items beyond the last slot are not
// shown.
void InventoryUI::UpdateUI(bool isNewItem) {
    Inventory* inv = inventory.get();
    if (!inv) return;
    // Hidden first, so an empty inventory shows no marker; if slot 0 has an item,
    // SetSelectedSprite shows it again.
    SetActive(selectedItemTransform, false);
    std::vector<InventorySlot*> list = slots();
    for (size_t i = 0; i < list.size(); ++i) {
        InventorySlot* slot = list[i];
        Item* item = i < inv->items.size() ? inv->items[i].get() : nullptr;
        if (!item) {
            slot->ClearSlot();
            continue;
        }
        // Slot 0 is selected after removals too, so each change moves the selection to the newest
        // item still held.
        if (i == 0) SetSelectedSprite(item, slot->transform().position());
        CollectedItem* flight = cItem.get();
        if (isNewItem && i == 0 && flight) {
            // The slot is filled before the flight starts, since the flight reads the slot's
            // sprite. Its image stays off until the flying icon arrives and switches it on.
            slot->AddItem(item, false);
            flight->ShowCollectedItem(slot);
        } else {
            // Without a flying icon the new item shows in its slot at once.
            slot->AddItem(item, true);
        }
    }
}

// The selection is stored even if the panel has no marker to show it. The marker takes only x and
// y from the slot and keeps its own depth at 0.
void InventoryUI::SetSelectedSprite(Item* item, ph::Vec3 position) {
    if (Inventory* inv = inventory.get()) inv->selectedItem = item;
    ph::GameObject* marker = selectedItemTransform.get();
    if (!marker) return;
    marker->SetActive(true);
    marker->transform().setPosition({position.x, position.y, 0});
}

void InventoryUI::OnClickToggleUI() {
    const bool wasOpen = isOpen;
    isOpen = !isOpen;
    ph::Image* button = inventoryButtonIcon.get();
    if (button) button->sprite = wasOpen ? hideSprite : showSprite;
    OnClickToggleUI(wasOpen ? "InventoryOpen" : "InventoryClose");
}

void InventoryUI::OnClickToggleUI(std::string_view clipName) {
    if (ph::Animation* anim = animation.get()) anim->CrossFade(clipName);
}

// ---------------------------------------------------------------- Draggable

bool Draggable::isDragBegin = false;

PH_DEFINE_COMPONENT(Draggable) {
    c.field("isDraging", &Draggable::isDraging)
        .field("defaultSprite", &Draggable::defaultSprite)
        .field("icon", &Draggable::icon)
        .field("slot", &Draggable::slot)
        .method("ResetPosition", &Draggable::ResetPosition);
}

// An icon or slot set in the data is kept; otherwise they are found on this object and its
// parents. defaultSprite is whatever the image shows on the first frame.
void Draggable::Start() {
    if (!icon) icon = GetComponent<ph::Image>();
    if (ph::Image* image = icon.get()) defaultSprite = image->sprite;
    if (!slot) slot = gameObject().GetComponentInParent<InventorySlot>();
}

void Draggable::OnBeginDrag(const ph::PointerEventData& /*event*/) {
    // isDragBegin is shared by all icons, so only one can be dragged at a time. A second finger on
    // another icon leaves that icon's isDraging false, and its later drag and end events are
    // ignored too.
    if (isDragBegin) return;
    isDraging = true;
    isDragBegin = true;
    // While it is dragged the icon does not catch pointer rays, so they reach what lies under it.
    // ResetPosition turns this back on.
    if (ph::Image* image = icon.get()) image->raycastTarget = false;
}

// Follows the pointer on screen when the object has a UIRect. Otherwise it moves by the distance
// from the press: pressed at (100, 50) and now at (130, 90), it sits at (30, 40, 0).
void Draggable::OnDrag(const ph::PointerEventData& event) {
    if (!isDraging) return;
    if (auto* rect = GetComponent<ph::UIRect>())
        rect->setScreenPosition(event.x, event.y);
    else
        transform().setLocalPosition({event.x - event.pressX, event.y - event.pressY, 0});
}

void Draggable::OnEndDrag(const ph::PointerEventData& /*event*/) {
    if (!isDraging) return;
    // Both flags are cleared before the reset, so if that disables this object, OnDisable returns
    // at once and the drop is not handled twice.
    isDraging = false;
    isDragBegin = false;
    ResetPosition();
}

// A drag cut short by hiding the icon ends like a released one, so an item already pulled far
// enough is dropped here as well.
void Draggable::OnDisable() {
    if (!isDraging) return;
    isDraging = false;
    isDragBegin = false;
    ResetPosition();
}

// The icon rests at the local origin, so the length of its local position is how far it was
// pulled: (30, 40, 0) counts as 50. It must exceed kDropDistance, and it is measured before the
// position is reset below.
void Draggable::ResetPosition() {
    InventorySlot* owner = slot.get();
    // An empty slot has nothing to drop: its icon only snaps back.
    if (transform().localPosition().magnitude() > kDropDistance && owner && owner->item) {
        if (owner->CanRemoveFromInventory()) {
            // Comes before the removal, because that makes UpdateUI give this slot its new sprite
            // or clear it; set afterwards, the default sprite would cover that result.
            if (ph::Image* image = icon.get()) image->sprite = defaultSprite;
            owner->RemoveItemFromInventory();
        } else {
            ph::Toast::Show(kCanNotDrop, 1.5f);
        }
    }
    // Done on every path, whether the item was dropped, refused or only snapped back; otherwise
    // the icon could not be grabbed again.
    if (ph::Image* image = icon.get()) image->raycastTarget = true;
    transform().setLocalPosition({0, 0, 0});
}

}  // namespace Vellum::InventorySystem

// ---------------------------------------------------------------- DropScript

PH_DEFINE_COMPONENT(DropScript) {
    c.field("drop", &DropScript::drop)
        .field("dropCont", &DropScript::dropCont)
        .method("DropFalling", &DropScript::DropFalling)
        .method("DropState", &DropScript::DropState);
}

// Shows the drop and lets Update move it for 2 s, so it falls about 2 * kFallSpeed in all. The end
// is a timed call by name, so "DropState" must match the name registered above.
void DropScript::DropFalling() {
    if (ph::GameObject* d = drop.get()) d->SetActive(true);
    dropCont = true;
    Invoke("DropState", 2.0f);
}

// Only stops the movement: the drop stays visible at the place it has reached.
void DropScript::DropState() {
    dropCont = false;
}

// Scaling by the frame time keeps the speed the same at any frame rate. The move is along the
// drop's own axes, so a tilted drop falls along its own down direction and not the world's.
void DropScript::Update() {
    if (!dropCont) return;
    if (ph::GameObject* d = drop.get())
        d->transform().Translate({0, -kFallSpeed * ph::Time::deltaTime(), 0}, ph::Space::Self);
}
