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
    }
}

}  // namespace
}  // namespace phdesk
