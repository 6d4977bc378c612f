// Engine-internal: exact shape tests for the physics world's queries and trigger pairs (rays
// against spheres, boxes, capsules and hulls; overlaps between bodies), with Bullet's GJK for
// the cases they do not cover.
#pragma once

#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/ColliderGeometry.h"

namespace ph {
struct PhysicsBody;
}

namespace ph::physics_detail {

struct Plane {
    Vec3 n;   // unit, outward, shape frame
    float d;  // dot(n, x) <= d inside
};

bool Finite(Vec3 v);
bool Finite(const WorldShape& s);

// Outward face planes of a hull; fewer than 4 when the points are flat or too few.
std::vector<Plane> HullPlanes(const std::vector<Vec3>& pts);

// Whether two convex Bullet shapes touch, margins included.
bool ConvexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb);

// Whether two bodies' shapes touch: exact tests for spheres and capsules against each other and
// against boxes, Bullet's GJK for the rest.
bool BodiesOverlap(const PhysicsBody& a, const PhysicsBody& b);

// The exact ray test against one body's shape (ray o + d t, d unit, t up to `best`).
bool RayBody(const PhysicsBody& b, Vec3 o, Vec3 d, float best, float& t, Vec3& normal);

// Entry distance of the ray into a box, if it enters within maxT.
bool RayAabb(Vec3 o, Vec3 inv, Vec3 mn, Vec3 mx, float maxT, float& tEnter);

}  // namespace ph::physics_detail
