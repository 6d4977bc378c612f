// The adults' animation driver (the single writer of the animator's "State"), the delayed
// attack, the animation-event receivers, the root-motion switches and the look-at helpers.
#include "game/characters/EnemyAnimationController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/characters/ChangeHairColorClass.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/Perception.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/events/LevelEvents.h"
#include "game/pranks/MessReactions.h"
#include "game/pranks/ScareReactions.h"
#include "game/pranks/TrapReactions.h"

namespace {

// Tweens the visible model back to its rest pose under the adult.
void ResetModel(const ph::Ref<ph::GameObject>& model, float seconds) {
    // Only the local rotation is tweened, to zero; the model's position is left as it is.
    if (ph::GameObject* g = model.get())
        ph::Tween::RotateTo(*g, ph::TweenArgs().rotation({0, 0, 0}).time(seconds).isLocal(true));
}

// Gives null both when no object has the tag and when the tagged one lacks an AlertComponent.
AlertComponent* TaggedAlert(ph::World& world) {
    ph::GameObject* g = world.FindWithTag("alert");
    return g ? g->GetComponent<AlertComponent>() : nullptr;
}

}  // namespace

PH_DEFINE_COMPONENT(EnemyAnimationController) {
    c.field("animatorController", &EnemyAnimationController::animatorController)
        .enumField("Curr_State", &EnemyAnimationController::Curr_State, EnemyStatesNames())
        .field("Neighbor", &EnemyAnimationController::Neighbor)
        .field("Obj", &EnemyAnimationController::Obj)
        .field("alerComp", &EnemyAnimationController::alerComp)
        .method("OnMoveStart", &EnemyAnimationController::OnMoveStart)
        .method("OnStop", &EnemyAnimationController::OnStop)
        .method("OnAlert", &EnemyAnimationController::OnAlert)
        .method("restetRotations", &EnemyAnimationController::restetRotations)
        .method("OnPinPinch", &EnemyAnimationController::OnPinPinch)
        .method("OnAnimalTrap", &EnemyAnimationController::OnAnimalTrap)
        .method("OnShoutAnimation", &EnemyAnimationController::OnShoutAnimation)
        .method("FearShout", &EnemyAnimationController::FearShout)
        .method("OnReached", &EnemyAnimationController::OnReached)
        .method("SetDestination", &EnemyAnimationController::SetDestination)
        .method("MouseTrapAnimation", &EnemyAnimationController::MouseTrapAnimation)
        .method("VampireSLip", &EnemyAnimationController::VampireSLip)
        .method("ChangeHairColor", &EnemyAnimationController::ChangeHairColor)
        .method("VandalizeEnemyRun", &EnemyAnimationController::VandalizeEnemyRun)
        .method("OnCatPlacing", &EnemyAnimationController::OnCatPlacing);
}

// Patrol callbacks and prank events all end here through their handlers. Without an animator
// nothing is traced either, unlike Animation_Controller. The same state may be written again;
// there is no test for a change.
void EnemyAnimationController::ChnageAnimationState(Enemy_States newState) {
    ph::Animator* animator = animatorController.get();
    if (!animator) return;
    animator->SetInteger("State", static_cast<int>(newState));
    gameObject()
        .world()
        .trace()
        .event("enemy_state")
        .str("object", gameObject().name())
        .str("state", EnemyStateName(newState));
}

// Triggers are not traced, so they do not show up among the enemy_state events.
void EnemyAnimationController::SetAnimationTrigger(const std::string& trigger) {
    if (ph::Animator* animator = animatorController.get()) animator->SetTrigger(trigger);
}

// Joins the patrol's own lists and the static prank lists. The static ones are shared, so a raise
// reaches each enabled controller, not just the adult that met the prank. Each token is stored
// with its list so that OnDisable can undo exactly these additions.
void EnemyAnimationController::OnEnable() {
    if (WayPointMovement* patrol = Neighbor.get()) {
        // Remembers which patrol was joined, because Neighbor may point to another one by the time
        // OnDisable runs.
        subscribedNeighbor_ = patrol;
        reachedToken_ = patrol->OnWayPointReached.add([this] { OnStop(); }, this);
        moveStartToken_ = patrol->OnMoveStart.add([this] { OnMoveStart(); }, this);
    }
    subscriptions_.emplace_back(&NeighbourController::OnAlert,
                                NeighbourController::OnAlert.add([this] { OnAlert(); }, this));
    // Pairs a static list with a member handler and records the token in one step; a list joined
    // without it would also need its own removal.
    auto join = [this](ph::BasicCallBack& list, void (EnemyAnimationController::*handler)()) {
        subscriptions_.emplace_back(&list, list.add([this, handler] { (this->*handler)(); }, this));
    };
    join(PinReaction::OnPinPinchReaction, &EnemyAnimationController::OnPinPinch);
    join(AngryAnimation::shoutAnimation, &EnemyAnimationController::OnShoutAnimation);
    join(PinReaction::OnTrapReaction, &EnemyAnimationController::OnAnimalTrap);
    join(AngryReaction::OnTrapReaction, &EnemyAnimationController::OnAnimalTrap);
    join(TrapReaction::OnTrapReaction, &EnemyAnimationController::OnAnimalTrap);
    join(OnMouseTrap::OnMouseTrapEnable, &EnemyAnimationController::MouseTrapAnimation);
    join(ChairReaction::fearAnimation, &EnemyAnimationController::VampireSLip);
    join(ChangeHairColorClass::ChangeColor, &EnemyAnimationController::ChangeHairColor);
    join(BlanketTrigger::OnReachedAtRoom, &EnemyAnimationController::FearShout);
    join(VandalizeRun::runAnim, &EnemyAnimationController::VandalizeEnemyRun);
    join(VandalizeFloorReaction::fearAnimationCake, &EnemyAnimationController::FearShout);
    join(CatPlaced::CatPlace, &EnemyAnimationController::OnCatPlacing);
    join(Gravity::reached, &EnemyAnimationController::OnReached);
}

void EnemyAnimationController::OnDisable() {
    // The patrol may be gone already; its lists went with it.
    if (WayPointMovement* patrol = subscribedNeighbor_.get()) {
        patrol->OnWayPointReached.remove(reachedToken_);
        patrol->OnMoveStart.remove(moveStartToken_);
    }
    subscribedNeighbor_.reset();
    // The callbacks capture this, and the static lists outlive the component, so they have to be
    // taken off here. Clearing the tokens afterwards lets a later OnEnable start afresh without
    // double calls.
    for (auto& [list, token] : subscriptions_) list->remove(token);
    subscriptions_.clear();
}

void EnemyAnimationController::OnMoveStart() {
    // The ghost flag is read from the adult tagged "Enemy", as the prank reactions set it there.
    WayPointMovement* patrol = nullptr;
    if (ph::GameObject* enemy = gameObject().world().FindWithTag(Constant::TAG::ENEMY))
        patrol = enemy->GetComponent<WayPointMovement>();
    // Falls back to this controller's own patrol when no tagged adult carries one. With neither,
    // the adult walks.
    if (!patrol) patrol = Neighbor.get();
    ChnageAnimationState(patrol && patrol->isGhost ? Enemy_States::Run : Enemy_States::Walk);
    // The one-second reset runs alongside the new walk or run state and undoes a turn left over
    // from the previous pose.
    restetRotations();
}

// Runs on arrival and lets the waypoint choose both the animation and whether the adult looks for
// the player. A missing patrol, a bad index or an empty waypoint leaves the state and the
// detection unchanged.
void EnemyAnimationController::OnStop() {
    WayPointMovement* patrol = Neighbor.get();
    if (!patrol) return;
    const int index = patrol->nextLocation();
    // With 4 waypoints the indices 0 to 3 pass; -1 and 4 return here. The cast to size_t below
    // depends on negatives being gone.
    if (index < 0 || index >= static_cast<int>(patrol->wayPointsData.size())) return;
    WayPoint* wp = patrol->wayPointsData[static_cast<size_t>(index)].get();
    if (!wp) return;
    ChnageAnimationState(wp->animationToPlay);
    // Stopping and starting are not symmetrical: a notDetect waypoint silences this adult's alert
    // component and the one tagged "alert", while other waypoints start this adult's own and leave
    // the tagged one alone.
    if (wp->playerDetection == Enemy_States_Detection::notDetect) {
        if (AlertComponent* own = alerComp.get()) own->StopLookingForTarget();
        if (AlertComponent* tagged = TaggedAlert(gameObject().world()))
            tagged->StopLookingForTarget();
    } else if (AlertComponent* own = alerComp.get()) {
        own->StartLookingForTarget();
    }
}

// Changes no state: it only straightens the model, in 0.1 s so that the turn is quick. It is
// reached from NeighbourController's list and directly from ChangeHairColorClass.
void EnemyAnimationController::OnAlert() {
    ResetModel(Obj, 0.1f);
}

// The slow version of the same reset, 1 s, used when the adult sets off.
void EnemyAnimationController::restetRotations() {
    ResetModel(Obj, 1.0f);
}

void EnemyAnimationController::OnPinPinch() {
    ChnageAnimationState(Enemy_States::PinReaction);
}

// Several trap lists are joined to this one handler, so those traps look alike on the animator.
void EnemyAnimationController::OnAnimalTrap() {
    ChnageAnimationState(Enemy_States::AnimalTrap);
}

void EnemyAnimationController::OnShoutAnimation() {
    ChnageAnimationState(Enemy_States::ShoutInFear);
}

// Same result as OnShoutAnimation, but joined to the blanket and cake events; changing one leaves
// the other alone.
void EnemyAnimationController::FearShout() {
    ChnageAnimationState(Enemy_States::ShoutInFear);
}

void EnemyAnimationController::OnReached() {
    ChnageAnimationState(Enemy_States::ShoutInFear);
}

// Sets an animation state and nothing else; no agent or route is touched.
void EnemyAnimationController::SetDestination() {
    ChnageAnimationState(Enemy_States::ShoutInFear);
}

void EnemyAnimationController::MouseTrapAnimation() {
    ChnageAnimationState(Enemy_States::FingerTrapped);
}

void EnemyAnimationController::VampireSLip() {
    ChnageAnimationState(Enemy_States::VampireSlip);
}

// Raised through ChangeColor before ChangeHairColorClass starts its wait, so the run animation
// begins while the agent still lacks its new destination. The model is straightened in 0.3 s here
// and again by OnAlert after the wait.
void EnemyAnimationController::ChangeHairColor() {
    ChnageAnimationState(Enemy_States::Run);
    ResetModel(Obj, 0.3f);
}

// Sets the same state as ChangeHairColor but leaves the model's rotation as it is.
void EnemyAnimationController::VandalizeEnemyRun() {
    ChnageAnimationState(Enemy_States::Run);
}

void EnemyAnimationController::OnCatPlacing() {}

// ---------------------------------------------------------------- companions

ph::BasicCallBack AngryAnimation::shoutAnimation;

PH_DEFINE_COMPONENT(AngryAnimation) {
    c.method("ChangeAnim", &AngryAnimation::ChangeAnim);
}

void AngryAnimation::OnEnable() {
    // The delay starts again with each enabling of the component, not just the first.
    Invoke("ChangeAnim", 5);
}

void AngryAnimation::ChangeAnim() {
    // The adult is looked up when the delay ends, so one that appeared in the meantime is found
    // and one that has gone is skipped.
    ph::GameObject* enemy = gameObject().world().FindWithTag(Constant::TAG::ENEMY);
    if (!enemy) return;
    if (auto* anim = enemy->GetComponent<EnemyAnimationController>())
        anim->ChnageAnimationState(Enemy_States::Attack);
}

PH_DEFINE_COMPONENT(AnimEvents) {
    c.field("myFootStep", &AnimEvents::myFootStep)
        .field("player", &AnimEvents::player)
        .field("mom", &AnimEvents::mom)
        .field("dad", &AnimEvents::dad)
        .method("NpcSit", &AnimEvents::NpcSit)
        .method("NpcStand", &AnimEvents::NpcStand);
}

namespace {

// Writes the flag on the adult's NeighbourController; an empty reference or an adult without that
// component is passed over.
void SetSitting(const ph::Ref<ph::GameObject>& adult, bool sitting) {
    if (ph::GameObject* g = adult.get())
        if (auto* controller = g->GetComponent<NeighbourController>()) controller->isSit = sitting;
}

void PlayIfSet(const ph::Ref<ph::AudioSource>& source) {
    if (ph::AudioSource* s = source.get()) s->Play();
}

}  // namespace

PH_DEFINE_COMPONENT(MomAnimEvents) {
    c.field("myMaterial", &MomAnimEvents::myMaterial)
        .field("myTextures", &MomAnimEvents::myTextures)
        .method("NpcSit", &MomAnimEvents::NpcSit)
        .method("NpcStand", &MomAnimEvents::NpcStand)
        .method("playFootSound", &MomAnimEvents::playFootSound);
}

// The shared handler runs first, then the flag is set on mom alone. It stays true until NpcStand
// clears it.
void MomAnimEvents::NpcSit() {
    AnimEvents::NpcSit();
    SetSitting(mom, true);
}

void MomAnimEvents::NpcStand() {
    AnimEvents::NpcStand();
    SetSitting(mom, false);
}

void MomAnimEvents::playFootSound() {
    PlayIfSet(myFootStep);
}

// Picks one texture at random when the component starts and keeps it. An empty list returns before
// the draw, so there is no draw from an empty range and no warning.
void MomAnimEvents::Start() {
    if (myTextures.empty()) return;
    ph::GameObject* target = myMaterial.get();
    ph::Renderer* renderer = target ? target->GetComponent<ph::Renderer>() : nullptr;
    if (!renderer) {
        ph::Log::Warning("MomAnimEvents: " + gameObject().path() +
                         ": myMaterial has no renderer; the texture stays");
        return;
    }
    // The result is used directly as an index, so the upper bound has to be exclusive: with 3
    // textures the pick is 0, 1 or 2.
    const int pick = gameObject().world().random().Range(0, static_cast<int>(myTextures.size()));
    renderer->material().mainTexture = myTextures[static_cast<size_t>(pick)];
}

PH_DEFINE_COMPONENT(DadAnimEvents) {
    c.method("NpcSit", &DadAnimEvents::NpcSit)
        .method("NpcStand", &DadAnimEvents::NpcStand)
        .method("playFootSound", &DadAnimEvents::playFootSound);
}

// The counterpart of the mom version: the same shared handler, but the flag goes to dad.
void DadAnimEvents::NpcSit() {
    AnimEvents::NpcSit();
    SetSitting(dad, true);
}

void DadAnimEvents::NpcStand() {
    AnimEvents::NpcStand();
    SetSitting(dad, false);
}

void DadAnimEvents::playFootSound() {
    PlayIfSet(myFootStep);
}

void RootMotionOff::OnStateEnter(ph::Animator& animator, const ph::AnimatorStateInfo&, int) {
    animator.applyRootMotion = false;
}

// Switches root motion on whatever it was before the state was entered; the earlier value is not
// saved.
void RootMotionOff::OnStateExit(ph::Animator& animator, const ph::AnimatorStateInfo&, int) {
    animator.applyRootMotion = true;
}

PH_STATE_MACHINE_BEHAVIOUR(RootMotionOff);

PH_DEFINE_COMPONENT(RootMotionOn) {}

// Does not look at what entered: any collider turns root motion on, and it does so for the object
// tagged "alert", not for the one that entered.
void RootMotionOn::OnTriggerEnter(ph::Collider&) {
    ph::GameObject* alert = gameObject().world().FindWithTag("alert");
    if (!alert) return;
    if (auto* animator = alert->GetComponent<ph::Animator>()) animator->applyRootMotion = true;
}

PH_DEFINE_COMPONENT(LookToTarget) {
    c.field("targetToLook", &LookToTarget::targetToLook);
}

void LookToTarget::Update() {
    ph::GameObject* target = targetToLook.get();
    if (!target) return;
    const ph::Vec3 to = target->transform().position() - transform().position();
    // The limit is a squared length, so 1e-8 stands for a distance of 0.0001.
    if (to.sqrMagnitude() < 1e-8f) return;  // no direction to look along
    transform().LookAt(target->transform().position());
}

PH_DEFINE_COMPONENT(LookInOneDirection) {
    c.field("targetToLook", &LookInOneDirection::targetToLook);
}

// Turns toward the target like LookToTarget, then keeps the heading alone so the object stays
// upright.
void LookInOneDirection::Update() {
    ph::GameObject* target = targetToLook.get();
    if (!target) return;
    const ph::Vec3 to = target->transform().position() - transform().position();
    if (to.sqrMagnitude() < 1e-8f) return;
    transform().LookAt(target->transform().position());
    const ph::Vec3 e = transform().eulerAngles();
    // A look that gives (20, 135, 0) becomes (0, 135, 0): a target higher or lower turns the
    // object without tilting it.
    transform().setEulerAngles({0, e.y, 0});
}
