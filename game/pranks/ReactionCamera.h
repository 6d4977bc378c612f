// Frames an adult's reaction to a prank with nothing solid between. When switched on it takes the
// first of its spots from which the adult's upper body is in clear view: where it was placed, the
// spots it is given, then its placed spot turned about the adult by 45 and 90 degrees either way.
// When every spot is blocked it takes the one that sees farthest and comes in along that line in
// front of what blocks it. It keeps looking at the adult, and looks for a spot again when
// something comes between them.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "game/player/CameraClearance.h"

class ReactionCamera : public ph::Behaviour {
    PH_COMPONENT(ReactionCamera, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> target;  // what it frames; the nearest adult (tag "Enemy") when unset
    float targetHeight = 1.5f;       // m above the target's origin: between chest and face
    std::vector<ph::Ref<ph::GameObject>> spots;  // further places it may use
    float radius = 0.15f;                        // m, kept free of solids around the camera
    int layerMask = static_cast<int>(camera_clearance::ViewBlockers().value);  // what blocks

    int spotIndex = -1;     // the spot in use: 0 where placed, then `spots`, then the turned ones
    bool pulledIn = false;  // no spot was clear: it came in along the farthest-seeing line

    void OnEnable() override;
    void LateUpdate() override;

  private:
    ph::Vec3 aim() const;
    void pickSpot();
    bool lineClear(ph::Vec3 at) const;

    bool placed_ = false;
    ph::Vec3 home_;  // m, where the level placed it
    ph::Ref<ph::GameObject> framed_;
};
