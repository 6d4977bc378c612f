// The cameras keep solid things out of the picture: the third-person camera pulled in by walls
// and springing back, the catch's view of the adult's face, and the reaction camera's choice of
// spot, each in a small walled room.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameFixture.h"
#include "engine/physics/Physics.h"
#include "game/player/CameraClearance.h"
#include "game/player/CameraCollision.h"
#include "game/pranks/ReactionCamera.h"

using ph::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRest = 1.8439089f;   // m, pivot to the camera's resting place (0, 0.4, -1.8)
constexpr float kNearCorner = 0.15f;  // m, the near plane's corner distance from the camera

// A 6 x 6 m room (inner faces at x, z = +-3) with walls on the occluder layer, a pillar in one
// corner, and the child (on the player layer) with his camera rig.
const char* kRoom = R"({"objects": [
  {"name": "Floor", "layer": 8, "position": [0, -0.1, 0],
   "components": [{"type": "BoxCollider", "size": [8, 0.2, 8]}]},
  {"name": "WallNorth", "layer": 8, "position": [0, 1.5, 3.1],
   "components": [{"type": "BoxCollider", "size": [8, 3, 0.2]}]},
  {"name": "WallSouth", "layer": 8, "position": [0, 1.5, -3.1],
   "components": [{"type": "BoxCollider", "size": [8, 3, 0.2]}]},
  {"name": "WallEast", "layer": 8, "position": [3.1, 1.5, 0],
   "components": [{"type": "BoxCollider", "size": [0.2, 3, 8]}]},
  {"name": "WallWest", "layer": 8, "position": [-3.1, 1.5, 0],
   "components": [{"type": "BoxCollider", "size": [0.2, 3, 8]}]},
  {"name": "Pillar", "layer": 8, "position": [2, 1.5, 2],
   "components": [{"type": "BoxCollider", "size": [0.4, 3, 0.4]}]},
  {"name": "Player", "tag": "Player", "layer": 10,
   "components": [{"type": "CharacterController", "radius": 0.3, "height": 1.5,
                   "center": [0, 0.75, 0]}],
   "children": [
    {"name": "CameraRig", "tag": "PlayerCam", "position": [0, 1.4, 0], "children": [
      {"name": "MainCamera", "tag": "MainCamera", "position": [0, 0.4, -1.8],
       "rotation": [12, 0, 0],
       "components": [{"type": "Camera"}, {"type": "CameraCollision"}]}]}]}
  EXTRA
]})";

std::string Room(const std::string& extra = "") {
    std::string json = kRoom;
    json.replace(json.find("EXTRA"), 5, extra);
    return json;
}

class CameraRoom : public gametest::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        load(Room());
        player = w.Find("Player");
        camera = w.Find("MainCamera");
        view = camera->GetComponent<CameraCollision>();
    }
    void loadWith(const std::string& extra) {
        load(Room(extra));
        player = w.Find("Player");
        camera = w.Find("MainCamera");
        view = camera->GetComponent<CameraCollision>();
    }
    void pose(Vec3 at, float yaw) {
        player->transform().SetPositionAndRotation(at, ph::Quat::Euler(0, yaw, 0));
        w.step(kFrame);
    }
    Vec3 pivot() const { return w.Find("CameraRig")->transform().position(); }
    Vec3 cameraAt() const { return camera->transform().position(); }
    // Something solid between the pivot and the camera, or around the camera's near plane.
    std::string inTheWay() const {
        const Vec3 from = pivot(), to = cameraAt();
        ph::RaycastHit hit;
        const auto mask = camera_clearance::ViewBlockers();
        if (ph::Physics::Raycast(from, to - from, hit, ph::Distance(from, to), mask))
            return "ray hits " + hit.gameObject->name();
        for (ph::Collider* c :
             ph::Physics::OverlapSphere(to, kNearCorner, mask, ph::QueryTriggers::Ignore))
            return "camera inside " + c->gameObject().name();
        return "";
    }
    int count(std::initializer_list<std::string_view> pieces) {
        return gametest::CountTraceLines(w, pieces);
    }

    ph::GameObject* player = nullptr;
    ph::GameObject* camera = nullptr;
    CameraCollision* view = nullptr;
};

// ---------------------------------------------------------------- pulled in by walls

struct PoseCase {
    const char* name;
    Vec3 at;       // m, the child's feet
    float yaw;     // degrees; the camera sits behind him, toward -forward
    bool blocked;  // the resting place lies behind a wall
};

class CameraPoses : public CameraRoom, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(CameraPoses, NeverEndInsideAWallAndSeeTheChildUnblocked) {
    const PoseCase& p = GetParam();
    pose(p.at, p.yaw);
    EXPECT_EQ(inTheWay(), "");
    const float distance = ph::Distance(pivot(), cameraAt());
    if (p.blocked) {
        EXPECT_LT(distance, kRest - 0.1f);
        EXPECT_EQ(count({"\"op\":\"blocked\""}), 1);
    } else {
        EXPECT_NEAR(distance, kRest, 1e-3f);
        EXPECT_EQ(count({"\"kind\":\"camera\""}), 0);
    }
    // Turned while it stands there, the camera sweeps round without going through anything.
    for (int i = 0; i < 36; ++i) {
        player->transform().Rotate({0, 10, 0}, ph::Space::World);
        w.step(kFrame);
        ASSERT_EQ(inTheWay(), "") << "turned by " << (i + 1) * 10 << " degrees";
    }
}

// Backed against each wall and into each corner, 0.4 m off (the body's radius is 0.3).
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraPoses,
    ::testing::Values(PoseCase{"MiddleOfTheRoom", {0, 0, 0}, 0, false},
                      PoseCase{"BackToTheSouthWall", {0, 0, -2.6f}, 0, true},
                      PoseCase{"BackToTheNorthWall", {0, 0, 2.6f}, 180, true},
                      PoseCase{"BackToTheEastWall", {2.6f, 0, 0}, -90, true},
                      PoseCase{"BackToTheWestWall", {-2.6f, 0, 0}, 90, true},
                      PoseCase{"IntoTheSouthWestCorner", {-2.6f, 0, -2.6f}, 45, true},
                      PoseCase{"BackToThePillar", {1.5f, 0, 1.5f}, 225, true},
                      PoseCase{"AlongTheWallFacingIt", {0, 0, 2.6f}, 0, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(CameraRoom, ComesInTheSameFrameAWallArrivesAndSpringsBackSmoothlyWhenItClears) {
    pose({0, 0, 0}, 0);
    pose({0, 0, -2.6f}, 0);
    EXPECT_EQ(inTheWay(), "") << "in at once";
    const float pulled = ph::Distance(pivot(), cameraAt());
    EXPECT_LT(pulled, 1.0f);

    pose({0, 0, 0}, 0);  // the wall is behind him no more
    EXPECT_EQ(count({"\"op\":\"clear\""}), 1);
    float last = ph::Distance(pivot(), cameraAt());
    EXPECT_LT(last, pulled + 0.3f) << "no jump back out";
    int frames = 1;
    while (last < kRest - 0.01f && frames < 120) {
        w.step(kFrame);
        const float now = ph::Distance(pivot(), cameraAt());
        EXPECT_GE(now, last - 1e-5f) << "frame " << frames;
        EXPECT_LE(now - last, 0.25f) << "frame " << frames;
        EXPECT_LE(now, kRest + 1e-4f) << "no overshoot";
        last = now;
        ++frames;
    }
    EXPECT_GT(frames, 10) << "eased, not snapped";
    EXPECT_LT(frames, 60) << "back within a second";
    EXPECT_EQ(count({"\"op\":\"blocked\""}), 1);
}

TEST_F(CameraRoom, AtTimeScaleZeroItStillComesInButDoesNotSpringOut) {
    pose({0, 0, -2.6f}, 0);
    const float pulled = ph::Distance(pivot(), cameraAt());
    w.setTimeScale(0);
    pose({0, 0, 0}, 0);
    EXPECT_NEAR(ph::Distance(pivot(), cameraAt()), pulled, 1e-4f);
    pose({0, 0, -2.8f}, 0);  // a step nearer the wall while paused: in further at once
    EXPECT_EQ(inTheWay(), "");
}

// ---------------------------------------------------------------- the catch's view

struct CatchCase {
    const char* name;
    const char* between;  // an obstacle, as a scene object
    bool onBoom;          // the camera stays on the boom, nearer the pivot than before
    bool pulled;          // no place on the boom sees the face
};

class CatchView : public CameraRoom, public ::testing::WithParamInterface<CatchCase> {};

// The adult stands at the child's right, her head at (1.5, 1.7, 0): a post cuts the line from the
// camera's resting place to it (not the boom, nor the line from the child's head); a screen cuts
// every line from the boom.
TEST_P(CatchView, FramesTheFaceFromAPlaceWithNothingSolidBetween) {
    const CatchCase& c = GetParam();
    loadWith(std::string(R"(, {"name": "Adult", "tag": "Enemy", "position": [1.5, 0, 0],
        "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8,
                        "center": [0, 0.9, 0]}],
        "children": [{"name": "MomHead", "tag": "MomHead", "position": [0, 1.7, 0]}]})") +
             c.between);
    pose({0, 0, 0}, 0);
    ph::GameObject* head = w.Find("MomHead");
    view->FrameTarget(*head, w.Find("Adult"));
    w.step(kFrame);
    w.step(kFrame);

    const Vec3 cam = cameraAt(), face = head->transform().position();
    ph::RaycastHit hit;
    const bool cut = ph::Physics::Raycast(cam, face - cam, hit, ph::Distance(cam, face),
                                          camera_clearance::ViewBlockers());
    const bool onlyTheAdult = !cut || hit.gameObject->name() == "Adult";
    EXPECT_EQ(onlyTheAdult, !c.pulled) << (cut ? hit.gameObject->name() : "");
    EXPECT_EQ(inTheWay(), "");
    const float distance = ph::Distance(pivot(), cam);
    if (c.pulled)
        EXPECT_NEAR(distance, 0, 1e-3f);
    else if (c.onBoom)
        EXPECT_LT(distance, kRest - 0.1f);
    else
        EXPECT_NEAR(distance, kRest, 1e-3f);
    EXPECT_EQ(count({"\"op\":\"frame\"", "\"target\":\"MomHead\"",
                     c.pulled ? "\"pulled\":true" : "\"pulled\":false"}),
              1);
    // Held there: no spring back out to the resting place.
    for (int i = 0; i < 60; ++i) w.step(kFrame);
    EXPECT_NEAR(ph::Distance(pivot(), cameraAt()), distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchView,
    ::testing::Values(CatchCase{"ClearFromWhereItIs", "", false, false},
                      CatchCase{"APostInTheWay",
                                R"(, {"name": "Post", "layer": 8, "position": [0.75, 1.5, -0.9],
            "components": [{"type": "BoxCollider", "size": [0.3, 3, 0.3]}]})",
                                true, false},
                      CatchCase{"AScreenBetweenThem",
                                R"(, {"name": "Screen", "layer": 8, "position": [0.9, 1.5, 0],
            "components": [{"type": "BoxCollider", "size": [0.1, 3, 6]}]})",
                                false, true}),
    [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- the reaction camera

struct ReactionCase {
    const char* name;
    const char* walls;  // extra solids around the adult
    int spot;           // the spot it takes
    bool pulled;
};

class ReactionView : public CameraRoom, public ::testing::WithParamInterface<ReactionCase> {};

// The adult stands in the room's middle-west; the camera was placed 2.5 m south-east of her.
TEST_P(ReactionView, TakesAClearSpotOrComesInFrontOfWhatBlocks) {
    const ReactionCase& c = GetParam();
    loadWith(std::string(R"(, {"name": "Adult", "tag": "Enemy", "position": [-1, 0, 0],
        "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8,
                        "center": [0, 0.9, 0]}]},
        {"name": "ReactionCam", "tag": "ReactionCamera", "active": false,
         "position": [0.77, 1.4, -1.77], "components": [{"type": "Camera"},
         {"type": "ReactionCamera"}]})") +
             c.walls);
    pose({2, 0, -2}, 0);
    ph::GameObject* cam = nullptr;  // inactive: Find does not see it
    for (const auto& o : w.allObjects())
        if (o->name() == "ReactionCam") cam = o.get();
    ASSERT_NE(cam, nullptr);
    cam->SetActive(true);
    w.step(kFrame);

    auto* reaction = cam->GetComponent<ReactionCamera>();
    EXPECT_EQ(reaction->spotIndex, c.spot);
    EXPECT_EQ(reaction->pulledIn, c.pulled);
    const Vec3 at = cam->transform().position(), chest{-1, 1.5f, 0};
    ph::RaycastHit hit;
    const bool cut = ph::Physics::Raycast(chest, at - chest, hit, ph::Distance(at, chest),
                                          camera_clearance::ViewBlockers());
    EXPECT_FALSE(cut) << hit.gameObject->name();
    EXPECT_TRUE(camera_clearance::FreeSpot(at, kNearCorner, camera_clearance::ViewBlockers(),
                                           {w.Find("Adult")}));
    EXPECT_GT(ph::Dot(cam->transform().forward(), (chest - at).normalized()), 0.999f)
        << "looks at her";
    EXPECT_EQ(count({"\"op\":\"frame\"", "\"target\":\"Adult\"",
                     ("\"spot\":" + std::to_string(c.spot)).c_str()}),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReactionView,
    ::testing::Values(ReactionCase{"WherePlacedWhenClear", "", 0, false},
                      // A screen 1 m south of her cuts off the placed spot and the one turned by
                      // +45 degrees (due south); turned by -45 (due east) is clear.
                      ReactionCase{"TurnedAboutHerPastAScreen", R"(, {"name": "Screen", "layer": 8,
            "position": [-0.6, 1.5, -1], "components": [{"type": "BoxCollider",
            "size": [2.2, 3, 0.1]}]})",
                                   2, false},
                      // Boxed in: every spot is cut off; toward the placed one (into the box's far
                      // corner, 1.84 m) it sees farthest.
                      ReactionCase{"PulledInWhenBoxedIn",
                                   R"(, {"name": "Lid", "layer": 8, "position": [-1, 2.5, 0],
            "components": [{"type": "BoxCollider", "size": [3, 0.2, 3]}]},
            {"name": "BoxN", "layer": 8, "position": [-0.75, 1.5, 1],
             "components": [{"type": "BoxCollider", "size": [2.8, 3, 0.1]}]},
            {"name": "BoxS", "layer": 8, "position": [-0.75, 1.5, -1.5],
             "components": [{"type": "BoxCollider", "size": [2.8, 3, 0.1]}]},
            {"name": "BoxE", "layer": 8, "position": [0.5, 1.5, -0.25],
             "components": [{"type": "BoxCollider", "size": [0.1, 3, 2.6]}]},
            {"name": "BoxW", "layer": 8, "position": [-2, 1.5, -0.25],
             "components": [{"type": "BoxCollider", "size": [0.1, 3, 2.6]}]})",
                                   0, true}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
