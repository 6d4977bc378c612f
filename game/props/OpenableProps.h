// The props the child opens through the interaction button: the jammed window, the door mat over
// the key, the chokey and the side table with their doors, the secret panel, the cage and the
// freezer. Each hides the button, swings or slides its part in a second and shows what it hid.
#pragma once

#include "engine/core/World.h"
#include "game/player/Interactable.h"

namespace ph {
class AudioSource;
class Collider;
}  // namespace ph

// A window jammed shut: it opens only while the inventory holds the item DependencyObjectId.
class JamWindow : public Interactable {
    PH_COMPONENT(JamWindow, Interactable)
  public:
    int DependencyObjectId = -1;  // the item that frees the window (an ItemType value)
    ph::Ref<ph::AudioSource> openWindowSound;
    ph::Ref<ph::GameObject> doorleft;      // left pane, swings to roll -90
    ph::Ref<ph::GameObject> doorRigh;      // right pane, swings to roll 90
    ph::Ref<ph::GameObject> hiddenObject;  // shown once the window is open

    void onCollection() override;
    void openWindow();
};

// The door mat: tapped, it slides aside and shows the key beneath.
class KeyBeneathDoorMat : public Interactable {
    PH_COMPONENT(KeyBeneathDoorMat, Interactable)
  public:
    ph::Ref<ph::GameObject> key;

    void onCollection() override;
    void EnableKeyObject();
};

// A cupboard whose door swings open; the one marked targetChokey also shows the pictures inside.
class Chokey : public Interactable {
    PH_COMPONENT(Chokey, Interactable)
  public:
    bool targetChokey = false;
    ph::Ref<ph::GameObject> pics;  // shown by the target cupboard only
    ph::Ref<ph::GameObject> door;  // swings to yaw 90
    ph::Ref<ph::AudioSource> chokeySound;

    void onCollection() override;
    void showPics();
    // Wins the level; reached from scene wiring (an animation event, a button).
    void LevelComplete();

  private:
    void swingDoor();
};

// The side table's drawer door: the same as the cupboard.
class sideTable : public Chokey {
    PH_COMPONENT(sideTable, Chokey)
};

// A panel that rises out of the way and shows what it hid behind it.
class SecretObject : public Interactable {
    PH_COMPONENT(SecretObject, Interactable)
  public:
    static constexpr float kRaisedHeight = 4;  // m, mObject's local height once opened
    ph::Ref<ph::GameObject> HiddenObject;      // may be empty

    void onCollection() override;
    void enableSecretObject();
};

// The cat's cage: its door swings open on every tap (the creak plays the first time only) and
// the cat inside becomes reachable.
class OpenCage : public Interactable {
    PH_COMPONENT(OpenCage, Interactable)
  public:
    ph::Ref<ph::Collider> catCollider;  // off until the cage is open
    ph::Ref<ph::AudioSource> cageOpen;

    void Start() override;
    void onCollection() override;

  private:
    bool creaked_ = false;
};

// The freezer: its door tips open, the pictures slide up, and five seconds later the level is won.
class FreezerScript : public Interactable {
    PH_COMPONENT(FreezerScript, Interactable)
  public:
    static constexpr float kWinDelay = 5;  // s
    ph::Ref<ph::GameObject> door;          // tips to pitch -90
    ph::Ref<ph::GameObject> pics;          // slides to local (0, 1.6, 0)

    void onCollection() override;
    void showPics();
    void LevelComplete();
};
