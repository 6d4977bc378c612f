// A collider's world shape as a Bullet shape.
#include "engine/physics/internal/BulletConvert.h"

namespace ph::physics_detail {

// Builds the Bullet convex shape for a collider's world shape and hands ownership to the caller; a
// kind outside the switch yields null.
std::unique_ptr<btConvexShape> MakeShape(const WorldShape& s) {
    switch (s.kind) {
        case ColliderShape::Box:
            return std::make_unique<btBoxShape>(Bt(s.halfExtents));
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Capsule:
            // Bullet takes the distance between the cap centres, not the full height: halfSegment
            // 0.5 with radius 0.5 passes 1 and stands 2 tall.
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
            return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
        case ColliderShape::ConvexMesh: {
            auto hull = std::make_unique<btConvexHullShape>();
            // False puts off the bounds update, which then runs once after the last point.
            for (Vec3 p : s.hull) hull->addPoint(Bt(p), false);
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            return hull;
        }
    }
    return nullptr;
}

}  // namespace ph::physics_detail
