// The adults' patrol along the level's waypoints, the distraction walk, and the level scripts
// that move or hold an adult on its route.
#include "game/characters/WayPointMovement.h"

#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/PatrolSteps.h"
#include "game/core/Constant.h"

// Keeps an adult walking its route through a cycle of events: Move waits, MoveToNextPosition
// chooses a stop and sends the agent, and entering a stop's trigger volume raises the listeners
// and starts Move again. The cycle shares nextLocation_, and needs a route from Init before it can
// step. A distraction sets isDistracted, which holds Move back until a waypoint volume is entered.
// Nothing retries a step that was held back, so some later call has to restart the patrol. The
// small level scripts at the end reposition an adult, change its route order or time a hand-over.
bool WayPointMovement::getReady = false;

PH_DEFINE_COMPONENT(WayPointMovement) {
    c.field("isSelfInit", &WayPointMovement::isSelfInit)
        .field("isCamera", &WayPointMovement::isCamera)
        .field("isGhost", &WayPointMovement::isGhost)
        .field("isLoop", &WayPointMovement::isLoop)
        .field("isDeactive", &WayPointMovement::isDeactive)
        .field("moveRandomInWayPoints", &WayPointMovement::moveRandomInWayPoints)
        .field("wayPointsData", &WayPointMovement::wayPointsData)
        .field("Obj", &WayPointMovement::Obj)
        .field("tempLocation", &WayPointMovement::tempLocation)
        .field("currentLocation", &WayPointMovement::currentLocation)
        .field("isDistracted", &WayPointMovement::isDistracted)
        .field("NavAgent", &WayPointMovement::NavAgent)
        .field("randomPosition", &WayPointMovement::randomPosition)
        .method("MoveToNextPosition", &WayPointMovement::MoveToNextPosition)
        .method("redowayPointsMovement", &WayPointMovement::redowayPointsMovement)
        .method("redowayPointsMovementWithoutWait",
                &WayPointMovement::redowayPointsMovementWithoutWait)
        .method("Deactivate", &WayPointMovement::Deactivate)
        .method("SetActiveObject", &WayPointMovement::SetActiveObject);
}

namespace {

// Null when the object has no animation controller, so callers test the result before use.
EnemyAnimationController* AnimationOf(const ph::Component& c) {
    return c.GetComponent<EnemyAnimationController>();
}

}  // namespace

// The index -1 means no walk has begun, and OnTriggerEnter ignores waypoint volumes while it
// holds. A NavAgent set from data is kept when this object has no agent of its own.
void WayPointMovement::Awake() {
    nextLocation_ = -1;
    if (auto* agent = GetComponent<ph::NavMeshAgent>()) NavAgent = agent;
}

void WayPointMovement::Start() {
    getReady = false;
    if (isSelfInit) {
        // Init assigns its argument to wayPointsData, so a copy keeps source and destination
        // apart. The two false flags overwrite isLoop and moveRandomInWayPoints, so a self-started
        // route begins as a single ordered pass.
        const std::vector<ph::Ref<WayPoint>> own = wayPointsData;
        Init(own, 0, false, false);
    }
}

// nextLocation_ is left as it is, so a route supplied later continues from the current index and
// not from its first stop.
void WayPointMovement::Init(const std::vector<ph::Ref<WayPoint>>& pWayPointsData, float startDelay,
                            bool pIsloop, bool randomWaypoints) {
    isLoop = pIsloop;
    wayPointsData = pWayPointsData;
    moveRandomInWayPoints = randomWaypoints;
    if (wayPointsData.empty())
        ph::Log::Warning("WayPointMovement: " + gameObject().path() +
                         " has an empty route; the adult stays where it is");
    StartCoroutine(Move(startDelay));
}

// The conditions are tested after the wait, so an alert or distraction that begins meanwhile
// cancels the step. An object without a NeighbourController counts as not alert.
ph::Routine WayPointMovement::Move(float waitTime) {
    co_await ph::Wait(waitTime);
    const auto* controller = GetComponent<NeighbourController>();
    const bool alert = controller && controller->isAlertState();
    if (!isDistracted && !isDeactive && !alert) MoveToNextPosition();
}

void WayPointMovement::MoveToNextPosition() {
    const int count = static_cast<int>(wayPointsData.size());
    if (count == 0) return;  // nothing to walk to: no index is drawn from an empty range
    if (moveRandomInWayPoints) {
        // The old target is saved before the draw replaces it. The draw does not exclude that
        // stop, so the same index may come up twice running.
        currentLocation = nextLocation_;
        nextLocation_ = gameObject().world().random().Range(0, count);
    } else if (!StepRoute(count, isLoop && !isCamera, currentLocation, nextLocation_)) {
        return;  // stays at the last waypoint
    }
    const int index = tempLocation = nextLocation_;

    WayPoint* wp = wayPointsData[static_cast<size_t>(index)].get();
    // The index has already advanced here, so a later call steps on from the missing stop.
    if (!wp) {
        ph::Log::Warning("WayPointMovement: " + gameObject().path() + ": waypoint " +
                         std::to_string(index) + " of the route is gone; no walk starts");
        return;
    }
    // Arrival is noticed through this trigger volume, so it is armed before the agent sets off;
    // OnTriggerEnter disarms it again.
    ArmWayPointVolume(*wp, true);
    ph::NavMeshAgent* agent = NavAgent.get();
    if (agent && agent->isActiveAndEnabled()) {
        agent->speed = wp->navAgentSpeed;
        EnemyAnimationController* anim = AnimationOf(*this);
        if (anim) {
            if (ph::Animator* animator = anim->animatorController.get())
                animator->speed = wp->animationSpeedToReachWaypoint;
            anim->ChnageAnimationState(wp->animationToReachWaypoint);
        }
        agent->SetDestination(wp->transform().position());
    }
    TracePatrolMove(gameObject(), index);
    // Raised even when no active agent could be sent, so listeners learn of the chosen stop and
    // not of actual motion.
    OnMoveStart.raise();
}

void WayPointMovement::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& entered = other.gameObject();
    if (!entered.CompareTag(Constant::TAG::WAY_POINT)) return;
    const int count = static_cast<int>(wayPointsData.size());
    // Before the first walk (or with an empty route) there is no target to have reached.
    if (nextLocation_ < 0 || nextLocation_ >= count) return;
    auto* reached = entered.GetComponent<WayPoint>();
    if (!reached) return;  // a volume tagged as a waypoint without its data
    // Leaving before the volume is disarmed keeps a chase from consuming the stop or restarting
    // the patrol.
    if (const auto* controller = GetComponent<NeighbourController>();
        controller && controller->isAlertState())
        return;

    ArmWayPointVolume(*reached, false);
    // An arrival during a distraction only ends the distraction; listeners are not told.
    if (!OnWayPointReached.hasListeners() || isDistracted) {
        isDistracted = false;
    } else {
        ph::Log::Info("Waypoint has been reached");
        TracePatrolReach(gameObject(), nextLocation_, entered.name());
        OnWayPointReached.raise();
    }
    if (!isCamera)
        if (EnemyAnimationController* anim = AnimationOf(*this))
            anim->ChnageAnimationState(reached->animationToPlay);

    // A listener may have bent the route; read the target afresh.
    float wait = 0;
    // The entered stop supplied the animation, but facing and wait come from the current target.
    // If that entry is gone, wait stays 0 and the next step follows without a pause.
    if (nextLocation_ >= 0 && nextLocation_ < static_cast<int>(wayPointsData.size()))
        if (WayPoint* target = wayPointsData[static_cast<size_t>(nextLocation_)].get()) {
            lookAtTarget(target->transform().eulerAngles(), 0.01f, false);
            wait = target->waitTime;
        }
    StartCoroutine(Move(wait));
}

// Stepping the index back lets the ordered patrol resume at the interrupted stop: while heading
// for 3 it becomes 2, and the next step gives 3 again. At 0 it is left alone, since -1 would mean
// no walk has begun.
void WayPointMovement::MoveToCustomTarget(ph::Vec3 distractPoint, std::function<void()> onReach) {
    onReachAtTarget = std::move(onReach);
    if (ph::NavMeshAgent* agent = NavAgent.get()) agent->SetDestination(distractPoint);
    if (nextLocation_ > 0) --nextLocation_;
    if (EnemyAnimationController* anim = AnimationOf(*this))
        anim->ChnageAnimationState(Enemy_States::Walk);
    isDistracted = true;
    // Local zero lines the model up with its parent again, undoing the world-space turn made on
    // arrival at a stop.
    TurnModel(Obj.get(), {0, 0, 0}, 0.3f, true);
    // Stopping the earlier poll by name leaves one running, so a new distraction does not fire its
    // callback twice.
    StopCoroutine("CheckIfReach");
    StartCoroutine("CheckIfReach", CheckIfReach());
}

// Tests twice a second whether the agent is close enough: with a stoppingDistance of 0.5, anything
// below 0.6 counts. A missing or inactive agent keeps the poll waiting. isDistracted stays set at
// the end, so Move remains blocked until a waypoint volume is entered.
ph::Routine WayPointMovement::CheckIfReach() {
    while (true) {
        co_await ph::Wait(0.5f);
        ph::NavMeshAgent* agent = NavAgent.get();
        if (agent && agent->isActiveAndEnabled() &&
            agent->remainingDistance() < agent->stoppingDistance + 0.1f) {
            if (EnemyAnimationController* anim = AnimationOf(*this))
                anim->ChnageAnimationState(Enemy_States::IDLE);
            // The callback may start another distraction, which replaces this one.
            std::function<void()> reach = onReachAtTarget;
            // Calls a copy, because a callback that assigns onReachAtTarget would otherwise
            // destroy the function while it is executing.
            if (reach) reach();
            co_return;
        }
    }
}

// Listeners are told now, while the walk starts 5 s later and still has to pass the checks in
// Move.
void WayPointMovement::redowayPointsMovement() {
    StartCoroutine(Move(5));
    if (OnWayPointReached.hasListeners()) OnWayPointReached.raise();
}

void WayPointMovement::redowayPointsMovementWithoutWait() {
    StartCoroutine(Move(0));
}

// A walk under way is not stopped; the flag makes later Move routines end without a step. A direct
// call to MoveToNextPosition does not look at it.
void WayPointMovement::Deactivate() {
    isDeactive = true;
}

void WayPointMovement::RedirectPath(WayPoint* temp) {
    if (!temp) {
        ph::Log::Warning("WayPointMovement: " + gameObject().path() +
                         ": RedirectPath without a waypoint is ignored");
        return;
    }
    if (ph::NavMeshAgent* agent = NavAgent.get())
        agent->SetDestination(temp->transform().position());
    // The route keeps its length, so indices stay valid and whichever is chosen leads to the same
    // stop: three entries A, B, C become T, T, T. The former stops are lost until Init supplies a
    // route again.
    for (auto& entry : wayPointsData) entry = temp;
}

void WayPointMovement::lookAtTarget(ph::Vec3 targetAngle, float time, bool isLocal) {
    TurnModel(Obj.get(), targetAngle, time, isLocal);
}

// Despite its name, this switches the object off.
void WayPointMovement::SetActiveObject() {
    gameObject().SetActive(false);
}

void WayPointMovement::PickRandomTargetLocation(ph::Vec3 center, float range) {
    StartCoroutine(PickRandomTarget(center, range));
}

// Moves the first stop itself to a random walkable point and sends the agent there, so later walks
// to index 0 use the new place too.
ph::Routine WayPointMovement::PickRandomTarget(ph::Vec3 center, float range) {
    if (wayPointsData.empty() || !wayPointsData[0]) {
        ph::Log::Warning("WayPointMovement: " + gameObject().path() +
                         ": no first waypoint to move to a random point");
        co_return;
    }
    ph::World& world = gameObject().world();
    while (true) {
        ph::Vec3 p = world.random().insideUnitSphere();
        p.y = 0;
        // Height is dropped before scaling, so the point keeps the centre's y. With range 5 and
        // centre (10, 0, 10), a draw of (0.6, 0.3, -0.2) gives (13, 0, 9).
        p = p * range + center;
        ph::Vec3 hit;
        ph::NavMesh* mesh = world.findSubsystem<ph::NavMesh>();
        // A point with no mesh close by is rejected and a new one drawn after 0.1 s, with no limit
        // on the number of tries.
        if (mesh && mesh->samplePosition(p, hit, 1.0f)) {
            randomPosition = hit;
            break;
        }
        co_await ph::Wait(0.1f);
    }
    WayPoint* first = wayPointsData[0].get();
    if (!first) co_return;  // removed while the point was being looked for
    first->transform().setPosition(randomPosition);
    if (auto* box = first->GetComponent<ph::BoxCollider>()) {
        box->setEnabled(true);
        box->size = {1, 10, 1};
    }
    ph::NavMeshAgent* agent = NavAgent.get();
    if (agent && agent->isActiveAndEnabled()) {
        agent->SetDestination(first->transform().position());
        ph::Log::Error("Set Destination");
    }
    OnMoveStart.raise();
    co_await ph::Wait(0.1f);
}

// ---------------------------------------------------------------- level scripts

PH_DEFINE_COMPONENT(BossReposition) {
    c.field("workDone", &BossReposition::workDone).method("WorkDone", &BossReposition::WorkDone);
}

void BossReposition::WorkDone() {
    workDone = true;
}

// workDone is tested at the moment of entry, so a player already inside when WorkDone runs has to
// leave and enter again.
void BossReposition::OnTriggerEnter(ph::Collider& other) {
    if (!workDone || !other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    ph::World& world = gameObject().world();
    ph::GameObject* enemy = world.FindWithTag(Constant::TAG::ENEMY);
    ph::GameObject* spot = world.FindWithTag("EnemyRedirectPos");
    if (!enemy || !spot) {
        ph::Log::Warning("BossReposition: " + gameObject().path() +
                         ": no adult tagged Enemy or no EnemyRedirectPos");
        return;
    }
    enemy->transform().setPosition(spot->transform().position());
}

PH_DEFINE_COMPONENT(DisableRandomMovement) {}

// An Init that runs after this sets the flag from its own argument again.
void DisableRandomMovement::OnEnable() {
    if (Constant::CurrLevel != 3) return;
    if (auto* patrol = GetComponent<WayPointMovement>()) patrol->moveRandomInWayPoints = false;
}

PH_DEFINE_COMPONENT(CallBoss) {
    c.field("redirect", &CallBoss::redirect)
        .field("bar", &CallBoss::bar)
        .method("Redirect", &CallBoss::Redirect);
}

void CallBoss::OnEnable() {
    StartCoroutine(FillBar());
}

// From empty, about ten steps of 0.1 fill the bar in roughly a second. The bar is not reset first,
// so one that is already full, or missing, leads straight to Redirect.
ph::Routine CallBoss::FillBar() {
    while (ph::Image* image = bar.get()) {
        if (image->fillAmount() >= 1) break;
        image->setFillAmount(image->fillAmount() + 0.1f);
        co_await ph::Wait(0.1f);
    }
    Redirect();
}

// The panel closes even when there is no successor to show.
void CallBoss::Redirect() {
    if (ph::GameObject* next = redirect.get()) next->SetActive(true);
    gameObject().SetActive(false);
}

PH_DEFINE_COMPONENT(RunAway) {
    c.field("dialogue", &RunAway::dialogue)
        .field("snoring", &RunAway::snoring)
        .method("DialogueCall", &RunAway::DialogueCall);
}

void RunAway::OnEnable() {
    if (ph::AudioSource* snore = snoring.get()) snore->Stop();
    // The call is made by name, so the string has to match the method registered above.
    Invoke("DialogueCall", 8);
}

void RunAway::DialogueCall() {
    if (ph::AudioSource* line = dialogue.get()) line->Play();
}
