// Engine-internal: a collider's shape resolved into world space (scale applied), shared by the
// collider's own geometry helpers and the physics world.
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace ph::physics_detail {

struct WorldShape {
    ColliderShape kind = ColliderShape::Box;
    Vec3 center;             // m, world position of the shape's origin
    Quat rotation;           // world orientation of the shape
    Vec3 halfExtents;        // m, box
    float radius = 0;        // m, sphere and capsule
    float halfSegment = 0;   // m, capsule: half the distance between the two cap centres
    int axis = 1;            // capsule: the shape-local axis it lies along
    std::vector<Vec3> hull;  // m, convex mesh: points in the shape's frame, scaled
    bool valid = true;       // false for a mesh without a usable hull

    Vec3 capsuleAxis() const;  // world unit axis of a capsule
};

WorldShape ComputeWorldShape(const Collider& c);
Collider::Bounds ShapeBounds(const WorldShape& s);
// Points on the shape's surface, world space, whose hull is the shape (tessellated curves).
std::vector<Vec3> SurfacePoints(const WorldShape& s);

}  // namespace ph::physics_detail
