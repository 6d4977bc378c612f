// Which items a view leaves out and in what order it draws the rest: the spheres around items,
// the planes of a camera's and the sun's volumes, and the nearest-first order.
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/DrawCulling.h"

namespace phdesk {
namespace {

// A camera at the origin looking along +z: 90 degrees high, square, 0.5..50 m.
const Mat4 kCamera = PerspectiveMatrix(90, 1, 0.5f, 50) * ViewMatrix({0, 0, 0}, ph::Quat{});

TEST(Frustum, KeepsWhatReachesTheVolumeAndDropsWhatLiesWhollyOutside) {
    const Frustum f = Frustum::Of(kCamera);
    struct Case {
        const char* name;
        BoundingSphere sphere;
        bool seen;
    } cases[] = {
        {"ahead", {{0, 0, 10}, 1}, true},
        {"behind the camera", {{0, 0, -5}, 1}, false},
        {"behind, but reaching past the near plane", {{0, 0, -1}, 2}, true},
        {"beyond the far plane", {{0, 0, 52}, 1}, false},
        {"straddling the far plane", {{0, 0, 50.5f}, 1}, true},
        // At z = 10 the left and right planes stand at x = -10 and 10.
        {"wholly left of the view", {{-12, 0, 10}, 1}, false},
        {"its edge inside on the left", {{-10.5f, 0, 10}, 1}, true},
        {"wholly above", {{0, 12, 10}, 1}, false},
        {"a floor under the camera, wide enough to reach the view", {{0, -3, 0}, 20}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.sees(c.sphere), c.seen) << c.name;
}

TEST(Frustum, AnOrthographicBoxHasFlatSides) {
    // The sun's kind of volume: 4 m across each way, 1..9 m deep along -z from (0, 0, 5).
    const Frustum f = Frustum::Of(OrthographicMatrix(2, 2, 1, 9) *
                                  ViewMatrix({0, 0, 5}, ph::Quat::Euler(0, 180, 0)));
    EXPECT_TRUE(f.sees({{0, 0, 0}, 0.1f}));
    EXPECT_TRUE(f.sees({{1.9f, -1.9f, -3.9f}, 0.1f})) << "a far corner";
    EXPECT_FALSE(f.sees({{2.5f, 0, 0}, 0.4f})) << "beside the box, as near as in its middle";
    EXPECT_FALSE(f.sees({{0, 0, 4.5f}, 0.4f})) << "between the eye and the near plane";
}

TEST(ItemSpheres, FollowTheBoxOnceScaledTurnedAndMoved) {
    // A box from the origin up to (2, 4, 2): centred 1, 2, 1 in its own space.
    const LocalBox box{{0, 0, 0}, {2, 4, 2}};
    ph::DrawPose pose;
    pose.position = {10, 0, 0};
    pose.rotation = ph::Quat::Euler(0, 90, 0);  // its +x turns to -z
    pose.scale = {-2, 1, 1};                    // mirrored and stretched along x
    const BoundingSphere s = SphereAround(box, pose);
    EXPECT_NEAR(ph::Distance(s.center, {10 + 1, 2, 2}), 0, 1e-4);
    EXPECT_NEAR(s.radius, ph::Vec3(2, 2, 1).magnitude(), 1e-4);

    const BoundingSphere plane = SphereAround(PrimitiveBox(ph::PrimitiveMesh::Plane), {});
    EXPECT_GT(plane.radius, ph::kPlaneSide / 2 * 1.41f) << "a plane's corners are inside";
}

TEST(NearestFirst, OrdersByTheNearSideOfEachSphereAndKeepsTiesInListOrder) {
    ph::DrawItem items[4];
    auto placed = [&](int i, ph::Vec3 center, float radius) {
        return PlacedItem{&items[i], {}, {center, radius}};
    };
    std::vector<PlacedItem> list = {
        placed(0, {0, 0, 20}, 1),   // a chair across the room: near side 19 m
        placed(1, {6, 0, 10}, 12),  // a long wall beside the camera, reaching it: 0 m
        placed(2, {0, 0, 5}, 1),    // a box ahead: 4 m
        placed(3, {0, 0, -5}, 1),   // a box behind, as far as the one ahead: 4 m
    };
    SortNearestFirst(list, {0, 0, 0});
    std::vector<const ph::DrawItem*> order;
    for (const PlacedItem& p : list) order.push_back(p.item);
    EXPECT_EQ(order,
              (std::vector<const ph::DrawItem*>{&items[1], &items[2], &items[3], &items[0]}));
}

}  // namespace
}  // namespace phdesk
