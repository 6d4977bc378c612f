// The footprint trail that shows the player where to go: the switch from one set of prints to
// another, the lit print that runs along a trail, and the hand-over to the next trail.
#pragma once

#include <vector>

#include "engine/core/World.h"

// Swaps the prints when this object is switched on (OnActive true) or off (OnActive false).
class ChangeFootSteps : public ph::Behaviour {
    PH_COMPONENT(ChangeFootSteps, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> FootStep1;             // the prints hidden by the swap
    ph::Ref<ph::GameObject> FootStep2;             // the prints shown; may be empty
    ph::Ref<ph::GameObject> HighlightedFootSteps;  // the lit print, hidden; may be empty
    bool OnActive = false;                         // true: swap on enable; false: on disable

    void OnEnable() override;
    void OnDisable() override;

  private:
    void swapFootSteps();
};

// Moves the lit print along the trail, one print every 0.2 s, round and round.
class FootprintsBlinking : public ph::Behaviour {
    PH_COMPONENT(FootprintsBlinking, ph::Behaviour)
  public:
    static constexpr float kStepInterval = 0.2f;  // s between two prints

    std::vector<ph::Ref<ph::GameObject>> footprints;  // the prints of the trail in walking order
    ph::Ref<ph::GameObject> highlightedFootstep;      // the lit print that is moved

    void OnEnable() override;

  private:
    ph::Routine Blink();
};

// Once relatedObject is gone (inactive, or destroyed), the next trail takes over from this one.
class FootprintsDisable : public ph::Behaviour {
    PH_COMPONENT(FootprintsDisable, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> relatedObject;   // the object this trail leads to
    ph::Ref<ph::GameObject> nextFootprints;  // the trail switched on after it

    void Update() override;
};
