// The spots where the player uses an item rather than sets a prank object: the tool spot (which
// uses the item up and may win the level) and the mixing of the hair dye into the shampoo.
#pragma once

#include "engine/core/World.h"
#include "game/player/Interactable.h"
#include "game/player/Inventory.h"

// Puts a tool in place (using up a one-time item) and may win the level.
class ToolPlacer : public Interactable {
    PH_COMPONENT(ToolPlacer, Interactable)
  public:
    Vellum::InventorySystem::ItemType itemType{-1};  // None: no item needed
    bool canPlaceMultipleTime = false;
    bool isToolPlaced = false;

    const char* interactionLabel() const override { return "Use"; }
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void onCollection() override;

  private:
    bool itemAvailable() const;
};

// Mixing the hair dye into the shampoo: arms the adult's hair-colour reaction.
class BottleMixing : public Interactable {
    PH_COMPONENT(BottleMixing, Interactable)
  public:
    ph::Ref<ph::GameObject> anim;    // its animator plays the pour
    ph::Ref<ph::GameObject> bottle;  // its DropScript is enabled
    ph::Ref<ph::GameObject> leftBottle;
    ph::Ref<ph::GameObject> enemyEnabledCollider;
    ph::Ref<ph::GameObject> escapeText;
    bool mixed = false;

    bool getMixedBool() const { return mixed; }
    const char* interactionLabel() const override { return "Mix"; }
    void Start() override;
    void onCollection() override;
    void RotateObject();
    void DisableBottle();
};
