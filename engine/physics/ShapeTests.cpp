// Exact shape tests: rays against each collider shape in its own frame, distances between
// segments and boxes for the round shapes' overlaps, and GJK for the rest.
#include "engine/physics/internal/ShapeTests.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsBody.h"

namespace ph::physics_detail {

namespace {

// Answers two exact questions about collider shapes: where a ray enters one, and whether two of
// them touch. RayAabb and the bounds check at the top of BodiesOverlap weed out most work cheaply.
// RayBody moves the ray into the shape's frame and picks the test by kind; a ray that starts
// inside a shape doesn't hit it. Overlaps treat spheres and capsules as a core segment with a
// radius, which turns the question into a distance, and other pairs go to GJK.
Vec3 AxisVec(int i) {
    return i == 0 ? Vec3{1, 0, 0} : (i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
}

// ---------------------------------------------------------------- exact ray tests (shape frame)

// Ray o + d t (d unit) against a sphere from outside; false when it misses or starts inside.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    Vec3 m = o - c;
    // With d a unit vector, the hit solves t² + 2bt + cc = 0. From (-5, 0, 0) along +x at a unit
    // sphere in the origin, b = -5 and cc = 24, so disc = 1 and t = 4.
    float b = Dot(m, d), cc = m.sqrMagnitude() - r * r;
    if (cc <= 0) return false;
    float disc = b * b - cc;
    // A positive b means the ray points away from the centre, and since it starts outside, it
    // can't hit.
    if (disc < 0 || b > 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

// Clips the ray against the three pairs of faces; the latest entry gives the hit and its face the
// normal. For a box of half extent 1 and a ray from x = -5 along +x, entry is at t = 4 and the
// normal is -x.
bool RayBox(Vec3 o, Vec3 d, Vec3 h, float& t, Vec3& n) {
    float tmin = -1e30f, tmax = 1e30f;
    int axis = -1;
    float sign = 0;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {h.x, h.y, h.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either lies between them the whole way or misses;
        // dividing by its component would blow up.
        if (std::fabs(da[i]) < 1e-12f) {
            if (oa[i] < -ha[i] || oa[i] > ha[i]) return false;
            continue;
        }
        float inv = 1.0f / da[i];
        float t1 = (-ha[i] - oa[i]) * inv, t2 = (ha[i] - oa[i]) * inv;
        float s = -1;
        // A ray travelling in the negative direction meets the +h face first, so the order and the
        // normal's sign flip.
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

// Takes the nearest hit among the cylinder side and the two end spheres, with the core segment
// running from -hs to hs along the axis.
bool RayCapsule(Vec3 o, Vec3 d, int axisIndex, float hs, float r, float& t, Vec3& n) {
    Vec3 axis = AxisVec(axisIndex);
    float along = std::clamp(Dot(o, axis), -hs, hs);
    if ((o - axis * along).sqrMagnitude() <= r * r) return false;  // starts inside
    float best = 1e30f;
    Vec3 bestN;
    // Dropping the axis component reduces the side test to a ray against a circle. If almost
    // nothing of d is left, the ray runs along the axis and only the end spheres can be hit.
    Vec3 op = o - axis * Dot(o, axis), dp = d - axis * Dot(d, axis);
    float a = dp.sqrMagnitude();
    if (a > 1e-12f) {
        float b = Dot(op, dp), c = op.sqrMagnitude() - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float tc = (-b - std::sqrt(disc)) / a;
            // The quadratic describes an endless cylinder, so hits beyond the core's ends are
            // refused. With hs = 1, r = 1 and the axis on y, a ray from (-5, 1.5, 0) along +x
            // meets it at t = 4 but at height 1.5; the upper sphere then gives about 4.13.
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

// The hull is the space behind all its face planes, so the ray enters at the last plane crossed
// inward and leaves at the first crossed outward. With no planes the start counts as inside and
// the result is a miss.
bool RayHull(Vec3 o, Vec3 d, const std::vector<Plane>& planes, float& t, Vec3& n) {
    float tEnter = -1e30f, tExit = 1e30f;
    bool inside = true;
    Vec3 nEnter;
    for (const Plane& p : planes) {
        float dist = Dot(p.n, o) - p.d, denom = Dot(p.n, d);
        if (dist > 0) inside = false;
        if (std::fabs(denom) < 1e-12f) {
            // Parallel to this face and in front of it, so the ray never gets behind it.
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

// Squared distance between segments p1q1 and p2q2 (closest points by clamped parameters).
float SegmentSegmentDistSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s = 0, t = 0;
    // Segments of zero length are points, as for spheres; they are handled apart so that nothing
    // divides by a zero length.
    if (a <= 1e-12f && e <= 1e-12f) return r.sqrMagnitude();
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Dot(d1, d2), denom = a * e - b * b;
            // Parallel segments have no single closest pair, so s starts at 0 and t follows from
            // it.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t is clamped to an end of the second segment, s must be found again for that
            // end. From (0,0,0)-(4,0,0) to (1,3,0)-(1,1,0), t comes out as 1.5 and is clamped to
            // 1, s is 0.25, and the squared distance is 1.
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

// Adds up how far the point sticks out past each face pair, squared; a point inside gives 0. For
// (3, 0, 5) and half extents of 1 that is 4 + 0 + 16 = 20.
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
    // Each round keeps one of the two samples and computes only one new one. After 28 rounds the
    // bracket is about a millionth of the segment; a zero distance ends the search early, since
    // nothing can be lower.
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
    // The search samples only between the ends, so the ends are added for a minimum that lies
    // exactly on one.
    return std::min({f1, f2, PointBoxDistSq(p, h), PointBoxDistSq(q, h)});
}

}  // namespace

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

// Returns the hull's face planes with unit normals pointing outward, so Dot(n, x) - d is positive
// outside a face. Fewer than four points, or a hull with fewer than four faces, encloses no volume
// and gives an empty list.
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
        // Caps the walk around a face, so a broken edge loop can't hang it.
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
        // The centroid lies inside the hull, so a normal facing it is turned round; RayHull and
        // BodiesOverlap both rely on this direction.
        if (Dot(normal, p0 - centroid) < 0) normal = -normal;
        planes.push_back({normal, Dot(normal, p0)});
    }
    return planes;
}

bool ConvexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb) {
    btGjkEpaSolver2::sResults res;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // GJK needs a direction to start from, and coinciding origins give none, so any axis will do.
    if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
    // Distance works on the shapes' cores; the margins make up the rest of each shape.
    if (!btGjkEpaSolver2::Distance(a, ta, b, tb, guess, res)) return true;
    // Cores 0.05 apart with margins of 0.04 each overlap, since 0.05 < 0.08.
    return res.distance < a->getMargin() + b->getMargin();
}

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
        // Comparing squares avoids a root. Shapes that touch at exactly the sum of the radii don't
        // count as overlapping.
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
        // The range t0 to t1 is the part of the core segment still behind every face seen so far.
        // Distances of 1 at p and -3 at q move t0 to 0.25; -3 and 1 move t1 to 0.75.
        float t0 = 0, t1 = 1;
        for (const Plane& pl : hull->planes) {
            float dp = Dot(pl.n, p) - pl.d, dq = Dot(pl.n, q) - pl.d;
            if (dp > r && dq > r) return false;  // wholly beyond one face
            if (dp > 0 && dq > 0) {
                // A t0 of 2 can never be within t1, but the loop goes on because a later face may
                // still prove the shapes apart.
                t0 = 2;  // the segment is outside this face: not inside the hull
            } else if (dp > 0) {
                t0 = std::max(t0, dp / (dp - dq));
            } else if (dq > 0) {
                t1 = std::min(t1, dp / (dp - dq));
            }
        }
        if (t0 <= t1) return true;  // part of the core segment is inside the hull
    }
    // Also reached by a round body within reach of every face yet not inside: near an edge or
    // corner the planes alone can't tell.
    return ConvexOverlap(a.btShape.get(), a.btObject->getWorldTransform(), b.btShape.get(),
                         b.btObject->getWorldTransform());
}

// The exact ray test against one body's shape (ray o + d t, d unit, t up to `best`).
bool RayBody(const PhysicsBody& b, Vec3 o, Vec3 d, float best, float& t, Vec3& normal) {
    const WorldShape& s = b.shape;
    Quat inv = s.rotation.inverse();
    // Rotating and shifting the ray keeps lengths, so t means the same distance in the shape's
    // frame and in the world; only the normal has to be turned back.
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
    // A hit exactly at best passes, which lets RayTree::cast settle ties by serial. Use t only
    // when the result is true, as it may be written for a refused hit.
    if (!ok || t > best) return false;
    normal = s.rotation * n;
    return true;
}

// Entry distance of the ray into a box, if it enters within maxT.
bool RayAabb(Vec3 o, Vec3 inv, Vec3 mn, Vec3 mx, float maxT, float& tEnter) {
    // Takes the inverse direction so that one division per axis serves all boxes; min and max sort
    // each pair for rays going the negative way.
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
    // A ray starting inside the box enters at 0, not at a negative distance. tEnter is written on
    // a miss too and means nothing then.
    tEnter = std::max(tmin, 0.0f);
    return tmax >= tEnter && tEnter <= maxT;
}

}  // namespace ph::physics_detail
