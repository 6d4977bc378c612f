// The shipped levels' furniture on the navigation mesh: an adult's path across a spot where a
// level put a piece of furniture goes around it, on the mesh baked with the level (the pin prank
// level of the prank levels' test scene, with its dining chair).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/nav/NavMesh.h"
#include "game/core/LevelStart.h"

namespace {

struct Footprint {
    float x, z;          // m, the centre on the floor
    float halfX, halfZ;  // m
    bool covers(const ph::Vec3& p) const {
        return std::abs(p.x - x) < halfX && std::abs(p.z - z) < halfZ;
    }
};

TEST(LevelRoutes, DadWalksAroundThePinLevelsDiningChair) {
    auto library = std::make_shared<ph::ContentLibrary>();
    ASSERT_TRUE(library->load(PH_SOURCE_CONTENT_DIR).empty());
    ph::World w;
    w.setContent(library);
    std::string error;
    ASSERT_TRUE(game::StartLevelIn(w, "PrankLevels", 1, 5, error)) << error;
    for (int i = 0; i < 3; ++i) w.step(1.0 / 60);

    const Footprint chair{-5.0f, 1.9f, 0.25f, 0.25f};  // the level's DiningChair
    std::vector<ph::Vec3> corners;
    ASSERT_TRUE(
        w.subsystem<ph::NavMesh>().CalculatePath({-6.2f, 0, 1.9f}, {-3.8f, 0, 1.9f}, corners));
    ASSERT_GE(corners.size(), 3u) << "a straight walk through the chair";
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        for (int k = 0; k <= 40; ++k) {
            const ph::Vec3 p = corners[i] + (corners[i + 1] - corners[i]) * (float(k) / 40);
            EXPECT_FALSE(chair.covers(p))
                << "leg " << i << " crosses the chair at " << p.x << ", " << p.z;
        }
}

}  // namespace
