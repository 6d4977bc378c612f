// The marks on the ground where a prank can be set.
#pragma once

#include "engine/core/Component.h"

namespace ph {
class BoxCollider;
}

// A mark on the ground under a prank spot, the size of the spot's trigger volume's footprint,
// shown while the spot can still be used and gone for good once it has been. Sits on a child of
// the spot carrying a Plane renderer; the spot is its parent.
class SpotMark : public ph::Behaviour {
    PH_COMPONENT(SpotMark, ph::Behaviour)
  public:
    static constexpr float kLift = 0.02f;  // m above the footprint's floor

    bool used = false;  // the spot has been used: the mark stays hidden

    void Start() override;
    void Update() override;

    // Whether the spot on `spot` has been used (its trigger volume switched off, its prank set).
    static bool SpotUsed(const ph::GameObject& spot);
    // The trigger volume a spot is entered through, or none.
    static const ph::BoxCollider* SpotVolume(const ph::GameObject& spot);
};
