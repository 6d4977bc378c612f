// The physics world over Bullet: the world's set-up, each fixed step (sync, dynamics, contacts,
// triggers, delivery), the public PhysicsWorld calls and the static Physics facade. The parts
// live beside it: bodies, triggers, queries, the ray tree, shape tests and the character mover.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace ph {

// Keeps a PhysicsBody record for each registered collider and advances them through Bullet once
// per FixedStep phase. Adding or switching a collider and changing a Rigidbody only flag and queue
// records, while removal acts at once. A step then runs in a set order: sync, dynamics, contacts,
// triggers, and delivery last. The bodies list owns the records; colliders, bySerial and pending
// hold bare pointers to them, so all of these must let go together. The static Physics calls find
// the current World's PhysicsWorld and forward to it.
PhysicsWorld::Impl::Impl(World& w) : world(w), dispatcher(&config) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Stretch moving proxies' bounds along their motion, so objects walking steadily are
    // re-inserted into the broadphase less often.
    broadphase.m_prediction = 2;
    cworld = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &config);
    // With this off, Bullet refreshes the bounds of active objects only during its own update, so
    // resting and static ones cost nothing there.
    cworld->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world holds bare pointers to the objects, so live ones are taken out while they
    // still exist. Clearing the back pointers keeps a collider that outlives this world from
    // reaching a freed record.
    for (auto& b : bodies) {
        if (b->live) cworld->removeCollisionObject(b->btObject.get());
        b->collider->physics_ = nullptr;
        b->collider->body_ = nullptr;
    }
    cworld.reset();
}

// Hands each Rigidbody's queued input to Bullet, steps once, then copies velocities back for all
// moving bodies and poses back for dynamic ones. Kinematic bodies keep the pose their transform
// gave them.
void PhysicsWorld::Impl::stepDynamics(float dt) {
    for (auto& bp : bodies) {
        PhysicsBody& b = *bp;
        if (!b.live || b.motion == Motion::Static) continue;
        auto* body = btRigidBody::upcast(b.btObject.get());
        Rigidbody* rb = b.rb.get();
        if (!body || !rb) continue;
        if (b.motion == Motion::Dynamic) {
            // A set velocity goes in before the impulses, because it replaces Bullet's velocity
            // and would wipe out an impulse applied earlier.
            if (rb->velocitySet_) body->setLinearVelocity(Bt(rb->velocity_));
            if (rb->angularVelocitySet_) body->setAngularVelocity(Bt(rb->angularVelocity_));
            body->applyCentralForce(Bt(rb->force_));
            body->applyCentralImpulse(Bt(rb->impulse_));
            body->applyTorque(Bt(rb->torque_));
            body->applyTorqueImpulse(Bt(rb->angularImpulse_));
        }
        // The queues are emptied for kinematic bodies too, so forces added while kinematic don't
        // pile up and fire when the body turns dynamic.
        rb->force_ = rb->torque_ = rb->impulse_ = rb->angularImpulse_ = {};
        rb->velocitySet_ = rb->angularVelocitySet_ = false;
        // Taken after the impulses, which change Bullet's velocity at once, but before the step
        // adds forces, gravity and collision response.
        b.preStepVelocity = V(body->getLinearVelocity());
    }
    // Zero substeps makes Bullet take a single step of exactly dt, with no time accumulated or
    // interpolated; the world's fixed step already does the pacing.
    dynamics->stepSimulation(dt, 0, dt);
    for (auto& bp : bodies) {
        PhysicsBody& b = *bp;
        if (!b.live || b.motion == Motion::Static) continue;
        auto* body = btRigidBody::upcast(b.btObject.get());
        Rigidbody* rb = b.rb.get();
        if (!body || !rb) continue;
        rb->velocity_ = V(body->getLinearVelocity());
        rb->angularVelocity_ = V(body->getAngularVelocity());
        if (b.motion != Motion::Dynamic) continue;
        // Write the body's pose back to its object.
        const btTransform& tr = body->getWorldTransform();
        Quat rot = Q(tr.getRotation()).normalized();
        Transform& t = b.collider->transform();
        // The Bullet body sits at the collider's centre, not at the object's origin, so the scaled
        // and rotated centre offset is subtracted. With scale 2, centre (0, 1, 0) and no rotation,
        // a body at y = 5 puts the object at y = 3.
        Vec3 offset = rot * Scale(t.lossyScale(), b.collider->center);
        t.SetPositionAndRotation(V(tr.getOrigin()) - offset, rot);
        b.shape.center = V(tr.getOrigin());
        b.shape.rotation = rot;
        // Stamped after the transform is written, so the stamp describes the pose the step
        // produced and not the one before it.
        b.stamp = StampOf(t);
        b.updateBounds();
        rayTree.boundsDirty = true;
        markChanged(b);
    }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
    // The callback captures this, so the PhysicsWorld must stay alive and in place for as long as
    // the world runs its systems.
    world.addSystem(FramePhase::FixedStep, [this] { fixedStep(); });
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep() {
    Impl& m = *impl_;
    ++m.stepIndex;
    m.inStep = true;
    m.syncAll();
    if (m.dynamics) {
        bool anyBody = false;
        // Stepping is worth its cost only if some live body can move.
        for (auto& b : m.bodies) anyBody |= b->live && b->motion != Motion::Static;
        if (anyBody) {
            m.stepDynamics(static_cast<float>(m.world.fixedDeltaTime()));
            m.collectContacts();
        } else {
            // No simulation step ran to refresh the broadphase, so the pairs are updated here for
            // the triggers. Contacts from an earlier step are dropped, as nothing is left that
            // could keep them up.
            m.broadphase.calculateOverlappingPairs(&m.dispatcher);
            m.contactPairs.clear();
        }
    } else {
        m.broadphase.calculateOverlappingPairs(&m.dispatcher);
    }
    m.collectTriggers();
    // Cleared before delivery, so code called from deliver runs with the step already marked as
    // finished.
    m.inStep = false;
    m.deliver(traceTriggers_);
}

// Brings bodies and broadphase pairs up to date between steps, without collecting contacts or
// triggers and without delivering events.
void PhysicsWorld::syncTransforms() {
    impl_->syncAll();
    impl_->broadphase.calculateOverlappingPairs(&impl_->dispatcher);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask) {
    return impl_->raycast(origin, direction, hit, maxDistance, mask);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask) {
    return impl_->sphereCast(origin, radius, direction, hit, maxDistance, mask);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    if (!Finite(center) || !std::isfinite(radius)) {
        Log::Warning("Physics.OverlapSphere: the sphere is not made of finite numbers");
        return {};
    }
    // A negative radius counts by its size and a tiny one is raised: -2 acts as 2, and 0 becomes
    // 0.0001, so Bullet never gets an empty shape.
    btSphereShape sphere(std::max(std::fabs(radius), 1e-4f));
    return impl_->overlap(sphere, btTransform(btQuaternion::getIdentity(), Bt(center)), mask,
                          triggers);
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                                LayerMask mask, QueryTriggers triggers) {
    if (!Finite(center) || !Finite(halfExtents) ||
        !Finite(Vec3{rotation.x, rotation.y, rotation.z}) || !std::isfinite(rotation.w)) {
        Log::Warning("Physics.OverlapBox: the box is not made of finite numbers");
        return {};
    }
    // Each half extent gets the same treatment as the sphere's radius, so a flat box with y = 0
    // still has a little thickness.
    Vec3 h{std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
           std::max(std::fabs(halfExtents.z), 1e-4f)};
    btBoxShape box(Bt(h));
    return impl_->overlap(box, btTransform(Bt(rotation.normalized()), Bt(center)), mask, triggers);
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
    if (impl_->dynamics) impl_->dynamics->setGravity(Bt(g));
    // Bullet's setGravity also writes to bodies in its world, so the per-body Rigidbody settings
    // have to be applied again after it.
    for (auto& b : impl_->bodies)
        if (b->live && b->motion == Motion::Dynamic) impl_->applyRigidbodySettings(*b);
}

size_t PhysicsWorld::activeColliderCount() const {
    return impl_->liveCount;
}

size_t PhysicsWorld::overlappingTriggerPairs() const {
    return impl_->triggerPairs.size();
}

bool PhysicsWorld::hasDynamics() const {
    return impl_->dynamics != nullptr;
}

void PhysicsWorld::addCollider(Collider& c) {
    // A collider that is already registered is left alone, so a repeated call makes no second
    // record.
    if (c.physics_) return;
    auto body = std::make_unique<PhysicsBody>();
    body->collider = &c;
    body->object = &c.gameObject();
    // Serials only grow, and they give bodies a stable order: the ray tree uses them to settle
    // hits at equal distance.
    body->serial = impl_->nextSerial++;
    body->character = c.classInfo().isA(CharacterController::StaticClass());
    c.physics_ = this;
    // The bare pointer stays good after the move into bodies below, since moving a unique_ptr
    // doesn't move the record it owns.
    c.body_ = body.get();
    impl_->bySerial[body->serial] = body.get();
    impl_->queue(*body);
    impl_->bodies.push_back(std::move(body));
}

void PhysicsWorld::removeCollider(Collider& c) {
    PhysicsBody* b = c.body_;
    c.physics_ = nullptr;
    c.body_ = nullptr;
    if (!b) return;
    Impl& m = *impl_;
    // The record is freed by the last erase, so it must first leave the Bullet world, the pending
    // queue and the serial map, whose key is read from it.
    m.takeOut(*b);
    std::erase(m.pending, b);
    m.bySerial.erase(b->serial);
    std::erase_if(m.bodies, [b](const std::unique_ptr<PhysicsBody>& p) { return p.get() == b; });
}

void PhysicsWorld::colliderSwitched(Collider& c) {
    if (!c.body_) return;
    c.body_->switched = true;
    impl_->queue(*c.body_);
    // A Rigidbody drives the first solid collider on its object, so switching one collider can
    // change which one that is; the siblings must be looked at again as well.
    rigidbodyChanged(c.gameObject());
}

// Flags every collider record of the object, found by a scan over all bodies, and leaves the work
// to the next sync.
void PhysicsWorld::rigidbodyChanged(GameObject& object) {
    for (auto& b : impl_->bodies) {
        if (b->object != &object) continue;
        b->rbDirty = true;
        impl_->queue(*b);
    }
}

CollisionFlags PhysicsWorld::moveCharacter(CharacterController& cc, Vec3 motion) {
    return impl_->move(cc, motion);
}

// ---------------------------------------------------------------- facade

namespace {
// Returns null when there is no current World or it has no PhysicsWorld; the facade calls then
// report no hit, return an empty list or do nothing.
PhysicsWorld* CurrentPhysics() {
    World* w = World::current();
    return w ? w->findSubsystem<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask) {
    PhysicsWorld* p = CurrentPhysics();
    return p && p->raycast(origin, direction, hit, maxDistance, mask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask) {
    PhysicsWorld* p = CurrentPhysics();
    return p && p->sphereCast(origin, radius, direction, hit, maxDistance, mask);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    PhysicsWorld* p = CurrentPhysics();
    return p ? p->overlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                           LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* p = CurrentPhysics();
    return p ? p->overlapBox(center, halfExtents, rotation, mask, triggers)
             : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* p = CurrentPhysics()) p->syncTransforms();
}

}  // namespace ph
