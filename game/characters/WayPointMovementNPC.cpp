// The other characters' patrol on their own waypoints, and the walk to a distraction.
#include "game/characters/WayPointMovementNPC.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/characters/Animation_Controller.h"
#include "game/characters/NPC_Controller.h"
#include "game/characters/PatrolSteps.h"
#include "game/core/Constant.h"

// Runs a character's patrol as a chain of timed walks: Init starts the Move coroutine, Move waits
// and calls MoveToNextPosition, and entering the target waypoint's trigger starts the next Move.
// nextLocation joins the two halves, since the walk takes its target from it and the trigger
// handler accepts only that waypoint. Distract sends the same agent elsewhere, and
// redowayPointsMovementWithWait clears the distraction mark and starts a new wait.
PH_DEFINE_COMPONENT(WayPointMovementNPC) {
    c.field("isDeactive", &WayPointMovementNPC::isDeactive)
        .field("isLoop", &WayPointMovementNPC::isLoop)
        .field("NPC_Obj", &WayPointMovementNPC::NPC_Obj)
        .field("wayPointsData", &WayPointMovementNPC::wayPointsData)
        .field("nextLocation", &WayPointMovementNPC::nextLocation)
        .field("currentLocation", &WayPointMovementNPC::currentLocation)
        .field("NavAgent", &WayPointMovementNPC::NavAgent)
        .field("isDistracted", &WayPointMovementNPC::isDistracted)
        .field("npc_animationcontroller", &WayPointMovementNPC::npc_animationcontroller)
        .field("npc_controller", &WayPointMovementNPC::npc_controller)
        .field("distract_wayPoint", &WayPointMovementNPC::distract_wayPoint)
        .method("MoveToNextPosition", &WayPointMovementNPC::MoveToNextPosition)
        .method("redowayPointsMovementWithWait",
                &WayPointMovementNPC::redowayPointsMovementWithWait)
        .method("Deactivate", &WayPointMovementNPC::Deactivate);
}

void WayPointMovementNPC::Awake() {
    NavAgent = GetComponent<ph::NavMeshAgent>();
    npc_animationcontroller = GetComponent<Animation_Controller>();
    npc_controller = GetComponent<NPC_Controller>();
}

void WayPointMovementNPC::Start() {
    // Every character loops its route and sets off 1 s after the level starts.
    const std::vector<ph::Ref<WayPointNPC>> own = wayPointsData;
    // Init overwrites isLoop with true here, so a value set in the field beforehand does not last
    // past the start.
    Init(own, true, 1);
}

void WayPointMovementNPC::Init(const std::vector<ph::Ref<WayPointNPC>>& pWayPointsData,
                               bool pIsloop, float startDelay) {
    wayPointsData = pWayPointsData;
    isLoop = pIsloop;
    if (!wayPointsData.empty()) StartCoroutine(Move(startDelay));
}

ph::Routine WayPointMovementNPC::Move(float waitTime) {
    // A paused character keeps waiting, in steps of the same length, until it is let go.
    do {
        // The wait comes before the test, so one full wait passes even when the character is not
        // paused. With a wait of 2 s the flag is tested at 2, 4 and 6 s; cleared at 4.5 s, it lets
        // the walk start at 6 s.
        co_await ph::Wait(waitTime);
    } while (isDeactive);
    // If this returns early, as it does for a stunned character, no further wait is scheduled and
    // the patrol rests until something calls for the next move again.
    MoveToNextPosition();
}

// A character without a controller counts as not stunned.
bool WayPointMovementNPC::stunned() const {
    const NPC_Controller* controller = npc_controller.get();
    return controller && controller->stunned;
}

void WayPointMovementNPC::animate(ANIMATION_STATES state) {
    if (Animation_Controller* anim = npc_animationcontroller.get())
        anim->ChangeAnimationState(state);
}

void WayPointMovementNPC::MoveToNextPosition() {
    if (wayPointsData.empty() || stunned()) return;
    const int count = static_cast<int>(wayPointsData.size());
    if (!StepRoute(count, isLoop, currentLocation, nextLocation)) return;

    // A route entry can outlive its waypoint, so the reference is tested before use.
    WayPointNPC* wp = wayPointsData[static_cast<size_t>(nextLocation)].get();
    if (!wp) {
        ph::Log::Warning("WayPointMovementNPC: " + gameObject().path() + ": waypoint " +
                         std::to_string(nextLocation) + " of the route is gone; no walk starts");
        return;
    }
    ArmWayPointVolume(*wp, true);
    ph::NavMeshAgent* agent = NavAgent.get();
    // The speed is set on an inactive agent too, but a destination is given only to one that is
    // active and enabled.
    if (agent) agent->speed = wp->Navmesh_speed;
    animate(wp->Animation_toReach_WayPoint);
    // Turns the model back to its local zero, undoing the world-space turn that the last arrival
    // made through lookAtTarget.
    TurnModel(NPC_Obj.get(), {0, 0, 0}, 0.2f, true);
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(wp->transform().position());
    TracePatrolMove(gameObject(), nextLocation);
}

void WayPointMovementNPC::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& entered = other.gameObject();
    if (!entered.CompareTag(Constant::TAG::WAY_POINT)) return;
    // nextLocation is -1 before the first walk; cast to size_t it would become a huge index, so
    // the range is tested first.
    if (nextLocation < 0 || nextLocation >= static_cast<int>(wayPointsData.size())) return;
    WayPointNPC* target = wayPointsData[static_cast<size_t>(nextLocation)].get();
    // Identity decides, not the tag alone: crossing another waypoint's volume on the way neither
    // stops the walk nor starts a wait.
    if (!target || &target->gameObject() != &entered) return;  // not the waypoint walked to

    ArmWayPointVolume(*target, false);
    TracePatrolReach(gameObject(), nextLocation, entered.name());
    animate(target->Animation_OnReach_WayPoint);
    lookAtTarget(target->transform().eulerAngles(), 1, false);
    // A one-waypoint route ends here: the character stays, playing the arrival state.
    if (wayPointsData.size() > 1) StartCoroutine(Move(target->waitTime));
}

// An alert or stunned character ignores the distraction; one without a controller follows it.
void WayPointMovementNPC::Distract(ph::Vec3 pointForDistraction) {
    const NPC_Controller* controller = npc_controller.get();
    if (controller && (controller->isAlert || controller->stunned)) return;
    WayPointNPC* point = distract_wayPoint.get();
    if (!point) return;  // nowhere to walk to

    point->transform().setPosition(pointForDistraction);
    ph::NavMeshAgent* agent = NavAgent.get();
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(pointForDistraction);
    // Going from 3 to 2, for example, means that waypoint 3 no longer counts as the arrival in
    // OnTriggerEnter. The values 0 and -1 stay as they are.
    if (nextLocation > 0) --nextLocation;
    if (agent) agent->speed = point->Navmesh_speed;
    animate(point->Animation_toReach_WayPoint);
    isDistracted = true;
    TurnModel(NPC_Obj.get(), {0, 0, 0}, 0.2f, true);
    if (NPC_Controller* c = npc_controller.get()) c->traceAction("distracted");
}

void WayPointMovementNPC::redowayPointsMovementWithWait(float t) {
    isDistracted = false;
    char number[32];
    // to_chars writes no terminating null, so the string is built from the start of the buffer and
    // the returned end pointer.
    const auto written = std::to_chars(number, number + sizeof number, t);
    ph::Log::Info("Value to time is " + std::string(number, written.ptr));
    StartCoroutine(Move(t));
}

// Only Move reads this flag, so a walk already under way goes on to its waypoint and the pause
// takes hold in the wait after it.
void WayPointMovementNPC::Deactivate() {
    isDeactive = true;
}

void WayPointMovementNPC::lookAtTarget(ph::Vec3 targetAngle, float time, bool isLocal) {
    TurnModel(NPC_Obj.get(), targetAngle, time, isLocal);
}
