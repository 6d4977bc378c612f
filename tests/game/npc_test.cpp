// The other characters: their looping patrol and its states, the pause, the stun with its two
// returns, the chase with its catch and give-up, the distraction, and the tap that drops what a
// character carries or sends the others toward the player.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/characters/Animation_Controller.h"
#include "game/characters/NPC_Controller.h"
#include "game/characters/WayPointMovementNPC.h"
#include "game/characters/WayPointNPC.h"

using ph::Vec3;

namespace {

using gametest::JsonVec;
using gametest::PrintTo;

// The default player position in loadNpcs. It lies about 28 m from the guard's start at the origin
// and off the side of the route, so the patrol tests run without the player coming into play.
constexpr Vec3 kAway{20, 0, -20};

// Text in `fields` is pasted directly behind the type's value inside the WayPointNPC object, so it
// must be empty or begin with a comma. The trigger box starts disabled; the patrol is expected to
// enable it when it sets off for the waypoint.
std::string WayPointJson(const std::string& name, Vec3 p, const std::string& fields) {
    return R"({"name": ")" + name + R"(", "tag": "WayPoint", "position": )" + JsonVec(p) +
           R"(, "components": [{"type": "WayPointNPC")" + fields +
           R"(}, {"type": "BoxCollider", "isTrigger": true, "enabled": false,
              "size": [1, 3, 1], "center": [0, 1.5, 0]}]})";
}

// A character with its agent, trigger capsule, patrol, animation writer and controller, the
// model "NAME/Model" with the animator, and an inactive "NAME/Pocket" it carries.
std::string CharacterJson(const std::string& name, const std::string& tag, Vec3 p,
                          const std::string& route, const std::string& patrolFields) {
    // The agent and animation references both point back at the character's own object. `route`
    // goes between the brackets of wayPointsData, so an empty string gives an empty list, while
    // `patrolFields` follows the closing bracket and needs a leading comma.
    const std::string self = R"({"ref": ")" + name + R"("})";
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + JsonVec(p) +
           R"(, "components": [
     {"type": "NavMeshAgent", "radius": 0.3, "acceleration": 50, "angularSpeed": 720},
     {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.3, "center": [0, 1, 0]},
     {"type": "WayPointMovementNPC", "NPC_Obj": {"ref": ")" +
           name + R"(/Model"}, "wayPointsData": [)" + route + "]" + patrolFields + R"(},
     {"type": "Animation_Controller", "animatorController": {"ref": ")" +
           name + R"(/Model"}},
     {"type": "NPC_Controller", "NavAgent": )" +
           self + R"(, "npcAnimationController": )" + self + R"(,
      "PocketObject": {"ref": ")" +
           name + R"(/Pocket"}}],
   "children": [{"name": "Model", "components": [{"type": "Animator", "controller": "NPC"}]},
                {"name": "Pocket", "active": false, "position": [0, 1, 0.5]}]})";
}

// List elements without brackets, since CharacterJson adds those. The order fixes the indices that
// moves() reports: WP0 is 0, WP1 is 1 and WP2 is 2.
constexpr const char* kRoute = R"({"ref": "WP0"}, {"ref": "WP1"}, {"ref": "WP2"})";

// An 80 m floor, the player, the guard at the origin on `route`, the guard's distraction
// point "Lure", three waypoints 3 m apart ahead of it, and a second character "Tapped" with an
// empty route, tagged `tappedTag`.
std::string Scene(const std::string& route, const std::string& patrolFields, Vec3 player,
                  const std::string& tappedTag = "NPC") {
    // The floor's top is at y = 0 and it reaches 40 m from the origin, which leaves room for the
    // player 36 m away in the escape cases. WP0 is the one route point with its own walking state;
    // WP1 and WP2 leave it out, so the tests see the default there. "Lure" is in the scene even
    // when no patrol refers to it.
    return R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider",
     "size": [80, 0.2, 80]}]},
  {"name": "Player", "tag": "Player", "position": )" +
           JsonVec(player) + R"(, "components": [{"type": "CapsuleCollider",
     "movable": true, "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]},
  )" + CharacterJson("Guard", "NPC", {0, 0, 0}, route, patrolFields) +
           ",\n" + CharacterJson("Tapped", tappedTag, {6, 0, 0}, "", "") + ",\n" +
           WayPointJson("WP0", {0, 0, 3}, R"(, "Navmesh_speed": 4, "waitTime": 0.5,
              "Animation_toReach_WayPoint": "RUN", "Animation_OnReach_WayPoint": "SIT_WORK")") +
           ",\n" +
           WayPointJson("WP1", {3, 0, 3},
                        R"(, "Navmesh_speed": 4, "waitTime": 0.5,
              "Animation_OnReach_WayPoint": "SIT_LAUGH")") +
           ",\n" + WayPointJson("WP2", {3, 0, 6}, R"(, "Navmesh_speed": 4, "waitTime": 0.5,
              "Animation_OnReach_WayPoint": "SIT_TALK")") +
           ",\n" + WayPointJson("Lure", {-3, 0, -3}, R"(, "Navmesh_speed": 2.5,
              "Animation_toReach_WayPoint": "STAND_LAUGHT")") +
           "]}";
}

// SetUp prepares the world but loads no scene. Each test calls loadNpcs itself, because the route,
// patrol fields, player position and tag have to be in the scene text before loading.
class Npcs : public gametest::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        // The scene's Animators name their controller "NPC", so it is registered under that name
        // before a test loads anything. An empty result is required for the setup to go on.
        ASSERT_TRUE(
            ph::AnimationLibrary::of(w).addController("NPC", gametest::kAdultController).empty());
    }
    void loadNpcs(const std::string& route = kRoute, const std::string& patrolFields = "",
                  Vec3 player = kAway, const std::string& tappedTag = "NPC") {
        load(Scene(route, patrolFields, player, tappedTag));
        ASSERT_TRUE(w.subsystem<ph::NavMesh>().isBaked());
        guard = find("Guard");
        patrol = guard->GetComponent<WayPointMovementNPC>();
        brain = guard->GetComponent<NPC_Controller>();
        agent = guard->GetComponent<ph::NavMeshAgent>();
        // The animator sits on the model, not on the character, and is reached by index. "Model"
        // must therefore stay the first child in CharacterJson, ahead of "Pocket".
        animator = guard->transform().GetChild(0)->gameObject().GetComponent<ph::Animator>();
        player_ = find("Player");
        tapped = find("Tapped")->GetComponent<NPC_Controller>();
        // The tests count their run() times from after this frame, which is why they stop a little
        // before or after a limit and not exactly on it.
        w.step(gametest::kFrame);  // every component has started
    }
    int state() const { return animator->GetInteger("State"); }
    // The targets of the guard's walk starts, in order.
    std::vector<int> moves() {
        // Keeps the trace lines that are both the guard's and a walk start, so walks of "Tapped"
        // can't mix in. The number begins 9 characters after the match, the length of "target":
        // with its quotes and colon, and stoi stops at the first character that is no digit.
        std::vector<int> out;
        for (const std::string& line : w.trace().lines()) {
            if (!phtest::LineHasAll(line, {"\"object\":\"Guard\"", "\"action\":\"move\""}))
                continue;
            out.push_back(std::stoi(line.substr(line.find("\"target\":") + 9)));
        }
        return out;
    }
    int guardDid(const char* action) {
        // The temporary string built around the action lives until the end of the whole
        // expression, so the pointer from c_str() stays valid throughout the call.
        return count({"\"kind\":\"npc\"", "\"object\":\"Guard\"",
                      (std::string("\"action\":\"") + action + "\"").c_str()});
    }
    double whenGuardDid(const char* action) {
        return timeOf({"\"kind\":\"npc\"", "\"object\":\"Guard\"",
                       (std::string("\"action\":\"") + action + "\"").c_str()});
    }

    ph::GameObject* guard = nullptr;
    ph::GameObject* player_ = nullptr;
    WayPointMovementNPC* patrol = nullptr;
    NPC_Controller* brain = nullptr;
    NPC_Controller* tapped = nullptr;
    ph::NavMeshAgent* agent = nullptr;
    ph::Animator* animator = nullptr;
};

// ---------------------------------------------------------------- patrol

struct RouteCase {
    const char* name;
    const char* route;
    std::vector<int> targets;  // the first walk starts, in order
    // When false, the walks are compared as far as `targets` goes and later ones are ignored; a
    // looping route never stops producing them.
    bool only;                 // and no other
    ANIMATION_STATES last;     // the state playing at the end, when no walk follows
};

class NpcRoutes : public Npcs, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(NpcRoutes, SetOffOneSecondAfterTheStartAndWalkTheRouteInOrder) {
    const RouteCase& c = GetParam();
    loadNpcs(c.route);
    run(0.95);
    EXPECT_TRUE(moves().empty()) << "stands for the first second";
    run(5.05);
    std::vector<int> walks = moves();
    // By 6 s a looping guard may have started more walks than listed, so the surplus is cut off. A
    // list that is too short is left alone and fails the comparison.
    if (!c.only && walks.size() > c.targets.size()) walks.resize(c.targets.size());
    EXPECT_EQ(walks, c.targets);
    if (c.only) {
        EXPECT_EQ(state(), static_cast<int>(c.last)) << "plays on where it stopped";
    }
    // With no waypoint there is no walk to measure, so the position itself shows that the guard
    // stayed at the origin.
    if (c.targets.empty()) {
        EXPECT_LT(Distance(guard->transform().position(), Vec3{0, 0, 0}), 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Npcs, NpcRoutes,
    ::testing::Values(
        // Every character loops: after the last waypoint it heads for the first again.
        RouteCase{"LoopsBackToTheFirst", kRoute, {0, 1, 2, 0, 1}, false, ANIMATION_STATES::IDLE},
        // A one-waypoint route is walked once; the arrival state plays on.
        RouteCase{
            "OneWaypointIsWalkedOnce", R"({"ref": "WP0"})", {0}, true, ANIMATION_STATES::SIT_WORK},
        RouteCase{"AnEmptyRouteStandsStill", "", {}, true, ANIMATION_STATES::IDLE}),
    gametest::CaseName());

TEST_F(Npcs, EachWalkPlaysItsWaypointsStatesAtItsSpeedAndTurnsTheModelOnArrival) {
    loadNpcs();
    // Just past the first second, so the first walk has begun but the guard is still far from WP0.
    run(1.05);
    ASSERT_EQ(moves(), std::vector<int>{0});
    EXPECT_EQ(state(), int(ANIMATION_STATES::RUN)) << "WP0 is run to";
    EXPECT_FLOAT_EQ(agent->speed, 4);
    EXPECT_TRUE(find("WP0")->GetComponent<ph::BoxCollider>()->enabled()) << "the target is armed";
    // WP0 is 3 m ahead with a box 1 m deep, so its near face is at z = 2.5. The guard's capsule of
    // radius 0.3 touches it from z = 2.2, which at 4 m/s takes well under this second.
    run(1);
    ASSERT_EQ(count({"\"waypoint\":\"WP0\""}), 1);
    EXPECT_EQ(state(), int(ANIMATION_STATES::SIT_WORK));
    EXPECT_FALSE(find("WP0")->GetComponent<ph::BoxCollider>()->enabled());
    // The model child is checked, not the guard, whose own heading belongs to the agent. WP0 has
    // no rotation in the scene, so the expected yaw is 0.
    const Vec3 facing = guard->transform().GetChild(0)->eulerAngles();
    EXPECT_NEAR(facing.y, 0, 0.5f) << "the model turned to the waypoint's own rotation";
    run(0.5);
    ASSERT_EQ(moves(), (std::vector<int>{0, 1})) << "after WP0's wait of 0.5 s";
    // WP1 gives no state for the way to it, so this is the default, in contrast to WP0's RUN.
    EXPECT_EQ(state(), int(ANIMATION_STATES::WALK));
}

TEST_F(Npcs, OnlyTheWaypointWalkedToIsAnArrival) {
    loadNpcs();
    run(1.05);
    ASSERT_EQ(patrol->nextLocation, 0);
    auto* other = find("WP2")->GetComponent<ph::BoxCollider>();
    // WP2's box is enabled by hand and the handler called directly, as if the guard had brushed a
    // waypoint that isn't its target. A real arrival would disable the box and leave a trace line,
    // so both are checked.
    other->setEnabled(true);
    patrol->OnTriggerEnter(*other);
    EXPECT_TRUE(other->enabled());
    EXPECT_EQ(count({"\"waypoint\":\"WP2\""}), 0);
}

TEST_F(Npcs, APausedPatrolWaitsInStepsOfItsWaitUntilLetGo) {
    loadNpcs(kRoute, R"(, "isDeactive": true)");
    // The pause is looked at again after each wait of 1 s, here at 1 s and 2 s. Letting go at 2.5
    // s therefore shows no effect until the check at 3 s, which is when the walk starts.
    run(2.5);
    EXPECT_TRUE(moves().empty());
    patrol->isDeactive = false;
    run(1);
    ASSERT_EQ(moves(), std::vector<int>{0});
    EXPECT_NEAR(timeOf({"\"action\":\"move\""}), 3.0, 0.02) << "at the end of the third step";
}

// ---------------------------------------------------------------- stun

TEST_F(Npcs, AStunHoldsTheCharacterGivesTheAnimationBackAtItsEndAndTheWalkFourSecondsLater) {
    loadNpcs();
    run(1.1);  // running to WP0
    brain->Stunned(2);
    // Stunned has already remembered RUN. Playing IDLE afterwards makes the return to RUN visible,
    // since otherwise the state would read RUN all along.
    guard->GetComponent<Animation_Controller>()->ChangeAnimationState(ANIMATION_STATES::IDLE);
    EXPECT_FLOAT_EQ(agent->speed, 0);
    EXPECT_TRUE(patrol->isDeactive);
    run(0.3);  // the agent brakes
    const Vec3 held = guard->transform().position();
    // Brings the time since the stun to 1.95 s, just short of its 2 s, so the animation must not
    // have come back yet. The next step crosses that limit.
    run(1.65);
    EXPECT_EQ(state(), int(ANIMATION_STATES::IDLE));
    run(0.1);
    EXPECT_EQ(state(), int(ANIMATION_STATES::RUN)) << "the state before the stun, after 2 s";
    EXPECT_TRUE(brain->stunned);
    // Now 5.9 s after the stun. The speed returns at 2 + 4 = 6 s, so the guard must still be where
    // it stood once it had braked; the next 0.15 s passes that point.
    run(3.85);
    EXPECT_LT(Distance(guard->transform().position(), held), 0.01f) << "still held";
    EXPECT_EQ(count({"\"action\":\"reach\""}), 0);
    run(0.15);
    EXPECT_FLOAT_EQ(agent->speed, 4);
    EXPECT_FALSE(brain->stunned);
    EXPECT_FALSE(patrol->isDeactive);
    EXPECT_EQ(count({"\"text\":\"RUN and RUN\""}), 1);
    // The guard was stopped a short way into its 3 m walk, so one second at the restored speed of
    // 4 is enough to reach WP0.
    run(1);
    EXPECT_EQ(count({"\"waypoint\":\"WP0\""}), 1) << "walks on to its target";
}

TEST_F(Npcs, AStunWhileStunnedIsIgnored) {
    loadNpcs();
    run(1.1);
    brain->Stunned(2);
    run(1);
    brain->Stunned(10);  // would remember the held speed, 0, and hold the guard for good
    // Ends 6.1 s after the first stun, just past its recovery at 2 + 4 = 6 s. Had the second call
    // taken effect, its 10 s would have kept the guard held far beyond this point.
    run(5.1);
    EXPECT_EQ(guardDid("stunned"), 1);
    EXPECT_EQ(guardDid("recovered"), 1);
    EXPECT_NEAR(whenGuardDid("recovered") - whenGuardDid("stunned"), 6.0, 0.02);
    EXPECT_FLOAT_EQ(agent->speed, 4);
    EXPECT_FALSE(brain->stunned);
}

// ---------------------------------------------------------------- chase

TEST_F(Npcs, AnAlertRunsAtThePlayerAndACatchOnlyEndsTheAlert) {
    // An empty route keeps the patrol from moving the guard, so any movement here comes from the
    // chase.
    loadNpcs("", "", {0, 0, -6});
    brain->Alert(player_);
    brain->Alert(player_);
    EXPECT_EQ(guardDid("alert"), 1) << "an alert while alert is ignored";
    EXPECT_TRUE(brain->isAlert);
    // The patrol component is switched off during the chase, so the two can't both steer the
    // agent.
    EXPECT_FALSE(patrol->enabled());
    EXPECT_FLOAT_EQ(agent->speed, 3);
    EXPECT_EQ(state(), int(ANIMATION_STATES::RUN));
    // The player stands still 6 m away and a catch counts from 1.25 m, so the guard has to cover
    // about 4.75 m. At 3 m/s that takes roughly 1.6 s.
    run(3);
    ASSERT_EQ(guardDid("caught"), 1);
    EXPECT_EQ(count({"\"text\":\"You Caught.....\""}), 1);
    EXPECT_FALSE(brain->isAlert);
    // The guard is still next to the player, so a chase that kept running would catch him again in
    // this time.
    run(3);
    EXPECT_EQ(guardDid("caught"), 1) << "the chase is over";
    EXPECT_EQ(guardDid("giveUp"), 0);
}

struct ReachCase {
    const char* name;
    float distance;  // m from the held guard to the player
    int catches;
};

class NpcCatchReach : public Npcs, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(NpcCatchReach, CatchesWithinOnePointTwoFiveMetres) {
    loadNpcs("", "", {0, 0, GetParam().distance});
    // With the agent off the guard can't close the gap, so the distance checked is exactly the one
    // in the case.
    agent->setEnabled(false);  // held where it is
    brain->Alert(player_);
    run(0.5);
    EXPECT_EQ(guardDid("caught"), GetParam().catches);
}

// The two distances lie 5 cm either side of the 1.25 m limit.
INSTANTIATE_TEST_SUITE_P(Npcs, NpcCatchReach,
                         ::testing::Values(ReachCase{"Within", 1.2f, 1},
                                           ReachCase{"Beyond", 1.3f, 0}),
                         gametest::CaseName());

struct EscapeCase {
    const char* name;
    // The floor is open between the two, so the path is a straight line and its length equals this
    // distance.
    float distance;  // m of path from the guard to the player
    bool givesUp;
};

class NpcEscape : public Npcs, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(NpcEscape, GivesUpBeyondThirtyFiveMetresAndWalksOnTwoSecondsLater) {
    const EscapeCase& c = GetParam();
    loadNpcs(kRoute, "", {0, 0, -c.distance});
    // The guard has only just left the origin and moved a few centimetres, so the path still lies
    // about 1 m to one side or the other of the 35 m limit.
    run(1.05);  // setting off for WP0
    brain->Alert(player_);
    run(0.1);
    EXPECT_EQ(guardDid("giveUp"), c.givesUp ? 1 : 0);
    EXPECT_EQ(brain->isAlert, !c.givesUp);
    // Within range the chase simply goes on, and what follows describes the return to the patrol.
    if (!c.givesUp) return;
    EXPECT_FALSE(brain->Target);
    EXPECT_TRUE(patrol->enabled());
    EXPECT_EQ(count({"\"text\":\"Value to time is 2\""}), 1);
    // 1.9 s after the alert, so still inside the 2 s wait. The next 0.2 s passes it and the patrol
    // starts its second walk.
    run(1.8);
    EXPECT_EQ(moves(), std::vector<int>{0});
    run(0.2);
    EXPECT_EQ(moves(), (std::vector<int>{0, 1})) << "on to the waypoint after the one left";
}

INSTANTIATE_TEST_SUITE_P(Npcs, NpcEscape,
                         ::testing::Values(EscapeCase{"InRange", 34, false},
                                           EscapeCase{"OutOfRange", 36, true}),
                         gametest::CaseName());

TEST_F(Npcs, AStunEndsTheChaseAndAnAlertWhileStunnedOrWithoutTargetIsIgnored) {
    loadNpcs("", "", {0, 0, -10});
    brain->Alert(nullptr);
    EXPECT_FALSE(brain->isAlert);
    brain->Alert(player_);
    brain->Stunned(1);
    // Both readings, at 0.5 s and 0.9 s, fall inside the 1 s stun. A chase still running at 3 m/s
    // would have moved the guard over a metre between them.
    run(0.5);
    EXPECT_FLOAT_EQ(agent->speed, 0) << "no more chase passes";
    const Vec3 at = guard->transform().position();
    run(0.4);
    EXPECT_LT(Distance(guard->transform().position(), at), 0.01f);
    EXPECT_EQ(guardDid("caught"), 0);

    // The opposite order on the second character, which has had no alert yet: the stun comes first
    // and the alert must then change nothing.
    tapped->Stunned(1);
    tapped->Alert(player_);
    EXPECT_FALSE(tapped->isAlert);
}

// ---------------------------------------------------------------- distraction and taps

TEST_F(Npcs, ADistractionSendsTheCharacterToThePointWhereItStays) {
    loadNpcs(kRoute, R"(, "distract_wayPoint": {"ref": "Lure"})");
    // WP0 has been reached and its wait is over, so the guard is on its second walk, toward WP1
    // with nextLocation at 1. The distraction sets that back to 0.
    run(2.5);
    ASSERT_EQ(moves(), (std::vector<int>{0, 1}));
    patrol->Distract({-5, 0, -5});
    EXPECT_TRUE(patrol->isDistracted);
    EXPECT_EQ(patrol->nextLocation, 0) << "heads back for the waypoint it was walking to";
    // Speed and state come from the Lure's own waypoint fields, 2.5 and STAND_LAUGHT, not from the
    // route.
    EXPECT_FLOAT_EQ(agent->speed, 2.5f);
    EXPECT_EQ(state(), int(ANIMATION_STATES::STAND_LAUGHT));
    EXPECT_LT(Distance(find("Lure")->transform().position(), Vec3{-5, 0, -5}), 0.01f);
    // Even from WP1 the new point is about 11.3 m away, and 6 s at 2.5 m/s allows 15 m, so the
    // guard arrives with time to spare.
    run(6);
    EXPECT_LT(Distance(guard->transform().position(), Vec3{-5, 0, -5}), 0.2f);
    EXPECT_EQ(moves().size(), 2u) << "no walk back to the route by itself";
}

struct RefusedCase {
    const char* name;
    bool lure, alert, stunned;
};

class NpcDistractionRefused : public Npcs, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(NpcDistractionRefused, IsIgnored) {
    const RefusedCase& c = GetParam();
    loadNpcs("", c.lure ? R"(, "distract_wayPoint": {"ref": "Lure"})" : "", {0, 0, -10});
    agent->setEnabled(false);  // the alert's chase stays put
    if (c.alert) brain->Alert(player_);
    if (c.stunned) brain->Stunned(5);
    // No time passes between the alert or stun and this call, so both are certainly still in
    // force.
    patrol->Distract({-5, 0, -5});
    EXPECT_FALSE(patrol->isDistracted);
    EXPECT_EQ(guardDid("distracted"), 0);
    // Distract moves the waypoint to the requested point when it accepts, so an unmoved Lure shows
    // that the call was refused before it changed anything.
    EXPECT_LT(Distance(find("Lure")->transform().position(), Vec3{-3, 0, -3}), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Npcs, NpcDistractionRefused,
                         ::testing::Values(RefusedCase{"NoDistractionWaypoint", false, false,
                                                       false},
                                           RefusedCase{"WhileAlert", true, true, false},
                                           RefusedCase{"WhileStunned", true, false, true}),
                         gametest::CaseName());

struct TapCase {
    const char* name;
    const char* tag;  // of the tapped character
    bool alert, stunned;
    bool sendsGuard, drops;
};

class NpcTap : public Npcs, public ::testing::WithParamInterface<TapCase> {};

TEST_P(NpcTap, DropsThePocketThreeSecondsLaterAndOnPenelopeSendsTheOthers) {
    const TapCase& c = GetParam();
    // The distraction waypoint goes to the guard alone. "Tapped" is built with empty patrol
    // fields, so it has none of its own.
    loadNpcs("", R"(, "distract_wayPoint": {"ref": "Lure"})", {0, 0, -6}, c.tag);
    ph::GameObject& tappedObject = tapped->gameObject();
    // Keeps the tapped character at (6, 0, 0) even while alert, so the place where the pocket
    // object ends up is known beforehand.
    tappedObject.GetComponent<ph::NavMeshAgent>()->setEnabled(false);
    if (c.alert) tapped->Alert(player_);
    if (c.stunned) tapped->Stunned(5);
    tapped->OnMouseDown();
    EXPECT_EQ(guardDid("distracted"), c.sendsGuard ? 1 : 0);
    if (c.sendsGuard) {
        // The guard is sent to where the player stands, which is the position given to loadNpcs
        // above.
        EXPECT_LT(Distance(agent->destination(), Vec3{0, 0, -6}), 0.05f);
    }
    EXPECT_EQ(count({"\"object\":\"Tapped\"", "\"action\":\"distracted\""}), 0);
    ph::GameObject* pocket = tapped->PocketObject.get();
    ASSERT_TRUE(pocket);
    // The drop comes 3 s after the tap, so the object must still be inactive at 2.95 s and active
    // at 3.05 s.
    run(2.95);
    EXPECT_FALSE(pocket->activeSelf());
    run(0.1);
    EXPECT_EQ(pocket->activeSelf(), c.drops);
    // A dropped object leaves its character and becomes a root object; otherwise it would go on
    // moving with the carrier.
    EXPECT_EQ(pocket->transform().parent() == nullptr, c.drops);
    if (!c.drops) return;
    // The carrier at (6, 0, 0) plus the pocket's local offset (0, 1, 0.5): detaching keeps the
    // world position.
    EXPECT_LT(Distance(pocket->transform().position(), Vec3{6, 1, 0.5f}), 0.01f);
    tapped->OnMouseDown();
    EXPECT_FALSE(tapped->IsInvoking("EnablePocketObj")) << "dropped once";
}

// The first two cases differ in the tag alone, which shows that it decides whether the guard is
// sent, while the drop happens either way. The last two show that an alert or a stun blocks both.
INSTANTIATE_TEST_SUITE_P(
    Npcs, NpcTap,
    ::testing::Values(TapCase{"Penelope", "Penelope", false, false, true, true},
                      TapCase{"AnotherCharacter", "NPC", false, false, false, true},
                      TapCase{"IgnoredWhileAlert", "Penelope", true, false, false, false},
                      TapCase{"IgnoredWhileStunned", "Penelope", false, true, false, false}),
    gametest::CaseName());

}  // namespace
