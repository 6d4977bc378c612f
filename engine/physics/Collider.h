// Collider components (box, sphere, capsule, convex mesh), the ray-cast hit and the collision
// record handed to OnCollisionEnter.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ph {

class PhysicsWorld;
struct PhysicsBody;

enum class ColliderShape { Box, Sphere, Capsule, ConvexMesh };

// A collision volume on its object. The Behaviour enabled flag switches it on and off; so does
// the object's active state. Sizes are local and scaled by the transform's scale; changes to any
// field or to the transform reach the collision world at the next physics step.
class Collider : public Behaviour {
    PH_COMPONENT(Collider, Behaviour)
  public:
    bool isTrigger = false;  // a volume that reports overlaps and blocks nothing
    Vec3 center;             // m, local offset of the shape from the object's origin
    bool movable = false;    // moved at run time (doors): never part of the navigation mesh

    virtual ColliderShape shape() const = 0;

    struct Bounds {
        Vec3 min, max;  // m, world space
    };
    // World-space axis-aligned bounds of the shape as the transform and fields are now.
    Bounds bounds() const;
    // Solid (not a trigger), not movable, and no Rigidbody or CharacterController on its object
    // or a parent: part of the scene's fixed geometry.
    bool isStaticSolid() const;
    // Appends the shape's world-space triangles (counter-clockwise seen from outside); indices
    // refer to `vertices` and are offset past what it already holds.
    void appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Collider() override;

  protected:
    Collider() = default;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;  // set while registered
    PhysicsBody* body_ = nullptr;      // the collision world's record of this collider
};

class BoxCollider : public Collider {
    PH_COMPONENT(BoxCollider, Collider)
  public:
    Vec3 size{1, 1, 1};  // m, local, full edge lengths
    ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
    PH_COMPONENT(SphereCollider, Collider)
  public:
    float radius = 0.5f;  // m, scaled by the largest axis of the transform's scale
    ColliderShape shape() const override { return ColliderShape::Sphere; }
};

class CapsuleCollider : public Collider {
    PH_COMPONENT(CapsuleCollider, Collider)
  public:
    float radius = 0.5f;  // m
    float height = 2;     // m, end to end including both caps (at least 2 x radius)
    int direction = 1;    // the local axis the capsule lies along: 0 = x, 1 = y, 2 = z
    ColliderShape shape() const override { return ColliderShape::Capsule; }
};

// A convex hull of local points (sight cones and other volumes). The points may come from data
// directly ("points") or from a builder named in data ("cone", "frustum"); a builder wins.
class MeshCollider : public Collider {
    PH_COMPONENT(MeshCollider, Collider)
  public:
    std::vector<Vec3> points;    // m, local (relative to `center`), hull of at least 4 points
    std::vector<float> cone;     // [range m, angle degrees] or [range, angle, segments]: Cone()
    std::vector<float> frustum;  // [near m, far m, vertical fov degrees, aspect]: Frustum()

    ColliderShape shape() const override { return ColliderShape::ConvexMesh; }

    // A cone with its apex at the origin opening along +z: a flat base of `segments` points at
    // z = range whose radius makes the full apex angle `angleDegrees` (clamped to 1..170).
    static std::vector<Vec3> Cone(float range, float angleDegrees, int segments = 12);
    // A view frustum along +z: vertical field of view `fovDegrees`, width = aspect x height.
    static std::vector<Vec3> Frustum(float nearDist, float farDist, float fovDegrees, float aspect);

    // The hull points in use: the builder's when one is named, else `points`. An ill-formed
    // builder is logged (object path and field) and falls back to `points`.
    const std::vector<Vec3>& hullPoints() const;

  private:
    mutable std::vector<float> builtFrom_;  // builder values the cache was made from
    mutable std::vector<Vec3> built_;
    mutable bool builtIsCone_ = false;
};

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;
    Vec3 point;          // m, world space
    Vec3 normal;         // unit, world space, pointing out of the hit surface
    float distance = 0;  // m from the ray's origin
};

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<GameObject> gameObject;  // its object
    Vec3 point;                  // m, world space, one contact point
    Vec3 normal;                 // unit, world space, pointing from the other collider to this one
    float relativeSpeed = 0;     // m/s, closing speed of the two bodies as they met
};

}  // namespace ph
