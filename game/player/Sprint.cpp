// The run button and its stamina bar.
#include "game/player/Sprint.h"

#include "engine/audio/AudioSource.h"
#include "game/core/GameParts.h"
#include "game/player/Controller3DExample.h"
#include "game/ui/HUD.h"

// Runs the player in two separate ways. Holding the button goes through onDown and onUp, which set
// the controller's speed and isSprint flag together with the animation and sounds. PlayerSprint is
// a timed run that marks itself with onSprint instead. FixedUpdate starts a StaminaStep each
// physics step, which drains or refills the bar according to isSprint and leaves it alone when
// onSprint is set.
PH_DEFINE_COMPONENT(Sprint) {
    c.field("waitTime", &Sprint::waitTime)
        .field("runningSpeed", &Sprint::runningSpeed)
        .field("walkingSpeed", &Sprint::walkingSpeed)
        .field("onSprint", &Sprint::onSprint)
        .field("controller", &Sprint::controller)
        .field("eneryFiller", &Sprint::eneryFiller)
        .field("cameraController", &Sprint::cameraController)
        .field("isSprintTutorial", &Sprint::isSprintTutorial)
        .method("onDown", &Sprint::onDown)
        .method("onUp", &Sprint::onUp)
        .method("PlayerSprint", &Sprint::PlayerSprint)
        .method("DisableTutorial", &Sprint::DisableTutorial);
}

void Sprint::Start() {
    if (Controller3DExample* mover = controller.get()) mover->isSprint = false;
}

void Sprint::OnPointerDown(const ph::PointerEventData& /*event*/) {
    onDown();
}

void Sprint::OnPointerUp(const ph::PointerEventData& /*event*/) {
    onUp();
}

void Sprint::setOwnAudio(bool on) {
    if (auto* source = GetComponent<ph::AudioSource>()) source->setEnabled(on);
}

void Sprint::onDown() {
    // Placed ahead of the tutorial branch so that the dummy button sets the time scale too.
    gameObject().world().setTimeScale(1);
    if (isSprintTutorial) {
        // Restarts the hint animation on the dummy button's first child.
        if (ph::Transform* child = transform().GetChild(0)) {
            child->gameObject().SetActive(false);
            child->gameObject().SetActive(true);
        }
        return;
    }
    // Comes before the stamina test, so the hint goes away even when the bar is too empty to run.
    DisableTutorial();
    ph::Image* bar = eneryFiller.get();
    if (!bar || bar->fillAmount() <= 0) return;
    if (ph::Animator* animator = cameraController.get()) animator->SetBool("Sprint", true);
    if (SoundEffects* sound = FindPart<SoundEffects>(gameObject().world()))
        sound->PlaySound("Running");
    setOwnAudio(true);
    if (Controller3DExample* mover = controller.get()) {
        mover->isSprint = true;
        mover->movementSpeed = 9;
    }
}

void Sprint::onUp() {
    // The dummy button's press started no run, so there is nothing to undo.
    if (isSprintTutorial) return;
    if (ph::Animator* animator = cameraController.get()) animator->SetBool("Sprint", false);
    if (SoundEffects* sound = FindPart<SoundEffects>(gameObject().world()))
        sound->StopLoopingSound();
    setOwnAudio(false);
    if (Controller3DExample* mover = controller.get()) {
        mover->isSprint = false;
        mover->movementSpeed = kWalkSpeed;
    }
}

void Sprint::DisableTutorial() {
    if (HUD* hud = HUD::Instance.get()) hud->HideRunTutorial();
}

void Sprint::FixedUpdate() {
    StartCoroutine(StaminaStep());
}

// The onSprint test is made before the wait, so a step already waiting when a timed sprint begins
// still changes the bar.
ph::Routine Sprint::StaminaStep() {
    // One change per physics step, landing 0.2 s after the step that started it.
    if (onSprint) co_return;
    co_await ph::Wait(0.2f);
    // Fetched after the wait, because either object may have gone during it.
    ph::Image* bar = eneryFiller.get();
    Controller3DExample* mover = controller.get();
    if (!bar) co_return;
    const bool running = mover && mover->isSprint;
    // A full bar empties in about 143 running steps (1 / 0.007) and an empty one refills in 200 (1
    // / 0.005).
    bar->setFillAmount(bar->fillAmount() + (running ? -0.007f : 0.005f));
    if (bar->fillAmount() == 0.0f && mover) mover->isSprint = false;
}

// Works as a toggle: the first call raises the speed and schedules a second call, which finds
// onSprint set and ends the run. With the defaults that is speed 10 for 5 s, then kWalkSpeed.
void Sprint::PlayerSprint() {
    Controller3DExample* mover = controller.get();
    if (!onSprint) {
        if (mover) mover->movementSpeed = runningSpeed;
        onSprint = true;
        Invoke("PlayerSprint", waitTime);
    } else {
        if (mover) mover->movementSpeed = walkingSpeed;
        onSprint = false;
    }
}
