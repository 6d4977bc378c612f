// The hint zones placed in levels: a zone that shows a message from the hint table while the
// player stands in it (unless the player already holds the item it is about), a zone that swaps
// one object for another, and a zone that pokes the hint panel.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "game/player/Inventory.h"

// Shows the message stored under `messageKey` on entry, hides the message line on exit.
class TriggerHint : public ph::Behaviour {
    PH_COMPONENT(TriggerHint, ph::Behaviour)
  public:
    std::string messageKey;  // key into the hint table
    Vellum::InventorySystem::ItemType requiredItem =
        Vellum::InventorySystem::ItemType::None;  // holding it, the player needs no message
    bool isHintShown = false;                     // once set, disabling the zone hides the line

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void OnDisable() override;
};

// On the player's entry: shows `nextObj` and hides `currentObj`.
class HintUpdater : public ph::Behaviour {
    PH_COMPONENT(HintUpdater, ph::Behaviour)
  public:
    bool shouldUpdateHint = false;  // cleared on entry
    ph::Ref<ph::GameObject> nextObj;
    ph::Ref<ph::GameObject> currentObj;

    void OnTriggerEnter(ph::Collider& other) override;
};

// On the player camera's entry: tells the hint panel a step of the level was taken.
class Update_Hint : public ph::Behaviour {
    PH_COMPONENT(Update_Hint, ph::Behaviour)
  public:
    void OnTriggerEnter(ph::Collider& other) override;
};
