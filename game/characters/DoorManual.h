// A door of the house: the player opens and closes it through the HUD's door buttons while his
// camera rig stands in its volume; a locked door answers with a pop-up. Doors swing (about the
// pivots' local z axis), slide, or are the slow double main gate or a fridge door.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/script/CallbackList.h"

class DoorManual : public ph::Behaviour {
    PH_COMPONENT(DoorManual, ph::Behaviour)
  public:
    bool isEnemieInTrigger = false;  // an adult stands in the door's volume: no closing on it
    bool isOpen = false;
    ph::Ref<ph::GameObject> doorPivot;   // first (or only) leaf
    ph::Ref<ph::GameObject> doorPivot2;  // second leaf, may be empty
    ph::Ref<ph::Collider> doorCollider;  // the door's blocking collider
    bool key = false;                    // opened by key only: no door buttons
    bool isClosedDoor = false;           // locked
    bool isSliding = false;
    bool isFridge = false;
    bool isMainGate = false;
    bool isBathroom = false;  // carried by the data, no effect
    bool rotateDoorInInverse = false;
    ph::BasicCallBack onInteract;  // raised after every opening

    void InterActDoor();
    virtual void OpenDoor(bool openedWithKey);
    void CloseDoor();
    // Shuts the door when a level's adults are switched on: the main gate at once, other doors
    // in 1 s; no sound, no buttons.
    void CloseDoorOnStart();
    void DoorTutorialOpen(ph::GameObject* pivot);
    void DisableDoorPopUp();
    void enableDoorCollider();
    void ShowTutorialPanel();
    bool IsOpenDoor() const { return isOpen; }

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;

    // The door's name on the trace: the object holding its hinge.
    std::string doorName() const;

  private:
    void traceDoor(const char* action);
    void playSound(const char* name);
    void rotateLeaf(const ph::Ref<ph::GameObject>& leaf, ph::Vec3 euler, float seconds,
                    const char* onComplete = nullptr);
    void moveLeaf(const ph::Ref<ph::GameObject>& leaf, ph::Vec3 position, float seconds);
};

// On a door pivot: switches the pivot's own collider on when a closing swing ends.
class CallbackDoor : public ph::Behaviour {
    PH_COMPONENT(CallbackDoor, ph::Behaviour)
  public:
    void enableDoorCollider();
};

// A door's event on the trace: {"kind":"door","door":NAME,"action":ACTION}.
void TraceDoorEvent(ph::World& world, const std::string& door, const char* action);

// The adults' side of a door: an adult (or another character) walking into the volume around it
// swings or slides it open, and the last one leaving closes it again; meanwhile the player cannot
// close it. Two adults in one doorway keep it open until both have gone.
class EnemyDoorInteraction : public ph::Behaviour {
    PH_COMPONENT(EnemyDoorInteraction, ph::Behaviour)
  public:
    ph::Ref<DoorManual> doorObj;
    ph::Ref<ph::GameObject> doorPivot;   // the same leaves as the door's
    ph::Ref<ph::GameObject> doorPivot2;  // may be empty
    bool isSlider = false;
    bool isFridge = false;
    bool isBathroom = false;  // carried by the data, no effect
    bool openIverse = false;  // swing the other way

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void enableDoorCollider();
    // Both sliding leaves back shut in 1 s.
    void TempClose();
    // Shuts the door the adults' way: no sound, no door buttons offered to the player.
    void CloseDoor();
    // Adults and characters standing in the volume now.
    int occupants();

  private:
    void open();
    // Forgets occupants that left without an exit (destroyed, switched off).
    void pruneOccupants();
    void traceAdult(const char* action);
    std::vector<ph::Ref<ph::Collider>> occupants_;
};
