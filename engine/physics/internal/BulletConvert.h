// Engine-internal: conversions between our math types and Bullet's, and a collider's shape as
// a Bullet shape. Only the physics world's own sources include this.
#pragma once

#include <memory>

#include <btBulletCollisionCommon.h>

#include "engine/physics/ColliderGeometry.h"

namespace ph::physics_detail {

constexpr float kHullMargin = 0.01f;  // m, Bullet's rounding of convex-mesh hulls

inline btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion Bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 V(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat Q(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// The Bullet shape for a collider's world shape (convex meshes as hulls with kHullMargin).
std::unique_ptr<btConvexShape> MakeShape(const WorldShape& s);

}  // namespace ph::physics_detail
