// The light switch, the fridge with the cake, the crowbar's box and the shouting window.
#include "game/props/TriggeredProps.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/characters/Perception.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/pranks/PrankHelpers.h"
#include "game/props/PropTweens.h"
#include "game/ui/HUD.h"

// ---------------------------------------------------------------- LightInteraction

PH_DEFINE_COMPONENT(LightInteraction) {
    c.field("interactionBtn", &LightInteraction::interactionBtn)
        .field("lights", &LightInteraction::lights)
        .field("panel", &LightInteraction::panel)
        .field("isOn", &LightInteraction::isOn)
        .method("onCollection", &LightInteraction::onCollection)
        .method("lightOnOff", &LightInteraction::lightOnOff);
}

// Only the collider tagged as the player's camera counts, so an adult or a loose object passing
// through does not bring the button up.
void LightInteraction::OnTriggerEnter(ph::Collider& other) {
    if (other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) SetActive(interactionBtn, true);
}

void LightInteraction::OnTriggerExit(ph::Collider& other) {
    if (other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) SetActive(interactionBtn, false);
}

// Collecting only hides the button and leaves the lights alone; the toggle is in lightOnOff. The
// button returns the next time the camera enters the trigger.
void LightInteraction::onCollection() {
    SetActive(interactionBtn, false);
}

void LightInteraction::lightOnOff() {
    // Flipped first because both lines below read the new state: from off, isOn becomes true, the
    // lights come on and the switch goes to -38 degrees; the next call turns them off and sends it
    // to 30.
    isOn = !isOn;
    SetActive(lights, isOn);
    props::SwingTo(panel, {isOn ? kOnPitch : kOffPitch, 0, 0});
}

// ---------------------------------------------------------------- OpenFridge

PH_DEFINE_COMPONENT(OpenFridge) {
    c.field("cake", &OpenFridge::cake);
}

// Adds the cake and the clean-up around the base class's opening. openedWithKey is handed on
// unchanged, and the added steps are the same with or without a key.
void OpenFridge::OpenDoor(bool openedWithKey) {
    if (auto* own = GetComponent<ph::Collider>()) own->setEnabled(false);
    // Shown before the door starts to open, so the cake is already in place when the inside comes
    // into view.
    SetActive(cake, true);
    DoorManual::OpenDoor(openedWithKey);
    // Called after the base class has done its part, so hiding the buttons comes last.
    if (HUD* hud = TheHud()) hud->HideDoorButtons();
    // doorCollider is inherited and is held apart from the collider on this object, so each is
    // switched off by its own line.
    if (ph::Collider* col = doorCollider.get()) col->setEnabled(false);
}

// ---------------------------------------------------------------- OpenBox

PH_DEFINE_COMPONENT(OpenBox) {
    c.field("Canvas", &OpenBox::Canvas)
        .field("Crowbar", &OpenBox::Crowbar)
        .field("particle", &OpenBox::particle)
        .method("Open", &OpenBox::Open);
}

void OpenBox::OnTriggerEnter(ph::Collider& other) {
    if (other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) SetActive(Canvas, true);
}

void OpenBox::OnTriggerExit(ph::Collider& /*other*/) {
    SetActive(Canvas, false);
}

void OpenBox::Open() {
    // The lid is started by enabling its Animation component, with no call to play it, so the
    // component has to be disabled in the scene until then.
    if (auto* lid = GetComponent<ph::Animation>()) lid->setEnabled(true);
    SetActive(Canvas, false);
    // With its collider off, the box no longer responds when the camera comes near, so the prompt
    // hidden above does not return.
    if (auto* col = GetComponent<ph::Collider>()) col->setEnabled(false);
    SetActive(Crowbar, true);
    SetActive(particle, false);
}

// ---------------------------------------------------------------- OpenWindow

PH_DEFINE_COMPONENT(OpenWindow) {
    c.field("particle", &OpenWindow::particle)
        .method("shout", &OpenWindow::shout)
        .method("LevelEnd", &OpenWindow::LevelEnd);
}

void OpenWindow::OnEnable() {
    // The distance is assigned, not added to, so whatever the alert component had before is
    // replaced by 15. Without an object tagged "alert" this step is skipped and the rest still
    // runs.
    if (auto* alert = On<AlertComponent>(gameObject().world().FindWithTag("alert")))
        alert->distance = kSightDistance;
    if (auto* animator = GetComponent<ph::Animator>()) animator->setEnabled(true);
    SetActive(particle, false);
}

// The reaction needs an enemy with the animation controller, but the win does not: LevelEnd is
// scheduled in either case, 14 s after the call, and by a name that must match the registered one.
void OpenWindow::shout() {
    if (auto* anim =
            On<EnemyAnimationController>(gameObject().world().FindWithTag(Constant::TAG::ENEMY)))
        anim->ChnageAnimationState(Enemy_States::BurnReaction);
    Invoke("LevelEnd", kWinDelay);
}

void OpenWindow::LevelEnd() {
    props::Win(*this);
}
