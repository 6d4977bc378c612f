// Sphere casts: the first solid collider a swept sphere meets, where its centre stops, and what
// the sweep passes by (triggers, masked layers, what it starts in, what lies beside its path).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/Physics.h"

using namespace ph;

namespace {

struct SweepCase {
    const char* name;
    Vec3 origin, direction;
    float radius, maxDistance;
    LayerMask mask;
    const char* expect;  // "" for no hit
    float distance;      // m the centre travels
};

class SphereCasts : public ::testing::Test, public ::testing::WithParamInterface<SweepCase> {
  protected:
    // Along +z from the origin: a trigger, a crate (near face at z = 2.5, edges at x = +-0.5),
    // and a wall on layer 8 (near face at z = 5.9).
    void SetUp() override {
        box("Volume", {0, 0, 1.2f}, {3, 3, 0.4f})->isTrigger = true;
        box("Crate", {0, 0, 3}, {1, 1, 1});
        box("Wall", {0, 0, 6}, {10, 3, 0.2f})->gameObject().setLayer(8);
        w.step(0.02);
    }
    BoxCollider* box(const char* name, Vec3 at, Vec3 size) {
        GameObject* g = w.CreateGameObject(name);
        g->transform().setPosition(at);
        auto* b = g->AddComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    World w;
};

TEST_P(SphereCasts, StopTheCentreWhereTheSphereFirstTouchesASolid) {
    const SweepCase& p = GetParam();
    RaycastHit hit;
    const bool got =
        Physics::SphereCast(p.origin, p.radius, p.direction, hit, p.maxDistance, p.mask);
    if (std::string(p.expect).empty()) {
        EXPECT_FALSE(got) << hit.gameObject->name();
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.gameObject->name(), p.expect);
    // Bullet rounds box edges by its 4 cm margin: a grazing sphere stops up to 2 cm late.
    EXPECT_NEAR(hit.distance, p.distance, 0.02f);
    // The sphere at its stop touches the hit point and nothing inside it.
    const Vec3 centre = p.origin + p.direction.normalized() * hit.distance;
    EXPECT_NEAR(Distance(centre, hit.point), p.radius, 0.01f);
    EXPECT_LT(Dot(hit.normal, p.direction), 0) << "the normal faces the sweep";
}

const float kInf = std::numeric_limits<float>::infinity();
// Passing 0.1 m beside the crate's edge, a 0.25 m sphere meets the edge 0.229 m before its face.
const float kGrazeStop = 2.5f - std::sqrt(0.25f * 0.25f - 0.1f * 0.1f);

INSTANTIATE_TEST_SUITE_P(
    Cases, SphereCasts,
    ::testing::Values(
        SweepCase{"HeadOnPastTheTrigger",
                  {0, 0, 0},
                  {0, 0, 1},
                  0.25f,
                  kInf,
                  LayerMask::All(),
                  "Crate",
                  2.25f},
        SweepCase{"GrazesAnEdgeARayWouldMiss",
                  {0.6f, 0, 0},
                  {0, 0, 1},
                  0.25f,
                  kInf,
                  LayerMask::All(),
                  "Crate",
                  kGrazeStop},
        SweepCase{"PassesBesideWithRoomToSpare",
                  {0.8f, 0, 0},
                  {0, 0, 2},
                  0.25f,
                  5.5f,
                  LayerMask::All(),
                  "",
                  0},
        SweepCase{"TheMaskLetsItThroughToTheWall",
                  {0, 0, 0},
                  {0, 0, 1},
                  0.25f,
                  kInf,
                  LayerMask::Only(8),
                  "Wall",
                  5.65f},
        SweepCase{"WhatItStartsInIsNotHit",
                  {0, 0, 3},
                  {0, 0, 1},
                  0.25f,
                  kInf,
                  LayerMask::All(),
                  "Wall",
                  2.65f},
        SweepCase{
            "StopsShortOfItsLength", {0, 0, 0}, {0, 0, 1}, 0.25f, 2.2f, LayerMask::All(), "", 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SphereCasts, BadInputHitsNothing) {
    RaycastHit hit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::SphereCast({nan, 0, 0}, 0.2f, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, nan, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 0}, hit)) << "no direction";
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit, 0)) << "no length";
}

}  // namespace
