// Collider components: registration with the physics world, world-space geometry, triangles for
// the navigation bake, and the convex-mesh builders.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace ph {

// Registers colliders with the physics world and resolves their fields and transform into
// world-space shapes. ComputeWorldShape is the hub: bounds() hands its result to ShapeBounds,
// while appendTriangles() hands it to SurfacePoints, takes the hull of those points and emits
// triangles. World shapes are computed afresh on each call, so they follow the current fields;
// only the mesh builder's points are cached, by hullPoints(). The lifecycle methods share
// physics_, which is null while the collider is unregistered and gates their calls into the world.
PH_DEFINE_COMPONENT(Collider) {
    c.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("movable", &Collider::movable);
}
PH_DEFINE_COMPONENT(BoxCollider) {
    c.field("size", &BoxCollider::size);
}
PH_DEFINE_COMPONENT(SphereCollider) {
    c.field("radius", &SphereCollider::radius);
}
PH_DEFINE_COMPONENT(CapsuleCollider) {
    c.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}
PH_DEFINE_COMPONENT(MeshCollider) {
    c.field("points", &MeshCollider::points)
        .field("cone", &MeshCollider::cone)
        .field("frustum", &MeshCollider::frustum);
}

// ---------------------------------------------------------------- registration

void Collider::Awake() {
    // Registers only while physics_ is null, so a collider already in the world is not added
    // twice.
    if (!physics_) gameObject().world().subsystem<PhysicsWorld>().addCollider(*this);
}
void Collider::OnEnable() {
    // Skipped when this runs before registration, as there is no record to switch yet.
    if (physics_) physics_->colliderSwitched(*this);
}
void Collider::OnDisable() {
    if (physics_) physics_->colliderSwitched(*this);
}
void Collider::OnDestroy() {
    if (physics_) physics_->removeCollider(*this);
}
Collider::~Collider() {
    // Also covers a collider deleted without OnDestroy; the physics_ test skips one that is not
    // registered.
    if (physics_) physics_->removeCollider(*this);
}

// ---------------------------------------------------------------- geometry

bool Collider::isStaticSolid() const {
    if (isTrigger || movable) return false;
    if (classInfo().isA(CharacterController::StaticClass())) return false;
    // Starts at the collider's own object and climbs to the root, because a body on any ancestor
    // carries this shape along. A box two levels below a Rigidbody is therefore not static.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        if (g.GetComponent<Rigidbody>() || g.GetComponent<CharacterController>()) return false;
    }
    return true;
}

Collider::Bounds Collider::bounds() const {
    return physics_detail::ShapeBounds(physics_detail::ComputeWorldShape(*this));
}

void Collider::appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    physics_detail::WorldShape s = physics_detail::ComputeWorldShape(*this);
    // Only a convex mesh with fewer than four points is marked invalid; the output vectors are
    // then left untouched.
    if (!s.valid) return;
    std::vector<Vec3> pts = physics_detail::SurfacePoints(s);
    if (pts.size() < 4) return;
    std::vector<btVector3> in;
    in.reserve(pts.size());
    for (Vec3 p : pts) in.emplace_back(p.x, p.y, p.z);
    btConvexHullComputer hull;
    // The stride steps over the fourth float that btVector3 carries, and the two zeros ask for a
    // hull that is not shrunk.
    hull.compute(in[0].m_floats, sizeof(btVector3), static_cast<int>(in.size()), 0, 0);
    if (hull.vertices.size() == 0) return;
    // The mean of the hull's vertices lies inside a convex solid, which makes it the reference for
    // telling outward faces from inward ones below.
    Vec3 centroid;
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& v = hull.vertices[i];
        centroid += Vec3{v.x(), v.y(), v.z()};
    }
    centroid = centroid / static_cast<float>(hull.vertices.size());
    // Taken before anything is appended, so hull indices can be shifted into the caller's list:
    // with 100 vertices already there, hull vertex 3 becomes 103.
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& v = hull.vertices[i];
        vertices.push_back({v.x(), v.y(), v.z()});
    }
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        std::vector<int> poly;
        const btConvexHullComputer::Edge* e = first;
        // Walks the face's edge ring until it returns to the first edge; the count bounds the walk
        // if the ring does not close.
        do {
            poly.push_back(e->getSourceVertex());
            e = e->getNextEdgeOfFace();
        } while (e != first && poly.size() < 1024);
        // Splits the face into a fan around its first corner, which works because hull faces are
        // convex. Corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3).
        for (size_t k = 1; k + 1 < poly.size(); ++k) {
            int a = poly[0], b = poly[k], c = poly[k + 1];
            Vec3 pa = vertices[static_cast<size_t>(base + a)];
            Vec3 pb = vertices[static_cast<size_t>(base + b)];
            Vec3 pc = vertices[static_cast<size_t>(base + c)];
            // The hull is convex: a face turned toward the centroid is wound the wrong way.
            if (Dot(Cross(pb - pa, pc - pa), (pa + pb + pc) / 3.0f - centroid) < 0) std::swap(b, c);
            indices.push_back(base + a);
            indices.push_back(base + b);
            indices.push_back(base + c);
        }
    }
}

// ---------------------------------------------------------------- mesh builders

std::vector<Vec3> MeshCollider::Cone(float range, float angleDegrees, int segments) {
    range = std::max(std::fabs(range), 1e-3f);
    float angle = std::clamp(angleDegrees, 1.0f, 170.0f);
    // Three base points plus the apex make four, the fewest ComputeWorldShape accepts as a valid
    // hull.
    segments = std::clamp(segments, 3, 64);
    // Half the apex angle gives the base radius: range 10 at 90 degrees gives r = 10. The 170
    // degree limit keeps the half angle at 85, short of 90 where the tangent blows up.
    float r = range * std::tan(angle * 0.5f * kDeg2Rad);
    std::vector<Vec3> pts{{0, 0, 0}};
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back({r * std::cos(a), r * std::sin(a), range});
    }
    return pts;
}

std::vector<Vec3> MeshCollider::Frustum(float nearDist, float farDist, float fovDegrees,
                                        float aspect) {
    nearDist = std::max(nearDist, 0.0f);
    // Far is pushed past near to give the hull depth. Near may be 0, in which case its four
    // corners coincide at the origin and the shape is a pyramid.
    farDist = std::max(farDist, nearDist + 1e-3f);
    float t = std::tan(std::clamp(fovDegrees, 1.0f, 170.0f) * 0.5f * kDeg2Rad);
    aspect = aspect > 0 ? aspect : 1.0f;
    std::vector<Vec3> pts;
    for (float d : {nearDist, farDist}) {
        // These are half sizes: at distance 1 with a 90 degree field of view and aspect 2, h is 1
        // and w is 2.
        float h = d * t, w = h * aspect;
        pts.push_back({-w, -h, d});
        pts.push_back({w, -h, d});
        pts.push_back({w, h, d});
        pts.push_back({-w, h, d});
    }
    return pts;
}

// Returns a reference into this collider's own vectors, so a caller that changes the fields or
// triggers a rebuild must not keep using the old one.
const std::vector<Vec3>& MeshCollider::hullPoints() const {
    const bool useCone = !cone.empty();
    const std::vector<float>& spec = useCone ? cone : frustum;
    if (spec.empty()) return points;
    // The builder kind is part of the cache key because the same numbers can move between fields:
    // four values are rejected as a cone but build a frustum.
    if (spec == builtFrom_ && useCone == builtIsCone_) return built_.empty() ? points : built_;
    // The key is stored before building, so an ill-formed builder is logged once per change of its
    // values rather than on every call.
    builtFrom_ = spec;
    builtIsCone_ = useCone;
    built_.clear();
    if (useCone) {
        if (spec.size() == 2 || spec.size() == 3) {
            int segs = spec.size() == 3 ? static_cast<int>(spec[2]) : 12;
            built_ = Cone(spec[0], spec[1], segs);
        } else {
            Log::Error("'" + gameObject().path() +
                       "': MeshCollider.cone: expected [range, angle] or [range, angle, "
                       "segments], got " +
                       std::to_string(spec.size()) + " values");
        }
    } else if (spec.size() == 4) {
        built_ = Frustum(spec[0], spec[1], spec[2], spec[3]);
    } else {
        Log::Error("'" + gameObject().path() +
                   "': MeshCollider.frustum: expected [near, far, fov, aspect], got " +
                   std::to_string(spec.size()) + " values");
    }
    return built_.empty() ? points : built_;
}

// ---------------------------------------------------------------- world shapes

namespace physics_detail {

namespace {
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float Comp(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
Vec3 AxisVec(int i) {
    return i == 0 ? Vec3{1, 0, 0} : (i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
}
void CapsuleSize(WorldShape& s, float radius, float height, float radial, float along) {
    s.radius = std::max(std::fabs(radius) * radial, 1e-4f);
    float total = std::max(std::fabs(height) * along, 2.0f * s.radius);
    s.halfSegment = total * 0.5f - s.radius;
}
}  // namespace

Vec3 WorldShape::capsuleAxis() const {
    return rotation * AxisVec(axis);
}

WorldShape ComputeWorldShape(const Collider& c) {
    const Transform& t = c.transform();
    WorldShape s;
    s.kind = c.shape();
    Vec3 scale = t.lossyScale();
    // Sizes use the absolute scale so that a mirrored object does not get negative extents.
    Vec3 a = Abs(scale);
    s.center = t.TransformPoint(c.center);
    s.rotation = t.rotation();
    // Handled ahead of the switch because a controller stays upright whatever its object's
    // rotation, matching the unrotated capsule that the mover sweeps.
    if (auto* cc = dynamic_cast<const CharacterController*>(&c)) {
        s.rotation = Quat::identity();
        s.axis = 1;
        CapsuleSize(s, cc->radius, cc->height, std::max(a.x, a.z), a.y);
        return s;
    }
    switch (s.kind) {
        case ColliderShape::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            Vec3 h = Scale(Abs(b.size), a) * 0.5f;
            // The floor keeps a box with a zero size or scale from becoming completely flat.
            s.halfExtents = {std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)};
            break;
        }
        case ColliderShape::Sphere: {
            auto& sp = static_cast<const SphereCollider&>(c);
            s.radius = std::max(std::fabs(sp.radius) * std::max({a.x, a.y, a.z}), 1e-4f);
            break;
        }
        case ColliderShape::Capsule: {
            auto& cp = static_cast<const CapsuleCollider&>(c);
            s.axis = std::clamp(cp.direction, 0, 2);
            // The larger of the two cross-axis scales keeps the section circular: lying along y
            // with scale (2, 5, 3), the radius is scaled by 3 and the height by 5.
            float radial = 0;
            for (int i = 0; i < 3; ++i)
                if (i != s.axis) radial = std::max(radial, Comp(a, i));
            CapsuleSize(s, cp.radius, cp.height, radial, Comp(a, s.axis));
            break;
        }
        case ColliderShape::ConvexMesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            const std::vector<Vec3>& pts = m.hullPoints();
            s.hull.reserve(pts.size());
            // Uses the signed scale, unlike the other shapes, so a mirrored object mirrors its
            // hull.
            for (Vec3 p : pts) s.hull.push_back(Scale(scale, p));
            s.valid = s.hull.size() >= 4;
            break;
        }
    }
    return s;
}

Collider::Bounds ShapeBounds(const WorldShape& s) {
    Collider::Bounds b{s.center, s.center};
    auto grow = [&](Vec3 p) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    };
    switch (s.kind) {
        case ColliderShape::Box: {
            // Summing the absolute rotated half axes gives the tight box without visiting corners.
            // A unit half-extent cube turned 45 degrees about y reaches 1.414 in x and z, and 1 in
            // y.
            Vec3 ex = Abs(s.rotation * Vec3{s.halfExtents.x, 0, 0}) +
                      Abs(s.rotation * Vec3{0, s.halfExtents.y, 0}) +
                      Abs(s.rotation * Vec3{0, 0, s.halfExtents.z});
            grow(s.center - ex);
            grow(s.center + ex);
            break;
        }
        case ColliderShape::Sphere:
            grow(s.center - Vec3::one() * s.radius);
            grow(s.center + Vec3::one() * s.radius);
            break;
        case ColliderShape::Capsule: {
            Vec3 d = s.capsuleAxis() * s.halfSegment;
            Vec3 r = Vec3::one() * s.radius;
            for (Vec3 e : {s.center + d, s.center - d}) {
                grow(e - r);
                grow(e + r);
            }
            break;
        }
        case ColliderShape::ConvexMesh:
            // Restarts from a real point, since a hull need not contain its origin: a frustum with
            // near = 1 does not. An empty hull keeps zero-size bounds at the center.
            if (!s.hull.empty()) b.min = b.max = s.center + s.rotation * s.hull[0];
            for (Vec3 p : s.hull) grow(s.center + s.rotation * p);
            break;
    }
    return b;
}

std::vector<Vec3> SurfacePoints(const WorldShape& s) {
    std::vector<Vec3> out;
    // Emits rings from pole to pole, 22.5 degrees apart. The equator, ring 0, belongs to either
    // half, so a full sphere yields 86 points and a single hemisphere 49.
    auto sphereCap = [&](Vec3 c, Vec3 up, Vec3 u, Vec3 v, float r, bool upper, bool lower) {
        constexpr int kRings = 4, kSegs = 12;  // rings per hemisphere, points around
        for (int ring = -kRings; ring <= kRings; ++ring) {
            if ((ring > 0 && !upper) || (ring < 0 && !lower)) continue;
            float phi = static_cast<float>(ring) / kRings * (kPi * 0.5f);
            float y = std::sin(phi) * r, rr = std::cos(phi) * r;
            // At a pole the ring shrinks to a point, so one is emitted instead of twelve
            // coinciding ones.
            if (std::abs(ring) == kRings) {
                out.push_back(c + up * y);
                continue;
            }
            for (int k = 0; k < kSegs; ++k) {
                float a = 2.0f * kPi * static_cast<float>(k) / kSegs;
                out.push_back(c + up * y + u * (std::cos(a) * rr) + v * (std::sin(a) * rr));
            }
        }
    };
    switch (s.kind) {
        case ColliderShape::Box:
            for (int i = 0; i < 8; ++i) {
                // Each bit of i picks the sign on one axis: i = 5 is +x, -y, +z.
                Vec3 l{(i & 1) ? s.halfExtents.x : -s.halfExtents.x,
                       (i & 2) ? s.halfExtents.y : -s.halfExtents.y,
                       (i & 4) ? s.halfExtents.z : -s.halfExtents.z};
                out.push_back(s.center + s.rotation * l);
            }
            break;
        case ColliderShape::Sphere:
            sphereCap(s.center, Vec3::up(), Vec3::right(), Vec3::forward(), s.radius, true, true);
            break;
        case ColliderShape::Capsule: {
            Vec3 up = s.capsuleAxis();
            // The modulo picks the two remaining axes: for a capsule along y these are z and x.
            Vec3 u = s.rotation * AxisVec((s.axis + 1) % 3);
            Vec3 v = s.rotation * AxisVec((s.axis + 2) % 3);
            Vec3 d = up * s.halfSegment;
            // Each end adds only its outer hemisphere; the hull joins the two equators into the
            // straight side, so no points are needed between them.
            sphereCap(s.center + d, up, u, v, s.radius, true, false);
            sphereCap(s.center - d, up, u, v, s.radius, false, true);
            break;
        }
        case ColliderShape::ConvexMesh:
            for (Vec3 p : s.hull) out.push_back(s.center + s.rotation * p);
            break;
    }
    return out;
}

}  // namespace physics_detail
}  // namespace ph
