// Engine-internal: the physics world's state over Bullet, shared by its sources: bodies in and
// out of the collision world (PhysicsBodies.cpp), dynamics and the step (PhysicsWorld.cpp),
// trigger and collision tracking (PhysicsTriggers.cpp), queries (PhysicsQueries.cpp) and the
// character mover (CharacterMover.cpp).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Physics.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/CharacterMover.h"
#include "engine/physics/internal/PhysicsBody.h"
#include "engine/physics/internal/RayTree.h"
#include "engine/physics/internal/ShapeTests.h"
#include "engine/physics/internal/Triggers.h"

namespace ph {

using namespace physics_detail;

struct PhysicsWorld::Impl {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    PairFilter filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btCollisionWorld> cworld;  // a btDiscreteDynamicsWorld once bodies exist
    btDiscreteDynamicsWorld* dynamics = nullptr;
    Vec3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // registration order
    std::vector<PhysicsBody*> pending;                 // woken or switched since the last sync
    std::unordered_map<uint32_t, PhysicsBody*> bySerial;
    uint32_t nextSerial = 1;
    bool inStep = false;
    uint64_t stepIndex = 0;
    size_t liveCount = 0;

    std::vector<uint64_t> triggerPairs;  // overlapping after the last step, sorted
    std::vector<uint64_t> contactPairs;  // touching after the last step, sorted
    std::vector<TriggerEvent> events;
    RayTree rayTree;

    MoverSettings mover;

    // ---- bodies in and out of Bullet ----
    void ensureDynamics();
    void insert(PhysicsBody& b);
    void detach(PhysicsBody& b);
    void takeOut(PhysicsBody& b);
    bool build(PhysicsBody& b);
    void applyRigidbodySettings(PhysicsBody& b);
    void resolveRigidbody(PhysicsBody& b);
    // Changes made during a step's sync are seen by that step's tests; changes between steps
    // (character moves, queries that bring in new colliders) by the next one.
    void markChanged(PhysicsBody& b) { b.changed = inStep ? stepIndex : stepIndex + 1; }
    void sync(PhysicsBody& b);
    void flushPending();
    void queue(PhysicsBody& b);
    void syncAll();

    // ---- dynamics ----
    void stepDynamics(float dt);

    // ---- triggers and contacts ----
    void collectContacts();
    void collectTriggers();
    static void call(Component& c, const TriggerEvent& e, Collider& other, const Collision& col);
    static void sendTo(const Ref<Collider>& self, const Ref<Collider>& other, const TriggerEvent& e,
                       const Collision& col);
    void deliver(bool trace);

    // ---- queries ----
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask);
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                    LayerMask mask);
    std::vector<PhysicsBody*> bodiesInBounds(const btConvexShape& shape, const btTransform& tr);
    std::vector<Collider*> overlap(const btConvexShape& shape, const btTransform& tr,
                                   LayerMask mask, QueryTriggers triggers);

    // ---- character mover ----
    SweepHit sweep(const btConvexShape& shape, Vec3 from, Vec3 delta, const Transform& self);
    void depenetrate(const btConvexShape& shape, Vec3& c, const Transform& self);
    CollisionFlags move(CharacterController& cc, Vec3 motion);
};

}  // namespace ph
