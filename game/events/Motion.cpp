// Turning, following and self-resetting props, and the fidget spinner.
#include "game/events/Motion.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/core/GameHelpers.h"
#include "game/events/EventTrace.h"
#include "game/ui/HUD.h"

namespace {

// A rotate-by tween about one axis that loops linearly for ever.
ph::TweenArgs EndlessTurn() {
    // The 10 s is the length of one loop, so the amount a caller adds is what one loop covers, not
    // a rate. Linear easing keeps the pace even where one loop meets the next. The caller picks
    // the axis.
    return ph::TweenArgs().easeType(ph::EaseType::Linear).loopType(ph::LoopType::Loop).time(10);
}

}  // namespace

PH_DEFINE_COMPONENT(ContinuousRotation) {}

void ContinuousRotation::Start() {
    // -100 over a 10 s loop is -10 per second, ten times the pace of Spinner below.
    ph::Tween::RotateBy(gameObject(), EndlessTurn().y(-100));
}

PH_DEFINE_COMPONENT(Spinner) {}

void Spinner::Start() {
    ph::Tween::RotateBy(gameObject(), EndlessTurn().z(-10));
}

PH_DEFINE_COMPONENT(Rotate) {
    c.field("rotateAngle", &Rotate::rotateAngle).field("speed", &Rotate::speed);
}

void Rotate::Update() {
    // Scaling by the frame time makes the turn independent of the frame rate: an angle of 10 about
    // z at speed 3 over 0.02 s turns 0.6 degrees. A negative speed turns the other way, and 0
    // holds still.
    transform().Rotate(rotateAngle * (speed * ph::Time::deltaTime()));
}

PH_DEFINE_COMPONENT(PositionSetter) {
    c.field("target", &PositionSetter::target);
}

// Runs after the Update calls, so a target moved there is followed in the same frame, not one
// behind. Rotation is left alone.
void PositionSetter::LateUpdate() {
    if (const ph::GameObject* t = target.get()) transform().setPosition(t->transform().position());
}

PH_DEFINE_COMPONENT(ResetOnDisable) {
    c.field("originalPosition", &ResetOnDisable::originalPosition);
}

void ResetOnDisable::Awake() {
    // Overwrites whatever value the registered field held before waking.
    originalPosition = transform().position();
}

void ResetOnDisable::OnDisable() {
    transform().setPosition(originalPosition);
}

// ---------------------------------------------------------------- FidgetSpinner

PH_DEFINE_COMPONENT(FidgetSpinner) {
    c.field("isDown", &FidgetSpinner::isDown)
        .field("isLevelCompleteCalled", &FidgetSpinner::isLevelCompleteCalled)
        .field("pointerPos", &FidgetSpinner::pointerPos)
        .field("spinner", &FidgetSpinner::spinner)
        .field("Tutorialhand", &FidgetSpinner::Tutorialhand)
        .field("levelCompleteWait", &FidgetSpinner::levelCompleteWait)
        .method("onPointerDown", &FidgetSpinner::onPointerDown)
        .method("onPointerUp", &FidgetSpinner::onPointerUp);
}

void FidgetSpinner::Start() {
    StartCoroutine("ShowHand", ShowHand());
}

ph::Routine FidgetSpinner::ShowHand() {
    co_await ph::Wait(kHandDelay);
    SetActive(Tutorialhand, true);
}

void FidgetSpinner::onPointerDown() {
    isDown = true;
    // Uses the last stored pointer position, so the event handler must fill current_ before
    // calling this.
    pointerPos = current_;
}

// Works while the press is held. After release the wheel's speed is no longer written, so Rotate
// keeps turning it at the last value.
void FidgetSpinner::Update() {
    if (!isDown) return;
    Rotate* wheel = spinner.get();
    if (!wheel) return;
    const float dt = ph::Time::deltaTime();
    // A paused frame has no time to divide by: the spinner keeps the speed it had.
    if (dt <= 0) return;
    // Compares distances from the screen origin, from the press to now rather than from frame to
    // frame. A press at (300, 400) is 500 px out; dragged to (180, 240) it is 300 px out, so at
    // 0.02 s a frame the speed is 200 / (0.02 x 500) = 20. Dragging outward gives a negative
    // speed, hence the fabs for the volume below: 20 / 30 is about 0.67.
    wheel->speed = (pointerPos.magnitude() - current_.magnitude()) / (dt * kDragScale);
    if (auto* hum = wheel->GetComponent<ph::AudioSource>())
        hum->volume = std::fabs(wheel->speed / kVolumeSpeed);
}

void FidgetSpinner::onPointerUp() {
    isDown = false;
    SetActive(Tutorialhand, false);
    if (const Rotate* wheel = spinner.get())
        TraceScript(gameObject(), "spin").num("speed", wheel->speed);
    // With the win already called, a release still ends the drag and hides the hand but schedules
    // nothing.
    if (isLevelCompleteCalled) return;
    HUD* hud = TheHud();
    if (!hud) {
        ph::Log::Warning("FidgetSpinner: " + gameObject().path() + ": no HUD to win the level");
        return;
    }
    // The delay is started on the HUD, by method name, so it is the HUD that waits and not this
    // object.
    hud->Invoke("ShowLevelWin", levelCompleteWait);
}

void FidgetSpinner::OnPointerDown(const ph::PointerEventData& event) {
    current_ = {event.x, event.y, 0};
    onPointerDown();
}

void FidgetSpinner::OnDrag(const ph::PointerEventData& event) {
    // Just stores the position; Update turns it into speed, so several drag events within one
    // frame count as the last of them.
    current_ = {event.x, event.y, 0};
}

void FidgetSpinner::OnPointerUp(const ph::PointerEventData& event) {
    current_ = {event.x, event.y, 0};
    onPointerUp();
}
