// Math conventions and the transform hierarchy: Euler angles, look rotation, world poses that
// survive re-parenting.
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace ph;

namespace {

// Checks rotations on their own first, then poses in a parent and child hierarchy, comparing
// vectors component by component through this helper. The tolerance absorbs float rounding and is
// loosened where angles pass through a quaternion and back. The hierarchy tests build objects in a
// world, move or re-parent them, and compare world and local values with results worked out by
// hand.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct EulerCase {
    Vec3 in, readBack;
};

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    // Angles come back in the range from 0 up to 360: -90 reads as 270, 450 as 90 and -15 as 345.
    // A full turn must read as about 0, since 359.999 would fail the comparison.
    const EulerCase cases[] = {
        {{0, 90, 0}, {0, 90, 0}},   {{0, -90, 0}, {0, 270, 0}}, {{30, 45, 10}, {30, 45, 10}},
        {{-30, 0, 0}, {330, 0, 0}}, {{0, 360, 0}, {0, 0, 0}},   {{0, 450, 0}, {0, 90, 0}},
        {{0, 0, -15}, {0, 0, 345}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Quat::Euler(c.in).eulerAngles(), c.readBack, 2e-3f);
    }
}

TEST(Math, YawTurnsForwardAboutYAndLookRotationAgrees) {
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    ExpectNear(Quat::Euler(-90, 0, 0) * Vec3::forward(), Vec3::up());  // negative pitch looks up
    ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3::forward(), {1, 0, 0});
    // The direction need not have unit length: -2 along z still gives a plain half turn.
    ExpectNear(Quat::LookRotation({0, 0, -2}).eulerAngles(), {0, 180, 0}, 1e-3f);
    // A zero direction has no heading, and the result is the identity rotation instead of NaN.
    Quat zero = Quat::LookRotation({0, 0, 0});
    EXPECT_EQ(zero.w, 1.0f);
    EXPECT_EQ(zero.x, 0.0f);
    ExpectNear(Quat::LookRotation({0, 1, 0}) * Vec3::forward(), {0, 1, 0});  // straight up
}

TEST(Transform, WorldPoseComposesAndReparentingKeepsItUnlessAsked) {
    World w;
    GameObject* parent = w.CreateGameObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = w.CreateGameObject("Child", parent);
    child->transform().setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the parent's yaw to (2, 0, 0) and
    // moved by 10 to x = 12.
    ExpectNear(child->transform().position(), {12, 0, 0});  // forward of the parent is +x
    ExpectNear(child->transform().forward(), {1, 0, 0});

    GameObject* other = w.CreateGameObject("Other");
    other->transform().setPosition({0, 5, 0});
    // By default the world pose is kept and the local one recomputed: (12, 0, 0) - (0, 5, 0) =
    // (12, -5, 0).
    child->transform().SetParent(&other->transform());
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().localPosition(), {12, -5, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});

    // With false the local values are kept and the world pose changes instead.
    child->transform().SetParent(&parent->transform(), false);
    ExpectNear(child->transform().localPosition(), {12, -5, 0});
    EXPECT_EQ(parent->transform().Find("Child"), &child->transform());

    // A cycle is refused.
    parent->transform().SetParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST(Transform, InverseTransformPointUndoesTransformPoint) {
    World w;
    GameObject* g = w.CreateGameObject("G");
    g->transform().SetPositionAndRotation({1, 2, 3}, Quat::Euler(10, 20, 30));
    // Unequal scales on a turned object make the order matter: the inverse has to remove the
    // offset, then the rotation, then the scale.
    g->transform().setLocalScale({1, 2, 0.5f});
    Vec3 p{0.3f, -4, 7};
    ExpectNear(g->transform().InverseTransformPoint(g->transform().TransformPoint(p)), p);
}

}  // namespace
