// The cameras around the player (second camera, tour, follow, orbit), the footprint trail, the
// HUD's test helper and the tag/layer search, each driven through a small scene built from data.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "GameFixture.h"
#include "engine/data/Content.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphics.h"
#include "game/core/Constant.h"
#include "game/core/DebugFindObjectWithTag.h"
#include "game/player/CameraScripts.h"
#include "game/player/Footprints.h"
#include "game/player/SecondaryCam.h"
#include "game/ui/TestHud.h"

using ph::Vec3;

// Stands in for the assistant: counts the close calls the tour camera sends by name.
class AssistantProbe : public ph::Behaviour {
    PH_COMPONENT(AssistantProbe, ph::Behaviour)
  public:
    void onCloseTap() { ++closes; }
    int closes = 0;
};
// The tour camera reaches the probe by method name, so the string registered here has to equal the
// name it sends; with another name closes would stay 0.
PH_DEFINE_COMPONENT(AssistantProbe) {
    c.method("onCloseTap", &AssistantProbe::onCloseTap);
}

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using gametest::CaseName;
using gametest::JsonVec;
using gametest::PrintTo;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// One scene from JSON, stepped at a fixed frame time, with the trace kept.
class CameraScene : public ::testing::Test {
  protected:
    // Has to return void, since the ASSERT_ macros leave the function with a plain return.
    // errors[0] is read only when the assertion fails, that is when the list holds an entry.
    void load(const std::string& json) {
        auto lib = std::make_shared<ph::ContentLibrary>();
        auto errors = lib->addScene("Room", json);
        ASSERT_TRUE(errors.empty()) << errors[0].text();
        lib->setBuildList({"Room"});
        w.setContent(lib);
        // Kept from before the load, because components already trace while the scene loads:
        // SecondCamView counts a camera pass before any frame is stepped.
        w.trace().setKeepLines(true);
        ASSERT_TRUE(w.loadSceneNow("Room"));
    }
    // Steps whole frames until the time is covered, rounding up. The 1e-4 slack keeps the summed
    // float error from adding a frame: 0.1 s at 1/60 s gives 6 steps, where a t that ended just
    // below 0.1 would otherwise give a 7th.
    void run(float seconds, float frame = kFrame) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) w.step(frame);
    }
    int count(std::initializer_list<std::string_view> pieces) {
        return gametest::CountTraceLines(w, pieces);
    }
    // Walks every object of the world, so it also finds switched-off ones such as the tour's
    // Player. The first match wins, so names in a scene should be unique. A miss records a failure
    // and gives null.
    ph::GameObject* find(std::string_view name) {
        for (const auto& o : w.allObjects())
            if (o->name() == name) return o.get();
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    ph::World w;
};

// ---------------------------------------------------------------- second camera

// The adult (tagged "Enemy") stands 6 m ahead of the second camera; a wall on `wallLayer` stands
// between them; the camera's only other position is `spot`. Only layer 8 (the adult's) is cast
// against, so a clear view is one that reaches the adult.
std::string SecondCamScene(int wallLayer, Vec3 spot) {
    // Layer mask 256 is 1 << 8, so a wall on layer 8 stops the ray and one on layer 9 (bit 512)
    // does not. The head, 0.5 above the adult's position at height 1, is at (0, 1.5, 6), the point
    // the test aims at.
    return R"({"objects": [
        {"name": "Adult", "tag": "Enemy", "layer": 8, "position": [0, 1, 6],
         "components": [{"type": "BoxCollider", "size": [1, 2, 1]}],
         "children": [{"name": "Head", "position": [0, 0.5, 0]}]},
        {"name": "Wall", "layer": )" +
           std::to_string(wallLayer) + R"(, "position": [0, 1, 3],
         "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]},
        {"name": "Spot", "position": )" +
           JsonVec(spot) + R"(},
        {"name": "SecondaryCamera", "tag": "SecondaryCamera", "position": [0, 1, 0],
         "components": [{"type": "Camera"},
            {"type": "SecondaryCam", "cam": {"ref": "SecondaryCamera"},
             "CameraPositions": [{"ref": "Spot"}], "RaycastPos": {"ref": "Adult/Head"},
             "layerContainingObjects": 256}]}]})";
}

constexpr Vec3 kCamStart{0, 1, 0};
// Starts at z 4, already beyond the wall, which spans z 2.9 to 3.1, so the line to the head at z 6
// does not cross it.
constexpr Vec3 kClearSpot{3, 1, 4};       // sees the adult past the wall's end
// The line to the head passes z 3 at x 0.25 and height 1.25, inside the wall's 2 by 2 m face, so
// this spot is no better than the start.
constexpr Vec3 kBlockedSpot{0.5f, 1, 0};  // behind the wall as well

struct SecondCamCase {
    const char* name;
    int wallLayer;
    Vec3 spot;
    int moves;       // jumps in the first pass (0: the camera stays, nothing is traced)
    bool clear;      // the view was clear when the pass ended
    Vec3 cameraAt;   // m, where the camera ends up
    int passesBy2s;  // passes that moved the camera within 2 s (one every 1.5 s)
};

class SecondCamView : public CameraScene, public ::testing::WithParamInterface<SecondCamCase> {};

TEST_P(SecondCamView, KeepsOrGivesUpTheView) {
    const SecondCamCase& p = GetParam();
    load(SecondCamScene(p.wallLayer, p.spot));
    ph::GameObject* cam = w.Find("SecondaryCamera");
    // The trailing comma ends the number, so a search for 1 or 3 moves would not also match a line
    // with 10 or 30.
    const std::string moves = "\"moves\":" + std::to_string(p.moves) + ",";
    const std::string clear = std::string("\"clear\":") + (p.clear ? "true" : "false");
    EXPECT_EQ(count({"\"op\":\"reposition\"", "\"index\":0", moves, clear}), p.moves > 0 ? 1 : 0)
        << "the first pass runs when the camera is switched on";
    ExpectNear(cam->transform().position(), p.cameraAt, 1e-4f, "camera position");
    if (p.moves > 0) {
        // Both vectors have length 1, so a dot product above 0.999 means the camera's forward axis
        // is within about 2.6 degrees of the line to the head.
        const Vec3 toHead = (Vec3{0, 1.5f, 6} - p.spot).normalized();
        EXPECT_GT(ph::Dot(cam->transform().forward(), toHead), 0.999f) << "looks at the head";
    }
    run(2.0f);
    EXPECT_EQ(count({"\"op\":\"reposition\""}), p.passesBy2s);
}

// From the clear spot the pass at 1.5 s finds the adult and traces nothing, so the total stays 1.
// From the blocked spot all 30 jumps go to the same place, the pass gives up and the one at 1.5 s
// does it again, which makes 2.
INSTANTIATE_TEST_SUITE_P(Cameras, SecondCamView,
                         ::testing::Values(SecondCamCase{"BlockedJumpsToItsOnlyPosition", 8,
                                                         kClearSpot, 1, true, kClearSpot, 1},
                                           SecondCamCase{"WallOffTheMaskDoesNotBlock", 9,
                                                         kClearSpot, 0, false, kCamStart, 0},
                                           SecondCamCase{
                                               "StillBlockedGivesUpAfter30TriesAndRetries", 8,
                                               kBlockedSpot, 30, false, kBlockedSpot, 2}),
                         CaseName());

TEST_F(CameraScene, SecondCamRestartsItsCheckOnEveryActivation) {
    load(SecondCamScene(8, kClearSpot));
    ph::GameObject* cam = w.Find("SecondaryCamera");
    auto* second = cam->GetComponent<SecondaryCam>();
    ASSERT_EQ(count({"\"op\":\"reposition\""}), 1);

    // Disabling stops the check, although routines otherwise outlive the enabled flag.
    second->setEnabled(false);
    // Back to the blocked start, so that a check still running would have to jump and be traced.
    // Left at the clear spot it would trace nothing, and the count would prove nothing.
    cam->transform().setPosition(kCamStart);
    run(3.2f);
    EXPECT_EQ(count({"\"op\":\"reposition\""}), 1) << "no pass while disabled";
    // No frame is stepped before the count, so enabling itself has to run the pass.
    second->setEnabled(true);
    EXPECT_EQ(count({"\"op\":\"reposition\""}), 2) << "a new pass at once";

    cam->SetActive(false);
    // Moved while inactive, for the same reason: the view must be blocked when the camera wakes,
    // or the new pass would leave no trace.
    cam->transform().setPosition(kCamStart);
    cam->SetActive(true);
    EXPECT_EQ(count({"\"op\":\"reposition\""}), 3) << "reactivation starts a new pass too";
}

struct EpisodeCase {
    const char* name;
    int episodeNumber, currentEpisode;
    bool activeAfter;
};

// The current episode is a static that outlives a test. The fixture saves it when it is
// constructed, before the test body writes the case's value, and puts it back after each case.
class SecondCamEpisode : public CameraScene, public ::testing::WithParamInterface<EpisodeCase> {
    void TearDown() override { Constant::CurrEP = savedEpisode_; }
    int savedEpisode_ = Constant::CurrEP;
};

TEST_P(SecondCamEpisode, RemovesTheCameraOnlyInItsEpisode) {
    const EpisodeCase& p = GetParam();
    // Set before loading, so the component sees the case's episode from its first call on.
    Constant::CurrEP = p.currentEpisode;
    load(R"({"objects": [{"name": "Cam", "components": [
        {"type": "DiableSecondaryCam", "episodeNumber": )" +
         std::to_string(p.episodeNumber) + "}]}]}");
    run(2 * kFrame);
    EXPECT_EQ(find("Cam")->activeSelf(), p.activeAfter);
}

INSTANTIATE_TEST_SUITE_P(Cameras, SecondCamEpisode,
                         ::testing::Values(EpisodeCase{"ItsEpisode", 2, 2, false},
                                           EpisodeCase{"OtherEpisode", 2, 1, true}),
                         CaseName());

// ---------------------------------------------------------------- tour camera

// Three waypoints with switched-off trigger boxes, the tour camera with its turning pivot, the
// player switched off while the tour runs, the assistant's panel, and a trigger zone far away.
constexpr const char* kTourScene = R"({"objects": [
    {"name": "Player", "tag": "Player", "active": false},
    {"name": "Assistant", "tag": "AssistantPanel", "components": [{"type": "AssistantProbe"}]},
    {"name": "WP0", "position": [0, 0, 10], "components": [{"type": "WayPoint"},
        {"type": "BoxCollider", "isTrigger": true, "enabled": false}]},
    {"name": "WP1", "position": [10, 0, 10], "components": [{"type": "WayPoint"},
        {"type": "BoxCollider", "isTrigger": true, "enabled": false}]},
    {"name": "WP2", "position": [10, 0, 20], "components": [{"type": "WayPoint"},
        {"type": "BoxCollider", "isTrigger": true, "enabled": false}]},
    {"name": "Zone", "position": [50, 0, 0],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]},
    {"name": "TourCam", "position": [0, 0, -20],
     "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.3},
        {"type": "CameraWayPointMovement", "Obj": {"ref": "TourCam/Pivot"}}],
     "children": [{"name": "Pivot", "rotation": [0, 90, 0]}]}]})";

class TourCamera : public CameraScene {
  protected:
    // Loads the scene before each test and keeps raw pointers into it. They are good until the
    // tour camera is destroyed, which is why the hand-over test holds a Ref of its own.
    void SetUp() override {
        load(kTourScene);
        tour = find("TourCam")->GetComponent<CameraWayPointMovement>();
        pivot = find("Pivot");
    }
    // Gives WP0 up to WP(n-1) in order. The scene has three waypoints, so n may be 0 to 3; 0 gives
    // the empty path.
    std::vector<ph::Ref<WayPoint>> path(int n) {
        std::vector<ph::Ref<WayPoint>> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(find("WP" + std::to_string(i))->GetComponent<WayPoint>());
        return out;
    }
    bool boxOn(int i) {
        return find("WP" + std::to_string(i))->GetComponent<ph::BoxCollider>()->enabled();
    }
    CameraWayPointMovement* tour = nullptr;
    ph::GameObject* pivot = nullptr;
};

struct TourCase {
    const char* name;
    int waypoints;
    int calls;                       // MoveToNextPosition calls
    std::vector<std::string> turns;  // traced turns in order: "rotation,time"
    // -1 means none: no waypoint has been left, or none targeted, yet.
    int lastLeft, lastTarget;        // currentLocation and nextLocation after the calls
};

// Traced turns: target rotation (Euler degrees) and time (s).
constexpr const char* kShortTurn = "[0,0,0],\"time\":0.1";
// Both texts are compared with what follows the rotation key in a trace line, so they must match
// its number format: 2 s is written 2, not 2.0.
constexpr const char* kHalfTurn = "[0,180,0],\"time\":2";

class TourMoves : public TourCamera, public ::testing::WithParamInterface<TourCase> {};

// Calls the move directly, with no Init and no stepped frame, so neither the start delay nor the
// progress of a turn plays a part; the trace tells which turns were asked for.
TEST_P(TourMoves, TurnsShortlyExceptTowardTheLastWaypoint) {
    const TourCase& p = GetParam();
    tour->wayPointsData = path(p.waypoints);
    for (int i = 0; i < p.calls; ++i) tour->MoveToNextPosition();
    constexpr std::string_view kTurn = "\"op\":\"turn\",\"rotation\":";
    std::vector<std::string> turns;
    for (const std::string& line : w.trace().lines()) {
        const size_t at = line.find(kTurn);
        if (at == std::string::npos) continue;
        const size_t from = at + kTurn.size();
        turns.push_back(line.substr(from, line.size() - from - 1));  // up to the closing brace
    }
    EXPECT_EQ(turns, p.turns);
    EXPECT_EQ(tour->nextLocation, p.lastTarget);
    EXPECT_EQ(tour->tempLocation, p.lastTarget);
    EXPECT_EQ(tour->currentLocation, p.lastLeft);
    for (int i = 0; i < p.waypoints; ++i)
        EXPECT_EQ(boxOn(i), i <= p.lastTarget) << "box of waypoint " << i;
}

// With three waypoints the calls target 0, 1 and 2; the first two ask for 0.1 s turns, the third
// for the 2 s half turn, and the fourth finds no waypoint left. With a single one the first
// waypoint is also the last, yet the turn is the short one.
INSTANTIATE_TEST_SUITE_P(
    Cameras, TourMoves,
    ::testing::Values(
        TourCase{"EmptyPathDoesNothing", 0, 2, {}, -1, -1},
        TourCase{"OneWaypointIsAShortTurn", 1, 2, {kShortTurn}, -1, 0},
        TourCase{"HalfTurnOnlyTowardTheLast", 3, 4, {kShortTurn, kShortTurn, kHalfTurn}, 1, 2}),
    CaseName());

TEST_F(TourCamera, FirstMoveComesAfterTheStartDelay) {
    tour->Init(path(3), 0.5f, false);
    run(0.4f);
    EXPECT_EQ(tour->nextLocation, -1);
    run(0.2f);
    EXPECT_EQ(tour->nextLocation, 0);
    EXPECT_TRUE(boxOn(0));
    EXPECT_FALSE(boxOn(1));
    run(0.15f);
    // The pivot starts at a yaw of 90 degrees, so an angle near 0 shows that it really turned.
    EXPECT_NEAR(ph::Angle(pivot->transform().localRotation(), ph::Quat::identity()), 0, 0.5f)
        << "turned to (0, 0, 0) within 0.1 s";
}

TEST_F(TourCamera, DeactivatedTourSkipsTheFirstMove) {
    // Set before Init, and the 0.5 s run is well past the 0.1 s delay, so the missing move is due
    // to the flag and not to a short wait.
    tour->isDeactive = true;
    tour->Init(path(3), 0.1f, false);
    run(0.5f);
    EXPECT_EQ(tour->nextLocation, -1);
    EXPECT_EQ(count({"\"op\":\"waypoint\""}), 0);
}

TEST_F(TourCamera, EnteringATriggerHandsOverToThePlayer) {
    // A Ref and not a raw pointer: the object is destroyed during the test, and the Ref then reads
    // as false, where a raw pointer would dangle.
    ph::Ref<ph::GameObject> tourCam = find("TourCam");
    // A first run outside any enabled trigger shows that the hand-over does not happen by itself:
    // the waypoint boxes are off and the zone is more than 50 m away.
    run(0.1f);
    EXPECT_FALSE(find("Player")->activeSelf());
    tourCam->transform().setPosition({50, 0, 0});  // into the zone
    run(0.1f);
    EXPECT_TRUE(find("Player")->activeSelf()) << "found although it was inactive";
    EXPECT_EQ(find("Assistant")->GetComponent<AssistantProbe>()->closes, 1);
    EXPECT_FALSE(tourCam) << "the tour camera is destroyed";
    EXPECT_EQ(count({"\"op\":\"end\"", "TourCam"}), 1);
}

// ---------------------------------------------------------------- follow camera

struct FollowCase {
    const char* name;
    // Pasted into the object array ahead of the camera, so an entry has to end with its own comma.
    const char* obstacle;  // extra scene object, JSON
    Vec3 newPos;           // m, the point chosen
};

// The target (a 1 m ball at the origin) and the camera 2 m up and 4 m behind it: the sight ray
// is |(0, 2, -4)| - 0.5 = 3.97 m long, so from the standard point it reaches the ball.
constexpr Vec3 kStandard{0, 2, -4};
// The square root of 4 + 16 is 4.4721360, less 0.5. The ball's surface is 3.47 m from the standard
// point, so a ray of this length ends inside the ball.
constexpr float kMag = 3.9721360f;

class FollowCamera : public CameraScene, public ::testing::WithParamInterface<FollowCase> {};

// newPos starts at (9, 9, 9), a point that no candidate equals, so a result of that value means
// nothing was chosen.
TEST_P(FollowCamera, TakesTheFirstClearCandidate) {
    const FollowCase& p = GetParam();
    load(std::string(R"({"objects": [
        {"name": "Target", "components": [{"type": "SphereCollider", "radius": 1}]},)") +
         p.obstacle + R"(
        {"name": "FollowCam", "position": [0, 6, -6], "components": [{"type": "CameraMovement",
            "player": {"ref": "Target"}, "relCameraPos": [0, 2, -4], "newPos": [9, 9, 9]}]}]})");
    ph::GameObject* cam = find("FollowCam");
    auto* follow = cam->GetComponent<CameraMovement>();
    EXPECT_NEAR(follow->relCameraPosMag, kMag, 1e-4f);
    const float before = ph::Distance(cam->transform().position(), p.newPos);
    run(0.1f);
    ExpectNear(follow->newPos, p.newPos, 1e-4f, "chosen point");
    EXPECT_LT(ph::Distance(cam->transform().position(), p.newPos), before) << "moves toward it";
}

// The sight line from (0, 2, -4) crosses z -3 at height 1.5, in the middle of the wall, whose top
// is at 2. The quarter point is (0, 2.49, -3), from which the line passes above it. The cage
// reaches 1.5 m from the centre on each side and encloses the ball, so a ray from outside hits the
// cage first.
INSTANTIATE_TEST_SUITE_P(Cameras, FollowCamera,
                         ::testing::Values(FollowCase{"HittingTheTargetIsAClearView", "",
                                                      kStandard},
                                           FollowCase{"WallTakesTheQuarterPoint",
                                                      R"({"name": "Wall", "position": [0, 1.5, -3],
                       "components": [{"type": "BoxCollider", "size": [4, 1, 0.2]}]},)",
                                                      ph::Lerp(kStandard, Vec3{0, kMag, 0}, 0.25f)},
                                           FollowCase{"NoClearPointKeepsTheLastOne",
                                                      R"({"name": "Cage", "components": [
                       {"type": "BoxCollider", "size": [3, 3, 3]}]},)",
                                                      Vec3{9, 9, 9}}),
                         CaseName());

// ---------------------------------------------------------------- orbit camera

constexpr const char* kOrbitScene = R"({"objects": [
    {"name": "Target", "position": [1, 0, 2]},
    {"name": "OrbitCam", "components": [{"type": "CameraOrbit", "target": {"ref": "Target"}}]},
    {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Corner", "components": [{"type": "UIRect", "anchorMin": [0, 0, 0],
            "anchorMax": [0, 0, 0], "pivot": [0, 0, 0], "size": [200, 200, 0]},
            {"type": "Image"}]}]}]})";

struct OrbitCase {
    const char* name;
    float mouseY;  // per frame, while the button is held
    Vec3 pointer;  // px
    float pitch;   // degrees, yDeg after 0.5 s
};

class OrbitDrag : public CameraScene, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(OrbitDrag, ClampsThePitchAndLeavesUiDragsAlone) {
    const OrbitCase& p = GetParam();
    load(kOrbitScene);
    ph::Input::SetMousePosition(w, p.pointer.x, p.pointer.y);
    ph::Input::SetMouseButton(w, 0, true);
    ph::Input::SetAxis(w, "Mouse Y", p.mouseY);
    run(0.5f);
    ph::GameObject* cam = find("OrbitCam");
    auto* orbit = cam->GetComponent<CameraOrbit>();
    EXPECT_NEAR(orbit->yDeg, p.pitch, 1e-3f);
    if (p.pitch == 0) return;  // the UI took the drag: the camera was never placed
    const Vec3 aim = Vec3{1, 0, 2} + Vec3{0, orbit->targetHeight, 0};
    EXPECT_NEAR(ph::Distance(cam->transform().position(), aim), orbit->currentDistance, 1e-3f);
    // Euler angles read as 0 to 360, so a pitch of -80 comes back as 280 and has to be brought
    // down by 360 before comparing.
    const float readPitch = cam->transform().eulerAngles().x;
    EXPECT_NEAR(readPitch > 180 ? readPitch - 360 : readPitch, p.pitch, 0.01f);
}

// The panel is a 200 by 200 px image in the corner at the origin: (50, 50) lies on it and (900,
// 500) is well clear of it.
INSTANTIATE_TEST_SUITE_P(
    Cameras, OrbitDrag,
    ::testing::Values(OrbitCase{"DragDownStopsAtTheTop", -10, {900, 500, 0}, 80},
                      OrbitCase{"DragUpStopsAtTheBottom", 10, {900, 500, 0}, -80},
                      OrbitCase{"DragOnTheUiIsIgnored", 10, {50, 50, 0}, 0}),
    CaseName());

// One turn is added or taken off beyond 360 either way: -400 becomes -40 and 400 becomes 40, both
// inside the limits, while 300 is left as it is and clamped to 80. In the last line the lower
// limit is above the upper one, and the lower wins.
TEST(CameraOrbitClamp, WrapsOneTurnBeforeClamping) {
    EXPECT_FLOAT_EQ(CameraOrbit::ClampAngle(-400, -80, 80), -40);
    EXPECT_FLOAT_EQ(CameraOrbit::ClampAngle(400, -80, 80), 40);
    EXPECT_FLOAT_EQ(CameraOrbit::ClampAngle(300, -80, 80), 80) << "no wrap within one turn";
    EXPECT_FLOAT_EQ(CameraOrbit::ClampAngle(10, 30, 20), 30) << "bad limits do not crash";
}

// ---------------------------------------------------------------- footprints

TEST_F(CameraScene, FootprintsBlinkAlongTheTrailAndWrap) {
    load(R"({"objects": [
        {"name": "Lit", "position": [0, 5, 0]},
        {"name": "Trail", "components": [{"type": "FootprintsBlinking",
            "footprints": [{"ref": "Trail/F0"}, {"ref": "Trail/F1"}, {"ref": "Trail/F2"}],
            "highlightedFootstep": {"ref": "Lit"}}],
         "children": [{"name": "F0", "position": [1, 0, 0], "rotation": [0, 10, 0]},
                      {"name": "F1", "position": [2, 0, 0], "rotation": [0, 20, 0]},
                      {"name": "F2", "position": [3, 0, 0], "rotation": [0, 30, 0]}]}]})");
    const ph::Transform& lit = find("Lit")->transform();
    // Samples are 0.2 s apart and the lit print moves on by one between each and the next; the
    // fifth sample is back at F0, past the end of the three.
    const struct {
        float at;  // s after enabling
        Vec3 position;
        float yaw;
    } steps[] = {{0.1f, {0, 5, 0}, 0},
                 {0.3f, {1, 0, 0}, 10},
                 {0.5f, {2, 0, 0}, 20},
                 {0.7f, {3, 0, 0}, 30},
                 {0.9f, {1, 0, 0}, 10}};
    float now = 0;
    for (const auto& s : steps) {
        run(s.at - now);
        now = s.at;
        ExpectNear(lit.position(), s.position, 1e-4f, "lit print");
        EXPECT_NEAR(lit.eulerAngles().y, s.yaw, 0.01f) << "at " << s.at << " s";
    }
}

struct HandOverCase {
    const char* name;
    bool destroy;  // destroy the related object instead of switching it off
};

class FootprintsHandOver : public CameraScene,
                           public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(FootprintsHandOver, NextTrailTakesOverOnceTheObjectIsGone) {
    load(R"({"objects": [
        {"name": "Key"},
        {"name": "NextTrail", "active": false},
        {"name": "Trail", "components": [{"type": "FootprintsDisable",
            "relatedObject": {"ref": "Key"}, "nextFootprints": {"ref": "NextTrail"}}]}]})");
    // With the key still there, six frames must change nothing; the hand-over below is then owed
    // to the key alone.
    run(0.1f);
    EXPECT_TRUE(find("Trail")->activeSelf());
    EXPECT_FALSE(find("NextTrail")->activeSelf());
    // Both ways have to count as gone: a destroyed object can no longer be asked whether it is
    // active, while a deactivated one still can.
    if (GetParam().destroy)
        ph::Destroy(find("Key"));
    else
        find("Key")->SetActive(false);
    run(0.1f);
    EXPECT_FALSE(find("Trail")->activeSelf());
    EXPECT_TRUE(find("NextTrail")->activeSelf());
    EXPECT_EQ(count({"\"kind\":\"active\"", "NextTrail", "true"}), 1);
}

INSTANTIATE_TEST_SUITE_P(Footprints, FootprintsHandOver,
                         ::testing::Values(HandOverCase{"Deactivated", false},
                                           HandOverCase{"Destroyed", true}),
                         CaseName());

struct SwapCase {
    const char* name;
    bool onActive;
    bool swappedOnEnable, swappedOnDisable;
};

class FootStepsSwap : public CameraScene, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(FootStepsSwap, SwapsOnlyAtItsMoment) {
    const SwapCase& p = GetParam();
    // The switch starts inactive, so its first SetActive(true) is what enables the component, not
    // the load.
    load(std::string(R"({"objects": [
        {"name": "Steps1"}, {"name": "Steps2", "active": false}, {"name": "Lit"},
        {"name": "Switch", "active": false, "components": [{"type": "ChangeFootSteps",
            "FootStep1": {"ref": "Steps1"}, "FootStep2": {"ref": "Steps2"},
            "HighlightedFootSteps": {"ref": "Lit"}, "OnActive": )") +
         (p.onActive ? "true" : "false") + "}]}]}");
    // True only when all three objects have changed, so a partial swap counts as none.
    auto swapped = [this] {
        return !find("Steps1")->activeSelf() && find("Steps2")->activeSelf() &&
               !find("Lit")->activeSelf();
    };
    // Checked with no frame in between: the swap has to happen inside the SetActive call.
    find("Switch")->SetActive(true);
    EXPECT_EQ(swapped(), p.swappedOnEnable);
    find("Switch")->SetActive(false);
    // A swap made on enabling is not undone by hiding, hence the or.
    EXPECT_EQ(swapped(), p.swappedOnEnable || p.swappedOnDisable);
}

INSTANTIATE_TEST_SUITE_P(Footprints, FootStepsSwap,
                         ::testing::Values(SwapCase{"OnActiveSwapsWhenShown", true, true, false},
                                           SwapCase{"OffActiveSwapsWhenHidden", false, false,
                                                    true}),
                         CaseName());

// ---------------------------------------------------------------- HUD helper

TEST_F(CameraScene, TestHudDrainsTheBarInAboutASecond) {
    load(R"({"objects": [
        {"name": "HUD", "components": [{"type": "Canvas"},
            {"type": "TestHud", "interactionBtn": {"ref": "HUD/interactionBtn"},
             "filledImage": {"ref": "HUD/Bar"}}],
         "children": [{"name": "interactionBtn", "active": false},
                      {"name": "Bar", "components": [{"type": "Image", "imageType": "Filled"}]}]}]})");
    ph::GameObject* hud = find("HUD");
    hud->SendMessage("ShowInteractionBtn");
    EXPECT_TRUE(find("interactionBtn")->activeSelf());
    hud->SendMessage("HideInteractionBtn");
    EXPECT_FALSE(find("interactionBtn")->activeSelf());

    // One step per wait of 0.01 s: at 100 frames a second the bar loses 0.01 every frame.
    auto* bar = find("Bar")->GetComponent<ph::Image>();
    hud->SendMessage("ImageFilling");
    // 50 frames of 0.01 s. The expected 0.49 is a full bar less 51 losses of 0.01, and the
    // tolerance of 0.015 lets the count be off by one.
    run(0.5f, 0.01f);
    EXPECT_NEAR(bar->fillAmount(), 0.49f, 0.015f);
    EXPECT_EQ(count({"\"kind\":\"fill\""}), 0);
    run(0.52f, 0.01f);
    EXPECT_LE(bar->fillAmount(), TestHud::kEmpty);
    EXPECT_EQ(count({"\"kind\":\"fill\"", "Bar"}), 1) << "the drain ends once empty";
}

// ---------------------------------------------------------------- tag and layer search

struct SearchCase {
    const char* name;
    bool byLayer;
    std::vector<std::string> found;
    int errorLines;  // "9:9" log lines
};

class DebugSearch : public CameraScene, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(DebugSearch, CollectsActiveObjects) {
    const SearchCase& p = GetParam();
    // D carries both the tag and the layer but is inactive, and it also sits in the list
    // beforehand. It must be missing from the result, which shows that a search replaces the list.
    load(std::string(R"({"objects": [
        {"name": "A", "tag": "Key"},
        {"name": "B", "tag": "Key", "layer": 9},
        {"name": "C", "layer": 9},
        {"name": "D", "tag": "Key", "layer": 9, "active": false},
        {"name": "Finder", "components": [{"type": "DebugFindObjectWithTag", "layer": 9,
            "_myTag": "Key", "allObjects": [{"ref": "D"}], "searchTagOrLayer": )") +
         (p.byLayer ? "true" : "false") + "}]}]}");
    ph::GameObject* finder = find("Finder");
    finder->SendMessage("SearchGOB");
    std::vector<std::string> found;
    // An empty reference becomes a word in the list, so it shows up in the comparison instead of
    // being dereferenced.
    for (const auto& ref : finder->GetComponent<DebugFindObjectWithTag>()->allObjects)
        found.push_back(ref ? ref->name() : "(empty)");
    EXPECT_EQ(found, p.found);
    EXPECT_EQ(count({"\"level\":\"error\"", "\"text\":\"9:9\""}), p.errorLines);
}

// A and B have the tag, B and C the layer. The layer search logs the error line twice, the tag
// search not at all.
INSTANTIATE_TEST_SUITE_P(Core, DebugSearch,
                         ::testing::Values(SearchCase{"ByTag", false, {"A", "B"}, 0},
                                           SearchCase{"ByLayer", true, {"B", "C"}, 2}),
                         CaseName());

}  // namespace
