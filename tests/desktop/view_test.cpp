// Drawing maths: projection agrees with the ray through a pixel, and the primitive meshes fill the
// bounds the draw list's ray query gives them.
#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/Meshes.h"
#include "app/desktop/ViewMath.h"
#include "engine/render/DrawList.h"

namespace phdesk {
namespace {

using ph::Quat;
using ph::Vec3;

constexpr int kW = 1280, kH = 720;

// A camera turned and tilted, so a mixed-up axis or sign shows.
const ViewCamera kCamera{{1, 1.6f, -3}, Quat::Euler(10, 30, 0), 60, 0.3f};

// Where a world point lands on screen (px, origin top-left) through view and projection.
Vec3 Project(const ViewCamera& cam, Vec3 p) {
    Mat4 vp = PerspectiveMatrix(cam.fieldOfView, float(kW) / kH, cam.nearPlane, 100) *
              ViewMatrix(cam.position, cam.rotation);
    Vec3 ndc = vp.transformPoint(p);
    return {(ndc.x + 1) * 0.5f * kW, (1 - ndc.y) * 0.5f * kH, ndc.z};
}

TEST(DesktopView, ThePixelARayPassesThroughIsWhereTheProjectionPutsItsPoints) {
    const float pixels[][2] = {{640, 360}, {0, 0}, {1279, 719}, {100, 600}};
    for (auto& px : pixels) {
        Ray ray = ScreenPointToRay(kCamera, px[0], px[1], kW, kH);
        Vec3 onScreen = Project(kCamera, ray.origin + ray.direction * 7);
        EXPECT_NEAR(onScreen.x, px[0], 0.05f);
        EXPECT_NEAR(onScreen.y, px[1], 0.05f);
        EXPECT_GT(onScreen.z, -1);  // inside the depth range
        EXPECT_LT(onScreen.z, 1);
    }
    // The centre ray is the camera's forward; a point above the camera is drawn higher up.
    Ray centre = ScreenPointToRay(kCamera, kW / 2.0f, kH / 2.0f, kW, kH);
    Vec3 forward = kCamera.rotation * Vec3::forward();
    EXPECT_NEAR(ph::Dot(centre.direction, forward), 1, 1e-5f);
    Vec3 ahead = kCamera.position + forward * 5;
    EXPECT_LT(Project(kCamera, ahead + Vec3{0, 1, 0}).y, Project(kCamera, ahead).y);
    EXPECT_GT(Project(kCamera, ahead + kCamera.rotation * Vec3::right()).x,
              Project(kCamera, ahead).x);
}

// The opaque pass draws only the faces turned toward the view, taking those that show clockwise
// on the screen (GL's window axes, y up) as the front: a mesh's outside face, wound
// counter-clockwise about its outward normal, must show so through the view.
TEST(DesktopView, AnOutsideFaceTurnedTowardTheCameraShowsClockwise) {
    const Vec3 forward = kCamera.rotation * Vec3::forward();
    const Vec3 centre = kCamera.position + forward * 5;
    const Vec3 normal = -forward;  // toward the camera
    const Vec3 u = kCamera.rotation * Vec3::right(), v = ph::Cross(normal, u);
    const Vec3 corners[3] = {centre, centre + u, centre + v};  // counter-clockwise about normal
    ASSERT_GT(ph::Dot(ph::Cross(corners[1] - corners[0], corners[2] - corners[0]), normal), 0);
    Vec3 s[3];
    for (int i = 0; i < 3; ++i) s[i] = Project(kCamera, corners[i]);
    // Project's y runs down the screen; GL's window y runs up.
    const float signedArea =
        (s[1].x - s[0].x) * (-(s[2].y - s[0].y)) - (-(s[1].y - s[0].y)) * (s[2].x - s[0].x);
    EXPECT_LT(signedArea, 0);  // clockwise
}

TEST(DesktopMeshes, EachPrimitiveFillsItsBoundsWithUnitNormalsAndValidTriangles) {
    const ph::PrimitiveMesh kinds[] = {ph::PrimitiveMesh::Box, ph::PrimitiveMesh::Sphere,
                                       ph::PrimitiveMesh::Capsule, ph::PrimitiveMesh::Cylinder,
                                       ph::PrimitiveMesh::Plane};
    for (ph::PrimitiveMesh kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        MeshData mesh = BuildMesh(kind);
        ASSERT_FALSE(mesh.indices.empty());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        for (uint16_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : mesh.vertices) {
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
            EXPECT_NEAR(Vec3(v.nx, v.ny, v.nz).magnitude(), 1, 1e-4f);
        }
        // Centred, and as large as the bounds picking uses (the plane's sliver aside).
        Vec3 size = ph::PrimitiveBounds(kind);
        EXPECT_NEAR(hi.x - lo.x, size.x, 1e-4f);
        EXPECT_NEAR(hi.z - lo.z, size.z, 1e-4f);
        if (kind != ph::PrimitiveMesh::Plane) {
            EXPECT_NEAR(hi.y - lo.y, size.y, 1e-4f);
        }
        EXPECT_NEAR(hi.y + lo.y, 0, 1e-4f);
        // A closed shape's faces wind counter-clockwise about the outward direction (the shapes
        // are convex about their centre), so culling the faces turned away leaves no hole.
        if (kind == ph::PrimitiveMesh::Plane) continue;
        int inward = 0;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            auto at = [&](size_t k) {
                const MeshVertex& m = mesh.vertices[mesh.indices[t + k]];
                return Vec3{m.px, m.py, m.pz};
            };
            const Vec3 a = at(0), b = at(1), c = at(2);
            const Vec3 n = ph::Cross(b - a, c - a);
            if (n.magnitude() < 1e-7f) continue;  // a pole's collapsed corner
            if (ph::Dot(n, (a + b + c) * (1.0f / 3)) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

}  // namespace
}  // namespace phdesk
