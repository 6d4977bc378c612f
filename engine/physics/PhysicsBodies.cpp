// Bodies in and out of the collision world: built from their colliders, moved to a dynamics
// world once a Rigidbody exists, and kept in line with their colliders' fields and poses.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace ph {

namespace physics_detail {

// Keeps each body's Bullet object in line with its collider by comparing saved snapshots and
// redoing only the work a difference calls for. sync is the centre: it settles which Rigidbody
// drives the body, compares fields and a stamp of the transform chain, then returns early, moves
// the object, or detaches and builds it anew. The first body driven by a Rigidbody makes
// ensureDynamics replace the plain collision world. Bodies marked through queue are handled by
// flushPending, while syncAll visits them all. detach leaves trigger and contact pairs standing
// and takeOut drops them, so choosing between the two decides which hooks follow.
PoseStamp StampOf(const Transform& t) {
    PoseStamp s{0, t.parent(), 0};
    for (const Transform* p = &t; p; p = p->parent()) {
        // Summing versions up the chain lets a change in an ancestor show in the child's stamp;
        // parent and depth help to tell a reparented object apart when the sums happen to match.
        s.versions += p->version();
        ++s.depth;
    }
    return s;
}

// Reads the slots exactly as TakeFields fills them: f[0..2] the centre, f[3..5] the dimensions, so
// a new collider field has to be added to both. A NaN field never equals itself and therefore
// counts as changed on each call.
bool SameFields(const FieldSnapshot& s, const Collider& c, bool character) {
    if (s.trigger != c.isTrigger || s.f[0] != c.center.x || s.f[1] != c.center.y ||
        s.f[2] != c.center.z)
        return false;
    if (character) {
        auto& cc = static_cast<const CharacterController&>(c);
        return s.f[3] == cc.radius && s.f[4] == cc.height;
    }
    switch (c.shape()) {
        case ColliderShape::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            return s.f[3] == b.size.x && s.f[4] == b.size.y && s.f[5] == b.size.z;
        }
        case ColliderShape::Sphere:
            return s.f[3] == static_cast<const SphereCollider&>(c).radius;
        case ColliderShape::Capsule: {
            auto& cp = static_cast<const CapsuleCollider&>(c);
            return s.f[3] == cp.radius && s.f[4] == cp.height &&
                   s.f[5] == static_cast<float>(cp.direction);
        }
        case ColliderShape::ConvexMesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            return s.points == m.points && s.cone == m.cone && s.frustum == m.frustum;
        }
    }
    return false;
}

FieldSnapshot TakeFields(const Collider& c) {
    FieldSnapshot s;
    s.trigger = c.isTrigger;
    s.f[0] = c.center.x;
    s.f[1] = c.center.y;
    s.f[2] = c.center.z;
    if (auto* cc = dynamic_cast<const CharacterController*>(&c)) {
        s.f[3] = cc->radius;
        s.f[4] = cc->height;
        return s;
    }
    switch (c.shape()) {
        case ColliderShape::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            s.f[3] = b.size.x;
            s.f[4] = b.size.y;
            s.f[5] = b.size.z;
            break;
        }
        case ColliderShape::Sphere:
            s.f[3] = static_cast<const SphereCollider&>(c).radius;
            break;
        case ColliderShape::Capsule: {
            auto& cp = static_cast<const CapsuleCollider&>(c);
            s.f[3] = cp.radius;
            s.f[4] = cp.height;
            s.f[5] = static_cast<float>(cp.direction);
            break;
        }
        case ColliderShape::ConvexMesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            s.points = m.points;
            s.cone = m.cone;
            s.frustum = m.frustum;
            break;
        }
    }
    return s;
}

// Looks at size and form but not at position or rotation, so that a collider that merely moved
// keeps its Bullet shape and takes the short path at the end of sync.
bool SameDimensions(const WorldShape& a, const WorldShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis && a.hull == b.hull &&
           a.valid == b.valid;
}

}  // namespace physics_detail

// The live flags stay set while the worlds are swapped, so the second loop puts back exactly the
// bodies the first took out. cworld owns the new world and dynamics is a plain pointer to the same
// object. A body being built is not live yet and is inserted by build itself.
void PhysicsWorld::Impl::ensureDynamics() {
    if (dynamics) return;
    // Move every object over to a dynamics world sharing the broadphase and dispatcher.
    for (auto& b : bodies)
        if (b->live) cworld->removeCollisionObject(b->btObject.get());
    cworld.reset();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto dyn =
        std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
    dyn->setGravity(Bt(gravity));
    // Bullet then refreshes bounds only for active objects. Static bodies are marked as sleeping,
    // which is why sync must call updateSingleAabb when one moves.
    dyn->setForceUpdateAllAabbs(false);
    dynamics = dyn.get();
    cworld = std::move(dyn);
    for (auto& b : bodies)
        if (b->live) insert(*b);
}

void PhysicsWorld::Impl::insert(PhysicsBody& b) {
    if (auto* rigid = btRigidBody::upcast(b.btObject.get()); rigid && dynamics) {
        dynamics->addRigidBody(rigid);
    } else {
        cworld->addCollisionObject(b.btObject.get());
    }
}

// Out of Bullet; the step's pair bookkeeping is left alone (rebuilds keep their pairs).
void PhysicsWorld::Impl::detach(PhysicsBody& b) {
    if (!b.live) return;
    // Bullet holds plain pointers, so the object leaves the world before it is freed, and the
    // shape it points to is freed after it.
    cworld->removeCollisionObject(b.btObject.get());
    b.btObject.reset();
    b.btShape.reset();
    b.live = false;
    --liveCount;
    rayTree.structureDirty = true;
}

// Switched off, deactivated or gone: its pairs end without an exit.
void PhysicsWorld::Impl::takeOut(PhysicsBody& b) {
    detach(b);
    // A pair key holds one serial in each half, and the body may be in either. Erasing keeps the
    // rest sorted, as the merge in collectTriggers and the binary search in collectContacts
    // require.
    auto involves = [&](uint64_t k) { return KeyLow(k) == b.serial || KeyHigh(k) == b.serial; };
    std::erase_if(triggerPairs, involves);
    std::erase_if(contactPairs, involves);
}

// Expects a detached body whose shape, motion and rb are up to date. On failure the body stays out
// of the world with broken set, which also keeps the same error from being logged on each attempt.
bool PhysicsWorld::Impl::build(PhysicsBody& b) {
    Collider& c = *b.collider;
    if (!b.shape.valid) {
        if (!b.broken)
            Log::Error("'" + c.gameObject().path() +
                       "': MeshCollider.points: a convex mesh needs at least 4 points");
        b.broken = true;
        return false;
    }
    b.planes.clear();
    if (b.shape.kind == ColliderShape::ConvexMesh) {
        b.planes = HullPlanes(b.shape.hull);
        if (b.planes.size() < 4) {
            if (!b.broken)
                Log::Error("'" + c.gameObject().path() +
                           "': MeshCollider.points: the points lie in one plane");
            b.broken = true;
            return false;
        }
    }
    b.broken = false;
    b.isTrigger = c.isTrigger && !b.character;
    b.btShape = MakeShape(b.shape);
    if (b.motion == Motion::Static) {
        b.btObject = std::make_unique<btCollisionObject>();
        b.btObject->setCollisionShape(b.btShape.get());
        b.btObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Not stepped by Bullet: we update its bounds ourselves when it moves.
        b.btObject->setActivationState(ISLAND_SLEEPING);
    } else {
        ensureDynamics();
        Rigidbody* rb = b.rb.get();
        // Bullet treats zero mass as immovable, so a dynamic body gets at least 1e-4 even if its
        // mass field is 0 or negative, while a kinematic one is given 0 on purpose.
        float mass = b.motion == Motion::Dynamic ? std::max(rb->mass, 1e-4f) : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) b.btShape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.btShape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        if (b.motion == Motion::Kinematic)
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setLinearVelocity(Bt(rb->velocity_));
        body->setAngularVelocity(Bt(rb->angularVelocity_));
        b.btObject = std::move(body);
        // Runs once btObject is set, because it works on that object, and before insert, because
        // addRigidBody gives world gravity to a dynamic body unless the disabling flag is already
        // there.
        applyRigidbodySettings(b);
    }
    if (b.isTrigger)
        b.btObject->setCollisionFlags(b.btObject->getCollisionFlags() |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet keeps this address, so the PhysicsBody must not move in memory while its object is in
    // the world.
    b.btObject->setUserPointer(&b);
    b.btObject->setWorldTransform(b.pose());
    b.btObject->setInterpolationWorldTransform(b.pose());
    b.updateBounds();
    insert(b);
    b.live = true;
    ++liveCount;
    rayTree.structureDirty = true;
    return true;
}

void PhysicsWorld::Impl::applyRigidbodySettings(PhysicsBody& b) {
    Rigidbody* rb = b.rb.get();
    auto* body = b.btObject ? btRigidBody::upcast(b.btObject.get()) : nullptr;
    if (!rb || !body) return;
    b.rbSnapshot = {rb->mass, rb->drag, rb->angularDrag, rb->useGravity ? 1.0f : 0.0f,
                    rb->isKinematic ? 1.0f : 0.0f};
    if (b.motion != Motion::Dynamic) return;
    float mass = std::max(rb->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    b.btShape->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    // Per-step damping that matches drag as v' = v / (1 + drag dt).
    float dt = static_cast<float>(world.fixedDeltaTime());
    // Bullet scales velocity by (1 - damping)^dt. With drag 1 and dt 0.02 the wanted factor is 1 /
    // 1.02 = 0.980, so damping is 1 - 1.02^-50, about 0.628, and 0.372^0.02 gives 0.980 back.
    auto damping = [dt](float drag) {
        if (drag <= 0 || dt <= 0) return 0.0f;
        return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    body->setDamping(damping(rb->drag), damping(rb->angularDrag));
    if (rb->useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet turns this acceleration into a force using the body's mass, so it follows
        // setMassProps.
        body->setGravity(Bt(gravity));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
}

// Picks one collider per object to carry the Rigidbody: with a trigger, a box and a sphere in that
// order, the box gets it and the sphere stays static. When the outcome differs, the body is only
// detached, and sync then builds it again because it is no longer live.
void PhysicsWorld::Impl::resolveRigidbody(PhysicsBody& b) {
    b.rbDirty = false;
    Rigidbody* rb = nullptr;
    if (!b.character && !b.collider->isTrigger) {
        rb = b.object->GetComponent<Rigidbody>();
        if (rb) {
            // The body belongs to the object's first solid collider that is switched on.
            for (Collider* other : b.object->GetComponents<Collider>()) {
                if (other->isTrigger || !other->isActiveAndEnabled() ||
                    other->classInfo().isA(CharacterController::StaticClass()))
                    continue;
                if (other != b.collider) rb = nullptr;
                break;
            }
        }
    }
    Motion m = !rb ? Motion::Static : (rb->isKinematic ? Motion::Kinematic : Motion::Dynamic);
    if (m != b.motion || !(b.rb == rb)) {
        detach(b);
        b.motion = m;
        b.rb = rb;
    }
}

// Brings one body in line with its collider: switch, rigidbody, fields, pose.
void PhysicsWorld::Impl::sync(PhysicsBody& b) {
    b.queued = false;
    Collider& c = *b.collider;
    // Handled before the activity check, so a collider switched off and on again between syncs
    // still loses its old pairs and can enter afresh.
    if (b.switched) {
        b.switched = false;
        takeOut(b);
    }
    if (!c.isActiveAndEnabled() || c.isDestroyPending()) {
        if (b.live) takeOut(b);
        return;
    }
    if (b.rbDirty) resolveRigidbody(b);
    if (Rigidbody* rb = b.rb.get(); rb && b.live) {
        std::array<float, 5> now{rb->mass, rb->drag, rb->angularDrag, rb->useGravity ? 1.0f : 0.0f,
                                 rb->isKinematic ? 1.0f : 0.0f};
        // A kinematic flip changes the kind of motion and needs a new Bullet body; the other
        // settings can be applied to the existing one.
        if (now[4] != b.rbSnapshot[4] && b.live) {
            b.rbDirty = true;
            resolveRigidbody(b);
        } else if (now != b.rbSnapshot) {
            applyRigidbodySettings(b);
        }
    } else if (!rb && b.motion != Motion::Static) {
        resolveRigidbody(b);  // its Rigidbody is gone
    }
    const bool sameFields = SameFields(b.fields, c, b.character);
    PoseStamp stamp = StampOf(c.transform());
    if (b.live && sameFields && stamp == b.stamp) return;
    // A broken body is not live, so without this test it would be recomputed on each sync; it is
    // tried again only once its fields or pose change.
    if (b.broken && sameFields && stamp == b.stamp) return;
    WorldShape shape = ComputeWorldShape(c);
    const bool finite = Finite(shape);
    const bool rebuild = !b.live || !sameFields || !SameDimensions(shape, b.shape);
    b.shape = std::move(shape);
    b.stamp = stamp;
    if (!sameFields) b.fields = TakeFields(c);
    markChanged(b);
    if (!finite) {
        // A size or pose that is not a number would poison the broadphase: keep it out.
        if (!b.broken)
            Log::Error("'" + c.gameObject().path() + "': " + c.classInfo().name() +
                       ": its size or pose is not a finite number");
        b.broken = true;
        takeOut(b);
        return;
    }
    if (rebuild) {
        // detach rather than takeOut: a trigger resized while something is inside goes on with
        // stay instead of a second enter.
        detach(b);
        build(b);
        return;
    }
    b.btObject->setWorldTransform(b.pose());
    // For a kinematic body the interpolation transform is left at the old pose, since Bullet
    // derives its velocity from the difference between the two. A dynamic body has both set, so
    // the jump is not blended.
    if (b.motion == Motion::Dynamic) b.btObject->setInterpolationWorldTransform(b.pose());
    b.updateBounds();
    rayTree.boundsDirty = true;
    cworld->updateSingleAabb(b.btObject.get());
}

void PhysicsWorld::Impl::flushPending() {
    if (pending.empty()) return;
    // The list is swapped out first, so a body queued during a sync lands in the fresh pending
    // list and does not disturb this loop. A cleared queued flag means the body was already
    // synced.
    std::vector<PhysicsBody*> list;
    list.swap(pending);
    for (PhysicsBody* b : list)
        if (b->queued) sync(*b);
}

void PhysicsWorld::Impl::queue(PhysicsBody& b) {
    if (b.queued) return;
    b.queued = true;
    pending.push_back(&b);
}

void PhysicsWorld::Impl::syncAll() {
    pending.clear();
    for (auto& b : bodies) sync(*b);
}

}  // namespace ph
