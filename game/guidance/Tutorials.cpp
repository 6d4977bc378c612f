// The tutorial zones of the first levels.
#include "game/guidance/Tutorials.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphics.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/PreferenceManager.h"
#include "game/guidance/HintUI.h"
#include "game/pranks/PrankHelpers.h"
#include "game/ui/HUD.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::Item;

// ---------------------------------------------------------------- TutorialCollect

PH_DEFINE_COMPONENT(TutorialCollect) {
    // ValueResetter is bound under the same string that onCollection passes to Invoke, so a rename
    // has to change both. The cards, buttons and pick-up state used below but not declared in this
    // class come from Interactable.
    c.field("isTriggered", &TutorialCollect::isTriggered)
        .field("currentRotation", &TutorialCollect::currentRotation)
        .field("camObj", &TutorialCollect::camObj)
        .field("rotateJoystickTutorial", &TutorialCollect::rotateJoystickTutorial)
        .field("particles", &TutorialCollect::particles)
        .method("onCollection", &TutorialCollect::onCollection)
        .method("ValueResetter", &TutorialCollect::ValueResetter);
}

// Only the object tagged PLAYER_CAM counts, and only once: isTriggered is set before the turn
// starts, so a second entry cannot overwrite currentRotation or start another offer.
void TutorialCollect::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& cam = other.gameObject();
    if (!cam.CompareTag(Constant::TAG::PLAYER_CAM) || isTriggered) return;
    camObj = &cam;
    isTriggered = true;
    currentRotation = cam.transform().eulerAngles();
    SetPlayerSpeed(gameObject().world(), 0);
    // Turned level: the camera control only yaws the rig, so a tilt would stay for the level.
    ph::Vec3 target = transform().position();
    // Aiming at the camera's own height leaves a purely horizontal direction. With the camera at y
    // 1.6 and the object at y 0.4, the target is put at y 1.6 and the pitch comes out as 0.
    target.y = cam.transform().position().y;
    TurnToward(cam, target, kTurnTime);
    // The turn and this wait run side by side, not one after the other. Both last 1 s, so the
    // button comes up as the turn ends; a longer kTurnTime needs a longer kOfferDelay too.
    StartCoroutine("OfferAfterTurn", OfferAfterTurn());
}

ph::Routine TutorialCollect::OfferAfterTurn() {
    co_await ph::Wait(kOfferDelay);
    ph::GameObject* cam = camObj.get();
    // The camera is looked up again after the wait because it may have gone in the meantime; then
    // no card or button appears.
    if (!cam || !cam->CompareTag(Constant::TAG::PLAYER_CAM)) co_return;
    playerCam = cam;
    if (PreferenceManager::getKeyTutorialValue() == 0) SetActive(collectCanvas, true);
    offerInteractionButton();
    addButtonListener(true);
}

void TutorialCollect::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    SetActive(interactionBtn, false);
    removeButtonListener();
}

// The room check comes before any change, so a refused pick-up leaves the object, its button and
// its listener as they were.
void TutorialCollect::onCollection() {
    Inventory* inventory = Inventory::Instance.get();
    if (inventory && !inventory->CanAddItem(ObjectID())) {
        ph::Log::Error("Can not add item to inventory: " + gameObject().name());
        return;
    }
    // Stays 1 for kResetDelay, until the Invoke below runs ValueResetter.
    collectableValue = 1;
    SetActive(particles, false);
    Constant::LogDesignEvent(kDesignEvent);
    SetActive(interactionBtn, false);
    // Picked: the zone goes away without a leave, so it lets go of the shared button here.
    removeButtonListener();
    SetActive(rotateJoystickTutorial, true);
    isPicked = true;
    // A missing Item is logged but does not stop the pick-up: the card, the lift and the walking
    // speed below must still follow. Without an inventory the item is simply not added.
    if (Item* it = GetComponent<Item>()) {
        if (inventory) inventory->Add(it);
    } else {
        ph::Log::Error("Inventory Item Script Missing: " + gameObject().name());
    }
    if (PreferenceManager::getKeyTutorialValue() == 0) SetActive(collectCanvas, false);
    Invoke("ValueResetter", kResetDelay);
    if (targetBtn) {
        SetActive(targetBtn, true);
        if (ph::GameObject* img = imageObj.get())
            if (auto* image = img->GetComponent<ph::Image>()) image->color = ph::Color{1, 1, 1, 1};
    }
    StartCoroutine("CollectObject", CollectObject(mObject));
    // Gives back the speed that OnTriggerEnter set to 0.
    SetPlayerSpeed(gameObject().world(), kWalkSpeed);
}

void TutorialCollect::ValueResetter() {
    collectableValue = 0;
}

// ---------------------------------------------------------------- ShowNeighbourTutorial

PH_DEFINE_COMPONENT(ShowNeighbourTutorial) {
    c.method("Finish", &ShowNeighbourTutorial::Finish);
}

void ShowNeighbourTutorial::updateHint() {
    if (ph::GameObject* hint = gameObject().world().FindWithTag(Constant::TAG::HINT))
        if (auto* ui = hint->GetComponent<HintUI>()) ui->UpdateHint();
}

// Reacts to the PLAYER tag, not the camera's as TutorialCollect does. A missing enemy or route
// only costs a warning; the hold still runs its full time.
void ShowNeighbourTutorial::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    updateHint();
    ph::World& world = gameObject().world();
    if (auto* route = On<WayPointMovement>(world.FindWithTag(Constant::TAG::ENEMY)))
        route->MoveToNextPosition();
    else
        ph::Log::Warning("ShowNeighbourTutorial " + gameObject().path() +
                         ": no adult with a route to send on");
    SetPlayerSpeed(world, 0);
    // With its own collider off the zone cannot be entered again, so the adult is sent on once and
    // one Finish is pending.
    if (auto* own = GetComponent<ph::Collider>()) own->setEnabled(false);
    Invoke("Finish", kHoldTime);
}

// Ends the hold: refreshes the hint a second time, then restores the walking speed.
void ShowNeighbourTutorial::Finish() {
    updateHint();
    SetPlayerSpeed(gameObject().world(), kWalkSpeed);
}

// ---------------------------------------------------------------- RadarTutorial

PH_DEFINE_COMPONENT(RadarTutorial) {}

void RadarTutorial::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    if (HUD* hud = TheHud()) hud->showRadarTutorial();
    // The zone is used up by this entry even when there is no HUD to open the card.
    gameObject().SetActive(false);
}

void RadarTutorial::OnTriggerExit(ph::Collider& /*other*/) {
    gameObject().world().setTimeScale(1);
}

// ---------------------------------------------------------------- TutorialPanel

PH_DEFINE_COMPONENT(TutorialPanel) {}

// Pairs with OnDisable. The pad's earlier state is not remembered: closing the card turns it on
// whatever it was before.
void TutorialPanel::OnEnable() {
    if (HUD* hud = TheHud()) SetActive(hud->CNControlCamera, false);
}

void TutorialPanel::OnDisable() {
    if (HUD* hud = TheHud()) SetActive(hud->CNControlCamera, true);
}

PH_DEFINE_COMPONENT(RotateTutorialScript) {}
