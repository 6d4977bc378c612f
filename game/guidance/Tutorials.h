// The tutorial pieces a level places: the collectable that turns the camera toward itself
// before it can be picked, the zone that holds the player while an adult walks on, the zone that
// opens the radar card, and the card component that hides the camera pad while it is up.
#pragma once

#include "engine/core/World.h"
#include "game/player/Interactable.h"

// A collectable that first turns the player's camera to face it (the player stopped for the
// turn), then offers the interaction button. Its pick-up shows the camera-turning card.
class TutorialCollect : public Interactable {
    PH_COMPONENT(TutorialCollect, Interactable)
  public:
    static constexpr float kTurnTime = 1.0f;    // s, the camera turns toward the object
    static constexpr float kOfferDelay = 1.0f;  // s, from the entry to the button
    static constexpr float kResetDelay = 1.0f;  // s, to ValueResetter after a pick-up
    static constexpr const char* kDesignEvent = "Tutorial:Step3";

    bool isTriggered = false;  // the camera has entered once: it is turned only that time
    ph::Vec3 currentRotation;  // the camera's angles at that entry
    ph::Ref<ph::GameObject> camObj;
    ph::Ref<ph::GameObject> rotateJoystickTutorial;  // shown after the pick-up
    ph::Ref<ph::GameObject> particles;               // optional highlight

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void onCollection() override;
    void ValueResetter();

  private:
    ph::Routine OfferAfterTurn();
};

// Holds the player still for a while and sends the adult on to her next waypoint, so the player
// watches her walk her route. Fires once.
class ShowNeighbourTutorial : public ph::Behaviour {
    PH_COMPONENT(ShowNeighbourTutorial, ph::Behaviour)
  public:
    static constexpr float kHoldTime = 10.0f;  // s

    void OnTriggerEnter(ph::Collider& other) override;
    void Finish();

  private:
    void updateHint();
};

// Opens the HUD's radar card (which pauses the game) the first time the player walks in.
class RadarTutorial : public ph::Behaviour {
    PH_COMPONENT(RadarTutorial, ph::Behaviour)
  public:
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
};

// On a tutorial card: the camera-turning pad is put away while the card is up.
class TutorialPanel : public ph::Behaviour {
    PH_COMPONENT(TutorialPanel, ph::Behaviour)
  public:
    void OnEnable() override;
    void OnDisable() override;
};

// Marks the camera-turning card; the turn itself is checked by the player's controller.
class RotateTutorialScript : public ph::Behaviour {
    PH_COMPONENT(RotateTutorialScript, ph::Behaviour)
};
