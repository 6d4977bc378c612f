// The character mover: collide and slide for an upright capsule, with steps, slopes and a push
// out of solids it starts inside, tuned by MoverSettings.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/Log.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace ph {

// What a moving capsule stops at: solid colliders that are not its own object's or its
// children's, approached (not left) along the motion.
SweepHit PhysicsWorld::Impl::sweep(const btConvexShape& shape, Vec3 from, Vec3 delta,
                                   const Transform& self) {
    SweepHit out;
    if (delta.sqrMagnitude() < mover.minSweepSqr) return out;
    struct Callback : btCollisionWorld::ConvexResultCallback {
        const Transform* self;
        float leaving;
        Vec3 dir;
        SweepHit* out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            PhysicsBody* b = BodyOf(proxy);
            return b && b->live && !b->isTrigger && !b->object->transform().IsChildOf(*self);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool normalInWorldSpace) override {
            btVector3 n =
                normalInWorldSpace
                    ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            Vec3 nv = V(n).normalized();
            if (Dot(nv, dir) > leaving) return m_closestHitFraction;  // leaving it
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                out->hit = true;
                out->fraction = r.m_hitFraction;
                out->normal = nv;
                out->point = V(r.m_hitPointLocal);
            }
            return m_closestHitFraction;
        }
    } cb;
    cb.self = &self;
    cb.leaving = mover.leavingDot;
    cb.dir = delta.normalized();
    cb.out = &out;
    btTransform a(btQuaternion::getIdentity(), Bt(from));
    btTransform b(btQuaternion::getIdentity(), Bt(from + delta));
    cworld->convexSweepTest(&shape, a, b, cb);
    return out;
}

// Pushes the capsule out of solids it starts inside (teleported, or something moved in).
void PhysicsWorld::Impl::depenetrate(const btConvexShape& shape, Vec3& c, const Transform& self) {
    for (int iter = 0; iter < mover.depenetrationPasses; ++iter) {
        btTransform tr(btQuaternion::getIdentity(), Bt(c));
        float deepest = 0;
        Vec3 push;
        for (PhysicsBody* b : bodiesInBounds(shape, tr)) {
            if (!b->live || b->isTrigger || b->object->transform().IsChildOf(self)) continue;
            btGjkEpaSolver2::sResults res;
            const btTransform& ot = b->btObject->getWorldTransform();
            if (!btGjkEpaSolver2::Penetration(&shape, tr, b->btShape.get(), ot,
                                              ot.getOrigin() - tr.getOrigin(), res))
                continue;
            float depth = -res.distance;
            if (depth > deepest) {
                deepest = depth;
                push = V(res.normal).normalized() *
                       std::min(depth + mover.depenetrationSlack, mover.maxDepenetration);
            }
        }
        if (deepest <= mover.minPenetration) return;
        c += push;
    }
}

CollisionFlags PhysicsWorld::Impl::move(CharacterController& cc, Vec3 motion) {
    flushPending();
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Warning("CharacterController.Move on '" + cc.gameObject().path() +
                     "': the motion is not a finite vector");
        return CollisionFlags::None;
    }
    if (!cc.isActiveAndEnabled()) {
        Log::Warning("CharacterController.Move on '" + cc.gameObject().path() +
                     "' while it is switched off");
        return CollisionFlags::None;
    }
    WorldShape s = ComputeWorldShape(cc);
    btCapsuleShape capsule(s.radius, 2 * s.halfSegment);
    const Transform& self = cc.transform();
    const float skin = std::max(cc.skinWidth, mover.minSkinWidth);
    const float step = std::max(cc.stepOffset, 0.0f);
    const float cosLimit = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const Vec3 start = s.center;
    const float feet = start.y - s.halfSegment - s.radius;
    Vec3 base = start;
    depenetrate(capsule, base, self);

    struct Attempt {
        Vec3 c;
        CollisionFlags flags = CollisionFlags::None;
        bool tooHigh = false;  // stepped up onto something above the step height
        bool blocked = false;  // something stood in the way sideways: where and facing how
        Vec3 blockPoint{}, blockNormal{};
    };
    const Vec3 horizontal{motion.x, 0, motion.z};
    auto attempt = [&](bool stepUp) {
        Attempt a{base};
        Vec3& c = a.c;
        // Moves straight along `d`, stopping `skin` short of what it hits (measured along
        // the surface normal). The sweep looks `skin` further ahead, so a surface the motion
        // would only just reach still counts as a hit.
        auto advance = [&](Vec3 d) {
            float len = d.magnitude();
            if (len < mover.minAdvance) return SweepHit{};
            Vec3 dir = d / len;
            SweepHit h = sweep(capsule, c, dir * (len + skin), self);
            if (h.hit) {
                float facing = std::max(-Dot(dir, h.normal), mover.minFacing);
                float allowed = h.fraction * (len + skin) - skin / facing;
                if (allowed < len) {
                    c += dir * std::max(0.0f, allowed);
                    return h;
                }
            }
            c += d;
            return SweepHit{};
        };
        float raised = 0;
        if (stepUp) {
            float y0 = c.y;
            if (advance({0, step, 0}).hit) a.flags = a.flags | CollisionFlags::Above;
            raised = c.y - y0;
        }
        if (motion.y > 0 && advance({0, motion.y, 0}).hit)
            a.flags = a.flags | CollisionFlags::Above;

        // Collide and slide sideways: walls (and ledges above the step height) block only
        // horizontally; walkable slopes are followed.
        Vec3 remaining = horizontal;
        Vec3 lastPlane;
        bool havePlane = false;
        for (int iter = 0;
             iter < mover.slideIterations && remaining.sqrMagnitude() > mover.minSlideSqr; ++iter) {
            Vec3 before = c;
            SweepHit h = advance(remaining);
            if (!h.hit) break;
            Vec3 n = h.normal;
            bool walkable = n.y >= cosLimit && h.point.y - feet <= step + mover.stepTolerance;
            if (walkable) {
                a.flags = a.flags | CollisionFlags::Below;
            } else if (n.y < mover.ceilingNormalY) {
                a.flags = a.flags | CollisionFlags::Above;
            } else {
                a.flags = a.flags | CollisionFlags::Sides;
                if (!a.blocked) {
                    a.blocked = true;
                    a.blockPoint = h.point;
                    a.blockNormal = n;
                }
            }
            if (!walkable) {
                n = Vec3{n.x, 0, n.z}.normalized();
                if (n.sqrMagnitude() == 0) break;
            }
            Vec3 left = remaining - (c - before);
            left -= n * Dot(left, n);
            if (havePlane && Dot(left, lastPlane) < 0) {
                Vec3 crease = Cross(lastPlane, n).normalized();
                left = crease * Dot(left, crease);
            }
            if (!walkable && left.y > 0) left.y = 0;
            lastPlane = n;
            havePlane = true;
            remaining = left;
        }

        float down = raised + std::max(0.0f, -motion.y);
        if (down > 0) {
            SweepHit h = advance({0, -down, 0});
            if (h.hit) {
                a.flags = a.flags | CollisionFlags::Below;
                a.tooHigh = raised > 0 && h.point.y - feet > step + mover.stepTolerance;
            }
        }
        return a;
    };

    // Whether what blocked the way is a step: a walkable top no higher than the step height
    // just behind the blocking point, found by a small probe dropped from above it. A capsule
    // narrower than its stair's rounded foot can reach lands back on the floor in front of
    // the riser for a few frames before it rides onto the edge; those frames still count.
    auto stepBehind = [&](const Attempt& a) {
        Vec3 into{-a.blockNormal.x, 0, -a.blockNormal.z};
        if (into.sqrMagnitude() < mover.minNormalSqr) return false;
        into = into.normalized();
        const float kProbe = mover.stepProbeRadius;
        btSphereShape probe(kProbe);
        const Vec3 top{a.blockPoint.x + into.x * 2 * kProbe, feet + step + 2 * kProbe,
                       a.blockPoint.z + into.z * 2 * kProbe};
        SweepHit h = sweep(probe, top, {0, -(step + kProbe), 0}, self);
        return h.hit && h.normal.y >= cosLimit && h.point.y - feet <= step + mover.stepTolerance &&
               h.point.y - feet > mover.stepProbeMinHeight;
    };

    // Walk at ground level first; when something blocks the way, try again stepped up by
    // the step height and keep that if it got further without landing above a step: when it
    // climbed, or when the obstacle is a step it is still riding up to.
    Attempt result = attempt(false);
    const bool canStep = horizontal.sqrMagnitude() > mover.minStepMotionSqr && step > 0 &&
                         cc.grounded_ && motion.y <= 0;
    if (canStep && Any(result.flags & CollisionFlags::Sides)) {
        Attempt stepped = attempt(true);
        auto progress = [&](const Attempt& a) { return Dot(a.c - base, horizontal); };
        const bool further = progress(stepped) > progress(result) + mover.minStepProgress;
        const bool climbed = stepped.c.y > result.c.y + mover.minClimb;
        if (!stepped.tooHigh && further && (climbed || (result.blocked && stepBehind(result))))
            result = stepped;
    }
    const Vec3 c = result.c;
    const CollisionFlags flags = result.flags;

    Vec3 delta = c - start;
    Transform& t = cc.transform();
    t.setPosition(t.position() + delta);
    cc.flags_ = flags;
    cc.grounded_ = Any(flags & CollisionFlags::Below);
    double dt = world.deltaTime();
    cc.velocity_ = dt > 0 ? delta / static_cast<float>(dt) : Vec3{};
    if (PhysicsBody* b = cc.body_) sync(*b);
    return flags;
}

}  // namespace ph
