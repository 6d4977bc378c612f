// The held item in the child's hand: follows the inventory's selection.
#include "game/items/HeldItem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "game/player/Interactable.h"
#include "game/player/Inventory.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::Item;
using Vellum::InventorySystem::ItemTypeName;

// Each frame the hand is first moved to its place, then the item that ought to be in it is worked
// out from the inventory's selection and compared with the one last shown. Only a difference
// reaches show, which copies the look of the item's world model onto the hand's renderer and
// writes a trace line. ToShow and show find that model through the same lookup, so the object that
// must vanish from the world is also the one that is copied.
PH_DEFINE_COMPONENT(HeldItem) {
    c.field("body", &HeldItem::body)
        .field("handOffset", &HeldItem::handOffset)
        .field("shown", &HeldItem::shown);
}

namespace {

// The object that draws an item where it lies: its pick-up's model, else its first renderer.
ph::GameObject* WorldModel(Item& item) {
    // The pick-up's object wins even if it has no renderer of its own. The fallback looks at
    // direct children only, and null means the item has nothing to draw.
    if (auto* pick = item.GetComponent<Interactable>())
        if (ph::GameObject* model = pick->mObject.get()) return model;
    for (ph::Transform* child : item.transform().children())
        if (child->gameObject().GetComponent<ph::MeshRenderer>()) return &child->gameObject();
    return nullptr;
}

}  // namespace

Item* HeldItem::ToShow() {
    Inventory* inventory = Inventory::Instance.get();
    Item* item = inventory ? inventory->selectedItem.get() : nullptr;
    if (!item) return nullptr;
    // While the pick-up lifts it, the item is still where it lay: the hand takes it after.
    ph::GameObject* model = WorldModel(*item);
    // Only a model that is active and has a renderer holds the item back. An item without a model
    // counts as ready at once, and show then leaves the hand's renderer off.
    if (model && model->activeInHierarchy() && model->GetComponent<ph::MeshRenderer>())
        return nullptr;
    return item;
}

void HeldItem::Start() {
    if (ph::MeshRenderer* r = shown.get()) r->setEnabled(false);
    followBody();
}

// Runs after the Update calls, so the hand uses the facing the body ended the frame with.
void HeldItem::LateUpdate() {
    followBody();
    Item* want = ToShow();
    if (want != current.get()) show(want);
}

void HeldItem::followBody() {
    const ph::GameObject* turning = body.get();
    ph::Transform* parent = transform().parent();
    if (!turning || !parent) return;
    const ph::Quat facing = turning->transform().rotation();
    // The offset turns with the body but starts at the parent's position. With the parent at (2,
    // 0, 3) and no turn the hand is at (2.24, 0.72, 3.12); after a half turn it is at (1.76, 0.72,
    // 2.88).
    transform().setPosition(parent->position() + facing * handOffset);
    transform().setRotation(facing);
}

void HeldItem::show(Item* item) {
    // Recorded even when there is nothing to draw, otherwise LateUpdate would call show and trace
    // again every frame.
    current = item;
    ph::MeshRenderer* out = shown.get();
    const ph::GameObject* model = item ? WorldModel(*item) : nullptr;
    const ph::MeshRenderer* from = model ? model->GetComponent<ph::MeshRenderer>() : nullptr;
    if (out) {
        out->setEnabled(from != nullptr);
        if (from) {
            out->mesh = from->mesh;
            out->model = from->model;
            out->setSharedMaterial(const_cast<ph::MeshRenderer*>(from)->sharedMaterial());
            // Its size where it lay, a long one (a bat, a ladder) shortened to fit the hand.
            const ph::Vec3 bounds =
                from->model.empty() ? ph::PrimitiveBounds(from->mesh) : ph::Vec3{1, 1, 1};
            const ph::Vec3 size = model->transform().lossyScale();
            const float longest =
                std::max({size.x * bounds.x, size.y * bounds.y, size.z * bounds.z});
            // One factor for all three axes keeps the proportions. With bounds of 1, a scale of
            // (0.1, 1.4, 0.1) has a longest side of 1.4, so fit is 0.5 and the result (0.05, 0.7,
            // 0.05); anything up to 0.7 keeps its size.
            const float fit = longest > kLongestHeld ? kLongestHeld / longest : 1.0f;
            ph::Transform& t = out->transform();
            t.setLocalScale({size.x * fit, size.y * fit, size.z * fit});
            t.setLocalRotation(ph::Quat::identity());
            t.setLocalPosition(ph::Vec3::zero());
        }
    }
    gameObject()
        .world()
        .trace()
        .event("held")
        .str("object", gameObject().path())
        .str("item", item ? ItemTypeName(item->type) : "None")
        .str("from", item ? item->gameObject().name() : "");
}
