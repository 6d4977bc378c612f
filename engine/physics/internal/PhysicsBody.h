// Engine-internal: the collision world's record of one collider (its Bullet object and shape,
// the fields and pose it was built from), pair keys, and the broadphase filters that decide
// which pairs of bodies are kept and which get contact manifolds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/ShapeTests.h"

namespace ph::physics_detail {

// A pair of bodies by their serials, the lower first.
inline uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
inline uint32_t KeyLow(uint64_t k) {
    return static_cast<uint32_t>(k >> 32);
}
inline uint32_t KeyHigh(uint64_t k) {
    return static_cast<uint32_t>(k & 0xffffffffu);
}

// Identifies a transform's pose: the versions along its parent chain and the chain itself.
struct PoseStamp {
    uint64_t versions = ~0ull;
    const Transform* parent = nullptr;
    int depth = -1;
    bool operator==(const PoseStamp&) const = default;
};
PoseStamp StampOf(const Transform& t);

// The data fields a collider's shape is made from, to notice changes between steps.
struct FieldSnapshot {
    std::array<float, 8> f{};
    bool trigger = false;
    std::vector<Vec3> points;
    std::vector<float> cone, frustum;
    bool operator==(const FieldSnapshot&) const = default;
};
bool SameFields(const FieldSnapshot& s, const Collider& c, bool character);
FieldSnapshot TakeFields(const Collider& c);
bool SameDimensions(const WorldShape& a, const WorldShape& b);

enum class Motion { Static, Kinematic, Dynamic };

}  // namespace ph::physics_detail

namespace ph {

using namespace physics_detail;

// The collision world's record of one collider.
struct PhysicsBody {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    uint32_t serial = 0;     // registration order: sorts pairs and query results
    bool character = false;  // a CharacterController's capsule
    bool live = false;       // in the Bullet world
    bool switched = false;   // switched off or on since the last sync: pairs start over
    bool queued = false;     // in the pending list
    bool rbDirty = true;     // which Rigidbody drives it must be looked up again
    bool broken = false;     // its shape cannot be built (logged once)
    bool isTrigger = false;
    Motion motion = Motion::Static;
    Ref<Rigidbody> rb;
    std::array<float, 5> rbSnapshot{};  // mass, drag, angularDrag, useGravity, isKinematic
    uint64_t changed = 0;               // the step whose trigger tests first see its last change
    PoseStamp stamp;
    FieldSnapshot fields;
    WorldShape shape;
    std::vector<Plane> planes;  // convex mesh, shape frame
    Vec3 aabbMin, aabbMax;      // m, tight world bounds of the Bullet shape
    Vec3 preStepVelocity;       // m/s, dynamic and kinematic bodies
    std::unique_ptr<btConvexShape> btShape;
    std::unique_ptr<btCollisionObject> btObject;

    btTransform pose() const { return btTransform(Bt(shape.rotation), Bt(shape.center)); }
    void updateBounds() {
        btVector3 mn, mx;
        btShape->getAabb(btObject->getWorldTransform(), mn, mx);
        aabbMin = V(mn);
        aabbMax = V(mx);
    }
    bool round() const {
        return shape.kind == ColliderShape::Sphere || shape.kind == ColliderShape::Capsule;
    }
    // Sphere and capsule: the core segment (a sphere's is a point).
    void segment(Vec3& p, Vec3& q) const {
        Vec3 d =
            shape.kind == ColliderShape::Capsule ? shape.capsuleAxis() * shape.halfSegment : Vec3{};
        p = shape.center - d;
        q = shape.center + d;
    }
};

}  // namespace ph

namespace ph::physics_detail {

inline PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}
inline PhysicsBody* BodyOf(const btBroadphaseProxy* p) {
    return p ? BodyOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

// Broadphase pairs worth keeping: anything with a trigger (trigger hooks) or a dynamic body
// (contacts); never two colliders of one object, nor two layers that ignore each other.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        PhysicsBody* a = BodyOf(p0);
        PhysicsBody* b = BodyOf(p1);
        if (!a || !b || a->object == b->object) return false;
        if (Layers::GetIgnoreLayerCollision(a->object->layer(), b->object->layer())) return false;
        return a->isTrigger || b->isTrigger || a->motion == Motion::Dynamic ||
               b->motion == Motion::Dynamic;
    }
};

// Contact manifolds only for solid pairs with a dynamic body; trigger pairs are tested by us.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
        PhysicsBody* a = BodyOf(o0);
        PhysicsBody* b = BodyOf(o1);
        if (!a || !b || a->isTrigger || b->isTrigger) return false;
        return a->motion == Motion::Dynamic || b->motion == Motion::Dynamic;
    }
};

}  // namespace ph::physics_detail
