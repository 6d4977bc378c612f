// What the child carries, seen in his hand.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ph {
class MeshRenderer;
}  // namespace ph

namespace Vellum::InventorySystem {
class Item;
}

// The item the child holds, shown at his right hand: the inventory's selected item, drawn as it
// was drawn where it lay (its model, mesh and material), once its pick-up has taken it out of the
// world. Sits on a plain object under the player (the hand socket); with `body` set it keeps to
// that body's right hand as the body turns, without one it stays where its parent puts it (a
// hand bone). A change of what is shown is traced ("held").
class HeldItem : public ph::Behaviour {
    PH_COMPONENT(HeldItem, ph::Behaviour)
  public:
    static constexpr float kLongestHeld = 0.7f;  // m: a longer item is shown at this length

    ph::Ref<ph::GameObject> body;              // the turning body whose hand this is, or none
    ph::Vec3 handOffset{0.24f, 0.72f, 0.12f};  // m, from the parent's origin in the body's facing
    ph::Ref<ph::MeshRenderer> shown;           // draws the held item (on a child), off when empty
    ph::Ref<Vellum::InventorySystem::Item> current;  // what is shown now

    void Start() override;
    void LateUpdate() override;

    // The item that should be in the hand now: the selected one, once its world model is gone.
    static Vellum::InventorySystem::Item* ToShow();

  private:
    void show(Vellum::InventorySystem::Item* item);
    void followBody();
};
