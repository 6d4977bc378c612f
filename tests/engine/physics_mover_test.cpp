// The character mover: walls hit square and at an angle, steps under and over the step height,
// the floor, thin walls at running speed, corners, and the capsule as a collider for triggers.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/Physics.h"

using namespace ph;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFall = -9.8f * kFrame;  // the game's fixed downward step per frame
constexpr float kRadius = 0.4f, kSkin = 0.08f;

BoxCollider* Block(World& w, const char* name, Vec3 center, Vec3 size) {
    GameObject* g = w.CreateGameObject(name);
    g->transform().setPosition(center);
    auto* b = g->AddComponent<BoxCollider>();
    b->size = size;
    return b;
}

// A floor whose top is at y = 0 and a player whose feet start at `feet`.
struct Yard {
    World w;
    CharacterController* cc = nullptr;
    bool sawSides = false;

    explicit Yard(Vec3 feet) {
        Block(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
        GameObject* player = w.CreateGameObject("Player");
        player->transform().setPosition(feet);
        cc = player->AddComponent<CharacterController>();
        cc->radius = kRadius;
        cc->height = 1.8f;
        cc->center = {0, 0.9f, 0};
        cc->skinWidth = kSkin;
        cc->stepOffset = 0.3f;
    }
    // Walks at `velocity` (m/s) for `frames`, falling as the game's mover does.
    void walk(Vec3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            CollisionFlags f = cc->Move(velocity * kFrame + Vec3{0, kFall, 0});
            sawSides |= Any(f & CollisionFlags::Sides);
            w.step(kFrame);
        }
    }
    Vec3 feet() const { return cc->transform().position(); }
};

struct MoverCase {
    const char* name;
    std::function<void(World&)> scene;
    Vec3 start;     // feet, m
    Vec3 velocity;  // m/s
    int frames;
    Vec3 expect;     // feet at the end, m
    Vec3 tolerance;  // m per axis
    bool sides;      // a side hit was reported
};

class Mover : public ::testing::TestWithParam<MoverCase> {};

TEST_P(Mover, EndsWhereExpected) {
    const MoverCase& p = GetParam();
    Yard yard(p.start);
    if (p.scene) p.scene(yard.w);
    yard.walk(p.velocity, p.frames);
    Vec3 f = yard.feet();
    EXPECT_NEAR(f.x, p.expect.x, p.tolerance.x);
    EXPECT_NEAR(f.y, p.expect.y, p.tolerance.y);
    EXPECT_NEAR(f.z, p.expect.z, p.tolerance.z);
    EXPECT_TRUE(yard.cc->isGrounded());
    EXPECT_EQ(yard.sawSides, p.sides);
}

const Vec3 kTight{0.03f, 0.03f, 0.03f};
void WallAtZ3(World& w) {
    Block(w, "Wall", {0, 1.5f, 3}, {20, 3, 0.2f});  // front face at z = 2.9
}
const float kAtWall = 2.9f - kRadius - kSkin;

INSTANTIATE_TEST_SUITE_P(
    Cases, Mover,
    ::testing::Values(
        MoverCase{
            "GroundedOnTheFloor", nullptr, {0, 0.5f, 0}, {}, 30, {0, kSkin, 0}, kTight, false},
        MoverCase{"StopsSquareAtAWallHitHeadOn",
                  WallAtZ3,
                  {0, 0.1f, 0},
                  {0, 0, 3},
                  90,
                  {0, kSkin, kAtWall},
                  {0.001f, 0.03f, 0.03f},
                  true},
        MoverCase{"SlidesAlongAWallHitAtAnAngle",
                  WallAtZ3,
                  {0, 0.1f, 0},
                  {2, 0, 2},
                  90,
                  {3, kSkin, kAtWall},
                  kTight,
                  true},
        MoverCase{"NoTunnellingThroughAThinWallAt10MetresPerSecond",
                  [](World& w) {
                      Block(w, "Thin", {0, 1.5f, 3}, {20, 3, 0.05f});
                  },
                  {0, 0.1f, 0},
                  {0, 0, 10},
                  60,
                  {0, kSkin, 2.975f - kRadius - kSkin},
                  kTight,
                  true},
        MoverCase{"ClimbsAStepUnderTheStepHeight",
                  [](World& w) {
                      Block(w, "Step", {0, 0.1f, 4}, {4, 0.2f, 4});
                  },
                  {0, 0.1f, 0},
                  {0, 0, 2},
                  90,
                  {0, 0.2f + kSkin / 2, 2.9f},
                  {0.001f, kSkin / 2 + 0.01f, 0.1f},
                  false},
        MoverCase{"RefusesAStepAboveTheStepHeight",
                  [](World& w) {
                      Block(w, "Ledge", {0, 0.25f, 4}, {4, 0.5f, 4});
                  },
                  {0, 0.1f, 0},
                  {0, 0, 2},
                  90,
                  {0, kSkin, 2 - kRadius - kSkin},
                  kTight,
                  true},
        MoverCase{"PushedOutOfAWallItStartsIn",
                  WallAtZ3,
                  {0, 0.1f, 2.9f - kRadius + 0.1f},
                  {},
                  10,
                  {0, kSkin, 2.9f - kRadius},
                  kTight,
                  false}),
    [](const auto& c) { return std::string(c.param.name); });

struct StairCase {
    const char* name;
    float rise;  // m per step
    int steps;
    float topFeet;  // m, where the feet end
};

void PrintTo(const StairCase& c, std::ostream* os) {
    *os << c.name;
}

class MoverStairs : public ::testing::TestWithParam<StairCase> {};

// The player's own capsule (radius 0.3, step 0.35) at a flight of 0.28 m treads: its rounded
// foot reaches a riser's edge only after the frames in which it lands back in front of it.
TEST_P(MoverStairs, ClimbsRisersUnderTheStepHeightAndNothingHigher) {
    const StairCase& c = GetParam();
    Yard yard({0, 0.1f, 0});
    yard.cc->radius = 0.3f;
    yard.cc->height = 1.5f;
    yard.cc->center = {0, 0.75f, 0};
    yard.cc->stepOffset = 0.35f;
    const float firstRiser = 2.0f;
    for (int i = 1; i <= c.steps; ++i)
        Block(yard.w, "Stair", {0, c.rise * i / 2, firstRiser + 0.28f * i - 0.14f},
              {1.4f, c.rise * i, 0.28f});
    const float end = firstRiser + 0.28f * c.steps - 0.1f;  // on the top tread
    yard.walk({}, 2);                                       // settles on the floor
    float lastY = yard.feet().y;
    for (int frame = 0; frame < 240 && yard.feet().z < end; ++frame) {
        yard.walk({0, 0, 3}, 1);
        EXPECT_GE(yard.feet().y, lastY - 0.01f) << "never drops back on the way up";
        lastY = yard.feet().y;
    }
    EXPECT_NEAR(yard.feet().y, c.topFeet, kSkin);
    EXPECT_TRUE(yard.cc->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Cases, MoverStairs,
                         ::testing::Values(StairCase{"HouseStairs", 0.2f, 12, 2.4f},
                                           StairCase{"LedgeAboveTheStepHeight", 0.45f, 1, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

struct SlopeCase {
    const char* name;
    float degrees;
    bool walkable;  // under the controller's 45 degree limit
};

class MoverSlope : public ::testing::TestWithParam<SlopeCase> {};

// A ramp rising along +z from z = 2; the player walks at it for 2 s.
TEST_P(MoverSlope, FollowsWalkableSlopesOnly) {
    const float a = GetParam().degrees * kDeg2Rad;
    Yard yard({0, 0.1f, 0});
    BoxCollider* ramp =
        Block(yard.w, "Ramp",
              {0, 3 * std::sin(a) - 0.1f * std::cos(a), 2 + 0.1f * std::sin(a) + 3 * std::cos(a)},
              {4, 0.2f, 6});
    ramp->transform().setEulerAngles({-GetParam().degrees, 0, 0});
    yard.walk({0, 0, 2}, 120);
    Vec3 f = yard.feet();
    if (GetParam().walkable) {
        EXPECT_GT(f.z, 3.0f);
        EXPECT_NEAR(f.y, (f.z - 2) * std::tan(a), 0.15f) << "on the ramp's surface";
        EXPECT_TRUE(yard.cc->isGrounded());
    } else {
        EXPECT_LT(f.z, 2.0f);
        EXPECT_LT(f.y, 0.2f) << "does not climb it";
        EXPECT_TRUE(yard.sawSides);
    }
}

INSTANTIATE_TEST_SUITE_P(Ramps, MoverSlope,
                         ::testing::Values(SlopeCase{"Gentle20", 20, true},
                                           SlopeCase{"Steep60", 60, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(MoverCorner, DoesNotStickInACorner) {
    Yard yard({0, 0.1f, 0});
    WallAtZ3(yard.w);
    Block(yard.w, "Side", {3, 1.5f, 0}, {0.2f, 3, 20});  // face at x = 2.9
    yard.walk({2, 0, 2}, 120);
    EXPECT_NEAR(yard.feet().x, kAtWall, 0.03f);
    EXPECT_NEAR(yard.feet().z, kAtWall, 0.03f);
    yard.walk({-2, 0, 0}, 30);  // along the front wall, out of the corner
    EXPECT_NEAR(yard.feet().x, kAtWall - 1, 0.03f);
    EXPECT_NEAR(yard.feet().z, kAtWall, 0.03f);
    yard.walk({0, 0, -2}, 30);  // straight away from it
    EXPECT_NEAR(yard.feet().z, kAtWall - 1, 0.03f);
}

// Counts the trigger hooks its object receives.
class ZoneCounter : public Behaviour {
    PH_COMPONENT(ZoneCounter, Behaviour)
  public:
    void OnTriggerEnter(Collider&) override { ++entered; }
    void OnTriggerExit(Collider&) override { ++exited; }
    int entered = 0, exited = 0;
};
PH_DEFINE_COMPONENT(ZoneCounter) {}

// The player walks through a trigger volume and is seen by a ray through his capsule.
TEST(MoverCapsule, TakesPartInTriggersAndRays) {
    Yard yard({0, 0.1f, 0});
    auto* counter = yard.cc->gameObject().AddComponent<ZoneCounter>();
    Block(yard.w, "Zone", {0, 1, 2}, {2, 2, 0.5f})->isTrigger = true;
    yard.walk({}, 5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Player");
    EXPECT_NEAR(hit.distance, 5 - kRadius, 1e-3f);
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 2}, 0.1f).size(), 1u) << "only the zone";
    yard.walk({0, 0, 3}, 60);  // through the zone (z 1.75..2.25) and on: triggers do not block
    EXPECT_NEAR(yard.feet().z, 3, 0.01f);
    EXPECT_EQ(counter->entered, 1);
    EXPECT_EQ(counter->exited, 1);
}

}  // namespace
