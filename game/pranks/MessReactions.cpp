// The painted floor and the washing machine: the spray's flag, the paint and the adult's fright
// at it, and the washing machine's timed steps.
#include "game/pranks/MessReactions.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/PreferenceManager.h"
#include "game/pranks/EnemyInteraction.h"
#include "game/pranks/PrankHelpers.h"

// ---------------------------------------------------------------- vandalized floor

PH_DEFINE_COMPONENT(PaintSpray) {
    c.method("TakeSpray", &PaintSpray::TakeSpray);
}

// The flag is static, so the spray needs no reference to the floors; VandalizeFloor::onCollection
// reads it at each tap.
void PaintSpray::TakeSpray() {
    PreferenceManager::paintSpray = true;
    gameObject()
        .world()
        .trace()
        .event("prank")
        .str("op", "spray")
        .str("spot", gameObject().name())
        .str("class", classInfo().name());
}

PH_DEFINE_COMPONENT(VandalizeFloor) {
    c.field("vandelize", &VandalizeFloor::vandelize)
        .field("missTReaction", &VandalizeFloor::missTReaction)
        .method("onCollection", &VandalizeFloor::onCollection)
        .method("LevelComplete", &VandalizeFloor::LevelComplete);
}

// Without the spray a tap changes nothing and leaves no trace line. The flag is only read here,
// not used up, so one spray serves several floors.
void VandalizeFloor::onCollection() {
    if (!PreferenceManager::paintSpray) return;
    SetActive(vandelize, true);
    SetActive(missTReaction, true);
    TracePrankPlaced(*this);
}

void VandalizeFloor::LevelComplete() {
    EnemyInteraction::ShowWin(*this);
}

// One static list serves every instance and is not tied to the life of a scene object, so a
// listener that goes away has to take itself off.
ph::BasicCallBack VandalizeFloorReaction::fearAnimationCake;

PH_DEFINE_COMPONENT(VandalizeFloorReaction) {
    c.field("vandalizeReact", &VandalizeFloorReaction::vandalizeReact)
        .method("LevelComplete", &VandalizeFloorReaction::LevelComplete);
}

// This class is not an EnemyInteraction, so it borrows the static ScheduleWin and passes itself
// both as receiver and as the name on the trace. The win follows kWinDelay, 5 s, after the entry.
void VandalizeFloorReaction::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    // A speed of 0 holds the adult in place while the agent stays enabled. This class does not
    // give the speed back.
    if (auto* agent = On<ph::NavMeshAgent>(&other.gameObject())) agent->speed = 0;
    Raise(fearAnimationCake);
    Play(vandalizeReact);
    EnemyInteraction::ScheduleWin(*this, *this, "LevelComplete", kWinDelay);
}

void VandalizeFloorReaction::LevelComplete() {
    EnemyInteraction::ShowWin(*this);
}

PH_DEFINE_COMPONENT(VandalizeAnimationChange) {}

// Works on the object that entered, not on a lookup by tag, so with several adults the right one
// goes idle.
void VandalizeAnimationChange::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    if (auto* anim = On<EnemyAnimationController>(&other.gameObject()))
        anim->ChnageAnimationState(Enemy_States::IDLE);
}

ph::BasicCallBack VandalizeRun::runAnim;

PH_DEFINE_COMPONENT(VandalizeRun) {}

// Raise reaches only the listeners already on the list, so they must subscribe before this object
// starts.
void VandalizeRun::Start() {
    Raise(runAnim);
}

// ---------------------------------------------------------------- WashClothes

PH_DEFINE_COMPONENT(WashClothes) {
    c.field("door", &WashClothes::door)
        .field("DirtyCloth", &WashClothes::DirtyCloth)
        .field("CleanCloth", &WashClothes::CleanCloth)
        .field("Machine", &WashClothes::Machine)
        .field("place", &WashClothes::place)
        .method("put", &WashClothes::put)
        .method("wash", &WashClothes::wash)
        .method("done", &WashClothes::done)
        .method("Finish", &WashClothes::Finish);
}

// Starts a chain in which each step schedules the next by its registered name. Counted from the
// entry, put runs at 0.5 s, wash at 1.5 s, done at 3.5 s and Finish at 4.3 s; changing one delay
// shifts all later steps.
void WashClothes::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    SetActive(DirtyCloth, true);
    // The door's animator has to be running before put and done set its "Anim" parameter, or the
    // door would not move.
    SetAnimatorEnabled(door, true);
    SetAnimatorEnabled(DirtyCloth, true);
    Invoke("put", kPutDelay);
}

void WashClothes::put() {
    SetActive(DirtyCloth, false);
    if (auto* animator = On<ph::Animator>(door.get())) animator->SetInteger("Anim", 1);
    Invoke("wash", kWashDelay);
}

void WashClothes::wash() {
    SetAnimatorEnabled(Machine, true);
    Invoke("done", kDoneDelay);
}

// Sets back the value put gave the door. kFinishDelay then leaves the door 0.8 s to animate before
// Finish switches its animator off.
void WashClothes::done() {
    if (auto* animator = On<ph::Animator>(door.get())) animator->SetInteger("Anim", 0);
    Invoke("Finish", kFinishDelay);
}

void WashClothes::Finish() {
    SetActive(CleanCloth, true);
    SetAnimatorEnabled(CleanCloth, true);
    SetActive(place, true);
    SetAnimatorEnabled(door, false);
    // put has already hidden this cloth; hiding it again covers a trigger entry since then that
    // showed it once more.
    SetActive(DirtyCloth, false);
}
