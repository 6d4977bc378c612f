// The reactions of an adult hurt or held by a prank: their timed steps, the adult's animation
// states, the adult's agent held still, and the win of the level through the HUD.
#include "game/pranks/TrapReactions.h"

#include "engine/physics/Collider.h"
#include "game/characters/WayPoint.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/pranks/PrankHelpers.h"

// ---------------------------------------------------------------- ChairReaction

ph::BasicCallBack ChairReaction::fearAnimation;

PH_DEFINE_COMPONENT(ChairReaction) {
    c.field("BrokenChair", &ChairReaction::BrokenChair)
        .field("Chair", &ChairReaction::Chair)
        .field("dialogue", &ChairReaction::dialogue)
        .field("slipSound", &ChairReaction::slipSound)
        .field("once", &ChairReaction::once)
        .field("Anim_time", &ChairReaction::Anim_time)
        .method("OnInteraction", &ChairReaction::OnInteraction)
        .method("DialogueCall", &ChairReaction::DialogueCall)
        .method("BrokenChairEnable", &ChairReaction::BrokenChairEnable)
        .method("ReactionBoss", &ChairReaction::ReactionBoss)
        .method("LevelComplete", &ChairReaction::LevelComplete);
}

// The lookup by tag replaces whatever the registered `Chair` field held before.
void ChairReaction::Start() {
    Chair = gameObject().world().FindWithTag("MeetingChair");
}

// On the first entry the slip sound plays and the whole chair vanishes at once, the line and the
// broken chair follow at 1 s, and the adult's slip state at 3 s. These delays all count from the
// entry, not from one another.
void ChairReaction::OnInteraction() {
    if (!once) {
        Invoke("DialogueCall", kDialogueDelay);
        Play(slipSound);
        SetActive(Chair, false);
        Invoke("BrokenChairEnable", kBrokenChairDelay);
        once = true;
        Invoke("ReactionBoss", kBossDelay);
    }
    // Outside the guard, so each entry asks for the win, with `Anim_time` (8 s by default) counted
    // from that entry.
    scheduleWin("LevelComplete", Anim_time);
}

void ChairReaction::DialogueCall() {
    Play(dialogue);
}

void ChairReaction::BrokenChairEnable() {
    SetActive(BrokenChair, true);
}

void ChairReaction::ReactionBoss() {
    adultState(Enemy_States::VampireSlip);
}

void ChairReaction::LevelComplete() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- OnMouseTrap

ph::BasicCallBack OnMouseTrap::OnMouseTrapEnable;

PH_DEFINE_COMPONENT(OnMouseTrap) {
    c.field("snoringSound", &OnMouseTrap::snoringSound)
        .field("dialogue", &OnMouseTrap::dialogue)
        .method("Eat", &OnMouseTrap::Eat)
        .method("Reaction", &OnMouseTrap::Reaction)
        .method("StanReact", &OnMouseTrap::StanReact)
        .method("levelWinSituation", &OnMouseTrap::levelWinSituation);
}

// The base class's own enabling runs first. No interaction is needed: switching this object on
// starts the chain, so it should stay off until the trap is meant to spring.
void OnMouseTrap::OnEnable() {
    EnemyInteraction::OnEnable();
    traceReaction("react");
    Invoke("Eat", kEatDelay);
}

// Each step schedules the next, so the delays add up: Eat at 5 s, Reaction at 7 s, StanReact at 11
// s and the win at 17 s. Changing one delay shifts all that follow it.
void OnMouseTrap::Eat() {
    Stop(snoringSound);
    adultState(Enemy_States::PickingChocolate);
    Invoke("Reaction", kReactionDelay);
}

void OnMouseTrap::Reaction() {
    Play(dialogue);
    Raise(OnMouseTrapEnable);
    Invoke("StanReact", kStandDelay);
}

void OnMouseTrap::StanReact() {
    adultState(Enemy_States::StandingReaction);
    scheduleWin("levelWinSituation", kWinDelay);
}

void OnMouseTrap::levelWinSituation() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- OnThroneTrap

PH_DEFINE_COMPONENT(OnThroneTrap) {
    c.field("dialogue", &OnThroneTrap::dialogue)
        .method("OnInteraction", &OnThroneTrap::OnInteraction)
        .method("Pain", &OnThroneTrap::Pain)
        .method("LevelEnd", &OnThroneTrap::LevelEnd);
}

// ThornReaction is set on entry and Screaming 4 s later. The win is scheduled from Pain, not from
// here, so it comes 4 + 5 = 9 s after the entry.
void OnThroneTrap::OnInteraction() {
    adultState(Enemy_States::ThornReaction);
    Invoke("Pain", kPainDelay);
    Play(dialogue);
}

void OnThroneTrap::Pain() {
    adultState(Enemy_States::Screaming);
    scheduleWin("LevelEnd", kWinDelay);
}

void OnThroneTrap::LevelEnd() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- TrapReaction

ph::BasicCallBack TrapReaction::OnTrapReaction;

PH_DEFINE_COMPONENT(TrapReaction) {
    c.field("neighbor", &TrapReaction::neighbor)
        .field("Dialogue", &TrapReaction::Dialogue)
        .field("once", &TrapReaction::once)
        .method("OnInteraction", &TrapReaction::OnInteraction)
        .method("levelWinSituation", &TrapReaction::levelWinSituation);
}

// The agent is kept so that OnInteraction can switch it off. Update looks it up afresh through
// adult() and does not use this reference.
void TrapReaction::Start() {
    neighbor = On<ph::NavMeshAgent>(adult());
}

// Every frame the adult's route is sent to the WayPoint on this same object, so the trap pulls
// only if it carries one.
void TrapReaction::Update() {
    ph::GameObject* enemy = adult();
    auto* route = On<WayPointMovement>(enemy);
    auto* spot = GetComponent<WayPoint>();
    // A trapped adult (agent off) has nowhere to go: asking every frame would only log.
    auto* agent = On<ph::NavMeshAgent>(enemy);
    // Only an agent that exists and is off ends the pull; an adult with no agent at all is still
    // redirected.
    if (agent && !agent->isActiveAndEnabled()) return;
    if (route && spot) route->RedirectPath(spot);
}

// Switching the agent off holds the adult and also stops the redirecting in Update, which tests
// that same agent. The line plays once, while the callback and the win request run on each call.
void TrapReaction::OnInteraction() {
    if (ph::NavMeshAgent* agent = neighbor.get()) agent->setEnabled(false);
    if (!once) {
        once = true;
        Play(Dialogue);
    }
    Raise(OnTrapReaction);
    DisableOwnBoxCollider(*this);
    scheduleWin("levelWinSituation", kWinDelay);
}

void TrapReaction::levelWinSituation() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- PinReaction

ph::BasicCallBack PinReaction::OnTrapReaction;
// Raised when the pelvis touches the pin; OnTrapReaction is raised for the body instead, so
// listeners can tell sitting from walking into it.
ph::BasicCallBack PinReaction::OnPinPinchReaction;

PH_DEFINE_COMPONENT(PinReaction) {
    c.field("neighbor", &PinReaction::neighbor)
        .method("levelWinSituation", &PinReaction::levelWinSituation)
        .method("EnableNavMesh", &PinReaction::EnableNavMesh);
}

void PinReaction::Start() {
    neighbor = gameObject().world().FindWithTag(Constant::TAG::ENEMY);
}

// The pelvis is known by its object's name and tested before the tag. The early return keeps that
// contact from also stopping the agent, even if the pelvis carries the enemy tag.
void PinReaction::OnTriggerEnter(ph::Collider& other) {
    if (other.gameObject().name() == kPelvis) {
        TracePrankReaction(*this);
        Raise(OnPinPinchReaction);
        EnemyInteraction::ScheduleWin(*this, *this, "levelWinSituation", kWinDelay);
        return;
    }
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    // The agent is taken from the tagged object found in Start, not from the object whose collider
    // came in.
    if (auto* agent = On<ph::NavMeshAgent>(neighbor.get())) agent->setEnabled(false);
    Raise(OnTrapReaction);
    DisableOwnBoxCollider(*this);
    // This branch schedules no win: the adult is only held, then let go after 10 s.
    Invoke("EnableNavMesh", kReleaseDelay);
}

void PinReaction::levelWinSituation() {
    EnemyInteraction::ShowWin(*this);
}

// The agent comes back on before the route is enabled and told to redo its movement, so the route
// restarts with an agent able to walk. Each part is skipped if the adult lacks it.
void PinReaction::EnableNavMesh() {
    ph::GameObject* enemy = neighbor.get();
    if (auto* agent = On<ph::NavMeshAgent>(enemy)) agent->setEnabled(true);
    if (auto* route = On<WayPointMovement>(enemy)) {
        route->setEnabled(true);
        route->redowayPointsMovement();
    }
}
