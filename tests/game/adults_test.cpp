// The adults: the patrol on waypoints, the animation states it writes, the sight and its alert,
// the chase with its give-up and catch, the distraction, and the guards against bad routes.
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/Perception.h"
#include "game/characters/WayPoint.h"
#include "game/characters/WayPointMovement.h"
#include "game/ui/HUD.h"

using ph::Vec3;

namespace {

using gametest::JsonVec;
using gametest::PrintTo;

// Far from Mom and her route: out of her sight.
constexpr Vec3 kAway{15, 0, -15};

// One waypoint: tagged, with its switched-off arrival volume.
std::string WayPointJson(const std::string& name, Vec3 p, const std::string& fields) {
    // `fields` is pasted straight after the type value, so a non-empty string has to begin with a
    // comma. The volume is 3 m high and centred at 1.5 m, so it stands on the floor around the
    // point. It starts disabled, and the start of a walk to the waypoint arms it.
    return R"({"name": ")" + name + R"(", "tag": "WayPoint", "position": )" + JsonVec(p) +
           R"(, "components": [{"type": "WayPoint")" + fields +
           R"(}, {"type": "BoxCollider", "isTrigger": true, "enabled": false,
              "size": [1, 3, 1], "center": [0, 1.5, 0]}]})";
}

// A solid box; a movable one blocks rays but not the navigation mesh (the adult walks through).
std::string Box(const std::string& name, Vec3 p, Vec3 size, bool movable = false) {
    // The position is the middle of the box, not its base: the floor at y = -0.1 with a height of
    // 0.2 has its top at y = 0, and a wall 3 m high is placed at y = 1.5.
    return R"({"name": ")" + name + R"(", "position": )" + JsonVec(p) +
           R"(, "components": [{"type": "BoxCollider", "size": )" + JsonVec(size) +
           (movable ? R"(, "movable": true)" : "") + "}]}";
}

// A floor the navigation mesh bakes, the HUD, the main camera, the player, Mom with her
// patrol, animation driver, alert relay, controller and sight cone (10 m, 90 degrees, +z), and
// three waypoints 3 m apart ahead of her.
std::string Scene(const std::string& momController, const std::string& extraObjects, Vec3 player) {
    // `momController` lands inside the NeighbourController object and `extraObjects` after the
    // last waypoint in the object list. Both are raw JSON and need a leading comma when not empty.
    // WP0 and WP1 set no waitTime, while WP2 waits 1 s.
    return R"({"objects": [)" + Box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40}) + R"(,
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelFailScreen": {"ref": "HUD/Fail"}}], "children": [{"name": "Fail", "active": false}]},
  {"name": "Camera", "tag": "MainCamera", "position": [3, 1.6, -4]},
  {"name": "Player", "tag": "Player", "position": )" +
           JsonVec(player) + R"(, "components": [{"type": "CapsuleCollider",
     "movable": true, "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]},
  {"name": "Mom", "tag": "Enemy", "components": [
     {"type": "NavMeshAgent", "radius": 0.3, "acceleration": 50, "angularSpeed": 720},
     {"type": "Animator", "controller": "Adult"},
     {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.3, "center": [0, 1, 0]},
     {"type": "WayPointMovement", "Obj": {"ref": "Mom/Model"}},
     {"type": "EnemyAnimationController", "animatorController": {"ref": "Mom"},
      "Neighbor": {"ref": "Mom"}, "Obj": {"ref": "Mom/Model"}, "alerComp": {"ref": "Mom"}},
     {"type": "AlertComponent", "NController": {"ref": "Mom"}},
     {"type": "NeighbourController", "myLineOfSight": {"ref": "Mom/Sight"},
      "NavAgent": {"ref": "Mom"}, "alert": {"ref": "Mom"}, "playerCam": {"ref": "Camera"})" +
           momController + R"(}],
   "children": [
     {"name": "Model"},
     {"name": "Eyes", "position": [0, 1.6, 0]},
     {"name": "Head", "tag": "MomHead", "position": [0, 1.7, 0]},
     {"name": "Sight", "position": [0, 1, 0], "components": [
        {"type": "MeshCollider", "isTrigger": true, "cone": [10, 90]},
        {"type": "LineOfSight", "isMom": true, "pointForRaycast": {"ref": "Mom/Eyes"},
         "alertComp": {"ref": "Mom"}}]}]},
  )" +
           WayPointJson("WP0", {0, 0, 3},
                        R"(, "navAgentSpeed": 4, "animationSpeedToReachWaypoint": 1.25,
         "animationToReachWaypoint": "Work", "animationToPlay": "Cooking")") +
           ",\n" +
           WayPointJson("WP1", {3, 0, 3}, R"(, "navAgentSpeed": 4, "animationToPlay": "Dusting")") +
           ",\n" +
           WayPointJson("WP2", {3, 0, 6},
                        R"(, "navAgentSpeed": 4, "animationToPlay": "Sleep", "waitTime": 1)") +
           extraObjects + "]}";
}

// Shared base of the adult tests. A test loads a scene, which also binds the pointers below, then
// drives Mom by moving the player or by calling her components directly, and reads the result from
// the component state and from the trace.
class Adults : public gametest::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        // The controller has to be registered before a scene loads, because Mom's Animator asks
        // for it by the name "Adult". addController returns its errors, so an empty result means
        // success.
        ASSERT_TRUE(
            ph::AnimationLibrary::of(w).addController("Adult", gametest::kAdultController).empty());
    }
    // With the default player position nothing enters the sight cone, so a patrol test is not cut
    // short by a chase.
    void loadAdults(const std::string& momController = "", const std::string& extra = "",
                    Vec3 player = kAway) {
        load(Scene(momController, extra, player));
        bindAdults();
    }
    // Mom's parts in the scene just loaded; every component started, the trace cleared.
    void bindAdults() {
        // The walks need a baked mesh. A fatal assertion in this helper ends only the helper, not
        // the test that called it, so look for this failure first when later lines of a test fail
        // too.
        ASSERT_TRUE(w.subsystem<ph::NavMesh>().isBaked());
        mom = find("Mom");
        patrol = mom->GetComponent<WayPointMovement>();
        brain = mom->GetComponent<NeighbourController>();
        anim = mom->GetComponent<EnemyAnimationController>();
        alert = mom->GetComponent<AlertComponent>();
        agent = mom->GetComponent<ph::NavMeshAgent>();
        animator = mom->GetComponent<ph::Animator>();
        player_ = find("Player");
        route.clear();
        // The order matters: the index in `route` is the number in the waypoint's name, so a
        // traced target of 1 means WP1.
        for (const char* n : {"WP0", "WP1", "WP2"})
            route.emplace_back(find(n)->GetComponent<WayPoint>());
        w.step(gametest::kFrame);  // every component has started
        // Counts and times read later cover only what the test itself sets off, not the loading of
        // the scene.
        w.trace().clearLines();
    }
    // The animation state is a plain integer parameter of the animator, which is why the tests
    // cast Enemy_States to int before comparing.
    int state() const { return animator->GetInteger("State"); }
    // The targets of every walk start, in order.
    std::vector<int> moves() {
        std::vector<int> out;
        for (const std::string& line : w.trace().lines()) {
            if (line.find("\"action\":\"move\"") == std::string::npos) continue;
            auto at = line.find("\"target\":");
            // The key with its quotes and colon is 9 characters long, so at + 9 is the first
            // digit, and stoi stops at the character after the number. This relies on each move
            // line carrying a target.
            out.push_back(std::stoi(line.substr(at + 9)));
        }
        return out;
    }
    int alerts() { return count({"\"kind\":\"ai\"", "\"state\":\"alert\""}); }
    // Writes the transform directly, without walking. The trigger volumes learn of the new place
    // only when the world steps, so a run has to follow before a sight or zone can react.
    void placePlayer(Vec3 p) { player_->transform().setPosition(p); }
    // An alert as the sight raises it: the sight has just hit the player.
    void alertOn() {
        // The sight's target and the controller's alert are set together, which is what a chase
        // needs. Tests that only need the alert flag call brain->Alert on its own.
        find("Sight")->GetComponent<LineOfSight>()->playerTransform = player_;
        brain->Alert(player_);
    }

    // These pointers do not own anything and belong to the scene last bound. After another level
    // loads they must be taken anew with bindAdults before use.
    ph::GameObject* mom = nullptr;
    ph::GameObject* player_ = nullptr;
    WayPointMovement* patrol = nullptr;
    NeighbourController* brain = nullptr;
    EnemyAnimationController* anim = nullptr;
    AlertComponent* alert = nullptr;
    ph::NavMeshAgent* agent = nullptr;
    ph::Animator* animator = nullptr;
    std::vector<ph::Ref<WayPoint>> route;
};

// ---------------------------------------------------------------- patrol

TEST_F(Adults, StartDelayHoldsTheAdultThenTheFirstWalkTakesTheWaypointsSpeeds) {
    loadAdults();
    // The arguments of Init are the route, the start delay in seconds, whether to loop and whether
    // to pick waypoints at random.
    patrol->Init(route, 3, false, false);
    // 2.9 s and then 0.2 s more bracket the 3 s delay: no walk may have started at 2.9 s, and
    // exactly one must have by 3.1 s.
    run(2.9);
    EXPECT_TRUE(moves().empty());
    EXPECT_LT(Distance(mom->transform().position(), Vec3{0, 0, 0}), 0.05f) << "stands still";
    run(0.2);
    ASSERT_EQ(moves(), std::vector<int>{0});
    // Both speeds come from WP0: navAgentSpeed 4 goes to the agent and
    // animationSpeedToReachWaypoint 1.25 to the animator.
    EXPECT_FLOAT_EQ(agent->speed, 4);
    EXPECT_FLOAT_EQ(animator->speed, 1.25f);
    // WP0 names "Work" as its state for the way there, yet the animator must end up in Walk.
    EXPECT_EQ(state(), int(Enemy_States::Walk)) << "the walk start replaces the waypoint's state";
    EXPECT_TRUE(route[0]->GetComponent<ph::BoxCollider>()->enabled()) << "the target is armed";
}

struct RouteCase {
    const char* name;
    bool loop;
    std::vector<int> targets;  // the first walk starts, in order
    bool only;                 // no walk starts after these
};

class Routes : public Adults, public ::testing::WithParamInterface<RouteCase> {};

// Runs one route from the first waypoint on and compares the order of walk starts with the case's
// list.
TEST_P(Routes, WalksTheWaypointsInOrder) {
    const RouteCase& c = GetParam();
    loadAdults();
    patrol->Init(route, 0, c.loop, false);
    // The three legs are 9 m, about 2.3 s at 4 m/s, and WP2 adds 1 s of waiting. The way back to
    // WP0 is some 4.2 m, so 8 s also hold the five walks the looping case lists.
    run(8);
    std::vector<int> walks = moves();
    // A looping patrol goes on past the listed walks, so the surplus is cut off. A list that is
    // too short is left as it is and fails the comparison, and a route that must end is compared
    // whole.
    if (!c.only && walks.size() > c.targets.size()) walks.resize(c.targets.size());
    EXPECT_EQ(walks, c.targets);
    if (!c.only) return;
    EXPECT_EQ(state(), int(Enemy_States::Sleep)) << "the last waypoint's state plays on";
    // One arrival for each waypoint, so the stay at the last one is not reported again and again.
    EXPECT_EQ(count({"\"action\":\"reach\""}), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Adults, Routes,
    ::testing::Values(
        // Without a loop the adult stays at the last waypoint, playing its state.
        RouteCase{"StaysAtTheLast", false, {0, 1, 2}, true},
        // With a loop the walk after the last heads for the first again.
        RouteCase{"LoopWraps", true, {0, 1, 2, 0, 1}, false}),
    gametest::CaseName());

TEST_F(Adults, RandomOrderMayRedrawTheWaypointTheAdultStandsAt) {
    loadAdults();
    patrol->Init(route, 1000, false, true);  // the walks below are asked for directly
    bool redrawn = false;
    int previous = -1;
    // The first draw has no waypoint before it, which leaves 29 chances for a repeat. With three
    // equally likely waypoints, the odds of seeing none are (2/3)^29, less than one in 100,000.
    for (int i = 0; i < 30; ++i) {
        patrol->MoveToNextPosition();
        const int next = patrol->nextLocation();
        ASSERT_GE(next, 0);
        ASSERT_LT(next, 3);
        // Each call moves the old target into currentLocation before it picks the next. On the
        // first pass both this value and `previous` are -1, meaning no waypoint yet.
        EXPECT_EQ(patrol->currentLocation, previous);
        redrawn = redrawn || next == previous;
        previous = next;
    }
    EXPECT_TRUE(redrawn);
}

// Even with no wait the next walk does not start inside the arrival itself: it follows exactly one
// frame later, which the frame numbers in the trace show.
TEST_F(Adults, AWaitOfZeroWalksOnTheNextFrame) {
    loadAdults();
    patrol->Init(route, 0, false, false);
    run(3);
    uint64_t reachFrame = 0, moveFrame = 0;
    for (const std::string& line : w.trace().lines()) {
        // The frame number is read from the tenth character on, so this depends on it being the
        // first field of a trace line. stoull throws if no digit stands there.
        const uint64_t frame = std::stoull(line.substr(9));
        if (line.find("\"action\":\"reach\"") != std::string::npos &&
            line.find("\"target\":0") != std::string::npos)
            reachFrame = frame;
        if (line.find("\"action\":\"move\"") != std::string::npos &&
            line.find("\"target\":1") != std::string::npos)
            moveFrame = frame;
    }
    // Zero stands for "no such line found". Without this check a missing arrival would show up
    // only as a confusing frame mismatch below.
    ASSERT_NE(reachFrame, 0u);
    EXPECT_EQ(moveFrame, reachFrame + 1);
}

struct DistractCase {
    const char* name;
    int walksBefore;  // MoveToNextPosition calls before the distraction
    int afterDistraction;
    int nextTarget;
};

class DistractionIndex : public Adults, public ::testing::WithParamInterface<DistractCase> {};

// A distraction steps the route index back by one, so that the ordinary advance of the next walk
// leads to the interrupted waypoint. The index does not go below 0.
TEST_P(DistractionIndex, HeadsBackForTheWaypointItWasWalkingTo) {
    const DistractCase& c = GetParam();
    loadAdults();
    patrol->Init(route, 1000, false, false);
    // The start delay of 1000 s keeps the patrol from walking by itself, so the index depends on
    // these calls alone.
    for (int i = 0; i < c.walksBefore; ++i) patrol->MoveToNextPosition();
    patrol->MoveToCustomTarget({-3, 0, 0}, nullptr);
    EXPECT_EQ(patrol->nextLocation(), c.afterDistraction);
    EXPECT_TRUE(patrol->isDistracted);
    // Cleared by hand to stand for the end of the distraction; the test goes straight on to the
    // next walk without running any frames.
    patrol->isDistracted = false;
    patrol->MoveToNextPosition();
    EXPECT_EQ(patrol->nextLocation(), c.nextTarget);
}

// Three walks lead to index 2: the distraction steps back to 1 and the next walk goes to 2 again.
// One walk leads to index 0, which cannot step back, so it stays 0 and the next walk goes to 1,
// passing over waypoint 0.
INSTANTIATE_TEST_SUITE_P(Adults, DistractionIndex,
                         ::testing::Values(DistractCase{"HeadingForTwo", 3, 1, 2},
                                           DistractCase{"HeadingForZero", 1, 0, 1}),
                         gametest::CaseName());

TEST_F(Adults, DistractionWalksThereIdlesAndWalksOnThreeSecondsLater) {
    loadAdults();
    patrol->Init(route, 0, true, false);
    // With no start delay the walk to waypoint 0 is already under way here, so the distraction
    // interrupts a walk and not a wait.
    run(0.1);
    brain->OnDistractPlayer({-3, 0, 0});
    run(2);
    EXPECT_LT(Distance(mom->transform().position(), Vec3{-3, 0, 0}), 0.2f);
    EXPECT_EQ(state(), int(Enemy_States::IDLE));
    run(3);
    // Waypoint 1 is about 6.7 m from the point of distraction. That walk is still going on when
    // the run ends, so the list holds just two starts.
    ASSERT_EQ(moves(), (std::vector<int>{0, 1})) << "walking to 0 when distracted: on to 1";
    const double idle = timeOf({"\"kind\":\"enemy_state\"", "\"state\":\"IDLE\""});
    const double walk = timeOf({"\"action\":\"move\"", "\"target\":1"});
    // The difference of two traced times is checked, so the result does not depend on how long she
    // took to reach the point.
    EXPECT_NEAR(walk - idle, 3.0, 0.05) << "idles 3 s at the point";
}

TEST_F(Adults, DistractionWhileAlertIsIgnored) {
    loadAdults();
    brain->Alert(player_);
    brain->OnDistractPlayer({-3, 0, 0});
    // MoveToCustomTarget is what raises this flag, so a false value shows that the distraction
    // never became a walk.
    EXPECT_FALSE(patrol->isDistracted);
}

TEST_F(Adults, RedirectPathSendsEveryLaterWalkToTheRedirectWaypoint) {
    loadAdults();
    patrol->Init(route, 1000, true, false);
    patrol->MoveToNextPosition();
    // The redirect does two things: it sends the agent to the given waypoint at once and
    // overwrites the route, so later walks cannot lead anywhere else.
    patrol->RedirectPath(route[2].get());
    EXPECT_LT(Distance(agent->destination(), Vec3{3, 0, 6}), 0.1f);
    // Four walks are more than the route has entries, so the wrap from the last entry to the first
    // is covered whatever the index was.
    for (int i = 0; i < 4; ++i) {
        patrol->MoveToNextPosition();
        EXPECT_LT(Distance(agent->destination(), Vec3{3, 0, 6}), 0.1f);
    }
    // The entries are replaced, not just the agent's destination.
    for (const auto& wp : patrol->wayPointsData) EXPECT_EQ(wp.get(), route[2].get());
}

TEST_F(Adults, AnAlertHaltsThePatrolAndItsArrivals) {
    loadAdults();
    agent->setEnabled(false);  // held where she is: no give-up resumes the patrol
    patrol->Init(route, 1, false, false);
    // The alert comes at 0.5 s of the 1 s start delay, and the next run carries on to 1.5 s. The
    // delay therefore runs out while she is alert, the moment at which a walk would otherwise
    // start.
    run(0.5);
    brain->Alert(player_);
    run(1);
    EXPECT_TRUE(moves().empty()) << "the finished wait does not move an alert adult";
    // An armed volume entered while alert is no arrival.
    patrol->MoveToNextPosition();
    auto* box = route[0]->GetComponent<ph::BoxCollider>();
    // Called directly because her agent is off and she cannot walk into the volume. The walk
    // requested above has armed it, so the alert is the only reason left to ignore the entry.
    patrol->OnTriggerEnter(*box);
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(count({"\"action\":\"reach\""}), 0);
}

TEST_F(Adults, AGhostRunsInsteadOfWalking) {
    loadAdults();
    // Set before Init, since with a delay of 0 the first walk starts within the short run below
    // and picks its animation then.
    patrol->isGhost = true;
    patrol->Init(route, 0, false, false);
    run(0.1);
    EXPECT_EQ(state(), int(Enemy_States::Run));
}

// ---------------------------------------------------------------- route faults

TEST_F(Adults, AnEmptyRouteMakesEveryPatrolOperationDoNothing) {
    loadAdults();
    // An empty route leaves nothing to index. The random order is tried first and the fixed order
    // after it, because each chooses the next index in its own way and both must cope with a size
    // of zero.
    patrol->Init({}, 0, true, true);
    run(0.1);
    patrol->MoveToNextPosition();
    patrol->moveRandomInWayPoints = false;
    patrol->MoveToNextPosition();
    patrol->redowayPointsMovementWithoutWait();
    patrol->PickRandomTargetLocation({0, 0, 0}, 3);
    run(0.2);
    EXPECT_TRUE(moves().empty());
    // -1 is the value for "no target", so none of the calls has moved the index.
    EXPECT_EQ(patrol->nextLocation(), -1);
}

TEST_F(Adults, ArrivalsWithoutATargetOrWithoutWaypointDataAreIgnored) {
    // Fake has the WayPoint tag and a trigger volume but no WayPoint component, so the tag alone
    // would let it pass for a waypoint.
    loadAdults("", ",\n" + std::string(R"({"name": "Fake", "tag": "WayPoint", "components": [
              {"type": "BoxCollider", "isTrigger": true}]})"));
    patrol->Init(route, 1000, false, false);
    auto* box = route[0]->GetComponent<ph::BoxCollider>();
    // Enabled by hand, as no walk has armed it yet. The entry is then refused for want of a
    // target, not because the volume is off.
    box->setEnabled(true);
    patrol->OnTriggerEnter(*box);  // before the first walk: nextLocation is -1
    EXPECT_TRUE(box->enabled());
    patrol->MoveToNextPosition();
    // Now there is a target, waypoint 0, but the volume entered has no waypoint data behind it.
    patrol->OnTriggerEnter(*find("Fake")->GetComponent<ph::BoxCollider>());
    run(0.1);
    EXPECT_EQ(count({"\"action\":\"reach\""}), 0);
    EXPECT_EQ(moves(), std::vector<int>{0}) << "no wait was started by either entry";
}

// The target event redirects the whole patrol to the route's second waypoint, index 1. A route of
// one entry has no such index and must stay unchanged.
TEST_F(Adults, OnTargetActiveNeedsTwoWaypoints) {
    loadAdults();
    patrol->Init({route[1]}, 1000, false, false);
    brain->onTargetActive();
    ASSERT_EQ(patrol->wayPointsData.size(), 1u);
    EXPECT_EQ(patrol->wayPointsData[0].get(), route[1].get());
    patrol->Init(route, 1000, false, false);
    brain->onTargetActive();
    // With three waypoints the same call fills each entry with WP1.
    for (const auto& wp : patrol->wayPointsData) EXPECT_EQ(wp.get(), route[1].get());
}

// ---------------------------------------------------------------- animation states

TEST_F(Adults, ArrivalsSwitchLookingByTheWaypoint) {
    // Dad carries no controller, only an alert relay under the "alert" tag, so it shows what an
    // arrival of Mom does to relays other than her own.
    loadAdults("", ",\n" + std::string(R"({"name": "Dad", "tag": "alert", "components": [
              {"type": "AlertComponent"}]})"));
    auto* tagged = find("Dad")->GetComponent<AlertComponent>();
    route[1]->playerDetection = Enemy_States_Detection::notDetect;
    patrol->Init(route, 1000, false, false);
    patrol->MoveToNextPosition();
    patrol->MoveToNextPosition();  // standing at waypoint 1
    // The arrival event is raised directly, without a walk, so only its listeners are under test.
    // They take the waypoint from the patrol's index, which two walks have set to 1.
    patrol->OnWayPointReached.raise();
    EXPECT_EQ(state(), int(Enemy_States::Dusting));
    // No player has been seen here. Setting foundPlayer is how looking is switched off: a relay
    // that counts him as found does not search.
    EXPECT_TRUE(alert->foundPlayer);
    EXPECT_TRUE(tagged->foundPlayer);
    patrol->MoveToNextPosition();  // waypoint 2 detects
    patrol->OnWayPointReached.raise();
    EXPECT_FALSE(alert->foundPlayer);
    EXPECT_TRUE(tagged->foundPlayer) << "only the adult's own relay starts looking again";
    EXPECT_GE(count({"\"kind\":\"enemy_state\"", "\"object\":\"Mom\"", "\"state\":\"Sleep\""}), 1);
}

TEST_F(Adults, LookingAtATargetOnTheSameSpotLeavesTheRotationAlone) {
    // Both components have their own object as target, so the direction to look in has length
    // zero. Normalising such a vector without a check would give NaN angles.
    loadAdults("", ",\n" + std::string(R"({"name": "Looker", "position": [1, 0, 1],
        "rotation": [0, 30, 0], "components": [
          {"type": "LookInOneDirection", "targetToLook": {"ref": "Looker"}},
          {"type": "LookToTarget", "targetToLook": {"ref": "Looker"}}]})"));
    run(0.1);
    const Vec3 e = find("Looker")->transform().eulerAngles();
    // A NaN would fail this comparison too, so only x and z need the separate test below.
    EXPECT_NEAR(e.y, 30, 0.01f);
    EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.z));
    brain->playerCam = mom;  // turning to a camera where the adult stands
    brain->LookAtPlayer();
    EXPECT_FALSE(std::isnan(mom->transform().eulerAngles().y));
}

// ---------------------------------------------------------------- sight

struct SightCase {
    const char* name;
    double inside;  // s the player stays in front of her
    bool wall;      // a wall on the ray between them
    bool levelDone;
    bool alerted;
};

class Sight : public Adults, public ::testing::WithParamInterface<SightCase> {};

// The player steps into the cone, stays for the time of the case and leaves. The alert needs a
// poll that falls while he is inside, a free ray and a level still being played.
TEST_P(Sight, ASightRayEveryPollAlertsOnlyOnAClearView) {
    const SightCase& c = GetParam();
    // The wall stands at z = 3, between Mom at 0 and the player at 5. It reaches 3 m up, well
    // above her eyes at 1.6 m, so the cone still contains him but the ray is blocked.
    loadAdults("", c.wall ? ",\n" + Box("Wall", {0, 1.5f, 3}, {4, 3, 0.2f}) : "");
    // Set before the player steps in, so that the very first poll already finds the level over.
    Constant::LevelWinFailDone = c.levelDone;
    placePlayer({0, 0, 5});
    run(c.inside);
    placePlayer(kAway);
    // The extra second would reveal an alert raised late, after he has left.
    run(1);
    EXPECT_EQ(alerts(), c.alerted ? 1 : 0);
}

// The first poll comes 0.4 s after the entry: a stay of 0.3 s ends before it and one of 0.5 s
// after it. The cases with a wall or an ended level last 3 s, so there the blocked ray or the flag
// decides and not the time.
INSTANTIATE_TEST_SUITE_P(Adults, Sight,
                         ::testing::Values(SightCase{"QuickCrossing", 0.3, false, false, false},
                                           SightCase{"BehindAWall", 3, true, false, false},
                                           SightCase{"InTheOpen", 0.5, false, false, true},
                                           SightCase{"AfterTheLevelEnded", 3, false, true, false}),
                         gametest::CaseName());

TEST_F(Adults, TheFirstSightTestComesFourTenthsAfterTheEntry) {
    loadAdults();
    placePlayer({0, 0, 5});
    run(0.4);
    EXPECT_EQ(alerts(), 0);
    // Together with the run before it this makes 0.45 s, so the first test falls in the 0.05 s
    // after 0.4 s.
    run(0.05);
    EXPECT_EQ(alerts(), 1);
    EXPECT_EQ(brain->aiState(), AIState::Chasing);
    EXPECT_FALSE(patrol->enabled()) << "the patrol is switched off";
    EXPECT_EQ(state(), int(Enemy_States::Run));
}

TEST_F(Adults, AReEntryRestartsTheOnePoll) {
    loadAdults();
    auto* sight = find("Sight")->GetComponent<LineOfSight>();
    auto* capsule = player_->GetComponent<ph::CapsuleCollider>();
    placePlayer({0, 0, 5});
    sight->OnTriggerEnter(*capsule);
    run(0.25);
    // This entry comes at 0.25 s and moves the next test to 0.65 s. At 0.55 s the first poll would
    // already have fired, so silence there shows it was dropped. By 0.7 s the new one has raised
    // exactly one alert.
    sight->OnTriggerEnter(*capsule);  // a second entry without an exit
    run(0.3);
    EXPECT_EQ(alerts(), 0) << "the first poll was stopped";
    run(0.15);
    EXPECT_EQ(alerts(), 1);
}

// An adult that may not chase still raises the alert, but the camera is turned to her head, at a
// limited speed and without overshooting for good.
TEST_F(Adults, SeenByAnAdultThatDoesNotChaseTurnsTheCameraToHerHead) {
    loadAdults(R"(, "canChasePlayer": false)");
    agent->setEnabled(false);  // she stays where she is
    auto* sight = find("Sight")->GetComponent<LineOfSight>();
    ph::GameObject* cam = find("Camera");
    placePlayer({0, 0, 5});
    run(0.45);
    ASSERT_TRUE(sight->rotateCamera);
    const Vec3 head = find("Head")->transform().position();
    auto angleToHead = [&] {
        const Vec3 f = cam->transform().forward();
        const Vec3 d = (head - cam->transform().position()).normalized();
        // Rounding can push the dot product of two unit vectors just above 1, where acos gives
        // NaN, so it is capped first.
        return std::acos(std::fmin(1.0f, ph::Dot(f, d)));
    };
    float previous = angleToHead();
    for (int i = 0; i < 30; ++i) {
        run(gametest::kFrame);
        const float now = angleToHead();
        // The turn is limited to 3 radians a second, which is 0.05 radians in a frame of 1/60 s.
        // The small allowance covers rounding.
        EXPECT_LE(previous - now, 3.0f * float(gametest::kFrame) + 1e-3f);
        previous = now;
    }
    // Half a turn takes little more than a second at that speed, so by now the camera must have
    // arrived from any starting angle.
    run(2);
    EXPECT_LT(angleToHead(), 0.01f);
}

// ---------------------------------------------------------------- chase

struct GiveUpCase {
    const char* name;
    std::string controller;
    Vec3 player;
    bool wall;
    double seconds;
    bool givesUp;
};

class GiveUp : public Adults, public ::testing::WithParamInterface<GiveUpCase> {};

// Checks the two reasons to give up, too long unseen and too far away, and then that the patrol
// takes over again.
TEST_P(GiveUp, TheAdultGivesUpWhenThePlayerIsLostOrOutOfRange) {
    const GiveUpCase& c = GetParam();
    // The wall is movable so that it hides the player without cutting the navigation mesh. She can
    // still find a path to him, and only the lost sight counts.
    loadAdults(c.controller, c.wall ? ",\n" + Box("Wall", {0, 1.5f, 7}, {20, 3, 0.2f}, true) : "");
    // The long start delay means that a walk seen later can come only from the resumption after
    // giving up.
    patrol->Init(route, 1000, false, false);
    placePlayer(c.player);
    alertOn();
    run(c.seconds);
    EXPECT_EQ(count({"\"state\":\"giveUp\""}), c.givesUp ? 1 : 0);
    EXPECT_EQ(brain->isAlert(), !c.givesUp);
    if (!c.givesUp) return;
    EXPECT_EQ(brain->aiState(), AIState::Default);
    EXPECT_FLOAT_EQ(agent->speed, 1.5f) << "m/s, the walk after giving up";
    EXPECT_TRUE(patrol->enabled());
    EXPECT_TRUE(moves().empty());
    // Moved out of her sight, as a fresh alert during the wait would keep the patrol from
    // resuming.
    placePlayer(kAway);
    run(5.2);
    ASSERT_FALSE(moves().empty());
    // The patrol had not walked before the alert, so it begins with the first waypoint.
    EXPECT_EQ(moves()[0], 0);
    EXPECT_NEAR(timeOf({"\"action\":\"move\""}) - timeOf({"\"state\":\"giveUp\""}), 5.0, 0.05)
        << "the patrol resumes 5 s after giving up";
}

// At the chase speed of 1.85 m/s she covers at most 3 m in the 1.6 s of the first case and never
// gets round the wall at z = 7. In the last case the player is 15 m away with a range of 4 m and
// the search time runs out as well, yet canChasePlayer being false overrules both.
INSTANTIATE_TEST_SUITE_P(
    Adults, GiveUp,
    ::testing::Values(
        // Behind a long wall: the ray never sees him, 1 s unseen is enough.
        GiveUpCase{"UnseenTooLong", R"(, "searchForPlayerTime": 1)", {0, 0, 8}, true, 1.6, true},
        GiveUpCase{
            "SeenKeepsChasing", R"(, "searchForPlayerTime": 1)", {0, 0, 8}, false, 0.8, false},
        // Far beyond the escape range on the path.
        GiveUpCase{"OutOfRange", R"(, "escapeRange": 4)", {0, 0, 9}, false, 0.3, true},
        // An adult that does not chase never gives up.
        GiveUpCase{"NoChaseNeverGivesUp",
                   R"(, "canChasePlayer": false, "searchForPlayerTime": 1, "escapeRange": 4)",
                   {0, 0, 15},
                   false,
                   2,
                   false}),
    gametest::CaseName());

struct CatchCase {
    const char* name;
    bool canChase;
    bool table;
    float distance;  // m between her and the player, held
    bool caught;
};

class Catch : public Adults, public ::testing::WithParamInterface<CatchCase> {};

// Holds the adult and the player a set distance apart. One that chases needs both reach and a free
// ray; one that does not chase needs reach alone.
TEST_P(Catch, WithinReachTheAdultCatchesWhatItSees) {
    const CatchCase& c = GetParam();
    // The table stands at 0.6 m, between her and the player, with its top at 1.5 m. It hides him
    // from an adult that chases although her eyes are slightly higher.
    loadAdults(c.canChase ? "" : R"(, "canChasePlayer": false)",
               c.table ? ",\n" + Box("Table", {0, 0.75f, 0.6f}, {2, 1.5f, 0.1f}) : "");
    agent->setEnabled(false);  // held in place (as when stunned): the distance stays as set
    placePlayer({0, 0, c.distance});
    alertOn();
    run(0.5);
    EXPECT_EQ(brain->aiState(), c.caught ? AIState::Caught : AIState::Chasing);
    EXPECT_EQ(count({"\"state\":\"Caught\""}), c.caught ? 1 : 0);
    if (!c.caught) return;
    // The catch also ends the alert, so no chase goes on behind the fail screen.
    EXPECT_FALSE(brain->isAlert());
    EXPECT_EQ(state(), int(Enemy_States::LevelEndYelling));
    HUD* hud = find("HUD")->GetComponent<HUD>();
    EXPECT_TRUE(hud->isLevelDecided());
    // With the 0.5 s already run this makes 3.8 s, still short of the 4 s delay. The next half
    // second goes past it.
    run(3.3);
    EXPECT_FALSE(find("HUD")->transform().Find("Fail")->gameObject().activeSelf());
    run(0.5);
    EXPECT_TRUE(find("HUD")->transform().Find("Fail")->gameObject().activeSelf())
        << "the fail pop-up comes 4 s after the catch";
}

INSTANTIATE_TEST_SUITE_P(Adults, Catch,
                         ::testing::Values(CatchCase{"InTheOpen", true, false, 1.2f, true},
                                           // The reach is 1.5 m: probed on both sides of it.
                                           CatchCase{"JustWithinReach", true, false, 1.45f, true},
                                           CatchCase{"JustOutOfReach", true, false, 1.6f, false},
                                           CatchCase{"BehindATable", true, true, 1.2f, false},
                                           CatchCase{"NoChaseNeedsNoRay", false, true, 1.2f, true},
                                           CatchCase{"NoChaseJustOutOfReach", false, true, 1.6f,
                                                     false}),
                         gametest::CaseName());

TEST_F(Adults, TheChaseRunsTheAdultToThePlayerAndCatchesHim) {
    loadAdults();
    placePlayer({0, 0, 5});
    run(0.5);
    ASSERT_TRUE(brain->isAlert());
    EXPECT_FLOAT_EQ(agent->speed, 1.85f) << "m/s, the chase";
    // From 5 m she has 3.5 m to go before he is within her 1.5 m reach, about 1.9 s at 1.85 m/s.
    // Four seconds leave ample time.
    run(4);
    EXPECT_EQ(brain->aiState(), AIState::Caught);
    EXPECT_EQ(count({"\"kind\":\"enemy_state\"", "\"state\":\"LevelEndYelling\""}), 1);
}

// ---------------------------------------------------------------- one level after another

struct NextLevelCase {
    const char* name;
    bool won;  // how the level before ended: won, or lost to a catch
};

class NextLevel : public Adults, public ::testing::WithParamInterface<NextLevelCase> {};

// The level-outcome flag a win or a loss raises outlives the scene: the next level's HUD clears
// it at its start, or that level's adults would be blind from the first frame.
TEST_P(NextLevel, StartsUndecidedAndItsAdultSeesAndCatches) {
    const NextLevelCase& c = GetParam();
    addGamePlay(Scene("", "", kAway));
    startLevel(1, 1);
    bindAdults();
    if (c.won) {
        HUD::Instance->ShowLevelWin();
    } else {
        // Held in place 1.2 m from the player, inside her 1.5 m reach, she catches him without a
        // chase.
        agent->setEnabled(false);
        placePlayer({0, 0, 1.2f});
        alertOn();
        run(0.5);
        ASSERT_EQ(brain->aiState(), AIState::Caught);
    }
    // Makes sure the flag really was up before the level changes; otherwise finding it down
    // afterwards would prove nothing.
    ASSERT_TRUE(Constant::LevelWinFailDone) << "the level has ended";

    startLevel(1, c.won ? 2 : 1);  // the next level, or the lost one again
    // The old scene's pointers are replaced here. The frame run inside also lets the new HUD start
    // and clear the flag before the next line reads it, and the cleared trace leaves out the level
    // before.
    bindAdults();
    EXPECT_FALSE(Constant::LevelWinFailDone);
    EXPECT_FALSE(HUD::Instance->isLevelDecided());
    placePlayer({0, 0, 5});
    run(0.5);
    EXPECT_EQ(alerts(), 1) << "she sees him";
    run(4);
    EXPECT_EQ(brain->aiState(), AIState::Caught);
    EXPECT_EQ(count({"\"kind\":\"progression\"", "\"status\":\"fail\""}), 1)
        << "and her catch fails this level";
}

INSTANTIATE_TEST_SUITE_P(Adults, NextLevel,
                         ::testing::Values(NextLevelCase{"AfterAWin", true},
                                           NextLevelCase{"AfterALoss", false}),
                         gametest::CaseName());

TEST_F(Adults, ChaseVoicesSpeakWhenAChaseStartsAndWhenItEnds) {
    auto& clips = w.subsystem<ph::AudioLibrary>();
    // The clips are in the library before the scene that names them loads. Each lasts 1 s, longer
    // than the 0.1 s runs below, so a line is still playing unless the test stops it.
    clips.add(ph::AudioClip::Silent("ChaseStart", 1));
    clips.add(ph::AudioClip::Silent("ChaseEnd", 1));
    loadAdults(R"(, "escapeRange": 4)", ",\n" + std::string(R"({"name": "Voice", "components": [
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "VoiceoversController", "startChasingClip": "ChaseStart",
         "endChasingClip": "ChaseEnd", "voiceOverAudioSource": {"ref": "Voice"},
         "controller": {"ref": "Mom"}}]})"));
    auto* voice = find("Voice")->GetComponent<ph::AudioSource>();
    placePlayer({0, 0, 9});  // beyond the escape range: she gives up on the first pass
    // The start line is checked without running a frame, so the alert itself has to set it off.
    alertOn();
    ASSERT_TRUE(voice->clip);
    EXPECT_EQ(voice->clip->name(), "ChaseStart");
    EXPECT_TRUE(voice->isPlaying());
    run(0.1);
    ASSERT_EQ(count({"\"state\":\"giveUp\""}), 1);
    EXPECT_EQ(voice->clip->name(), "ChaseStart") << "a line still playing is not cut off";
    voice->Stop();
    alertOn();
    // The second alert starts the first line again. Stopping it leaves the source silent, and this
    // time the line for the end of the chase can play.
    voice->Stop();
    run(0.1);
    EXPECT_EQ(voice->clip->name(), "ChaseEnd");
    EXPECT_TRUE(voice->isPlaying());
}

TEST_F(Adults, AVanishedPlayerEndsTheChase) {
    loadAdults();
    // 3 m is also beyond her 1.5 m reach, so no catch can happen before he vanishes.
    placePlayer({0, 0, -3});  // behind her, out of her sight
    alertOn();
    brain->OnPlayerInvisible();
    agent->ResetPath();  // the invisibility power-up stops her where she is
    run(1);
    EXPECT_EQ(brain->aiState(), AIState::Default);
    EXPECT_FALSE(brain->isAlert());
    EXPECT_EQ(count({"\"state\":\"Caught\""}), 0);
    // She returns to the default state by a way of its own: neither a catch nor a give-up may be
    // traced.
    EXPECT_EQ(count({"\"state\":\"giveUp\""}), 0);
}

}  // namespace
