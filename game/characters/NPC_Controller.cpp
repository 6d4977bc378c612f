// Another character's alert, chase, catch and stun, its tap, and the volumes that raise a chase
// or a stun.
#include "game/characters/NPC_Controller.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/characters/Animation_Controller.h"
#include "game/characters/PatrolSteps.h"
#include "game/characters/WayPointMovementNPC.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/guidance/HintUI.h"

// Moves a character between its patrol, a chase and a stun, and registers its fields and methods
// by name, among them the names passed to Invoke. NPCAlertZone hands the player to Alert, which
// switches the patrol off and starts the Chase coroutine; NPCStunZone calls Stunned, which returns
// to normal through two timed steps. The flags isAlert and stunned tie these together: Chase tests
// both at the start of each pass, and Alert and the tap do nothing while either is set.
PH_DEFINE_COMPONENT(NPC_Controller) {
    c.field("wayPointMovement", &NPC_Controller::wayPointMovement)
        .field("NavAgent", &NPC_Controller::NavAgent)
        .field("distanceForPlayerCatch", &NPC_Controller::distanceForPlayerCatch)
        .field("escapeRange", &NPC_Controller::escapeRange)
        .field("npcAnimationController", &NPC_Controller::npcAnimationController)
        .field("isAlert", &NPC_Controller::isAlert)
        .field("stunned", &NPC_Controller::stunned)
        .field("PocketObject", &NPC_Controller::PocketObject)
        .enumField("NPC_rehabilate_State", &NPC_Controller::NPC_rehabilate_State,
                   AnimationStatesNames())
        .field("NPC_rehabilate_NavAgentSpeed", &NPC_Controller::NPC_rehabilate_NavAgentSpeed)
        .field("Target", &NPC_Controller::Target)
        .field("StoppingDistanceForPlayer", &NPC_Controller::StoppingDistanceForPlayer)
        .field("lineOfSight", &NPC_Controller::lineOfSight)
        .field("PointForStunEffect", &NPC_Controller::PointForStunEffect)
        .field("resetPlayer", &NPC_Controller::resetPlayer)
        .method("StopChasing", &NPC_Controller::StopChasing)
        .method("Stunned", &NPC_Controller::Stunned)
        .method("NPC_Rehabilitation", &NPC_Controller::NPC_Rehabilitation)
        .method("Rehabilitation_2", &NPC_Controller::Rehabilitation_2)
        .method("EnablePocketObj", &NPC_Controller::EnablePocketObj)
        .method("AlertAllGuards", &NPC_Controller::AlertAllGuards);
}

void NPC_Controller::traceAction(std::string_view action) const {
    gameObject()
        .world()
        .trace()
        .event("npc")
        .str("object", gameObject().name())
        .str("action", action);
}

// The patrol is always taken from this object, while an agent or animation controller that is
// already set is kept.
void NPC_Controller::Start() {
    wayPointMovement = GetComponent<WayPointMovementNPC>();
    if (!NavAgent) NavAgent = GetComponent<ph::NavMeshAgent>();
    if (!npcAnimationController) npcAnimationController = GetComponent<Animation_Controller>();
}

// Looks the patrol up on demand, so a call that comes before Start still finds it. The result is
// null when the object has no WayPointMovementNPC, and callers test for that.
WayPointMovementNPC* NPC_Controller::patrol() {
    if (!wayPointMovement) wayPointMovement = GetComponent<WayPointMovementNPC>();
    return wayPointMovement.get();
}

void NPC_Controller::setPatrolEnabled(bool on) {
    if (WayPointMovementNPC* p = patrol()) p->setEnabled(on);
}

// ---------------------------------------------------------------- tap

void NPC_Controller::OnMouseDown() {
    if (isAlert || stunned) return;
    // This comes before the pocket test, so the call goes out even when the character carries
    // nothing.
    if (gameObject().CompareTag(Constant::TAG::Penelope)) AlertAllGuards();
    ph::GameObject* pocket = PocketObject.get();
    if (!pocket || !pocket->transform().parent()) return;  // nothing carried, or dropped already
    if (ph::GameObject* hint = gameObject().world().FindWithTag(Constant::TAG::HINT))
        if (auto* panel = hint->GetComponent<HintUI>()) panel->UpdateHint();
    // The hint changes at once but the object drops 3 s later. Until then it keeps its parent,
    // which is what the test above takes as still carried.
    Invoke("EnablePocketObj", 3);
}

void NPC_Controller::AlertAllGuards() {
    ph::World& world = gameObject().world();
    const ph::GameObject* player = world.FindWithTag(Constant::TAG::PLAYER);
    if (!player) {
        ph::Log::Warning("NPC_Controller: " + gameObject().path() +
                         ": no object tagged Player to send the characters to");
        return;
    }
    // The position is read once, so the characters walk to where the player stood at the tap and
    // do not follow later moves.
    const ph::Vec3 point = player->transform().position();
    for (const auto& guard : TaggedObjects(world, Constant::TAG::NPC))
        if (ph::GameObject* g = guard.get())
            if (auto* walk = g->GetComponent<WayPointMovementNPC>()) walk->Distract(point);
}

void NPC_Controller::EnablePocketObj() {
    ph::GameObject* pocket = PocketObject.get();
    // The object may have gone during the 3 s between the tap and this call.
    if (!pocket) return;
    pocket->SetActive(true);
    pocket->transform().SetParent(nullptr);  // it drops where the character stands
}

// ---------------------------------------------------------------- chase

void NPC_Controller::Alert(ph::GameObject* pTarget) {
    if (isAlert || stunned) return;
    if (!pTarget) {
        ph::Log::Warning("NPC_Controller: " + gameObject().path() +
                         ": an alert without a target is ignored");
        return;
    }
    // Set before the coroutine starts, because Chase leaves at its first test when isAlert is
    // false.
    isAlert = true;
    Target = pTarget;
    setPatrolEnabled(false);
    traceAction("alert");
    // After a catch the old loop is still in its 0.2 s wait. If a new alert came in that time, it
    // would find isAlert true again and run on beside the new chase.
    StopCoroutine("Chase");
    StartCoroutine("Chase", Chase());
}

ph::Routine NPC_Controller::Chase() {
    while (true) {
        // Tested before the speed is written: a pass during a stun would otherwise set the agent
        // from 0 back to 3 m/s and free the character early.
        if (!isAlert || stunned) {
            co_await ph::Wait(chasePassTime);
            co_return;
        }
        // Both pointers are fetched anew in each pass, since the agent or the target may disappear
        // during the wait between passes.
        ph::NavMeshAgent* agent = NavAgent.get();
        ph::GameObject* target = Target.get();
        if (agent) agent->speed = chaseSpeed;
        if (Animation_Controller* anim = npcAnimationController.get())
            anim->ChangeAnimationState(ANIMATION_STATES::RUN);
        const bool walking = agent && agent->isActiveAndEnabled();
        if (walking && target) agent->SetDestination(target->transform().position());

        // Out of range on the path (or the chased object is gone): back to the route.
        if (!target || (walking && agent->remainingDistance() > escapeRange)) {
            // The limit is a path length: with escapeRange 35, a path of 36 m ends the chase and
            // one of exactly 35 m does not. Without a working agent only the loss of the target
            // leads here.
            co_await ph::NextFrame();
            isAlert = false;
            Target = nullptr;
            traceAction("giveUp");
            setPatrolEnabled(true);
            if (WayPointMovementNPC* p = patrol()) p->redowayPointsMovementWithWait(2);
            agent = NavAgent.get();
            // The character's own position replaces the player's last one as the destination. The
            // agent is fetched again because a frame has passed.
            if (agent && agent->isActiveAndEnabled()) agent->SetDestination(transform().position());
            co_await ph::Wait(chasePassTime);
            co_return;
        }

        const ph::Vec3 chased = target->transform().position();
        TurnTowardOnGround(transform(), chased,
                           0.2f * static_cast<float>(gameObject().world().deltaTime()));
        // A catch only ends the alert: the level goes on.
        if (ph::Distance(transform().position(), chased) <= distanceForPlayerCatch) {
            // Reached on straight-line distance, unlike the give-up test: at the default 1.25 m, a
            // player 1 m away behind a wall is caught even if the path round it is 10 m.
            isAlert = false;
            ph::Log::Info("You Caught.....");
            traceAction("caught");
        }
        co_await ph::Wait(chasePassTime);
    }
}

void NPC_Controller::StopChasing() {
    StopCoroutine("Chase");
}

// ---------------------------------------------------------------- stun

void NPC_Controller::Stunned(float stunTime) {
    // A second stun would remember the stunned speed (0) and hold the character for good.
    if (stunned) return;
    // The negated form also turns NaN into 0, which a plain "stunTime <= 0" would let through.
    if (!(stunTime > 0)) stunTime = 0;  // a negative or unset time stuns until the next frame
    if (WayPointMovementNPC* p = patrol()) p->isDeactive = true;
    ph::NavMeshAgent* agent = NavAgent.get();
    // Speed and animation state are saved before anything changes them. Reading the speed after
    // the line that sets 0 would make the recovery restore 0.
    if (agent) NPC_rehabilate_NavAgentSpeed = agent->speed;
    if (const Animation_Controller* anim = npcAnimationController.get())
        NPC_rehabilate_State = anim->Curr_State;
    if (agent) agent->speed = 0;
    stunned = true;
    traceAction("stunned");
    Invoke("NPC_Rehabilitation", stunTime);
}

// First half of the recovery: the animation returns while speed stays 0 and stunned stays true.
// With a stun of 3 s this runs at 3 s and the character can walk again at 7 s.
void NPC_Controller::NPC_Rehabilitation() {
    if (Animation_Controller* anim = npcAnimationController.get())
        anim->ChangeAnimationState(NPC_rehabilate_State);
    traceAction("recovering");
    Invoke("Rehabilitation_2", recoveryTime);
}

void NPC_Controller::Rehabilitation_2() {
    const Animation_Controller* anim = npcAnimationController.get();
    const ANIMATION_STATES now = anim ? anim->Curr_State : NPC_rehabilate_State;
    ph::Log::Info(std::string(AnimationStateName(NPC_rehabilate_State)) + " and " +
                  AnimationStateName(now));
    // Undoes the remaining changes made by Stunned. Clearing stunned also lets Alert, the tap and
    // the next stun through again.
    if (ph::NavMeshAgent* agent = NavAgent.get()) agent->speed = NPC_rehabilate_NavAgentSpeed;
    stunned = false;
    if (WayPointMovementNPC* p = patrol()) p->isDeactive = false;
    traceAction("recovered");
}

// ---------------------------------------------------------------- volumes

PH_DEFINE_COMPONENT(NPCAlertZone) {
    c.field("npc", &NPCAlertZone::npc);
}

void NPCAlertZone::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    NPC_Controller* controller = npc.get();
    if (!controller) {
        ph::Log::Warning("NPCAlertZone: " + gameObject().path() + ": no character to alert");
        return;
    }
    // Entering again during a chase changes nothing, as Alert returns while isAlert is set.
    controller->Alert(&other.gameObject());
}

PH_DEFINE_COMPONENT(NPCStunZone) {
    c.field("stunTime", &NPCStunZone::stunTime)
        .enumField("stunnedState", &NPCStunZone::stunnedState, AnimationStatesNames());
}

void NPCStunZone::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& entered = other.gameObject();
    if (!entered.CompareTag(Constant::TAG::NPC) && !entered.CompareTag(Constant::TAG::Penelope))
        return;
    auto* controller = entered.GetComponent<NPC_Controller>();
    // Stunned would refuse a second stun by itself, but the state change below would still happen.
    // During the recovery, when the saved state has already been put back, nothing would replace
    // stunnedState afterwards.
    if (!controller || controller->stunned) return;
    // Must come before the animation change: Stunned saves Curr_State as the state to return to,
    // and in the other order it could save stunnedState.
    controller->Stunned(stunTime);
    if (Animation_Controller* anim = controller->npcAnimationController.get())
        anim->ChangeAnimationState(stunnedState);
}
