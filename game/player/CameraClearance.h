// Line-of-sight helpers the cameras share: how far a camera can go along a line before something
// solid is in the way, and whether a spot is free of solids, skipping the bodies that are part of
// the shot (the child the view follows, the adult it frames).
#pragma once

#include <initializer_list>

#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"

namespace camera_clearance {

// Layers that block a camera: everything but "Ignore Raycast" (2), the adults' sight volumes and
// the player's body.
ph::LayerMask ViewBlockers();

// How far (m) a sphere of `radius` (0: a ray) gets from `from` along `direction`, at most
// `length`, before it meets a solid collider on `mask` that belongs to none of the `skip`
// objects (nor their children). Colliders the sphere starts in do not count.
float ClearDistance(ph::Vec3 from, ph::Vec3 direction, float length, float radius,
                    ph::LayerMask mask, std::initializer_list<const ph::GameObject*> skip = {},
                    ph::GameObject** blocker = nullptr);

// Whether a sphere of `radius` at `at` touches no solid collider on `mask` outside `skip`.
bool FreeSpot(ph::Vec3 at, float radius, ph::LayerMask mask,
              std::initializer_list<const ph::GameObject*> skip = {});

// Metres rounded to the centimetre, as the cameras' trace lines give distances.
float Cm(float metres);

// The trace line of a camera that frames `target`: the spot it chose, its distance from what it
// looks at and whether something solid pulled it in.
void TraceFrame(const ph::GameObject& camera, const ph::GameObject& target, int spot,
                float distance, bool pulled);

}  // namespace camera_clearance
