// The guard of a key door: a trigger volume at the door that finds the door by its collider,
// lays the key in one of its places, offers the HUD's unlock button while the player stands
// there, and opens the door when the inventory holds the key (or once an advertisement has
// paid for it, which clears the key it needs).
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/player/Inventory.h"

class OpenDoorByKey : public ph::Behaviour {
    PH_COMPONENT(OpenDoorByKey, ph::Behaviour)
  public:
    // The key the door needs; None: no key is needed.
    Vellum::InventorySystem::ItemType requiredKey = Vellum::InventorySystem::ItemType::DoorKey;
    std::vector<ph::Ref<ph::GameObject>> keys;  // where the key may lie; one is laid out
    bool levelEndOnOpen = false;                // opening the door ends the level
    bool disableObjects = false;                // and hides ObjectsToDisable 1 s later
    std::vector<ph::Ref<ph::GameObject>> ObjectsToDisable;

    // The door the volume found (the object of its "Door" collider); empty until then.
    ph::GameObject* doorObject() const { return doorObject_.get(); }

    // Opens the door when the inventory holds the key (or none is needed): the guard goes and
    // the door's own collider comes back. False, with the lock's sound, without the key; false
    // and nothing else before the volume has found its door.
    bool OpenDoor();
    void HideUnlockPopup();
    void DisableObjects();
    void PlaySoundDoorOpen();

    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;

  private:
    void playSound(const char* name);
    void traceDoor(const char* action);
    ph::Ref<ph::GameObject> doorObject_;
};
