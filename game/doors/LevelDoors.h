// The single-purpose doors of particular levels: the card door, the lever that opens a secret
// door, the door pried open with a crowbar, the plain locked door, the locker, the secret door's
// hiding volume and its switch, the tutorial hand at a door, the scripted door, and the double
// door the adults push open and shut.
#pragma once

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/player/Interactable.h"

// The card door: once the key card on doorCard has been picked up, its own trigger volume is
// switched on (and kept on, checked every 0.02 s).
class DoorState : public ph::Behaviour {
    PH_COMPONENT(DoorState, ph::Behaviour)
  public:
    static constexpr float kCheckInterval = 0.02f;  // s

    ph::Ref<ph::GameObject> doorCard;  // carries the key card (its cardValue)
    bool isCard = false;               // carried by the data, no effect

    // The card's cardValue: it has been put in. False without a card.
    bool cardIsIn() const;

    void Start() override;

  private:
    ph::Routine WatchCard();
};

// A lever, pulled through its own button: the handle tips over and, a second later, the secret
// door swings open.
class DoorLiver : public Collectable {
    PH_COMPONENT(DoorLiver, Collectable)
  public:
    static constexpr float kPanelAngle = -38;  // degrees about x, the pulled lever
    static constexpr float kDoorAngle = 90;    // degrees about y, the open secret door

    ph::Ref<ph::GameObject> secretDoor;
    ph::Ref<ph::GameObject> panel;  // the lever's handle
    ph::Ref<ph::GameObject> interactionBtn;

    void onCollection() override;
    void openDoor();

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
};

// A door that needs a crowbar: with the item held the player at the door gets its button (with
// the button's holder and its icon); without, only the prompt over the door. The door wants a
// button of its own in a holder of its own: leaving hides the holder too.
class DoorOpenByCrowBar : public Interactable {
    PH_COMPONENT(DoorOpenByCrowBar, Interactable)
  public:
    int DependencyObjectId = -1;  // the item the door needs (an ItemType value)
    bool pinPlaced = false;       // while set, leaving keeps the button; nothing sets it

    // The inventory holds DependencyObjectId.
    bool holdsItem() const;

    void onCollection() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;

  private:
    // The button, its holder and the button's first child (its icon).
    void showButton(bool on);
};

// A locked door the player can only look at: an interactable with nothing of its own.
class LockedDoor : public Interactable {
    PH_COMPONENT(LockedDoor, Interactable)
};

// A locker whose door (the object named "LockerDoor") swings open when the player walks up.
class LockerDoor : public ph::Behaviour {
    PH_COMPONENT(LockerDoor, ph::Behaviour)
  public:
    static constexpr float kOpenYaw = -90;  // degrees
    static constexpr float kOpenTime = 2;   // s

    ph::Ref<ph::GameObject> lockerDoor;

    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
};

// A secret door's volume: an object of the volume's own name that enters it is hidden.
class SecretDoor : public ph::Behaviour {
    PH_COMPONENT(SecretDoor, ph::Behaviour)
  public:
    void OnTriggerEnter(ph::Collider& other) override;
};

// Level 5 plays without this secret door.
class SecretDoorEnable : public ph::Behaviour {
    PH_COMPONENT(SecretDoorEnable, ph::Behaviour)
  public:
    void Start() override;
};

// In level 1 a door's tutorial hand comes with the door.
class EnableDoor : public ph::Behaviour {
    PH_COMPONENT(EnableDoor, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> Hand;

    void OnEnable() override;
};

// A door opened from scene wiring: it swings to 90 degrees about y in 1 s.
class door_op : public ph::Behaviour {
    PH_COMPONENT(door_op, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> door;

    void open();
};

// A double door the adults toggle: each adult that walks in swings both leaves a quarter turn
// about the world's vertical, open when it was shut and shut when it was open.
class OpenDoor : public ph::Behaviour {
    PH_COMPONENT(OpenDoor, ph::Behaviour)
  public:
    static constexpr float kQuarter = 90;   // degrees
    static constexpr float kSwingTime = 1;  // s

    ph::Ref<ph::GameObject> leftDoor;
    ph::Ref<ph::GameObject> RightDoor;
    int doorValue = 0;  // 0 shut, 1 open

    void DoorTrigger();
    void DoorTriggerClose();
    void DoorTriggerNeighbour();
    void DoorTriggerCloseNeighbour();

    void OnTriggerEnter(ph::Collider& other) override;

  private:
    // Turns the left leaf by `left` and the right one by the opposite, degrees about world y.
    void swing(float left);
};
