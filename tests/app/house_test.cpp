// The house template as shipped: it loads cleanly, the adults' navigation mesh baked from it joins
// every room (upstairs too), and its walls block sight between rooms while doorways do not.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Content.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"

using namespace ph;

namespace {

constexpr int kOccluder = 8;  // the layer of walls and furniture that block the adults' sight

std::string ErrorList(const std::vector<DataError>& errors) {
    std::string out;
    for (const DataError& e : errors) out += e.text() + "\n";
    return out;
}

TEST(HouseContent, ShippedContentLoadsWithoutErrors) {
    ContentLibrary lib;
    const auto errors = lib.load(PH_SOURCE_CONTENT_DIR);
    EXPECT_TRUE(errors.empty()) << ErrorList(errors);
    EXPECT_TRUE(lib.hasTemplate("House"));
    EXPECT_TRUE(lib.hasScene("HouseTour"));
}

// The HouseTour scene built once and baked for the whole suite.
class HouseTour : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Layers::define("Occluder", kOccluder);
        world_ = std::make_unique<World>();
        world_->subsystem<NavMesh>();
        auto lib = std::make_shared<ContentLibrary>();
        const auto errors = lib->load(PH_SOURCE_CONTENT_DIR);
        ASSERT_TRUE(errors.empty()) << ErrorList(errors);
        world_->setContent(lib);
        ASSERT_TRUE(world_->loadSceneNow("HouseTour"));
        baked_ = world_->subsystem<NavMesh>().bake();
    }
    static void TearDownTestSuite() { world_.reset(); }

    static NavMesh& mesh() { return world_->subsystem<NavMesh>(); }
    static Vec3 at(const std::string& name) {
        GameObject* g = world_->Find(name);
        EXPECT_NE(g, nullptr) << name;
        return g ? g->transform().position() : Vec3{};
    }

    static std::unique_ptr<World> world_;
    static bool baked_;
};
std::unique_ptr<World> HouseTour::world_;
bool HouseTour::baked_ = false;

TEST_F(HouseTour, TheMeshBakesAndEveryMarkerIsReachableFromTheHall) {
    ASSERT_TRUE(baked_);
    std::vector<GameObject*> markers = world_->FindGameObjectsWithTag("WayPoint");
    ASSERT_GE(markers.size(), 20u);
    for (const char* name : {"MomStart_Kitchen", "DadStart_LivingRoom", "PlaygroundExit"})
        markers.push_back(world_->Find(name));
    const Vec3 start = at("PlayerStart_Hall");
    for (GameObject* m : markers) {
        ASSERT_NE(m, nullptr);
        const Vec3 p = m->transform().position();
        Vec3 onMesh;
        ASSERT_TRUE(mesh().samplePosition(p, onMesh, 0.5f)) << m->name() << " is off the mesh";
        EXPECT_NEAR(onMesh.y, p.y, 0.15f) << m->name() << " is not on its own floor";
        std::vector<Vec3> corners;
        EXPECT_TRUE(mesh().CalculatePath(start, p, corners)) << "no path to " << m->name();
    }
}

struct Route {
    const char* name;
    const char* from;
    const char* to;
    Vec3 through;  // a doorway or landing the path has to cross, as a point on it
    float across;  // m: the crossing lies within this distance of `through`
    int axis;      // 0: the crossing is where the path passes through.x; 2: through.z
};

class HouseRoutes : public HouseTour, public ::testing::WithParamInterface<Route> {};

// Of the points where the corner path crosses the plane x (axis 0) or z (axis 2) = through.x/z,
// the one nearest `through`; false when the path never crosses it.
bool NearestCrossing(const std::vector<Vec3>& corners, const Route& r, Vec3& out) {
    auto coord = [&](const Vec3& v) { return r.axis == 0 ? v.x : v.z; };
    const float plane = coord(r.through);
    bool found = false;
    for (size_t i = 1; i < corners.size(); ++i) {
        const float a = coord(corners[i - 1]) - plane, b = coord(corners[i]) - plane;
        if ((a <= 0) == (b <= 0)) continue;
        const Vec3 p = Lerp(corners[i - 1], corners[i], a / (a - b));
        if (!found || Distance(p, r.through) < Distance(out, r.through)) out = p;
        found = true;
    }
    return found;
}

TEST_P(HouseRoutes, APathLeadsThroughTheExpectedOpening) {
    const Route& r = GetParam();
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh().CalculatePath(at(r.from), at(r.to), corners));
    Vec3 cross;
    ASSERT_TRUE(NearestCrossing(corners, r, cross)) << "the path never reaches the opening";
    EXPECT_LT(Distance(cross, r.through), r.across)
        << "crosses at " << cross.x << ", " << cross.y << ", " << cross.z;
}

const Route kRoutes[] = {
    // Out of the kitchen door, up the stairs (the top step at z 2.7, 3 m up), into the xBox room.
    {"KitchenToXboxRoomUpstairs", "MomStart_Kitchen", "WP_XboxRoom_3", {1.2f, 3.0f, 2.7f}, 0.8f, 2},
    {"HallToGardenByTheMainDoor", "PlayerStart_Hall", "WP_Garden_1", {0, 0, -5.9f}, 0.5f, 2},
    // The game room's low window is the way out when the main door is locked.
    {"GameRoomOutOfTheWindow", "WP_GameRoom_2", "WP_Garden_3", {7.9f, 0.3f, -2.5f}, 0.7f, 0},
    {"GameRoomToThePlaygroundGate", "WP_GameRoom_1", "PlaygroundExit", {2, 0, -3.5f}, 0.5f, 0},
};
INSTANTIATE_TEST_SUITE_P(House, HouseRoutes, ::testing::ValuesIn(kRoutes),
                         [](const auto& p) { return std::string(p.param.name); });

struct Sight {
    const char* name;
    Vec3 from, to;
    const char* blocker;  // the object that stops the ray, "" when it passes
};

class HouseSight : public HouseTour, public ::testing::WithParamInterface<Sight> {};

TEST_P(HouseSight, OccludersBlockWallsButNotDoorways) {
    const Sight& s = GetParam();
    RaycastHit hit;
    const Vec3 d = s.to - s.from;
    const bool blocked =
        Physics::Raycast(s.from, d.normalized(), hit, d.magnitude(), LayerMask::Only(kOccluder));
    ASSERT_EQ(blocked, *s.blocker != '\0') << (blocked ? hit.gameObject->name() : "");
    if (blocked) {
        EXPECT_EQ(hit.gameObject->name(), s.blocker);
    }
}

const Sight kSights[] = {
    {"KitchenToGameRoomThroughTheWall", {5, 1.5f, 2.5f}, {5, 1.5f, -1}, "KitchenGame"},
    {"MomRoomToBathroomThroughTheWall", {4, 4.5f, -1}, {4, 4.5f, 3}, "MomBath"},
    {"LivingRoomIntoTheHallByTheArchway", {-4, 1.5f, -3}, {0, 1.5f, -3}, ""},
    // The closed door leaf is no occluder: the adults see through a doorway.
    {"HallIntoTheGameRoomByItsDoorway", {0, 1.5f, -3.5f}, {4, 1.5f, -3.5f}, ""},
};
INSTANTIATE_TEST_SUITE_P(House, HouseSight, ::testing::ValuesIn(kSights),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
