// The primitive meshes: box faces, latitude/longitude sphere and capsule, capped cylinder, plane.
#include "app/desktop/Meshes.h"

#include <cmath>

namespace phdesk {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 12;     // pole to pole (sphere) or per cap (capsule: half each)

void AddVertex(MeshData& m, ph::Vec3 p, ph::Vec3 n) {
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
}

void AddQuad(MeshData& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

MeshData Box() {
    MeshData m;
    const ph::Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const ph::Vec3& n : normals) {
        // Two axes across the face.
        ph::Vec3 u = std::abs(n.y) > 0.5f ? ph::Vec3{1, 0, 0} : ph::Vec3{0, 1, 0};
        ph::Vec3 v = ph::Cross(n, u);
        auto base = static_cast<uint16_t>(m.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) AddVertex(m, (n + u * c[0] + v * c[1]) * 0.5f, n);
        AddQuad(m, base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                static_cast<uint16_t>(base + 3));
    }
    return m;
}

// A surface of revolution about y: rings of (radius, y, normal radial part, normal y).
struct Ring {
    float radius, y, nr, ny;
};

void Revolve(MeshData& m, const std::vector<Ring>& rings) {
    auto base = static_cast<uint16_t>(m.vertices.size());
    for (const Ring& r : rings)
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / kSegments;
            float c = std::cos(a), sn = std::sin(a);
            AddVertex(m, {r.radius * c, r.y, r.radius * sn}, ph::Vec3{r.nr * c, r.ny, r.nr * sn});
        }
    const int stride = kSegments + 1;
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < kSegments; ++s) {
            auto at = [&](size_t ring, int seg) {
                return static_cast<uint16_t>(base + ring * stride + static_cast<size_t>(seg));
            };
            AddQuad(m, at(i, s), at(i + 1, s), at(i + 1, s + 1), at(i, s + 1));
        }
}

// Half-sphere rings from the equator to a pole, offset along y.
void Cap(std::vector<Ring>& rings, float radius, float offsetY, bool top) {
    for (int i = 0; i <= kRings / 2; ++i) {
        float t = static_cast<float>(top ? i : kRings / 2 - i) / (kRings / 2);
        float lat = t * kPi / 2;  // 0 at the equator
        float sign = top ? 1.0f : -1.0f;
        rings.push_back({radius * std::cos(lat), offsetY + sign * radius * std::sin(lat),
                         std::cos(lat), sign * std::sin(lat)});
    }
}

MeshData Sphere() {
    MeshData m;
    std::vector<Ring> rings;
    Cap(rings, 0.5f, 0, false);
    rings.pop_back();  // the equator is the first ring of the top cap
    Cap(rings, 0.5f, 0, true);
    Revolve(m, rings);
    return m;
}

MeshData Capsule() {
    MeshData m;
    std::vector<Ring> rings;
    Cap(rings, 0.5f, -0.5f, false);
    Cap(rings, 0.5f, 0.5f, true);  // the straight part joins the two equators
    Revolve(m, rings);
    return m;
}

MeshData Cylinder() {
    MeshData m;
    Revolve(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
    // The caps run from the rim in to the centre on top, and out from the centre below, so that
    // their faces wind counter-clockwise seen from outside, as the side's do.
    Revolve(m, {{0.5f, 1, 0, 1}, {0, 1, 0, 1}});
    Revolve(m, {{0, -1, 0, -1}, {0.5f, -1, 0, -1}});
    return m;
}

MeshData Plane() {
    MeshData m;
    const ph::Vec3 up{0, 1, 0};
    AddVertex(m, {-5, 0, -5}, up);
    AddVertex(m, {5, 0, -5}, up);
    AddVertex(m, {5, 0, 5}, up);
    AddVertex(m, {-5, 0, 5}, up);
    AddQuad(m, 0, 1, 2, 3);
    return m;
}

}  // namespace

MeshData BuildMesh(ph::PrimitiveMesh kind) {
    switch (kind) {
        case ph::PrimitiveMesh::Box:
            return Box();
        case ph::PrimitiveMesh::Sphere:
            return Sphere();
        case ph::PrimitiveMesh::Capsule:
            return Capsule();
        case ph::PrimitiveMesh::Cylinder:
            return Cylinder();
        case ph::PrimitiveMesh::Plane:
            return Plane();
    }
    return Box();
}

}  // namespace phdesk
