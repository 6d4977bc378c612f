// Bounding spheres, frustum planes and the opaque pass's order.
#include "app/desktop/DrawCulling.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace phdesk {

LocalBox PrimitiveBox(ph::PrimitiveMesh mesh) {
    const ph::Vec3 half = ph::PrimitiveBounds(mesh) * 0.5f;
    return {-half, half};
}

// Scales the box's centre and half-size, turns only the centre, and takes the scaled half-diagonal
// as radius, which no rotation changes. A 2 m cube at scale 1 has half-size (1, 1, 1) and radius
// about 1.73.
BoundingSphere SphereAround(const LocalBox& box, const ph::DrawPose& pose) {
    const ph::Vec3 center = (box.min + box.max) * 0.5f;
    const ph::Vec3 half = (box.max - box.min) * 0.5f;
    const ph::Vec3 s = pose.scale;
    const ph::Vec3 scaledCenter{center.x * s.x, center.y * s.y, center.z * s.z};
    // A mirroring pose has a negative scale; the half-size stays a positive length while the
    // centre keeps the sign.
    const ph::Vec3 scaledHalf{half.x * std::abs(s.x), half.y * std::abs(s.y),
                              half.z * std::abs(s.z)};
    return {pose.position + pose.rotation * scaledCenter, scaledHalf.magnitude()};
}

Frustum Frustum::Of(const Mat4& m) {
    // Each plane is the last row of the matrix plus or minus one of the others.
    auto row = [&](int r) {
        return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)};
    };
    const auto w = row(3);
    Frustum f;
    size_t i = 0;
    // Clip space keeps -w <= x <= w, so w + x >= 0 and w - x >= 0 give two planes per axis, six in
    // all.
    for (int r = 0; r < 3; ++r) {
        const auto a = row(r);
        for (float sign : {1.0f, -1.0f}) {
            const ph::Vec3 n{w[0] + sign * a[0], w[1] + sign * a[1], w[2] + sign * a[2]};
            const float length = n.magnitude();
            // A plane with no usable normal becomes all zeros, and sees() then never rejects a
            // sphere by it.
            const float inv = length > 1e-12f ? 1 / length : 0;
            f.planes_[i++] = {n * inv, (w[3] + sign * a[3]) * inv};
        }
    }
    return f;
}

bool Frustum::sees(const BoundingSphere& sphere) const {
    // Errs toward drawing: a sphere outside near a corner may still pass every plane.
    for (const Plane& p : planes_)
        if (ph::Dot(p.normal, sphere.center) + p.offset < -sphere.radius) return false;
    return true;
}

void SortNearestFirst(std::vector<PlacedItem>& items, ph::Vec3 eye) {
    auto nearSide = [&](const PlacedItem& p) {
        // Spheres that hold the eye all count as 0 and keep their list order.
        return std::max(0.0f, ph::Distance(p.bounds.center, eye) - p.bounds.radius);
    };
    // Distances are worked out once per item, and only small keys move during the sort.
    std::vector<std::pair<float, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) keys.emplace_back(nearSide(items[i]), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PlacedItem> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys) sorted.push_back(items[key.second]);
    items = std::move(sorted);
}

}  // namespace phdesk
