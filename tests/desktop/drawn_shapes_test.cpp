// Where meshes are drawn: a plane standing for a trigger covers exactly the trigger's footprint
// (its four corners are the trigger box's bottom corners, however the object is placed, turned
// and scaled); every other mesh is drawn at its object's pose.
#include <gtest/gtest.h>

#include <array>

#include "app/desktop/DrawnShapes.h"
#include "app/desktop/Meshes.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace phdesk {
namespace {

using ph::Quat;
using ph::Vec3;

struct ShapeCase {
    const char* name;
    ph::PrimitiveMesh mesh;
    Pose object;     // the object's world pose
    bool footprint;  // drawn over the trigger's footprint (else at the object's pose)
    bool box = true, trigger = true, enabled = true;
    Vec3 center{0, 1, 0}, size{3, 2, 3};  // the box, local
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr auto kPlane = ph::PrimitiveMesh::Plane;

const ShapeCase kShapeCases[] = {
    // Level 3's goal on the lawn: a 10 m plane on a 3 m trigger.
    {"GoalPatchOnTheLawn", kPlane, {{6, 0, -10}, Quat{}, {1, 1, 1}}, true},
    {"ScaledWithItsBoxOffCentre",
     kPlane,
     {{1, 0.5f, 2}, Quat{}, {2, 0.5f, 3}},
     true,
     true,
     true,
     true,
     {0.5f, 0.2f, -0.25f},
     {1, 0.4f, 2}},
    {"TurnedAndScaled",
     kPlane,
     {{-3, 1, 4}, Quat::Euler(0, 30, 0), {1.5f, 1, 0.5f}},
     true,
     true,
     true,
     true,
     {1, 0.5f, 0},
     {2, 1, 4}},
    {"PlaneWithoutABox", kPlane, {{0, 0, 0}, Quat{}, {0.6f, 1, 1.2f}}, false, false},
    {"PlaneOnASolidBox", kPlane, {{0, 2.79f, 0}, Quat{}, {1, 1, 1}}, false, true, false},
    {"PlaneWithADisabledTrigger", kPlane, {{0, 0, 0}, Quat{}, {1, 1, 1}}, false, true, true, false},
    {"WaterBoxWithATrigger",
     ph::PrimitiveMesh::Box,
     {{15, 0.2f, 0}, Quat{}, {5.4f, 0.4f, 5.4f}},
     false,
     true,
     true,
     true,
     {0, 0, 0},
     {1, 1, 1}},
};

class DesktopDrawnShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(DesktopDrawnShape, AMarkStandingForATriggerCoversItsFootprint) {
    const ShapeCase& c = GetParam();
    ph::World world;
    ph::GameObject* g = world.CreateGameObject("Mark");
    auto* renderer = g->AddComponent<ph::MeshRenderer>();
    renderer->mesh = c.mesh;
    if (c.box) {
        auto* box = g->AddComponent<ph::BoxCollider>();
        box->isTrigger = c.trigger;
        box->center = c.center;
        box->size = c.size;
        box->setEnabled(c.enabled);
    }
    const Pose drawn = DrawnPose(*renderer, c.object);
    if (!c.footprint) {
        EXPECT_EQ(drawn.position, c.object.position);
        EXPECT_EQ(drawn.scale, c.object.scale);
        return;
    }
    // The drawn plane's corners against the trigger box's bottom corners, both in the world.
    const Vec3 half = MeshBounds(ph::PrimitiveMesh::Plane) * 0.5f;
    const std::array<std::array<float, 2>, 4> signs = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (const auto& [sx, sz] : signs) {
        const Vec3 planeCorner =
            drawn.position +
            drawn.rotation * ph::Scale(Vec3{sx * half.x, 0, sz * half.z}, drawn.scale);
        const Vec3 boxCorner =
            c.object.position +
            c.object.rotation *
                ph::Scale(c.center + Vec3{sx * c.size.x / 2, -c.size.y / 2, sz * c.size.z / 2},
                          c.object.scale);
        EXPECT_NEAR(planeCorner.x, boxCorner.x, 1e-4f) << sx << "," << sz;
        EXPECT_NEAR(planeCorner.y, boxCorner.y, 1e-4f) << sx << "," << sz;
        EXPECT_NEAR(planeCorner.z, boxCorner.z, 1e-4f) << sx << "," << sz;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopDrawnShape, ::testing::ValuesIn(kShapeCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace phdesk
