// The gameplay overlay: outcome, controls, tutorial screens, door and pick buttons, collection.
// The power-ups and the rewarded offers are in HudPowerUps.cpp.
#include "game/ui/HUD.h"
#include "game/core/GameHelpers.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Application.h"
#include "engine/ui/Graphics.h"
#include "game/characters/DoorManual.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/OpenDoorByKey.h"
#include "game/core/Constant.h"
#include "game/core/GameParts.h"
#include "game/core/PreferenceManager.h"
#include "game/core/References.h"
#include "game/guidance/Assistant.h"
#include "game/player/CameraFollowExample.h"
#include "game/player/Controller3DExample.h"

// Runs the gameplay overlay by switching panels, buttons and cameras on and off in answer to the
// level, the doors and the player's presses. Many entry points are reached by their registered
// text names, others directly through the static Instance. Win and fail share a few flags that
// make each outcome count once, and both lock the controls before a result screen appears.
// Tutorial screens that stop the world clock are paired with a method that restarts it. The door
// buttons act on one remembered door, which the show and hide calls must keep current.
ph::Ref<HUD> HUD::Instance;
// Static, so the text outlives a HUD and its scene; Start clears it so that a new level does not
// begin with the last one's reason.
std::string HUD::levelFailReason;

// These strings are the link to scene data and to Invoke, so a renamed method needs its string
// kept or changed in both places. "OnCollect" is bound to OnCollectFromButton, the form without an
// argument.
PH_DEFINE_COMPONENT(HUD) {
    c.field("Hintbar", &HUD::Hintbar)
        .field("CNControlCamera", &HUD::CNControlCamera)
        .field("HUDITems", &HUD::HUDITems)
        .field("InventoryPanel", &HUD::InventoryPanel)
        .field("joyStick", &HUD::joyStick)
        .field("joyStickControl", &HUD::joyStickControl)
        .field("touchPad_Obj", &HUD::touchPad_Obj)
        .field("backwardJoystickControl", &HUD::backwardJoystickControl)
        .field("pauseBtn", &HUD::pauseBtn)
        .field("hintButton", &HUD::hintButton)
        .field("heartbeatFiller", &HUD::heartbeatFiller)
        .field("startSplash", &HUD::startSplash)
        .field("LevelWinScreen", &HUD::LevelWinScreen)
        .field("LevelFailScreen", &HUD::LevelFailScreen)
        .field("PauseScreen", &HUD::PauseScreen)
        .field("doorlockPopUp", &HUD::doorlockPopUp)
        .field("rateUsPanel", &HUD::rateUsPanel)
        .field("hideTutorial", &HUD::hideTutorial)
        .field("keyTutorialpanel", &HUD::keyTutorialpanel)
        .field("RadarTutorial", &HUD::RadarTutorial)
        .field("TutorialPanel", &HUD::TutorialPanel)
        .field("RotateTutorialScreen", &HUD::RotateTutorialScreen)
        .field("DoorOpenTutorialPanel", &HUD::DoorOpenTutorialPanel)
        .field("StunGunTutorial", &HUD::StunGunTutorial)
        .field("RunTutorial", &HUD::RunTutorial)
        .field("forwardJoystickTutorial", &HUD::forwardJoystickTutorial)
        .field("mapTutorial", &HUD::mapTutorial)
        .field("tutorialHideButton", &HUD::tutorialHideButton)
        .field("Assistant", &HUD::Assistant)
        .field("waitingBg", &HUD::waitingBg)
        .field("Collectable", &HUD::Collectable)
        .field("isLevelWon", &HUD::isLevelWon)
        .field("interactButton", &HUD::interactButton)
        .field("doorCloseBtn", &HUD::doorCloseBtn)
        .field("dooropenTutorialBtn", &HUD::dooropenTutorialBtn)
        .field("flash", &HUD::flash)
        .field("HintMod", &HUD::HintMod)
        .field("hudElements", &HUD::hudElements)
        .field("hudCanvas", &HUD::hudCanvas)
        .field("beeper", &HUD::beeper)
        .field("storePageUrl", &HUD::storePageUrl)
        .field("rewardedPanel", &HUD::rewardedPanel)
        .field("defaultViewRewardedPanel", &HUD::defaultViewRewardedPanel)
        .field("AdnotLoadedViewRewardedPanel", &HUD::AdnotLoadedViewRewardedPanel)
        .field("congratulationText", &HUD::congratulationText)
        .field("stunTextCounter", &HUD::stunTextCounter)
        .field("keyUnlockBtn", &HUD::keyUnlockBtn)
        .field("player", &HUD::player)
        .field("neighbor", &HUD::neighbor)
        .field("neighborCtrl", &HUD::neighborCtrl)
        .field("neighborAnim", &HUD::neighborAnim)
        .field("isInvisible", &HUD::isInvisible)
        .field("isStunned", &HUD::isStunned)
        .method("ShowLevelWin", &HUD::ShowLevelWin)
        .method("LevelFailed", &HUD::LevelFailed)
        .method("HideLevelComplete", &HUD::HideLevelComplete)
        .method("disableCountrols", &HUD::disableCountrols)
        .method("DisablePlayerControls", &HUD::DisablePlayerControls)
        .method("EnableControls", &HUD::EnableControls)
        .method("enableAllOtherCamera", &HUD::enableAllOtherCamera)
        .method("PlayerMovementZeroSpeed", &HUD::PlayerMovementZeroSpeed)
        .method("PlayerMovementSpeedRegain", &HUD::PlayerMovementSpeedRegain)
        .method("OnPausePressed", &HUD::OnPausePressed)
        .method("OnClickHintButton", &HUD::OnClickHintButton)
        .method("EnableHint", &HUD::EnableHint)
        .method("EnablePauseBtn", &HUD::EnablePauseBtn)
        .method("DisableHudElements", &HUD::DisableHudElements)
        .method("EnableHudElements", &HUD::EnableHudElements)
        .method("ShowWaitingBg", &HUD::ShowWaitingBg)
        .method("HideWaitingBg", &HUD::HideWaitingBg)
        .method("HideBeeper", &HUD::HideBeeper)
        .method("ShowBeeper", &HUD::ShowBeeper)
        .method("RateUsButtonPressed", &HUD::RateUsButtonPressed)
        .method("HideRateUsPanel", &HUD::HideRateUsPanel)
        .method("OnCollect", &HUD::OnCollectFromButton)
        .method("ShowTutorialPanel", &HUD::ShowTutorialPanel)
        .method("ShowAssistant", &HUD::ShowAssistant)
        .method("EnableHideTutorialPanel", &HUD::EnableHideTutorialPanel)
        .method("DisableHideTutorialPanel", &HUD::DisableHideTutorialPanel)
        .method("DisableHideTutorialPanelUpdated", &HUD::DisableHideTutorialPanelUpdated)
        .method("showRadarTutorial", &HUD::showRadarTutorial)
        .method("HideRadarTutorial", &HUD::HideRadarTutorial)
        .method("ShowRotateTutorialScreen", &HUD::ShowRotateTutorialScreen)
        .method("HideRotateTutorialScreen", &HUD::HideRotateTutorialScreen)
        .method("ShowForwardTutorialScreen", &HUD::ShowForwardTutorialScreen)
        .method("HideForwardTutorialScreen", &HUD::HideForwardTutorialScreen)
        .method("Value", &HUD::Value)
        .method("ShowBackwardTutorial", &HUD::ShowBackwardTutorial)
        .method("HideBackwardTutorial", &HUD::HideBackwardTutorial)
        .method("showStunGunTutorial", &HUD::showStunGunTutorial)
        .method("hideStunGunTutorial", &HUD::hideStunGunTutorial)
        .method("HideRunTutorial", &HUD::HideRunTutorial)
        .method("EnableMapTutorial", &HUD::EnableMapTutorial)
        .method("DisableMapTutorial", &HUD::DisableMapTutorial)
        .method("showDoorOpenTutorial", &HUD::showDoorOpenTutorial)
        .method("hideDoorOpenTutorial", &HUD::hideDoorOpenTutorial)
        .method("HideDoorButtons", &HUD::HideDoorButtons)
        .method("DoorOpenPressed", &HUD::DoorOpenPressed)
        .method("ShowDoorCloseBtn", &HUD::ShowDoorCloseBtn)
        .method("HideDoorCloseBtn", &HUD::HideDoorCloseBtn)
        .method("ShowPickingBtn", &HUD::ShowPickingBtn)
        .method("HidePickBtn", &HUD::HidePickBtn)
        .method("ShowDoorlockPopUp", &HUD::ShowDoorlockPopUp)
        .method("HideDoorlockrPopUp", &HUD::HideDoorlockrPopUp)
        .method("HideDoorUnlockrPopUp", &HUD::HideDoorUnlockrPopUp)
        .method("Invisible", &HUD::Invisible)
        .method("Appear", &HUD::Appear)
        .method("Stunned", &HUD::Stunned)
        .method("StartMovement", &HUD::StartMovement)
        .method("Distract", &HUD::Distract)
        .method("InvisibleRewardedVideo", &HUD::InvisibleRewardedVideo)
        .method("StunRewardedVideo", &HUD::StunRewardedVideo)
        .method("ShowRewardedPanel", &HUD::ShowRewardedPanel)
        .method("HideRewardedPanel", &HUD::HideRewardedPanel)
        .method("ShowRewardedVideoEvent", &HUD::ShowRewardedVideoEvent)
        .method("RewardUser", &HUD::RewardUser)
        .method("GameOverReward", &HUD::GameOverReward)
        .method("UnlockDoorThroughKey", &HUD::UnlockDoorThroughKey)
        .method("UnlockDoorThroughRAd", &HUD::UnlockDoorThroughRAd)
        .method("showLevelFailPopup", &HUD::showLevelFailPopup)
        .method("HideStartSplash", &HUD::HideStartSplash);
}

// Null when there is no References object or its entry is empty, so callers test the result before
// use.
ph::GameObject* HUD::MomObj() const {
    References* refs = References::Instance.get();
    return refs ? refs->momAI.get() : nullptr;
}

ph::GameObject* HUD::DadObj() const {
    References* refs = References::Instance.get();
    return refs ? refs->dadAI.get() : nullptr;
}

CameraFollowExample* HUD::playerCam() const {
    References* refs = References::Instance.get();
    return refs ? refs->playerCamera.get() : nullptr;
}

// Searches by tag on every call and keeps nothing, so a replaced player is picked up at once. Null
// when no tagged object is found or it carries no controller.
Controller3DExample* HUD::mover() const {
    ph::GameObject* child = gameObject().world().FindWithTag(Constant::TAG::PLAYER);
    return child ? child->GetComponent<Controller3DExample>() : nullptr;
}

void HUD::setMoverSpeed(float speed) {
    if (Controller3DExample* m = mover()) m->movementSpeed = speed;
}

// Sets the time scale of the whole world and keeps no count: after two pauses, a single
// pause(false) already restarts the clock.
void HUD::pause(bool paused) {
    gameObject().world().setTimeScale(paused ? 0.0f : 1.0f);
}

// Instance is set here and not in Start, so that it is in place before the Start calls that
// follow. A later HUD simply takes the place over.
void HUD::Awake() {
    Instance = this;
    SetActive(startSplash, true);
}

void HUD::Start() {
    levelFailReason.clear();
    // A tutorial level begins without the hint button and the touch pad; ShowRotateTutorialScreen
    // brings the touch pad in when turning is taught.
    if (Constant::IsTutorialLevel()) {
        SetActive(hintButton, false);
        SetActive(touchPad_Obj, false);
    } else {
        SetActive(touchPad_Obj, true);
    }
    isLevelCompleted_ = false;
    // This flag lives in Constant, outside the HUD, so it would otherwise still be true from the
    // level before.
    Constant::LevelWinFailDone = false;
    // Must be zero before JoystickReset starts, because that routine's loop counts on it.
    resetTries_ = 0;
    showStunCount(PreferenceManager::GetStunCounter());
    StartCoroutine("JoystickReset", JoystickReset());
    // The splash covers the level's first moments while it is built and placed.
    Invoke("HideStartSplash", 1.0f);
}

void HUD::HideStartSplash() {
    SetActive(startSplash, false);
}

ph::Routine HUD::JoystickReset() {
    // Toggles the joystick over four frames so its drawing and touch state start clean; it
    // ends in the state it started in.
    while (resetTries_ <= 3) {
        // Waiting before each toggle puts every switch in a frame of its own; without it all four
        // would happen at once and cancel out unseen.
        co_await ph::EndOfFrame();
        if (ph::GameObject* stick = joyStick.get()) stick->SetActive(!stick->activeInHierarchy());
        ++resetTries_;
    }
}

// ---------------------------------------------------------------- outcome

void HUD::ShowLevelWin() {
    // A second report of the same win stops here, before it can log the event again or reopen the
    // screens.
    if (isLevelCompleted_) return;
    isLevelCompleted_ = true;
    if (Constant::CurrEP == 2) {
        // Goes by the saved level, not by Constant::CurrLevel. In episode value 2 a stored level
        // of 2, 5, 6, 7 or 8 shows the flash, while 3, 4 or 9 does not.
        int stored = PreferenceManager::getCurrentLevel();
        if (stored == 2 || (stored >= 5 && stored <= 8)) SetActive(flash, true);
    }
    // On a win both adults vanish; on a fail they stay in view and disableCountrols merely stops
    // their agents.
    if (ph::GameObject* mom = MomObj()) mom->SetActive(false);
    if (ph::GameObject* dad = DadObj()) dad->SetActive(false);

    // Set before anything else can report a fail: LevelFailed returns on it, and a fail pop-up
    // already waiting stays hidden.
    isLevelWon = true;
    disableCountrols();
    // The last part of the event joins the phase text and the level number, so level 7 gives the
    // phase text followed by "7".
    Constant::LogProgressionEvent("Complete", Constant::World, Constant::Point,
                                  Constant::Phase + std::to_string(Constant::CurrLevel), 0);
    Constant::LevelWinFailDone = true;
    hideGameplayButtons();
    SetActive(LevelWinScreen, true);
    // Offered after levels 3, 6 and 9 until the player has pressed the rate button. Closing the
    // panel with HideRateUsPanel stores nothing, so the next of these levels asks again.
    if (!PreferenceManager::getHasRated() &&
        (Constant::CurrLevel == 3 || Constant::CurrLevel == 6 || Constant::CurrLevel == 9))
        SetActive(rateUsPanel, true);
}

void HUD::LevelFailed(float delay) {
    // A won level cannot be lost, and a level is lost once: a catch can report twice.
    if (isLevelWon || failed_) return;
    failed_ = true;
    // The controls lock at once, while the pop-up waits for the given delay, which leaves the
    // catch on view in between.
    disableCountrols();
    Constant::LogProgressionEvent("Fail", Constant::World, Constant::Point,
                                  Constant::Phase + std::to_string(Constant::CurrLevel), 0);
    Constant::LevelWinFailDone = true;
    hideGameplayButtons();
    Invoke("showLevelFailPopup", delay);
}

void HUD::showLevelFailPopup() {
    // A win that came while the pop-up was pending keeps its own screen alone.
    if (isLevelWon) return;
    SetActive(LevelFailScreen, true);
}

void HUD::HideLevelComplete() {
    SetActive(LevelWinScreen, false);
}

// Both outcomes call disableCountrols first, which has already hidden the first three panels; the
// Assistant panel is the one that this method adds.
void HUD::hideGameplayButtons() {
    SetActive(HUDITems, false);
    SetActive(InventoryPanel, false);
    SetActive(HintMod, false);
    // The objective card would stand out beside the result card.
    SetActive(Assistant, false);
}

// ---------------------------------------------------------------- controls

void HUD::disableCountrols() {
    // Inactive cameras count too: the main camera comes back if something switched it off.
    for (const auto& object : gameObject().world().allObjects()) {
        // The list holds every object in the world, so those about to be destroyed and those
        // without a camera are passed over.
        if (object->isDestroyPending() || !object->GetComponent<ph::Camera>()) continue;
        // Switches the camera's whole object by its tag: the main camera's goes on, other cameras'
        // go off, along with whatever else sits on them.
        object->SetActive(object->CompareTag("MainCamera"));
    }
    // Turns off the navigation component alone, so the adults stay visible but their agents no
    // longer move them. Either pointer may be null.
    for (ph::GameObject* adult : {MomObj(), DadObj()})
        if (adult)
            if (auto* agent = adult->GetComponent<ph::NavMeshAgent>()) agent->setEnabled(false);
    // Speed zero holds the player in place, and stopping the camera rig's animator ends any
    // movement it gives the view.
    if (Controller3DExample* m = mover()) {
        m->movementSpeed = 0;
        if (ph::GameObject* rig = m->mainCamera.get())
            if (auto* animator = rig->GetComponent<ph::Animator>()) animator->setEnabled(false);
    }
    SetActive(joyStick, false);
    SetActive(HUDITems, false);
    SetActive(HintMod, false);
    SetActive(InventoryPanel, false);
}

// The narrower lock: unlike disableCountrols it leaves the adults' agents and the other cameras
// alone, but it also stops the camera follower.
void HUD::DisablePlayerControls() {
    if (Controller3DExample* m = mover()) {
        if (ph::GameObject* rig = m->mainCamera.get())
            if (auto* animator = rig->GetComponent<ph::Animator>()) animator->setEnabled(false);
        m->movementSpeed = 0;
    }
    if (CameraFollowExample* follower = playerCam()) follower->setEnabled(false);
    SetActive(joyStick, false);
    SetActive(HUDITems, false);
    SetActive(HintMod, false);
    SetActive(InventoryPanel, false);
}

// Brings back the adults' agents, the walking speed and the four panels. The camera objects, the
// rig's animator and the camera follower are not touched here.
void HUD::EnableControls() {
    for (ph::GameObject* adult : {MomObj(), DadObj()})
        if (adult)
            if (auto* agent = adult->GetComponent<ph::NavMeshAgent>()) agent->setEnabled(true);
    // A fixed 3, not the speed the player had before the lock; PlayerMovementSpeedRegain uses
    // kWalkSpeed instead.
    setMoverSpeed(3);
    SetActive(joyStick, true);
    SetActive(HUDITems, true);
    SetActive(HintMod, true);
    SetActive(InventoryPanel, true);
}

// Takes in the main camera too, in spite of the name, and also switches on cameras that were off
// before disableCountrols ran.
void HUD::enableAllOtherCamera() {
    for (const auto& object : gameObject().world().allObjects())
        if (!object->isDestroyPending() && object->GetComponent<ph::Camera>())
            object->SetActive(true);
}

void HUD::PlayerMovementZeroSpeed() {
    if (Controller3DExample* m = mover()) {
        // The flag and the zero speed go together; PlayerMovementSpeedRegain must follow to clear
        // both.
        m->isRotateTutorial = true;
        m->movementSpeed = 0;
    }
}

void HUD::PlayerMovementSpeedRegain() {
    if (Controller3DExample* m = mover()) {
        m->isRotateTutorial = false;
        m->movementSpeed = kWalkSpeed;
    }
}

void HUD::OnPausePressed() {
    auto up = [](const ph::Ref<ph::GameObject>& screen) {
        return screen.get() && screen->activeSelf();
    };
    // A result screen that is up wins over pausing, so the two never stack from here. The time
    // scale is not changed by this method.
    if (up(LevelFailScreen) || up(LevelWinScreen)) return;
    SetActive(joyStick, false);
    SetActive(HintMod, false);
    SetActive(PauseScreen, true);
}

void HUD::OnClickHintButton() {
    SetActive(joyStick, false);
    SetActive(touchPad_Obj, false);
}

void HUD::EnableHint() {
    SetActive(HintMod, true);
}

void HUD::EnablePauseBtn() {
    SetActive(pauseBtn, true);
}

// The list is filled from scene data, so what counts as a HUD element is decided there; an empty
// list changes nothing.
void HUD::DisableHudElements() {
    for (const auto& e : hudElements) SetActive(e, false);
}

void HUD::EnableHudElements() {
    for (const auto& e : hudElements) SetActive(e, true);
}

// HideWaitingBg does not bring the hint back; that takes EnableHint or another method that shows
// HintMod.
void HUD::ShowWaitingBg() {
    SetActive(HintMod, false);
    SetActive(waitingBg, true);
}

void HUD::HideWaitingBg() {
    SetActive(waitingBg, false);
}

void HUD::HideBeeper() {
    SetActive(beeper, false);
}

void HUD::ShowBeeper() {}

// ---------------------------------------------------------------- rating prompt

void HUD::RateUsButtonPressed() {
    SetActive(rateUsPanel, false);
    // Stored on the press itself, before the address is looked at, so ShowLevelWin stops asking
    // whether or not a page opens.
    PreferenceManager::setHasRated();
    if (storePageUrl.empty()) {
        ph::Log::Warning("HUD: no store page address is set; the rating button opens nothing");
        return;
    }
    ph::Application::OpenURL(storePageUrl);
}

void HUD::HideRateUsPanel() {
    SetActive(rateUsPanel, false);
}

// ---------------------------------------------------------------- collection

void HUD::OnCollect(bool /*isTutorial*/) {
    // Undoes the stop made by ShowTutorialPanel, whose panel this same press closes. It comes
    // before the checks, so the game resumes even when there is nothing to collect.
    gameObject().world().setTimeScale(1);
    SetActive(TutorialPanel, false);
    // A reference that is already set wins; the tag search is the fallback, and its result is kept
    // in the field.
    if (!Collectable) Collectable = gameObject().world().FindWithTag(Constant::TAG::COLLECTABLE);
    if (!Collectable) {
        ph::Log::Warning("HUD: collect pressed with no object tagged Collectable");
        return;
    }
    // Hands over the reference and not a bare pointer, because the object may be destroyed while
    // the routine is waiting.
    StartCoroutine("CollectRoutine", CollectRoutine(Collectable));
}

void HUD::OnCollectFromButton() {
    OnCollect(false);
}

// The reference is taken by value so that the coroutine owns its copy across the waits. After each
// wait the pointer is fetched again, and the routine ends if the object has gone. The whole flight
// lasts 1.5 s.
ph::Routine HUD::CollectRoutine(ph::Ref<ph::GameObject> obj) {
    ph::GameObject* o = obj.get();
    if (!o) co_return;
    ph::Vec3 from = o->transform().position();
    // The end point is halfway to the camera, worked out once at the start: an item at (2, 1, 4)
    // and a camera at (0, 2, 0) give (1, 1.5, 2). Later camera movement is not followed. With no
    // camera the item sinks back to where it lay.
    ph::Vec3 target = from;
    if (CameraFollowExample* cam = playerCam())
        target = from + (cam->transform().position() - from) * 0.5f;
    // The first half second lifts the item by 0.5, for example from height 1 to 1.5, before it
    // turns towards the camera.
    ph::Tween::MoveTo(*o, ph::TweenArgs().y(from.y + 0.5f).time(0.5f));
    co_await ph::Wait(0.5f);
    if (!(o = obj.get())) co_return;
    ph::Tween::MoveTo(*o, ph::TweenArgs().position(target).time(0.5f));
    // Twice as long as the move, so the item hangs in front of the camera for half a second before
    // it disappears.
    co_await ph::Wait(1.0f);
    if (!(o = obj.get())) co_return;
    o->SetActive(false);
    // Outside the gameplay scene the item still flies and vanishes, but its onCollection is not
    // called.
    if (gameObject().world().activeSceneName() != Constant::SCENE::GAME_PLAY) co_return;
    // The item is already inactive at this point, so onCollection must not count on its object
    // being active.
    if (auto* item = PartOn<PickableItem>(o)) item->onCollection();
}

// ---------------------------------------------------------------- tutorial screens

void HUD::ShowTutorialPanel() {
    // The clock stays stopped until the collect press, since OnCollect is what closes this panel
    // and sets the time scale back.
    pause(true);
    SetActive(TutorialPanel, true);
}

void HUD::ShowAssistant() {
    // The panel's object is inactive once closed, so the component is called directly.
    if (ph::GameObject* a = Assistant.get())
        if (auto* assistant = a->GetComponent<::Assistant>()) assistant->ShowAssistant();
}

void HUD::EnableHideTutorialPanel() {
    pause(true);
    SetActive(hideTutorial, true);
}

// Restarts the clock and takes the button away for three seconds, but leaves the hideTutorial
// panel up; DisableHideTutorialPanelUpdated is the call that closes it.
void HUD::DisableHideTutorialPanel() {
    pause(false);
    SetActive(tutorialHideButton, false);
    StartCoroutine("ShowHideButtonLater", ShowHideButtonLater());
}

ph::Routine HUD::ShowHideButtonLater() {
    co_await ph::Wait(3.0f);
    SetActive(tutorialHideButton, true);
}

void HUD::DisableHideTutorialPanelUpdated() {
    SetActive(hideTutorial, false);
}

void HUD::showRadarTutorial() {
    SetActive(RadarTutorial, true);
    pause(true);
}

void HUD::HideRadarTutorial() {
    SetActive(RadarTutorial, false);
    pause(false);
}

// Leaves turning as the one thing to do: the touch pad appears, since Start hid it on a tutorial
// level, while walking speed drops to zero and the stick goes.
void HUD::ShowRotateTutorialScreen() {
    SetActive(touchPad_Obj, true);
    setMoverSpeed(0);
    SetActive(RotateTutorialScreen, true);
    SetActive(joyStickControl, false);
}

// Gives back the stick and a speed of 3; the touch pad stays on, because the player needs it from
// now on.
void HUD::HideRotateTutorialScreen() {
    setMoverSpeed(3);
    SetActive(RotateTutorialScreen, false);
    SetActive(joyStickControl, true);
}

void HUD::ShowForwardTutorialScreen() {
    SetActive(forwardJoystickTutorial, true);
}

void HUD::HideForwardTutorialScreen() {
    SetActive(forwardJoystickTutorial, false);
}

void HUD::Value() {
    SetActive(joyStickControl, false);
}

void HUD::ShowBackwardTutorial() {
    SetActive(backwardJoystickControl, true);
}

void HUD::HideBackwardTutorial() {
    SetActive(backwardJoystickControl, false);
}

void HUD::showStunGunTutorial() {
    pause(true);
    // Stored as soon as the screen is shown, not when it is closed, so leaving the game in between
    // still counts as seen.
    PreferenceManager::setStunGunTutorial();
    SetActive(StunGunTutorial, true);
}

// Closing this screen leads straight to the running tutorial, which is shown with the clock
// already going again and stays until HideRunTutorial.
void HUD::hideStunGunTutorial() {
    pause(false);
    SetActive(StunGunTutorial, false);
    SetActive(RunTutorial, true);
}

void HUD::HideRunTutorial() {
    SetActive(RunTutorial, false);
}

void HUD::EnableMapTutorial() {
    SetActive(mapTutorial, true);
    pause(true);
    SetActive(HintMod, false);
}

// Shows the hint whatever its state was before EnableMapTutorial hid it.
void HUD::DisableMapTutorial() {
    SetActive(mapTutorial, false);
    pause(false);
    SetActive(HintMod, true);
}

void HUD::showDoorOpenTutorial() {
    SetActive(DoorOpenTutorialPanel, true);
}

void HUD::hideDoorOpenTutorial() {
    // Logged on every call, so hideDoorButton guards its own call with doorTutorial_ to report the
    // step once.
    Constant::LogDesignEvent("Tutorial:Step2");
    SetActive(DoorOpenTutorialPanel, false);
}

// ---------------------------------------------------------------- door and pick buttons

void HUD::showDoorOpenButton(DoorManual* pCurrDoor) {
    // The door is remembered before the tutorial check, so DoorOpenPressed has a door to work on
    // even where the ordinary button stays hidden.
    currentDoor_ = pCurrDoor;
    if (Constant::IsTutorialLevel()) return;
    // The same button also serves searching, so its text must be set again each time it is shown
    // for a door.
    LabelButton(interactButton, kOpenLabel);
    SetActive(interactButton, true);
    SetActive(doorCloseBtn, false);
}

void HUD::showDoorCloseButton(DoorManual* pCurrDoor) {
    // No close button on tutorial levels or at level 0, but the door is still remembered below.
    // ShowDoorCloseBtn applies the same test.
    if (!Constant::IsTutorialLevel() && Constant::CurrLevel > 0) SetActive(doorCloseBtn, true);
    SetActive(interactButton, false);
    currentDoor_ = pCurrDoor;
}

void HUD::hideDoorButton(DoorManual* pCurrDoor) {
    // The first hide call on a tutorial level, from whichever door, ends the door lesson; the flag
    // keeps later calls from repeating it.
    if (Constant::IsTutorialLevel() && !doorTutorial_) {
        doorTutorial_ = true;
        hideDoorOpenTutorial();
        SetActive(doorCloseBtn, false);
    }
    // Guards against calls in the wrong order. If door B has shown its button and door A then
    // reports the player leaving, A is not the current door, so B and its button stay.
    if (currentDoor_.get() == pCurrDoor) {
        currentDoor_ = nullptr;
        SetActive(interactButton, false);
        SetActive(doorCloseBtn, false);
    } else if (Constant::IsTutorialLevel()) {
        // On a tutorial level the close button goes even when another door is the current one.
        SetActive(doorCloseBtn, false);
    }
}

void HUD::HideDoorButtons() {
    SetActive(doorCloseBtn, false);
    SetActive(interactButton, false);
}

void HUD::DoorOpenPressed() {
    DoorManual* door = currentDoor_.get();
    // The button is shared with searching, and ShowPickingBtn sets no door, so a press with none
    // remembered does nothing here.
    if (!door) return;
    SetActive(dooropenTutorialBtn, false);
    // The buttons go before the door acts, so a button that the door shows in reply is not wiped
    // out. The door stays remembered until hideDoorButton or another door changes it.
    SetActive(interactButton, false);
    SetActive(doorCloseBtn, false);
    door->InterActDoor();
}

void HUD::ShowDoorCloseBtn() {
    if (!Constant::IsTutorialLevel() && Constant::CurrLevel > 0) SetActive(doorCloseBtn, true);
}

void HUD::HideDoorCloseBtn() {
    SetActive(doorCloseBtn, false);
}

void HUD::LabelButton(const ph::Ref<ph::GameObject>& button, std::string_view text) {
    ph::GameObject* b = button.get();
    // The true argument includes inactive children, which matters because callers write the label
    // before they switch the button on. A missing button or label is passed over.
    ph::Text* label = b ? b->GetComponentInChildren<ph::Text>(true) : nullptr;
    if (label) label->text = std::string(text);
}

// Takes over the door's button with the search label; the last caller decides the text, and
// currentDoor_ is left as it was.
void HUD::ShowPickingBtn() {
    LabelButton(interactButton, kSearchLabel);
    SetActive(interactButton, true);
}

// Hides the shared button even if a door had shown it in the meantime.
void HUD::HidePickBtn() {
    SetActive(interactButton, false);
}

void HUD::ShowDoorlockPopUp() {
    SetActive(doorlockPopUp, true);
}

void HUD::HideDoorlockrPopUp() {
    SetActive(doorlockPopUp, false);
}

void HUD::HideDoorUnlockrPopUp() {}
