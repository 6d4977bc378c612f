// Keeps the third-person camera out of walls. After each frame a sphere swept from the pivot (the
// rig the view turns about) toward the camera's resting place pulls the camera in, at once, in
// front of the first solid thing in the way; once the way is clear it springs back smoothly. A
// catch can also hold it in to a place with a clear line to the adult's face.
#pragma once

#include <limits>

#include "engine/core/World.h"
#include "game/player/CameraClearance.h"

class CameraCollision : public ph::Behaviour {
    PH_COMPONENT(CameraCollision, ph::Behaviour)
  public:
    static constexpr int kFrameSteps = 8;  // places tried along the boom when framing a target

    ph::Ref<ph::GameObject> pivot;  // what the view turns about; the camera's parent when unset
    float radius = 0.2f;            // m, the swept sphere: wider than the near plane's corners
    float springTime = 0.25f;       // s, roughly how long the way back out takes
    int layerMask = static_cast<int>(camera_clearance::ViewBlockers().value);  // what blocks

    ph::Vec3 restOffset;        // m, the camera's resting place in its parent's space (on Start)
    float currentDistance = 0;  // m, from the pivot to the camera
    bool blocked = false;       // something solid lies between the pivot and the resting place

    // Brings the camera in along its boom, at once, to the farthest place from which nothing
    // solid lies between it and `target` (skipping `subject`, the body being framed, and the
    // child's own), and keeps it no farther out from then on. The pivot when no place is clear.
    void FrameTarget(const ph::GameObject& target, const ph::GameObject* subject);

    void Start() override;
    void LateUpdate() override;

  private:
    struct Boom {
        ph::Vec3 origin, direction;  // m, the pivot; unit, toward the resting place
        float length = 0;            // m, pivot to resting place
    };
    bool boom(Boom& out) const;
    void place(const Boom& b);

    bool started_ = false;
    float springSpeed_ = 0;                                        // m/s, outward
    float holdDistance_ = std::numeric_limits<float>::infinity();  // m, set by FrameTarget
    ph::Ref<ph::GameObject> body_;  // the child's body the camera follows: never in its way
};
