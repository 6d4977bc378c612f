// Ray casts (through the ray tree, exact per shape), sphere casts (Bullet's convex sweep) and
// overlap queries (the broadphase, then GJK against each candidate).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace ph {

namespace {
// Answers ray, sphere-sweep and overlap queries by narrowing the bodies to candidates and then
// testing shapes. Each public query starts with flushPending, so waiting colliders are taken in
// first; bodiesInBounds does not, and relies on its caller for that. The two casts refuse
// non-finite input, work with a normalised direction and a capped length, and write to hit only
// when they return true. sphereCast and overlap share bodiesInBounds for candidates and
// ConvexOverlap for the exact answer.
constexpr float kMaxRayLength = 1e5f;  // m, what an unbounded ray is cut to
}  // namespace

bool PhysicsWorld::Impl::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                                 LayerMask mask) {
    flushPending();
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Warning("Physics.Raycast: the ray is not made of finite numbers");
        return false;
    }
    Vec3 d = direction.normalized();
    if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    rayTree.prepare(bodies);
    // best goes into the cast as the length limit and comes back as the distance of the nearest
    // hit, so the hit point can be computed from it.
    float best = std::min(maxDistance, kMaxRayLength);
    Vec3 normal;
    PhysicsBody* found = rayTree.cast(origin, d, best, mask, normal);
    if (!found) return false;
    hit.collider = found->collider;
    hit.gameObject = found->object;
    hit.distance = best;
    hit.point = origin + d * best;
    hit.normal = normal.normalized();
    return true;
}

bool PhysicsWorld::Impl::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                                    float maxDistance, LayerMask mask) {
    flushPending();
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) ||
        std::isnan(maxDistance)) {
        Log::Warning("Physics.SphereCast: the sweep is not made of finite numbers");
        return false;
    }
    Vec3 d = direction.normalized();
    if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, kMaxRayLength);
    // A negative radius counts as its absolute value, and zero becomes 1e-4 so that the sweep
    // still has a shape.
    btSphereShape sphere(std::max(std::fabs(radius), 1e-4f));
    const btTransform from(btQuaternion::getIdentity(), Bt(origin));
    const btTransform to(btQuaternion::getIdentity(), Bt(origin + d * length));

    // As with rays, what the sphere starts in is not hit: the sweep looks for what it runs into.
    std::vector<const PhysicsBody*> inside;
    // A sweep would report a body it starts in at fraction 0 and hide whatever lies beyond, so
    // these are gathered beforehand and refused in needsCollision.
    for (PhysicsBody* b : bodiesInBounds(sphere, from))
        if (b->live && !b->isTrigger &&
            ConvexOverlap(&sphere, from, b->btShape.get(), b->btObject->getWorldTransform()))
            inside.push_back(b);

    struct Callback : btCollisionWorld::ConvexResultCallback {
        LayerMask mask;
        const std::vector<const PhysicsBody*>* inside = nullptr;
        PhysicsBody* found = nullptr;
        Vec3 normal, point;
        // Bullet asks this before the exact test, so a refused body never shortens the sweep for
        // those behind it.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            PhysicsBody* b = BodyOf(proxy);
            return b && b->live && !b->isTrigger && mask.contains(b->object->layer()) &&
                   std::find(inside->begin(), inside->end(), b) == inside->end();
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool normalInWorldSpace) override {
            // The fraction starts at 1 and only shrinks, leaving the nearest hit; on a tie the
            // earlier one stays.
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            btVector3 n =
                normalInWorldSpace
                    ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            m_closestHitFraction = r.m_hitFraction;
            found = BodyOf(r.m_hitCollisionObject);
            normal = V(n).normalized();
            // Despite the member's name, Bullet gives this point in world space for convex sweeps,
            // so unlike the normal it needs no transform.
            point = V(r.m_hitPointLocal);
            return m_closestHitFraction;
        }
    } cb;
    cb.mask = mask;
    cb.inside = &inside;
    cworld->convexSweepTest(&sphere, from, to, cb);
    if (!cb.found) return false;
    hit.collider = cb.found->collider;
    hit.gameObject = cb.found->object;
    // The fraction refers to the capped length: 0.25 of a 40 m sweep is 10 m.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = cb.point;
    hit.normal = cb.normal;
    return true;
}

// The bodies whose bounds meet the bounds of `shape` placed at `tr`.
std::vector<PhysicsBody*> PhysicsWorld::Impl::bodiesInBounds(const btConvexShape& shape,
                                                             const btTransform& tr) {
    btVector3 mn, mx;
    shape.getAabb(tr, mn, mx);
    struct Callback : btBroadphaseAabbCallback {
        std::vector<PhysicsBody*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            if (PhysicsBody* b = BodyOf(proxy)) found.push_back(b);
            return true;
        }
    } cb;
    broadphase.aabbTest(mn, mx, cb);
    // found is a member of a local object, so without std::move the vector would be copied.
    return std::move(cb.found);
}

std::vector<Collider*> PhysicsWorld::Impl::overlap(const btConvexShape& shape,
                                                   const btTransform& tr, LayerMask mask,
                                                   QueryTriggers triggers) {
    flushPending();
    std::vector<PhysicsBody*> hits;
    for (PhysicsBody* b : bodiesInBounds(shape, tr)) {
        if (!b->live || !mask.contains(b->object->layer())) continue;
        if (b->isTrigger && triggers == QueryTriggers::Ignore) continue;
        // Meeting bounds are not enough: a unit sphere at (1.9, 1.9, 1.9) has bounds reaching 0.9,
        // inside a box of half size 1, yet its centre is about 1.56 from the box's corner.
        if (ConvexOverlap(&shape, tr, b->btShape.get(), b->btObject->getWorldTransform()))
            hits.push_back(b);
    }
    // The broadphase returns candidates in no useful order; sorting by serial makes the result
    // repeatable.
    std::sort(hits.begin(), hits.end(),
              [](PhysicsBody* x, PhysicsBody* y) { return x->serial < y->serial; });
    std::vector<Collider*> out;
    out.reserve(hits.size());
    for (PhysicsBody* b : hits) out.push_back(b->collider);
    return out;
}

}  // namespace ph
