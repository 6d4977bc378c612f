// The adults' reactions to placed pranks: their timed steps, the adult's animation states and
// the win of the level through the HUD.
#include "game/pranks/Reactions.h"
#include "game/core/GameHelpers.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/characters/WayPoint.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/PreferenceManager.h"
#include "game/ui/HUD.h"

namespace {

// An unset or dead reference is skipped, so a prank that has no sound assigned still runs the rest
// of its steps.
void Play(const ph::Ref<ph::AudioSource>& source) {
    if (ph::AudioSource* s = source.get()) s->Play();
}

void Stop(const ph::Ref<ph::AudioSource>& source) {
    if (ph::AudioSource* s = source.get()) s->Stop();
}

// The callback lists are static members shared by all instances of a reaction class, and one may
// have no listener in a given level, in which case nothing is raised.
void Raise(ph::BasicCallBack& list) {
    if (list.hasListeners()) list.raise();
}

// A null object gives a null component, so a lookup such as On<WayPointMovement>(adult()) needs
// one check at the call, covering both a missing adult and a missing component.
template <class T>
T* On(ph::GameObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

void SetAnimatorEnabled(const ph::Ref<ph::GameObject>& object, bool enabled) {
    if (auto* animator = On<ph::Animator>(object.get())) animator->setEnabled(enabled);
}

// Looks only on the component's own object and does nothing when it has no box collider. Nothing
// in these reactions switches the collider on again.
void DisableOwnBoxCollider(const ph::Component& c) {
    if (auto* box = c.GetComponent<ph::BoxCollider>()) box->setEnabled(false);
}

}  // namespace

// ---------------------------------------------------------------- ChairReaction

ph::BasicCallBack ChairReaction::fearAnimation;

// The method names registered here are the same strings that OnInteraction hands to Invoke and
// scheduleWin, so renaming a method means changing both places. This holds for the other reactions
// as well.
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

void ChairReaction::Start() {
    // The lookup replaces whatever the registered Chair field held before, so the tag decides
    // which chair vanishes.
    Chair = gameObject().world().FindWithTag("MeetingChair");
}

// With the default Anim_time the first entry runs like this: slip sound and chair hidden at 0 s,
// dialogue and broken chair at 1 s, the adult's slip at 3 s, the win at 8 s. The delays all count
// from the entry and not from one another, so changing one leaves the others where they are.
void ChairReaction::OnInteraction() {
    if (!once) {
        Invoke("DialogueCall", kDialogueDelay);
        Play(slipSound);
        SetActive(Chair, false);
        Invoke("BrokenChairEnable", kBrokenChairDelay);
        once = true;
        Invoke("ReactionBoss", kBossDelay);
    }
    // Stands outside the once check: a later entry replays none of the steps above but still asks
    // for the win. Anim_time is a registered field, and a value under 3 would put the win ahead of
    // the slip.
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

// ---------------------------------------------------------------- AngryReaction

ph::BasicCallBack AngryReaction::OnTrapReaction;

PH_DEFINE_COMPONENT(AngryReaction) {
    c.field("dialogue", &AngryReaction::dialogue)
        .field("once", &AngryReaction::once)
        .method("OnInteraction", &AngryReaction::OnInteraction)
        .method("levelWinSituation", &AngryReaction::levelWinSituation);
}

// Asks for no animation state itself; it only speaks on the first entry and schedules the win on
// each one.
void AngryReaction::OnInteraction() {
    if (!once) {
        Play(dialogue);
        once = true;
    }
    scheduleWin("levelWinSituation", kWinDelay);
}

void AngryReaction::levelWinSituation() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- BasketWithWater

PH_DEFINE_COMPONENT(BasketWithWater) {
    c.field("barrel", &BasketWithWater::barrel)
        .field("particleEffect", &BasketWithWater::particleEffect)
        .field("Water", &BasketWithWater::Water)
        .method("OnInteraction", &BasketWithWater::OnInteraction)
        .method("Reaction", &BasketWithWater::Reaction)
        .method("LevelEnd", &BasketWithWater::LevelEnd);
}

void BasketWithWater::OnInteraction() {
    // Moves the camera's parent and not the camera, so any offset the camera has within its rig is
    // kept. The parent's x stays as it was; only y and z are set, to 2.82 and 1.97. Without a
    // tagged camera or a parent the prank goes on unframed.
    if (ph::GameObject* cam = gameObject().world().FindWithTag("SecondaryCamera"))
        if (ph::Transform* rig = cam->transform().parent())
            rig->setPosition({rig->position().x, kCameraAt.y, kCameraAt.z});
    if (ph::GameObject* b = barrel.get()) {
        // The end angle is worked out from the present one: a barrel at 0 degrees turns to -120
        // within 0.7 s. A second call would start from wherever the barrel then stands and tip it
        // further.
        const float x = b->transform().rotation().x - kTipAngle;
        ph::Tween::RotateTo(*b, ph::TweenArgs().x(x).time(kTipTime).isLocal(true));
    }
    SetActive(particleEffect, false);
    SetActive(Water, true);
    // The delay is zero, so the adult shouts while the barrel is still turning, and the win's 10 s
    // count from Reaction.
    Invoke("Reaction", 0);
}

void BasketWithWater::Reaction() {
    adultState(Enemy_States::ShoutBeforeLeave);
    scheduleWin("LevelEnd", kWinDelay);
}

void BasketWithWater::LevelEnd() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- BottleSwaping

PH_DEFINE_COMPONENT(BottleSwaping) {
    c.field("Cup", &BottleSwaping::Cup)
        .method("OnInteraction", &BottleSwaping::OnInteraction)
        .method("LevelEnd", &BottleSwaping::LevelEnd)
        .method("Finish", &BottleSwaping::Finish);
}

void BottleSwaping::OnInteraction() {
    SetActive(Cup, false);
    Invoke("LevelEnd", kRunDelay);
}

// In spite of its name this starts the run and does not end the level. It comes 11 s after the
// entry and Finish 15 s later, so the win falls 26 s after the cup was taken.
void BottleSwaping::LevelEnd() {
    // The route is marked before the run state is asked for. An adult without a WayPointMovement
    // still gets the animation and the win.
    if (auto* route = On<WayPointMovement>(adult())) route->isGhost = true;
    adultState(Enemy_States::Run);
    scheduleWin("Finish", kWinDelay);
}

void BottleSwaping::Finish() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- BurningEffect

PH_DEFINE_COMPONENT(BurningEffect) {
    c.field("snoringSound", &BurningEffect::snoringSound)
        .method("OnInteraction", &BurningEffect::OnInteraction)
        .method("LevelEnd", &BurningEffect::LevelEnd);
}

void BurningEffect::OnInteraction() {
    Stop(snoringSound);
    // Both states are asked for in the same call with no wait between them, so nothing here holds
    // the sitting pose for any length of time.
    adultState(Enemy_States::Sit);
    adultState(Enemy_States::ShoutBeforeLeave);
    Invoke("LevelEnd", kEndDelay);
}

// ---------------------------------------------------------------- ChilliBowl

PH_DEFINE_COMPONENT(ChilliBowl) {
    c.field("Cup", &ChilliBowl::Cup)
        .field("dialogue", &ChilliBowl::dialogue)
        .field("once", &ChilliBowl::once)
        .method("OnInteraction", &ChilliBowl::OnInteraction)
        .method("Finish", &ChilliBowl::Finish);
}

void ChilliBowl::OnInteraction() {
    // The flag works the other way round from the other reactions: it starts true and means the
    // bowl has yet to react. Copying the `if (!once)` block of ChairReaction here would stop the
    // scene from ever starting.
    if (!once) return;
    once = false;
    if (auto* col = GetComponent<ph::Collider>()) col->setEnabled(false);
    StartCoroutine("React", React());
}

// The waits add up: the cup goes at 3 s, returns with the dialogue at 5 s, and the run starts at 9
// s. They are over before the time scale is raised, so this scene does not speed itself up.
ph::Routine ChilliBowl::React() {
    co_await ph::Wait(kCupGone);
    SetActive(Cup, false);
    co_await ph::Wait(kCupBack);
    SetActive(Cup, true);
    Play(dialogue);
    co_await ph::Wait(kRunAfter);
    // The bowl's own waypoint is changed as well as the adult's state, so the route data and the
    // state asked for below both say Run.
    if (auto* spot = GetComponent<WayPoint>()) {
        spot->animationToPlay = Enemy_States::Run;
        spot->waitTime = 0;
    }
    if (auto* route = On<WayPointMovement>(adult())) route->isGhost = true;
    ph::World& world = gameObject().world();
    // The rise is added to the current scale, not set outright: from 1 it goes to 3. The 15 s of
    // game time before the win then pass in about 5 s of real time.
    world.setTimeScale(world.timeScale() + kTimeScaleRise);
    // Records that this bowl owes the world a decrease. giveTimeScaleBack relies on it, so it must
    // be set wherever the scale is raised.
    raisedTimeScale_ = true;
    adultState(Enemy_States::Run);
    scheduleWin("Finish", kWinDelay);
}

// Finish, Update and OnDisable may each call this for the same run, so the flag lets only the
// first one through. Without it a scale of 3 would drop to 1 and, on the next call, to 0, and the
// game would stand still.
void ChilliBowl::giveTimeScaleBack() {
    if (!raisedTimeScale_) return;
    raisedTimeScale_ = false;
    ph::World& world = gameObject().world();
    const float back = world.timeScale() - kTimeScaleRise;
    // Another piece of code may have lowered the scale during the run. If it is 0 by now, the
    // subtraction gives -2, and the clamp keeps a negative scale from reaching the world.
    world.setTimeScale(back > 0 ? back : 0);
}

void ChilliBowl::Finish() {
    // The normal speed is restored before the win is shown, so the win screen does not start at
    // the raised scale.
    giveTimeScaleBack();
    ShowWin(*this);
}

void ChilliBowl::Update() {
    // Another prank or a catch may end the level first: the fast run ends with it.
    if (raisedTimeScale_ && Constant::LevelWinFailDone) giveTimeScaleBack();
}

// The time scale belongs to the world and outlives this component. Once disabled, the bowl can no
// longer count on Update to undo the rise, so it is undone here.
void ChilliBowl::OnDisable() {
    giveTimeScaleBack();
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

// The base version has to be called by hand because this override replaces it. The prank starts on
// activation instead of through OnInteraction, so the reaction is traced here. Each step then
// schedules the next: Eat at 5 s, Reaction at 7 s, StanReact at 11 s, the win at 17 s.
void OnMouseTrap::OnEnable() {
    EnemyInteraction::OnEnable();
    traceReaction("react");
    Invoke("Eat", kEatDelay);
}

void OnMouseTrap::Eat() {
    Stop(snoringSound);
    adultState(Enemy_States::PickingChocolate);
    Invoke("Reaction", kReactionDelay);
}

// Only the listeners of OnMouseTrapEnable and the voice act at this point; the adult's state stays
// on PickingChocolate for 4 s more, until StanReact changes it.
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

// The win is scheduled by Pain and not here, so it comes 4 + 5 = 9 s after the entry. There is no
// once flag, and each call starts the whole chain again.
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

// ---------------------------------------------------------------- RatReaction

PH_DEFINE_COMPONENT(RatReaction) {
    c.field("vandalizeReact", &RatReaction::vandalizeReact)
        .field("dialogue", &RatReaction::dialogue)
        .field("once", &RatReaction::once)
        .method("OnInteraction", &RatReaction::OnInteraction)
        .method("ChangeAnimation", &RatReaction::ChangeAnimation)
        .method("DialogueCall", &RatReaction::DialogueCall)
        .method("LevelComplete", &RatReaction::LevelComplete);
}

// Everything waits for the first 0.8 s: the first sound plays then, the dialogue at 1.9 s, and the
// win comes at 5.8 s.
void RatReaction::OnInteraction() {
    Invoke("ChangeAnimation", kChangeDelay);
}

void RatReaction::ChangeAnimation() {
    if (!once) {
        once = true;
        Play(vandalizeReact);
        Invoke("DialogueCall", kDialogueDelay);
    }
    // The flag above guards only the sounds; each entry reaches this line and asks for the win.
    scheduleWin("LevelComplete", kWinDelay);
}

void RatReaction::DialogueCall() {
    Play(dialogue);
}

void RatReaction::LevelComplete() {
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

void TrapReaction::Start() {
    neighbor = On<ph::NavMeshAgent>(adult());
}

// Asks for the redirect again each frame, so the trap stays the adult's goal even if something
// else changes the route. OnInteraction ends this by switching the agent off, which the check
// below notices; the two methods share no flag of their own.
void TrapReaction::Update() {
    ph::GameObject* enemy = adult();
    auto* route = On<WayPointMovement>(enemy);
    auto* spot = GetComponent<WayPoint>();
    // A trapped adult (agent off) has nowhere to go: asking every frame would only log.
    auto* agent = On<ph::NavMeshAgent>(enemy);
    // An adult with no agent at all passes this check, and the redirect is still asked for.
    if (agent && !agent->isActiveAndEnabled()) return;
    if (route && spot) route->RedirectPath(spot);
}

// Nothing in this class switches the agent on again, so the adult stays caught until the win. Only
// the dialogue is limited to the first entry.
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

// ---------------------------------------------------------------- VandalizeReaction

PH_DEFINE_COMPONENT(VandalizeReaction) {
    c.field("vandalizeReact", &VandalizeReaction::vandalizeReact)
        .field("dialogue", &VandalizeReaction::dialogue)
        .field("once", &VandalizeReaction::once)
        .field("Anim_time", &VandalizeReaction::Anim_time)
        .method("OnInteraction", &VandalizeReaction::OnInteraction)
        .method("DialogueCall", &VandalizeReaction::DialogueCall)
        .method("LevelComplete", &VandalizeReaction::LevelComplete);
}

void VandalizeReaction::OnInteraction() {
    if (!once) {
        once = true;
        Play(vandalizeReact);
        Invoke("DialogueCall", kDialogueDelay);
        // The controls go off only on the first entry, with CurrLevel at 2 and a HUD present. This
        // class does not turn them back on.
        if (Constant::CurrLevel == 2)
            if (HUD* hud = WinningHud()) hud->disableCountrols();
        // The AngryAnimation on this object is optional; the sounds and the win do not depend on
        // it.
        if (auto* angry = GetComponent<AngryAnimation>()) angry->setEnabled(true);
    }
    scheduleWin("LevelComplete", Anim_time);
}

void VandalizeReaction::DialogueCall() {
    Play(dialogue);
}

void VandalizeReaction::LevelComplete() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- PinReaction

ph::BasicCallBack PinReaction::OnTrapReaction;
ph::BasicCallBack PinReaction::OnPinPinchReaction;

PH_DEFINE_COMPONENT(PinReaction) {
    c.field("neighbor", &PinReaction::neighbor)
        .method("levelWinSituation", &PinReaction::levelWinSituation)
        .method("EnableNavMesh", &PinReaction::EnableNavMesh);
}

void PinReaction::Start() {
    neighbor = gameObject().world().FindWithTag(Constant::TAG::ENEMY);
}

// The pelvis is recognised by its exact object name, and that test comes first. Were the tag
// tested first, a pelvis also tagged as the enemy would count as a body walking in and stop the
// adult instead of winning.
void PinReaction::OnTriggerEnter(ph::Collider& other) {
    if (other.gameObject().name() == kPelvis) {
        TracePrankReaction(*this);
        Raise(OnPinPinchReaction);
        // The class is not an EnemyInteraction, so it borrows the static helpers of that family
        // and passes itself in.
        EnemyInteraction::ScheduleWin(*this, *this, "levelWinSituation", kWinDelay);
        return;
    }
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    if (auto* agent = On<ph::NavMeshAgent>(neighbor.get())) agent->setEnabled(false);
    Raise(OnTrapReaction);
    // With the box collider off, the pin does not catch the adult again while he is held or as he
    // leaves. EnableNavMesh leaves it off.
    DisableOwnBoxCollider(*this);
    Invoke("EnableNavMesh", kReleaseDelay);
}

void PinReaction::levelWinSituation() {
    EnemyInteraction::ShowWin(*this);
}

// The order matters: the agent comes on first, then the route component, and only then is the
// movement asked to start again, since a route has no use for an agent that is off.
void PinReaction::EnableNavMesh() {
    ph::GameObject* enemy = neighbor.get();
    if (auto* agent = On<ph::NavMeshAgent>(enemy)) agent->setEnabled(true);
    if (auto* route = On<WayPointMovement>(enemy)) {
        route->setEnabled(true);
        route->redowayPointsMovement();
    }
}

// ---------------------------------------------------------------- vandalized floor

PH_DEFINE_COMPONENT(PaintSpray) {
    c.method("TakeSpray", &PaintSpray::TakeSpray);
}

// Touches no floor. It sets one static flag, which VandalizeFloor reads at the moment of painting,
// and painting does not use it up, so one spray serves several floors.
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

void VandalizeFloor::onCollection() {
    // Without the spray the interaction has no effect and leaves no trace, so the player can come
    // back and try again once he has it.
    if (!PreferenceManager::paintSpray) return;
    SetActive(vandelize, true);
    SetActive(missTReaction, true);
    TracePrankPlaced(*this);
}

void VandalizeFloor::LevelComplete() {
    EnemyInteraction::ShowWin(*this);
}

ph::BasicCallBack VandalizeFloorReaction::fearAnimationCake;

PH_DEFINE_COMPONENT(VandalizeFloorReaction) {
    c.field("vandalizeReact", &VandalizeFloorReaction::vandalizeReact)
        .method("LevelComplete", &VandalizeFloorReaction::LevelComplete);
}

void VandalizeFloorReaction::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    // The adult is halted by a speed of 0 while the agent stays enabled, unlike in the trap and
    // pin reactions. Nothing here gives the speed back.
    if (auto* agent = On<ph::NavMeshAgent>(&other.gameObject())) agent->speed = 0;
    Raise(fearAnimationCake);
    Play(vandalizeReact);
    EnemyInteraction::ScheduleWin(*this, *this, "LevelComplete", kWinDelay);
}

void VandalizeFloorReaction::LevelComplete() {
    EnemyInteraction::ShowWin(*this);
}

PH_DEFINE_COMPONENT(VandalizeAnimationChange) {}

// Only the adult who walked in is changed, and only the animation; the agent is left alone.
void VandalizeAnimationChange::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    if (auto* anim = On<EnemyAnimationController>(&other.gameObject()))
        anim->ChnageAnimationState(Enemy_States::IDLE);
}

ph::BasicCallBack VandalizeRun::runAnim;

PH_DEFINE_COMPONENT(VandalizeRun) {}

void VandalizeRun::Start() {
    // Raised a single time, so a listener has to be registered before this component's Start or it
    // misses the run.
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

// Each step schedules the next: put at 0.5 s, wash at 1.5 s, done at 3.5 s, Finish at 4.3 s.
// Changing one delay shifts all the later steps.
void WashClothes::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    SetActive(DirtyCloth, true);
    // The door's animator has to be running before put and done set its "Anim" value.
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

void WashClothes::done() {
    if (auto* animator = On<ph::Animator>(door.get())) animator->SetInteger("Anim", 0);
    Invoke("Finish", kFinishDelay);
}

void WashClothes::Finish() {
    SetActive(CleanCloth, true);
    SetAnimatorEnabled(CleanCloth, true);
    SetActive(place, true);
    // The door's animator is stopped only now, so the change asked for in done has 0.8 s to play.
    SetAnimatorEnabled(door, false);
    // put has already hidden these clothes, but another entry in the meantime would have shown
    // them again.
    SetActive(DirtyCloth, false);
}
