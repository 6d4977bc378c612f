// Demo behaviours for the engine's sample scenes.
#include "app/demo/DemoComponents.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/store/SettingsStore.h"

namespace phdemo {

using namespace ph;

// Small scene behaviours that report to the log or move and switch objects. The
// PH_DEFINE_COMPONENT blocks tie members to string names, and the strings given to Invoke are
// among those names, so a renamed method needs both changed. Work begins in Start, as a routine or
// a timed call, in Update, scaled by the frame's delta time, or in a call from outside such as
// Ring or OnMouseDown.
PH_DEFINE_COMPONENT(Blinker) {
    c.field("target", &Blinker::target)
        .field("interval", &Blinker::interval)
        .field("count", &Blinker::count);
}

void Blinker::Start() {
    StartCoroutine("Blink", Blink());
}

Routine Blinker::Blink() {
    // The wait comes before the switch: with interval 0.5 and count 4 the switches fall at about
    // 0.5, 1, 1.5 and 2 s. A count of zero or less ends the routine at once.
    for (int i = 1; i <= count; ++i) {
        co_await Wait(interval);
        // Checked after each wait, so a target that becomes unset partway ends the routine.
        if (!target) {
            Log::Warning("Blinker on '" + name() + "' has no target");
            co_return;
        }
        target->SetActive(!target->activeSelf());
        Log::Info("Blink " + std::to_string(i) + " of " + std::to_string(count));
    }
}

PH_DEFINE_COMPONENT(VisitCounter) {
    c.field("key", &VisitCounter::key)
        .field("saveDelay", &VisitCounter::saveDelay)
        .method("SaveTime", &VisitCounter::SaveTime);
}

void VisitCounter::Start() {
    SettingsStore& store = gameObject().world().store();
    int visits = store.GetInt(key, 0) + 1;
    store.SetInt(key, visits);
    Log::Info("Visit " + std::to_string(visits));
    Invoke("SaveTime", saveDelay);
}

void VisitCounter::SaveTime() {
    World& world = gameObject().world();
    // The time goes under its own key, "DemoVisitsAt" for the default, so it does not overwrite
    // the count.
    world.store().SetString(key + "At", FormatRoundTrip(world.clock().Now()));
}

PH_DEFINE_COMPONENT(DemoSpinner) {
    c.field("degreesPerSecond", &DemoSpinner::degreesPerSecond)
        .field("reportEvery", &DemoSpinner::reportEvery)
        .method("ReportHeading", &DemoSpinner::ReportHeading);
}

void DemoSpinner::Start() {
    Invoke("ReportHeading", reportEvery);
}

void DemoSpinner::Update() {
    // Scaling by the frame's time keeps the rate steady: 90 degrees per second at 1/60 s a frame
    // is 1.5 degrees.
    transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0});
}

void DemoSpinner::ReportHeading() {
    Log::Info("Heading " + std::to_string(std::lround(transform().eulerAngles().y)));
    // Each report schedules the next one; without this line there would be a single report.
    Invoke("ReportHeading", reportEvery);
}

PH_DEFINE_COMPONENT(SceneHopper) {
    c.field("nextScene", &SceneHopper::nextScene)
        .field("delay", &SceneHopper::delay)
        .method("Hop", &SceneHopper::Hop);
}

void SceneHopper::Awake() {
    DontDestroyOnLoad(&gameObject());
}

void SceneHopper::Start() {
    if (!nextScene.empty()) Invoke("Hop", delay);
}

void SceneHopper::Hop() {
    Log::Info("Hopping to " + nextScene);
    gameObject().world().LoadScene(nextScene);
}

PH_DEFINE_COMPONENT(Bell) {
    c.method("Ring", &Bell::Ring);
}

void Bell::Ring() {
    ++rings;
    Log::Info("Ding " + std::to_string(rings));
}

PH_DEFINE_COMPONENT(Walker) {
    c.field("speed", &Walker::speed);
}

void Walker::Update() {
    Joystick* stick = Joystick::Find(gameObject().world(), "move");
    if (!stick) return;
    Vec3 move{stick->GetAxis("Horizontal"), 0, stick->GetAxis("Vertical")};
    // A squared length below 1e-6 means a deflection under 0.001, which counts as idle.
    if (move.sqrMagnitude() < 1e-6f) return;
    transform().Translate(move * (speed * Time::deltaTime()), Space::Self);
}

PH_DEFINE_COMPONENT(Gift) {
    c.field("lid", &Gift::lid);
}

void Gift::OnMouseDown() {
    Log::Info("Gift opened");
    if (lid) lid->SetActive(false);
}

}  // namespace phdemo
