// A prop the child works once he holds every item it needs: the games console with the new game
// disc, the ice cream maker with its ingredients, the bike with its key. Using it wins the level.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/player/Interactable.h"
#include "game/player/Inventory.h"

// Offers the interaction button, labelled `label`, while the player stands at the prop holding
// every kind in `neededItems` (none needed: always). A press uses it: the items go from the
// inventory when `useUpItems` is set (one-time items or not), `mObject` shows (the game on the
// screen, the ice cream in the bowl), `onInteract` is raised and, with `showLevelComplete`, the
// level is won through its end cinematic or, without one, after `waitTimeForLevelComplete`. It is
// used once.
class ItemUseProp : public Interactable {
    PH_COMPONENT(ItemUseProp, Interactable)
  public:
    std::string label = "Use";  // the button's text
    std::vector<Vellum::InventorySystem::ItemType> neededItems;
    bool useUpItems = false;  // the needed items leave the inventory when the prop is used
    bool isUsed = false;

    // Every needed kind is in the inventory.
    bool HoldsNeededItems() const;

    const char* interactionLabel() const override { return label.c_str(); }
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerStay(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void onCollection() override;

  private:
    // The player stands in the trigger and the button is offered for this prop.
    bool offered_ = false;
    bool inside_ = false;
    void offerWhenReady();
};
