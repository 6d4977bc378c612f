// Floor-trigger tutorials and prompts, and the rotate tutorial's camera-turn check.
#include "game/player/PlayerController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/PreferenceManager.h"
#include "game/ui/HUD.h"

// Reacts to the volumes the player enters and leaves, choosing each reaction by the tag of the
// other object. The HUD and camera that Start finds serve the tutorial branches, and stored
// preferences keep some of those from repeating. The rotate tutorial outlives its trigger:
// OnTriggerEnter stops the player and records the camera angles, Update keeps starting
// CheckRotation, and once that sees a turn it closes the screen and has MovementRegain return the
// speed a second later.
PH_DEFINE_COMPONENT(PlayerController) {
    c.field("doorBtn", &PlayerController::doorBtn)
        .field("coffeText", &PlayerController::coffeText)
        .field("keyValue", &PlayerController::keyValue)
        .method("MovementRegain", &PlayerController::MovementRegain);
}

namespace {
// Null both for a missing object and for one without a HUD component, so callers need a single
// test.
HUD* HudOf(const ph::Ref<ph::GameObject>& object) {
    return object ? object->GetComponent<HUD>() : nullptr;
}
}  // namespace

void PlayerController::Start() {
    hideTutorialValue = 0;
    Hud = gameObject().world().FindWithTag(Constant::TAG::HUD);
    playerCamObject = gameObject().world().FindWithTag(Constant::TAG::PLAYER_CAM);
    if (!Hud) ph::Log::Warning("PlayerController: no object tagged HUD; tutorials stay hidden");
}

float PlayerController::AngleInRad(ph::Vec3 vec1, ph::Vec3 vec2) {
    return std::atan2(vec2.y - vec1.y, vec2.x - vec1.x);
}

// Without a camera the previously recorded angles stay in place.
void PlayerController::recordRotation() {
    if (ph::GameObject* cam = playerCamObject.get())
        currentRotation = cam->transform().eulerAngles();
}

void PlayerController::Update() {
    if (tutorial) StartCoroutine("CheckRotation", CheckRotation());
}

// Each start makes one comparison; nothing follows the wait, so the repetition comes from Update.
ph::Routine PlayerController::CheckRotation() {
    ph::Vec3 cur = playerCamObject ? playerCamObject->transform().eulerAngles() : currentRotation;
    // This is the direction of the change in x and y, not the size of the turn. From a recorded
    // (0, 90), turning to (0, 120) gives atan2(-30, 0) = -1.571 and turning to (0, 60) gives
    // 1.571, both past the 1.5 limits; no change gives 0.
    const float a = AngleInRad(cur, currentRotation);
    if (tutorial && (a < -1.5f || (a > 1.5f && !CheckRoutine))) {
        // Cleared at once so that Update starts no further checks for this turn.
        tutorial = false;
        if (HUD* hud = HudOf(Hud)) hud->HideRotateTutorialScreen();
        Constant::LogDesignEvent("Tutorial:Step4");
        CheckRoutine = true;
        Invoke("MovementRegain", 1.0f);
    }
    co_await ph::Wait(0.02f);
}

void PlayerController::MovementRegain() {
    if (HUD* hud = HudOf(Hud)) hud->PlayerMovementSpeedRegain();
}

void PlayerController::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& o = other.gameObject();
    HUD* hud = HudOf(Hud);
    if (o.CompareTag("RotateTutorial") &&
        (PreferenceManager::getRotateTutorialValue() == 0 || Constant::IsTutorialLevel())) {
        if (hud) hud->ShowRotateTutorialScreen();
        tutorial = true;
        if (hud) hud->PlayerMovementZeroSpeed();
        recordRotation();
        // On a tutorial level the stored value does not prevent a repeat, so the collider is
        // switched off as well.
        other.setEnabled(false);
        PreferenceManager::setRotateTutorialValue(1);
    }
    if (o.CompareTag("ForwardTutorial") &&
        (PreferenceManager::getForwardTutorialValue() == 0 || Constant::IsTutorialLevel())) {
        if (hud) hud->ShowForwardTutorialScreen();
        recordRotation();
        other.setEnabled(false);
        PreferenceManager::setForwardTutorialValue(1);
    }
    if (o.CompareTag("HideBackwardTutorial")) {
        o.SetActive(false);
        if (hud) hud->HideBackwardTutorial();
        Constant::LogDesignEvent("Tutorial:Step6");
        recordRotation();
    }
    if (o.CompareTag("HideForwardTutorial")) {
        o.SetActive(false);
        if (hud) hud->HideForwardTutorialScreen();
        Constant::LogDesignEvent("Tutorial:Step1");
    }
    if (o.CompareTag("HideTutorial") && PreferenceManager::getHideTutorialPlayed() == 0) {
        if (hud) hud->EnableHideTutorialPanel();
        hideTutorialValue = 1;
        if (auto* box = o.GetComponent<ph::BoxCollider>()) box->setEnabled(false);
        HideTutorial = true;
        ph::Log::Info("Hide Tutorial has been done" + std::to_string(hideTutorialValue));
        PreferenceManager::setHideTutorialPlayed();
    }
    if (o.CompareTag("SearchingObject")) {
        if (hud) hud->ShowPickingBtn();
        ph::Log::Info("Required Searching");
    }
    if (o.CompareTag("door") && keyValue == 1)
        if (ph::GameObject* b = doorBtn.get()) b->SetActive(true);
    // The key only sets the flag; the door button appears at the next entry into a door volume.
    if (o.CompareTag("key")) {
        o.SetActive(false);
        keyValue = 1;
    }
    if (o.CompareTag("kitchen"))
        if (ph::GameObject* t = coffeText.get()) t->SetActive(true);
}

void PlayerController::OnTriggerExit(ph::Collider& other) {
    ph::GameObject& o = other.gameObject();
    if (o.CompareTag("door"))
        if (ph::GameObject* b = doorBtn.get()) b->SetActive(false);
    if (o.CompareTag("kitchen"))
        if (ph::GameObject* t = coffeText.get()) t->SetActive(false);
}
