// The reactions that send the adult away: the run off the route, the raised time scale of the
// chilli, the tipped barrel and the shout before leaving.
#include "game/pranks/RunOffReactions.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/characters/WayPoint.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/pranks/PrankHelpers.h"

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

// Called 11 s after the entry to start the run, not to end the level. runOff gets the name of the
// method to call and its delay, so Finish is due 26 s after the entry.
void BottleSwaping::LevelEnd() {
    runOff("Finish", kWinDelay);
}

void BottleSwaping::Finish() {
    ShowWin(*this);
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
    // once starts true and is cleared by the first entry, so a second React can never add its own
    // rise to the time scale.
    if (!once) return;
    once = false;
    if (auto* col = GetComponent<ph::Collider>()) col->setEnabled(false);
    StartCoroutine("React", React());
}

// Cup gone at 3 s, back at 5 s, run at 9 s. Only the win's delay is left to pass at the raised
// scale.
ph::Routine ChilliBowl::React() {
    co_await ph::Wait(kCupGone);
    SetActive(Cup, false);
    co_await ph::Wait(kCupBack);
    SetActive(Cup, true);
    Play(dialogue);
    co_await ph::Wait(kRunAfter);
    if (auto* spot = GetComponent<WayPoint>()) {
        spot->animationToPlay = Enemy_States::Run;
        spot->waitTime = 0;
    }
    ph::World& world = gameObject().world();
    // Adding keeps whatever scale was in force: 1 becomes 3, and giveTimeScaleBack later takes off
    // the same 2.
    world.setTimeScale(world.timeScale() + kTimeScaleRise);
    raisedTimeScale_ = true;
    runOff("Finish", kWinDelay);
}

void ChilliBowl::giveTimeScaleBack() {
    if (!raisedTimeScale_) return;
    // Cleared before the scale is changed, so the calls from Finish, Update and OnDisable together
    // undo the rise once: 3 goes back to 1 and stays there.
    raisedTimeScale_ = false;
    ph::World& world = gameObject().world();
    const float back = world.timeScale() - kTimeScaleRise;
    world.setTimeScale(back > 0 ? back : 0);
}

void ChilliBowl::Finish() {
    giveTimeScaleBack();
    ShowWin(*this);
}

void ChilliBowl::Update() {
    // Another prank or a catch may end the level first: the fast run ends with it.
    if (raisedTimeScale_ && Constant::LevelWinFailDone) giveTimeScaleBack();
}

// Covers a bowl switched off in mid-run, when its Update can no longer lower the world's scale.
void ChilliBowl::OnDisable() {
    giveTimeScaleBack();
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
    if (ph::GameObject* cam = gameObject().world().FindWithTag("SecondaryCamera"))
        if (ph::Transform* rig = cam->transform().parent())
            rig->setPosition({rig->position().x, kCameraAt.y, kCameraAt.z});
    if (ph::GameObject* b = barrel.get()) {
        // Relative to the present angle, so a barrel standing at 30 degrees ends at -90.
        const float x = b->transform().rotation().x - kTipAngle;
        ph::Tween::RotateTo(*b, ph::TweenArgs().x(x).time(kTipTime).isLocal(true));
    }
    SetActive(particleEffect, false);
    SetActive(Water, true);
    Invoke("Reaction", 0);
}

// The 10 s to the win start here, with the shout, and not when the barrel has finished turning.
void BasketWithWater::Reaction() {
    adultState(Enemy_States::ShoutBeforeLeave);
    scheduleWin("LevelEnd", kWinDelay);
}

void BasketWithWater::LevelEnd() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- BurningEffect

PH_DEFINE_COMPONENT(BurningEffect) {
    c.field("snoringSound", &BurningEffect::snoringSound)
        .method("OnInteraction", &BurningEffect::OnInteraction)
        .method("LevelEnd", &BurningEffect::LevelEnd);
}

// No win is scheduled: LevelEnd has an empty body, so the level has to be ended by something else.
void BurningEffect::OnInteraction() {
    Stop(snoringSound);
    adultState(Enemy_States::Sit);
    adultState(Enemy_States::ShoutBeforeLeave);
    Invoke("LevelEnd", kEndDelay);
}
