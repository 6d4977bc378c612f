// The physics world over Bullet: collider bodies kept in step with their objects, trigger pairs
// found from the broadphase and tested exactly, ray casts and overlaps with our own exact shape
// tests, rigid-body dynamics once a Rigidbody exists, and the character mover's sweeps.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <unordered_map>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/Physics.h"

namespace ph {

using physics_detail::ComputeWorldShape;
using physics_detail::WorldShape;

namespace {

btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 V(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat Q(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
Vec3 AxisVec(int i) {
    return i == 0 ? Vec3{1, 0, 0} : (i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
}
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t KeyLow(uint64_t k) {
    return static_cast<uint32_t>(k >> 32);
}
uint32_t KeyHigh(uint64_t k) {
    return static_cast<uint32_t>(k & 0xffffffffu);
}
constexpr float kHullMargin = 0.01f;   // m, Bullet's rounding of convex-mesh hulls
constexpr float kMaxRayLength = 1e5f;  // m, what an unbounded ray is cut to

// Identifies a transform's pose: the versions along its parent chain and the chain itself.
struct PoseStamp {
    uint64_t versions = ~0ull;
    const Transform* parent = nullptr;
    int depth = -1;
    bool operator==(const PoseStamp&) const = default;
};
PoseStamp StampOf(const Transform& t) {
    PoseStamp s{0, t.parent(), 0};
    for (const Transform* p = &t; p; p = p->parent()) {
        s.versions += p->version();
        ++s.depth;
    }
    return s;
}

// The data fields a collider's shape is made from, to notice changes between steps.
struct FieldSnapshot {
    std::array<float, 8> f{};
    bool trigger = false;
    std::vector<Vec3> points;
    std::vector<float> cone, frustum;
    bool operator==(const FieldSnapshot&) const = default;
};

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

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const WorldShape& s) {
    bool ok = Finite(s.center) && Finite(Vec3{s.rotation.x, s.rotation.y, s.rotation.z}) &&
              std::isfinite(s.rotation.w) && Finite(s.halfExtents) && std::isfinite(s.radius) &&
              std::isfinite(s.halfSegment);
    for (Vec3 p : s.hull) ok = ok && Finite(p);
    return ok;
}

bool SameDimensions(const WorldShape& a, const WorldShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis && a.hull == b.hull &&
           a.valid == b.valid;
}

struct Plane {
    Vec3 n;   // unit, outward, shape frame
    float d;  // dot(n, x) <= d inside
};

std::unique_ptr<btConvexShape> MakeShape(const WorldShape& s) {
    switch (s.kind) {
        case ColliderShape::Box:
            return std::make_unique<btBoxShape>(Bt(s.halfExtents));
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Capsule:
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
            return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
        case ColliderShape::ConvexMesh: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vec3 p : s.hull) hull->addPoint(Bt(p), false);
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            return hull;
        }
    }
    return nullptr;
}

// Outward face planes of a hull; fewer than 4 when the points are flat or too few.
std::vector<Plane> HullPlanes(const std::vector<Vec3>& pts) {
    std::vector<Plane> planes;
    if (pts.size() < 4) return planes;
    std::vector<btVector3> in;
    for (Vec3 p : pts) in.push_back(Bt(p));
    btConvexHullComputer hull;
    hull.compute(in[0].m_floats, sizeof(btVector3), static_cast<int>(in.size()), 0, 0);
    if (hull.vertices.size() == 0) return planes;
    if (hull.faces.size() < 4) return planes;
    Vec3 centroid;
    for (int i = 0; i < hull.vertices.size(); ++i) centroid += V(hull.vertices[i]);
    centroid = centroid / static_cast<float>(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        Vec3 normal, p0 = V(hull.vertices[e->getSourceVertex()]);
        int guard = 0;
        do {  // Newell's method over the face polygon
            Vec3 a = V(hull.vertices[e->getSourceVertex()]);
            Vec3 b = V(hull.vertices[e->getTargetVertex()]);
            normal += Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                           (a.x - b.x) * (a.y + b.y)};
            e = e->getNextEdgeOfFace();
        } while (e != first && ++guard < 1024);
        normal = normal.normalized();
        if (normal.sqrMagnitude() == 0) continue;
        if (Dot(normal, p0 - centroid) < 0) normal = -normal;
        planes.push_back({normal, Dot(normal, p0)});
    }
    return planes;
}

// ---------------------------------------------------------------- exact ray tests (shape frame)

// Ray o + d t (d unit) against a sphere from outside; false when it misses or starts inside.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    Vec3 m = o - c;
    float b = Dot(m, d), cc = m.sqrMagnitude() - r * r;
    if (cc <= 0) return false;
    float disc = b * b - cc;
    if (disc < 0 || b > 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

bool RayBox(Vec3 o, Vec3 d, Vec3 h, float& t, Vec3& n) {
    float tmin = -1e30f, tmax = 1e30f;
    int axis = -1;
    float sign = 0;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {h.x, h.y, h.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(da[i]) < 1e-12f) {
            if (oa[i] < -ha[i] || oa[i] > ha[i]) return false;
            continue;
        }
        float inv = 1.0f / da[i];
        float t1 = (-ha[i] - oa[i]) * inv, t2 = (ha[i] - oa[i]) * inv;
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmin < 0 || axis < 0) return false;  // behind, or starting inside
    t = tmin;
    n = AxisVec(axis) * sign;
    return true;
}

bool RayCapsule(Vec3 o, Vec3 d, int axisIndex, float hs, float r, float& t, Vec3& n) {
    Vec3 axis = AxisVec(axisIndex);
    float along = std::clamp(Dot(o, axis), -hs, hs);
    if ((o - axis * along).sqrMagnitude() <= r * r) return false;  // starts inside
    float best = 1e30f;
    Vec3 bestN;
    Vec3 op = o - axis * Dot(o, axis), dp = d - axis * Dot(d, axis);
    float a = dp.sqrMagnitude();
    if (a > 1e-12f) {
        float b = Dot(op, dp), c = op.sqrMagnitude() - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float tc = (-b - std::sqrt(disc)) / a;
            if (tc >= 0 && std::fabs(Dot(o + d * tc, axis)) <= hs) {
                best = tc;
                bestN = (op + dp * tc) / r;
            }
        }
    }
    for (float end : {hs, -hs}) {
        float ts;
        if (RaySphere(o, d, axis * end, r, ts) && ts < best) {
            best = ts;
            bestN = (o + d * ts - axis * end) / r;
        }
    }
    if (best >= 1e30f) return false;
    t = best;
    n = bestN;
    return true;
}

bool RayHull(Vec3 o, Vec3 d, const std::vector<Plane>& planes, float& t, Vec3& n) {
    float tEnter = -1e30f, tExit = 1e30f;
    bool inside = true;
    Vec3 nEnter;
    for (const Plane& p : planes) {
        float dist = Dot(p.n, o) - p.d, denom = Dot(p.n, d);
        if (dist > 0) inside = false;
        if (std::fabs(denom) < 1e-12f) {
            if (dist > 0) return false;
            continue;
        }
        float tp = -dist / denom;
        if (denom < 0) {
            if (tp > tEnter) {
                tEnter = tp;
                nEnter = p.n;
            }
        } else {
            tExit = std::min(tExit, tp);
        }
        if (tEnter > tExit) return false;
    }
    if (inside || tEnter < 0) return false;
    t = tEnter;
    n = nEnter;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- bodies

enum class Motion { Static, Kinematic, Dynamic };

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

namespace {

PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}
PhysicsBody* BodyOf(const btBroadphaseProxy* p) {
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

bool ConvexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb) {
    btGjkEpaSolver2::sResults res;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
    // Distance works on the shapes' cores; the margins make up the rest of each shape.
    if (!btGjkEpaSolver2::Distance(a, ta, b, tb, guess, res)) return true;
    return res.distance < a->getMargin() + b->getMargin();
}

// Squared distance between segments p1q1 and p2q2 (closest points by clamped parameters).
float SegmentSegmentDistSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return r.sqrMagnitude();
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrMagnitude();
}

float PointBoxDistSq(Vec3 p, Vec3 h) {
    auto out = [](float v, float e) {
        float d = std::fabs(v) - e;
        return d > 0 ? d * d : 0.0f;
    };
    return out(p.x, h.x) + out(p.y, h.y) + out(p.z, h.z);
}

// Squared distance from a segment to a box (box frame). The distance along the segment is
// convex, so a golden-section search finds its minimum.
float SegmentBoxDistSq(Vec3 p, Vec3 q, Vec3 h) {
    constexpr float kG = 0.618034f;
    float lo = 0, hi = 1;
    float x1 = hi - kG * (hi - lo), x2 = lo + kG * (hi - lo);
    float f1 = PointBoxDistSq(Lerp(p, q, x1), h), f2 = PointBoxDistSq(Lerp(p, q, x2), h);
    for (int i = 0; i < 28 && (f1 > 0 && f2 > 0); ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kG * (hi - lo);
            f1 = PointBoxDistSq(Lerp(p, q, x1), h);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kG * (hi - lo);
            f2 = PointBoxDistSq(Lerp(p, q, x2), h);
        }
    }
    return std::min({f1, f2, PointBoxDistSq(p, h), PointBoxDistSq(q, h)});
}

struct TriggerEvent {
    enum Kind { Enter, Stay, Exit, Contact } kind;
    Ref<Collider> a, b;
    Collision forA, forB;  // Contact only
};

const char* HookName(TriggerEvent::Kind k) {
    switch (k) {
        case TriggerEvent::Enter:
            return "OnTriggerEnter";
        case TriggerEvent::Stay:
            return "OnTriggerStay";
        case TriggerEvent::Exit:
            return "OnTriggerExit";
        case TriggerEvent::Contact:
            return "OnCollisionEnter";
    }
    return "";
}

}  // namespace

// Whether two bodies' shapes touch: exact tests for spheres and capsules against each other and
// against boxes, Bullet's GJK for the rest.
bool BodiesOverlap(const PhysicsBody& a, const PhysicsBody& b) {
    if (a.aabbMax.x < b.aabbMin.x || b.aabbMax.x < a.aabbMin.x || a.aabbMax.y < b.aabbMin.y ||
        b.aabbMax.y < a.aabbMin.y || a.aabbMax.z < b.aabbMin.z || b.aabbMax.z < a.aabbMin.z)
        return false;
    if (a.round() && b.round()) {
        Vec3 p1, q1, p2, q2;
        a.segment(p1, q1);
        b.segment(p2, q2);
        float r = a.shape.radius + b.shape.radius;
        return SegmentSegmentDistSq(p1, q1, p2, q2) < r * r;
    }
    const PhysicsBody* round = a.round() ? &a : (b.round() ? &b : nullptr);
    const PhysicsBody* box = a.shape.kind == ColliderShape::Box
                                 ? &a
                                 : (b.shape.kind == ColliderShape::Box ? &b : nullptr);
    // The round body's core segment in the other body's own frame.
    auto segmentIn = [&](const PhysicsBody& frame, Vec3& p, Vec3& q) {
        round->segment(p, q);
        const Quat inv = frame.shape.rotation.inverse();
        p = inv * (p - frame.shape.center);
        q = inv * (q - frame.shape.center);
    };
    if (round && box) {
        Vec3 p, q;
        segmentIn(*box, p, q);
        float r = round->shape.radius;
        return SegmentBoxDistSq(p, q, box->shape.halfExtents) < r * r;
    }
    const PhysicsBody* hull = a.shape.kind == ColliderShape::ConvexMesh
                                  ? &a
                                  : (b.shape.kind == ColliderShape::ConvexMesh ? &b : nullptr);
    if (round && hull) {
        // Settle the clear cases against the hull's face planes; GJK decides near edges.
        Vec3 p, q;
        segmentIn(*hull, p, q);
        const float r = round->shape.radius + kHullMargin;
        float t0 = 0, t1 = 1;
        for (const Plane& pl : hull->planes) {
            float dp = Dot(pl.n, p) - pl.d, dq = Dot(pl.n, q) - pl.d;
            if (dp > r && dq > r) return false;  // wholly beyond one face
            if (dp > 0 && dq > 0) {
                t0 = 2;  // the segment is outside this face: not inside the hull
            } else if (dp > 0) {
                t0 = std::max(t0, dp / (dp - dq));
            } else if (dq > 0) {
                t1 = std::min(t1, dp / (dp - dq));
            }
        }
        if (t0 <= t1) return true;  // part of the core segment is inside the hull
    }
    return ConvexOverlap(a.btShape.get(), a.btObject->getWorldTransform(), b.btShape.get(),
                         b.btObject->getWorldTransform());
}

// The exact ray test against one body's shape (ray o + d t, d unit, t up to `best`).
bool RayBody(const PhysicsBody& b, Vec3 o, Vec3 d, float best, float& t, Vec3& normal) {
    const WorldShape& s = b.shape;
    Quat inv = s.rotation.inverse();
    Vec3 lo = inv * (o - s.center), ld = inv * d;
    Vec3 n;
    bool ok = false;
    switch (s.kind) {
        case ColliderShape::Box:
            ok = RayBox(lo, ld, s.halfExtents, t, n);
            break;
        case ColliderShape::Sphere:
            ok = RaySphere(lo, ld, {}, s.radius, t);
            if (ok) n = (lo + ld * t) / s.radius;
            break;
        case ColliderShape::Capsule:
            ok = RayCapsule(lo, ld, s.axis, s.halfSegment, s.radius, t, n);
            break;
        case ColliderShape::ConvexMesh:
            ok = RayHull(lo, ld, b.planes, t, n);
            break;
    }
    if (!ok || t > best) return false;
    normal = s.rotation * n;
    return true;
}

// Entry distance of the ray into a box, if it enters within maxT.
bool RayAabb(Vec3 o, Vec3 inv, Vec3 mn, Vec3 mx, float maxT, float& tEnter) {
    float t1 = (mn.x - o.x) * inv.x, t2 = (mx.x - o.x) * inv.x;
    float tmin = std::min(t1, t2), tmax = std::max(t1, t2);
    t1 = (mn.y - o.y) * inv.y;
    t2 = (mx.y - o.y) * inv.y;
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
    t1 = (mn.z - o.z) * inv.z;
    t2 = (mx.z - o.z) * inv.z;
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
    tEnter = std::max(tmin, 0.0f);
    return tmax >= tEnter && tEnter <= maxT;
}

// A bounding-volume tree over the solid bodies for ray casts, walked nearest first so a ray
// stops looking once nothing closer can be hit. Refitted when bodies move, rebuilt when the set
// of bodies changes (and now and then, as refitting loosens it).
struct RayTree {
    struct Node {
        Vec3 mn, mx;
        int left = -1, right = -1;  // children (inner nodes)
        int first = 0, count = 0;   // items (leaves: count > 0)
    };
    std::vector<Node> nodes;
    std::vector<PhysicsBody*> items;
    bool structureDirty = true, boundsDirty = false;
    int refits = 0;

    void prepare(const std::vector<std::unique_ptr<PhysicsBody>>& bodies) {
        if (structureDirty || (boundsDirty && refits >= 32)) {
            rebuild(bodies);
        } else if (boundsDirty) {
            refit();
        }
    }

    void rebuild(const std::vector<std::unique_ptr<PhysicsBody>>& bodies) {
        structureDirty = boundsDirty = false;
        refits = 0;
        items.clear();
        for (auto& b : bodies)
            if (b->live && !b->isTrigger) items.push_back(b.get());
        nodes.clear();
        if (items.empty()) return;
        nodes.reserve(items.size() * 2);
        build(0, static_cast<int>(items.size()));
    }

    void bound(Node& n) {
        n.mn = items[static_cast<size_t>(n.first)]->aabbMin;
        n.mx = items[static_cast<size_t>(n.first)]->aabbMax;
        for (int i = n.first + 1; i < n.first + n.count; ++i)
            grow(n, *items[static_cast<size_t>(i)]);
    }
    static void grow(Node& n, const PhysicsBody& b) {
        n.mn = {std::min(n.mn.x, b.aabbMin.x), std::min(n.mn.y, b.aabbMin.y),
                std::min(n.mn.z, b.aabbMin.z)};
        n.mx = {std::max(n.mx.x, b.aabbMax.x), std::max(n.mx.y, b.aabbMax.y),
                std::max(n.mx.z, b.aabbMax.z)};
    }

    int build(int first, int count) {
        const int index = static_cast<int>(nodes.size());
        nodes.emplace_back();
        Node n;
        n.first = first;
        n.count = count;
        bound(n);
        if (count <= 2) {
            nodes[static_cast<size_t>(index)] = n;
            return index;
        }
        Vec3 ext = n.mx - n.mn;
        int axis = ext.x > ext.y && ext.x > ext.z ? 0 : (ext.y > ext.z ? 1 : 2);
        auto key = [axis](const PhysicsBody* b) {
            Vec3 c = b->aabbMin + b->aabbMax;
            return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
        };
        auto begin = items.begin() + first;
        std::nth_element(
            begin, begin + count / 2, begin + count,
            [&](const PhysicsBody* x, const PhysicsBody* y) { return key(x) < key(y); });
        n.count = 0;
        n.left = build(first, count / 2);
        n.right = build(first + count / 2, count - count / 2);
        nodes[static_cast<size_t>(index)] = n;
        return index;
    }

    // Children always come after their parent, so one backward pass refits the tree.
    void refit() {
        boundsDirty = false;
        ++refits;
        for (size_t i = nodes.size(); i-- > 0;) {
            Node& n = nodes[i];
            if (n.count > 0) {
                bound(n);
            } else {
                const Node& l = nodes[static_cast<size_t>(n.left)];
                const Node& r = nodes[static_cast<size_t>(n.right)];
                n.mn = {std::min(l.mn.x, r.mn.x), std::min(l.mn.y, r.mn.y),
                        std::min(l.mn.z, r.mn.z)};
                n.mx = {std::max(l.mx.x, r.mx.x), std::max(l.mx.y, r.mx.y),
                        std::max(l.mx.z, r.mx.z)};
            }
        }
    }

    PhysicsBody* cast(Vec3 o, Vec3 d, float& best, LayerMask mask, Vec3& normal) const {
        if (nodes.empty()) return nullptr;
        auto inverse = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 1e30f; };
        const Vec3 inv{inverse(d.x), inverse(d.y), inverse(d.z)};
        struct Entry {
            int node;
            float t;
        };
        Entry stack[64];
        int top = 0;
        float t0;
        if (!RayAabb(o, inv, nodes[0].mn, nodes[0].mx, best, t0)) return nullptr;
        stack[top++] = {0, t0};
        PhysicsBody* found = nullptr;
        while (top > 0) {
            Entry e = stack[--top];
            if (e.t > best) continue;
            const Node& n = nodes[static_cast<size_t>(e.node)];
            if (n.count > 0) {
                for (int i = n.first; i < n.first + n.count; ++i) {
                    PhysicsBody* b = items[static_cast<size_t>(i)];
                    float t;
                    Vec3 nn;
                    if (!RayAabb(o, inv, b->aabbMin, b->aabbMax, best, t)) continue;
                    if (!mask.contains(b->object->layer())) continue;
                    if (!RayBody(*b, o, d, best, t, nn)) continue;
                    if (t == best && found && found->serial < b->serial) continue;
                    best = t;
                    normal = nn;
                    found = b;
                }
                continue;
            }
            float tl, tr;
            bool hl = RayAabb(o, inv, nodes[static_cast<size_t>(n.left)].mn,
                              nodes[static_cast<size_t>(n.left)].mx, best, tl);
            bool hr = RayAabb(o, inv, nodes[static_cast<size_t>(n.right)].mn,
                              nodes[static_cast<size_t>(n.right)].mx, best, tr);
            if (top + 2 > 64) continue;  // deeper than a balanced tree of 2^32 bodies
            if (hl && hr) {              // nearer child on top
                if (tl < tr) {
                    stack[top++] = {n.right, tr};
                    stack[top++] = {n.left, tl};
                } else {
                    stack[top++] = {n.left, tl};
                    stack[top++] = {n.right, tr};
                }
            } else if (hl) {
                stack[top++] = {n.left, tl};
            } else if (hr) {
                stack[top++] = {n.right, tr};
            }
        }
        return found;
    }
};

struct PhysicsWorld::Impl {
    explicit Impl(World& w) : world(w), dispatcher(&config) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Stretch moving proxies' bounds along their motion, so objects walking steadily are
        // re-inserted into the broadphase less often.
        broadphase.m_prediction = 2;
        cworld = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &config);
        cworld->setForceUpdateAllAabbs(false);
    }
    ~Impl() {
        for (auto& b : bodies) {
            if (b->live) cworld->removeCollisionObject(b->btObject.get());
            b->collider->physics_ = nullptr;
            b->collider->body_ = nullptr;
        }
        cworld.reset();
    }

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

    // ---- bodies in and out of Bullet ----

    void ensureDynamics() {
        if (dynamics) return;
        // Move every object over to a dynamics world sharing the broadphase and dispatcher.
        for (auto& b : bodies)
            if (b->live) cworld->removeCollisionObject(b->btObject.get());
        cworld.reset();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        auto dyn = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(),
                                                             &config);
        dyn->setGravity(Bt(gravity));
        dyn->setForceUpdateAllAabbs(false);
        dynamics = dyn.get();
        cworld = std::move(dyn);
        for (auto& b : bodies)
            if (b->live) insert(*b);
    }

    void insert(PhysicsBody& b) {
        if (auto* rigid = btRigidBody::upcast(b.btObject.get()); rigid && dynamics) {
            dynamics->addRigidBody(rigid);
        } else {
            cworld->addCollisionObject(b.btObject.get());
        }
    }

    // Out of Bullet; the step's pair bookkeeping is left alone (rebuilds keep their pairs).
    void detach(PhysicsBody& b) {
        if (!b.live) return;
        cworld->removeCollisionObject(b.btObject.get());
        b.btObject.reset();
        b.btShape.reset();
        b.live = false;
        --liveCount;
        rayTree.structureDirty = true;
    }

    // Switched off, deactivated or gone: its pairs end without an exit.
    void takeOut(PhysicsBody& b) {
        detach(b);
        auto involves = [&](uint64_t k) { return KeyLow(k) == b.serial || KeyHigh(k) == b.serial; };
        std::erase_if(triggerPairs, involves);
        std::erase_if(contactPairs, involves);
    }

    bool build(PhysicsBody& b) {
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
            applyRigidbodySettings(b);
        }
        if (b.isTrigger)
            b.btObject->setCollisionFlags(b.btObject->getCollisionFlags() |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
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

    void applyRigidbodySettings(PhysicsBody& b) {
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
        auto damping = [dt](float drag) {
            if (drag <= 0 || dt <= 0) return 0.0f;
            return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
        };
        body->setDamping(damping(rb->drag), damping(rb->angularDrag));
        if (rb->useGravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(Bt(gravity));
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
    }

    void resolveRigidbody(PhysicsBody& b) {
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

    // Changes made during a step's sync are seen by that step's tests; changes between steps
    // (character moves, queries that bring in new colliders) by the next one.
    void markChanged(PhysicsBody& b) { b.changed = inStep ? stepIndex : stepIndex + 1; }

    // Brings one body in line with its collider: switch, rigidbody, fields, pose.
    void sync(PhysicsBody& b) {
        b.queued = false;
        Collider& c = *b.collider;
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
            std::array<float, 5> now{rb->mass, rb->drag, rb->angularDrag,
                                     rb->useGravity ? 1.0f : 0.0f, rb->isKinematic ? 1.0f : 0.0f};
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
            detach(b);
            build(b);
            return;
        }
        b.btObject->setWorldTransform(b.pose());
        if (b.motion == Motion::Dynamic) b.btObject->setInterpolationWorldTransform(b.pose());
        b.updateBounds();
        rayTree.boundsDirty = true;
        cworld->updateSingleAabb(b.btObject.get());
    }

    void flushPending() {
        if (pending.empty()) return;
        std::vector<PhysicsBody*> list;
        list.swap(pending);
        for (PhysicsBody* b : list)
            if (b->queued) sync(*b);
    }

    void queue(PhysicsBody& b) {
        if (b.queued) return;
        b.queued = true;
        pending.push_back(&b);
    }

    void syncAll() {
        pending.clear();
        for (auto& b : bodies) sync(*b);
    }

    // ---- dynamics ----

    void stepDynamics(float dt) {
        for (auto& bp : bodies) {
            PhysicsBody& b = *bp;
            if (!b.live || b.motion == Motion::Static) continue;
            auto* body = btRigidBody::upcast(b.btObject.get());
            Rigidbody* rb = b.rb.get();
            if (!body || !rb) continue;
            if (b.motion == Motion::Dynamic) {
                if (rb->velocitySet_) body->setLinearVelocity(Bt(rb->velocity_));
                if (rb->angularVelocitySet_) body->setAngularVelocity(Bt(rb->angularVelocity_));
                body->applyCentralForce(Bt(rb->force_));
                body->applyCentralImpulse(Bt(rb->impulse_));
                body->applyTorque(Bt(rb->torque_));
                body->applyTorqueImpulse(Bt(rb->angularImpulse_));
            }
            rb->force_ = rb->torque_ = rb->impulse_ = rb->angularImpulse_ = {};
            rb->velocitySet_ = rb->angularVelocitySet_ = false;
            b.preStepVelocity = V(body->getLinearVelocity());
        }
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
            Vec3 offset = rot * Scale(t.lossyScale(), b.collider->center);
            t.SetPositionAndRotation(V(tr.getOrigin()) - offset, rot);
            b.shape.center = V(tr.getOrigin());
            b.shape.rotation = rot;
            b.stamp = StampOf(t);
            b.updateBounds();
            rayTree.boundsDirty = true;
            markChanged(b);
        }
    }

    void collectContacts() {
        struct Touch {
            uint64_t key;
            btPersistentManifold* m;
        };
        std::vector<Touch> touches;
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            PhysicsBody* a = BodyOf(m->getBody0());
            PhysicsBody* b = BodyOf(m->getBody1());
            if (!a || !b || !a->live || !b->live) continue;
            touches.push_back({PairKey(a->serial, b->serial), m});
        }
        std::sort(touches.begin(), touches.end(),
                  [](const Touch& x, const Touch& y) { return x.key < y.key; });
        std::vector<uint64_t> now;
        for (const Touch& t : touches) {
            if (!now.empty() && now.back() == t.key) continue;
            now.push_back(t.key);
            if (std::binary_search(contactPairs.begin(), contactPairs.end(), t.key)) continue;
            PhysicsBody* a = BodyOf(t.m->getBody0());
            PhysicsBody* b = BodyOf(t.m->getBody1());
            const btManifoldPoint& p = t.m->getContactPoint(0);
            float speed = (a->preStepVelocity - b->preStepVelocity).magnitude();
            Vec3 normalOnB = V(p.m_normalWorldOnB);  // points from B toward A
            TriggerEvent e{TriggerEvent::Contact, a->collider, b->collider, {}, {}};
            e.forA = {b->collider, b->object, V(p.getPositionWorldOnB()), normalOnB, speed};
            e.forB = {a->collider, a->object, V(p.getPositionWorldOnA()), -normalOnB, speed};
            events.push_back(std::move(e));
        }
        contactPairs.swap(now);
    }

    // ---- triggers ----

    void collectTriggers() {
        const uint64_t step = stepIndex;
        std::vector<uint64_t> now;
        btBroadphasePairArray& pairs =
            broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            PhysicsBody* a = BodyOf(pairs[i].m_pProxy0);
            PhysicsBody* b = BodyOf(pairs[i].m_pProxy1);
            if (!a || !b || !a->live || !b->live || !(a->isTrigger || b->isTrigger)) continue;
            uint64_t key = PairKey(a->serial, b->serial);
            // The pair remembers its last test in Bullet's spare per-pair word: the step it was
            // made in and the result. Retested only when either body changed since.
            auto tested = static_cast<uint64_t>(static_cast<uint32_t>(pairs[i].m_internalTmpValue));
            uint64_t testedStep = tested >> 1;
            bool overlap = (tested & 1) != 0;
            if (testedStep == 0 || a->changed > testedStep || b->changed > testedStep) {
                overlap = BodiesOverlap(*a, *b);
                pairs[i].m_internalTmpValue =
                    static_cast<int>(static_cast<uint32_t>((step << 1) | (overlap ? 1 : 0)));
            }
            if (overlap) now.push_back(key);
        }
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        // Merge the sorted old and new sets: enter, stay, exit in pair order.
        size_t i = 0, j = 0;
        while (i < triggerPairs.size() || j < now.size()) {
            uint64_t key;
            TriggerEvent::Kind kind;
            if (j == now.size() || (i < triggerPairs.size() && triggerPairs[i] < now[j])) {
                key = triggerPairs[i++];
                kind = TriggerEvent::Exit;
            } else if (i == triggerPairs.size() || now[j] < triggerPairs[i]) {
                key = now[j++];
                kind = TriggerEvent::Enter;
            } else {
                key = now[j++];
                ++i;
                kind = TriggerEvent::Stay;
            }
            auto a = bySerial.find(KeyLow(key));
            auto b = bySerial.find(KeyHigh(key));
            if (a == bySerial.end() || b == bySerial.end()) continue;
            events.push_back({kind, a->second->collider, b->second->collider, {}, {}});
        }
        triggerPairs.swap(now);
    }

    // ---- delivery ----

    static void call(Component& c, const TriggerEvent& e, Collider& other, const Collision& col) {
        try {
            switch (e.kind) {
                case TriggerEvent::Enter:
                    c.OnTriggerEnter(other);
                    break;
                case TriggerEvent::Stay:
                    c.OnTriggerStay(other);
                    break;
                case TriggerEvent::Exit:
                    c.OnTriggerExit(other);
                    break;
                case TriggerEvent::Contact:
                    c.OnCollisionEnter(col);
                    break;
            }
        } catch (const std::exception& ex) {
            Log::Error(c.classInfo().name() + "." + HookName(e.kind) + " on '" +
                       c.gameObject().name() + "' threw: " + ex.what());
        } catch (...) {
            Log::Error(c.classInfo().name() + "." + HookName(e.kind) + " on '" +
                       c.gameObject().name() + "' threw an unknown exception");
        }
    }

    // Every component of the receiver's object, enabled or not, while the object is active
    // (a Destroy inside an earlier hook of the step takes effect at the end of the frame).
    static void sendTo(const Ref<Collider>& self, const Ref<Collider>& other, const TriggerEvent& e,
                       const Collision& col) {
        Collider* me = self.get();
        if (!me || !other) return;
        GameObject& go = me->gameObject();
        if (!go.activeInHierarchy()) return;
        // The component list may change inside a hook: walk a copy of their ids.
        constexpr size_t kInline = 16;
        ObjectId inlineIds[kInline];
        std::vector<ObjectId> moreIds;
        const size_t n = go.components().size();
        ObjectId* ids = inlineIds;
        if (n > kInline) {
            moreIds.resize(n);
            ids = moreIds.data();
        }
        for (size_t i = 0; i < n; ++i) ids[i] = go.components()[i]->id();
        for (size_t i = 0; i < n; ++i) {
            ObjectId id = ids[i];
            auto* c = static_cast<Component*>(ObjectRegistry::get(id));
            Collider* o = other.get();
            if (!c || !o) continue;
            call(*c, e, *o, col);
        }
    }

    void deliver(bool trace) {
        std::vector<TriggerEvent> list;
        list.swap(events);
        for (const TriggerEvent& e : list) {
            if (!e.a || !e.b) continue;
            if (trace && e.kind != TriggerEvent::Stay) {
                const char* what = e.kind == TriggerEvent::Enter  ? "enter"
                                   : e.kind == TriggerEvent::Exit ? "exit"
                                                                  : "collision";
                world.trace()
                    .event(e.kind == TriggerEvent::Contact ? "collision" : "trigger")
                    .str("event", what)
                    .str("a", e.a->gameObject().name())
                    .str("b", e.b->gameObject().name());
            }
            sendTo(e.a, e.b, e, e.forA);
            sendTo(e.b, e.a, e, e.forB);
        }
    }

    // ---- queries ----

    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
        flushPending();
        if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
            Log::Warning("Physics.Raycast: the ray is not made of finite numbers");
            return false;
        }
        Vec3 d = direction.normalized();
        if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
        rayTree.prepare(bodies);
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

    // The bodies whose bounds meet the bounds of `shape` placed at `tr`.
    std::vector<PhysicsBody*> bodiesInBounds(const btConvexShape& shape, const btTransform& tr) {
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
        return std::move(cb.found);
    }

    std::vector<Collider*> overlap(const btConvexShape& shape, const btTransform& tr,
                                   LayerMask mask, QueryTriggers triggers) {
        flushPending();
        std::vector<PhysicsBody*> hits;
        for (PhysicsBody* b : bodiesInBounds(shape, tr)) {
            if (!b->live || !mask.contains(b->object->layer())) continue;
            if (b->isTrigger && triggers == QueryTriggers::Ignore) continue;
            if (ConvexOverlap(&shape, tr, b->btShape.get(), b->btObject->getWorldTransform()))
                hits.push_back(b);
        }
        std::sort(hits.begin(), hits.end(),
                  [](PhysicsBody* x, PhysicsBody* y) { return x->serial < y->serial; });
        std::vector<Collider*> out;
        out.reserve(hits.size());
        for (PhysicsBody* b : hits) out.push_back(b->collider);
        return out;
    }

    // ---- character mover ----

    struct SweepHit {
        bool hit = false;
        float fraction = 1;
        Vec3 normal, point;
    };

    // What a moving capsule stops at: solid colliders that are not its own object's or its
    // children's, approached (not left) along the motion.
    SweepHit sweep(const btConvexShape& shape, Vec3 from, Vec3 delta, const Transform& self) {
        SweepHit out;
        if (delta.sqrMagnitude() < 1e-12f) return out;
        struct Callback : btCollisionWorld::ConvexResultCallback {
            const Transform* self;
            Vec3 dir;
            SweepHit* out;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                PhysicsBody* b = BodyOf(proxy);
                return b && b->live && !b->isTrigger && !b->object->transform().IsChildOf(*self);
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                     bool normalInWorldSpace) override {
                btVector3 n = normalInWorldSpace
                                  ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        r.m_hitNormalLocal;
                Vec3 nv = V(n).normalized();
                if (Dot(nv, dir) > -1e-3f) return m_closestHitFraction;  // leaving it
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
        cb.dir = delta.normalized();
        cb.out = &out;
        btTransform a(btQuaternion::getIdentity(), Bt(from));
        btTransform b(btQuaternion::getIdentity(), Bt(from + delta));
        cworld->convexSweepTest(&shape, a, b, cb);
        return out;
    }

    // Pushes the capsule out of solids it starts inside (teleported, or something moved in).
    void depenetrate(const btConvexShape& shape, Vec3& c, const Transform& self) {
        for (int iter = 0; iter < 4; ++iter) {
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
                    push = V(res.normal).normalized() * std::min(depth + 1e-3f, 1.0f);
                }
            }
            if (deepest <= 1e-5f) return;
            c += push;
        }
    }

    CollisionFlags move(CharacterController& cc, Vec3 motion) {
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
        const float skin = std::max(cc.skinWidth, 1e-3f);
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
                if (len < 1e-7f) return SweepHit{};
                Vec3 dir = d / len;
                SweepHit h = sweep(capsule, c, dir * (len + skin), self);
                if (h.hit) {
                    float facing = std::max(-Dot(dir, h.normal), 0.05f);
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
            for (int iter = 0; iter < 5 && remaining.sqrMagnitude() > 1e-10f; ++iter) {
                Vec3 before = c;
                SweepHit h = advance(remaining);
                if (!h.hit) break;
                Vec3 n = h.normal;
                bool walkable = n.y >= cosLimit && h.point.y - feet <= step + 0.01f;
                if (walkable) {
                    a.flags = a.flags | CollisionFlags::Below;
                } else if (n.y < -0.5f) {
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
                    a.tooHigh = raised > 0 && h.point.y - feet > step + 0.01f;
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
            if (into.sqrMagnitude() < 1e-8f) return false;
            into = into.normalized();
            constexpr float kProbe = 0.02f;  // m, probe radius and how far past the point
            btSphereShape probe(kProbe);
            const Vec3 top{a.blockPoint.x + into.x * 2 * kProbe, feet + step + 2 * kProbe,
                           a.blockPoint.z + into.z * 2 * kProbe};
            SweepHit h = sweep(probe, top, {0, -(step + kProbe), 0}, self);
            return h.hit && h.normal.y >= cosLimit && h.point.y - feet <= step + 0.01f &&
                   h.point.y - feet > 1e-3f;
        };

        // Walk at ground level first; when something blocks the way, try again stepped up by
        // the step height and keep that if it got further without landing above a step: when it
        // climbed, or when the obstacle is a step it is still riding up to.
        Attempt result = attempt(false);
        const bool canStep =
            horizontal.sqrMagnitude() > 1e-12f && step > 0 && cc.grounded_ && motion.y <= 0;
        if (canStep && Any(result.flags & CollisionFlags::Sides)) {
            Attempt stepped = attempt(true);
            auto progress = [&](const Attempt& a) { return Dot(a.c - base, horizontal); };
            const bool further = progress(stepped) > progress(result) + 1e-6f;
            const bool climbed = stepped.c.y > result.c.y + 1e-3f;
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
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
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
        for (auto& b : m.bodies) anyBody |= b->live && b->motion != Motion::Static;
        if (anyBody) {
            m.stepDynamics(static_cast<float>(m.world.fixedDeltaTime()));
            m.collectContacts();
        } else {
            m.broadphase.calculateOverlappingPairs(&m.dispatcher);
            m.contactPairs.clear();
        }
    } else {
        m.broadphase.calculateOverlappingPairs(&m.dispatcher);
    }
    m.collectTriggers();
    m.inStep = false;
    m.deliver(traceTriggers_);
}

void PhysicsWorld::syncTransforms() {
    impl_->syncAll();
    impl_->broadphase.calculateOverlappingPairs(&impl_->dispatcher);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask) {
    return impl_->raycast(origin, direction, hit, maxDistance, mask);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    if (!Finite(center) || !std::isfinite(radius)) {
        Log::Warning("Physics.OverlapSphere: the sphere is not made of finite numbers");
        return {};
    }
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
    if (c.physics_) return;
    auto body = std::make_unique<PhysicsBody>();
    body->collider = &c;
    body->object = &c.gameObject();
    body->serial = impl_->nextSerial++;
    body->character = c.classInfo().isA(CharacterController::StaticClass());
    c.physics_ = this;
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
    m.takeOut(*b);
    std::erase(m.pending, b);
    m.bySerial.erase(b->serial);
    std::erase_if(m.bodies, [b](const std::unique_ptr<PhysicsBody>& p) { return p.get() == b; });
}

void PhysicsWorld::colliderSwitched(Collider& c) {
    if (!c.body_) return;
    c.body_->switched = true;
    impl_->queue(*c.body_);
    rigidbodyChanged(c.gameObject());
}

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
