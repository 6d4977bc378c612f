// The base of the prank spots where a held item sets a prank: the offer on the interaction
// button, the guided approach and the placement. ChairWithPin is also a spot of its own; its
// members (GuidedSpots.h, PlacementSpots.h) differ only in their traits and small overrides.
#pragma once

#include "engine/core/World.h"
#include "game/player/Interactable.h"

// A spot the player sets a prank at. While his camera is inside, the interaction button offers
// the spot (a guided spot first turns his camera toward it and holds him still); a tap with the
// needed item held shows the prank object, whose reaction sends the adult here. The item stays
// in the inventory. Members differ only in the traits and the small overrides below.
class ChairWithPin : public Interactable {
    PH_COMPONENT(ChairWithPin, Interactable)
  public:
    static constexpr float kTurnTime = 1.0f;     // s, the guided camera turn
    static constexpr float kOfferDelay = 0.5f;   // s, from the guided turn's start to the button
    static constexpr float kRotateDelay = 1.2f;  // s, placement to RotateObject

    int DependencyObjectId = -1;               // ItemType value of the item needed
    ph::Ref<ph::GameObject> pin;               // the prank object; carries the reaction
    bool pinPlaced = false;                    // placed once per level
    ph::Ref<ph::GameObject> camObj;            // the player camera that entered last
    ph::Ref<ph::GameObject> hideBackTutorial;  // level 1: "go back and hide"
    ph::Ref<ph::GameObject> backwardArrows;    // level 1: guide arrows pointing back
    ph::Ref<ph::GameObject> ForwardArrows;     // level 1: guide arrows pointing forward, hidden
    ph::Ref<ph::GameObject> blanketObject;     // level 3: shown after placement

    const char* interactionLabel() const override { return "Prank"; }
    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void onCollection() override;
    // Offers this spot on the interaction button.
    void OnRotateComplete();
    // After placement: the camera turns back toward the player; the level's guide extras.
    void RotateObject();

    // The player may place here now: the item is held (or none is needed) and not yet placed.
    bool canPlace() const;

  protected:
    enum class Turn { None, PlayerCam, Player };
    struct Traits {
        bool guided = true;                // camera turn and freeze while the key tutorial is unset
        bool logOffer = true;              // "Overided called" on each offer
        float rotateDelay = kRotateDelay;  // s, placement to RotateObject; < 0: none
        Turn turnBack = Turn::PlayerCam;   // what RotateObject turns
        bool levelExtras = true;           // level 1 arrows and tutorial, level 3 blanket
        bool setsSpeed = true;             // placement gives the mover its speed back
        bool repeatableWithoutItem = false;  // DependencyObjectId -1: no item, no placed flag
    };
    virtual Traits traits() const { return {}; }
    // The traits of a spot that places without a guided turn and has no level extras.
    static Traits unguided();
    virtual bool& placedFlag() { return pinPlaced; }
    bool placed() const { return const_cast<ChairWithPin*>(this)->placedFlag(); }
    // Shows the prank object (placement step 4).
    virtual void showPrank();
    // Where the guided turn looks.
    virtual ph::Vec3 guideTarget() const;
    // Runs first on every entry of the player camera.
    virtual void beforeApproach() {}
    // Runs with every offer of the button.
    virtual void onOffer() {}
    // Runs after the common placement steps.
    virtual void afterPlacement();
    // The level's guide extras after RotateObject's turn.
    virtual void guideExtras();
    // Level 1's guide back: the arrows turn around and the "go back and hide" tutorial shows.
    void guideBack();
    void tracePlacement();

  private:
    // Needs no item and places on every tap (no placed flag).
    bool repeatable() const;

    bool froze_ = false;  // this spot froze the player and has not given his speed back
};
