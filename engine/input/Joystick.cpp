// Joystick state, its trace events and its pointer driving.
#include "engine/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Layout.h"

namespace ph {

namespace {
// The finite test comes first because std::clamp would let NaN through. Infinity also becomes 0
// here, not full deflection.
float ClampAxis(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}
}  // namespace

PH_DEFINE_COMPONENT(Joystick) {
    c.field("role", &Joystick::role);
}

void Joystick::Awake() {
    // The role is only warned about and kept as written. Find compares roles exactly, so such a
    // joystick is not found as "move" or "look".
    if (role != "move" && role != "look") {
        Log::Warning("Joystick '" + gameObject().path() + "': role '" + role +
                     "' is neither \"move\" nor \"look\"");
    }
}

float Joystick::GetAxis(std::string_view axis) const {
    if (axis == "Horizontal") return horizontal_;
    if (axis == "Vertical") return vertical_;
    Log::Error("Joystick '" + gameObject().path() + "': no axis '" + std::string(axis) +
               "' (it has \"Horizontal\" and \"Vertical\")");
    return 0.0f;
}

void Joystick::setAxes(float h, float v) {
    horizontal_ = ClampAxis(h);
    vertical_ = ClampAxis(v);
}

void Joystick::press(float h, float v) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Joystick '" + gameObject().path() + "' is not active: press ignored");
        return;
    }
    // Set before the finger check, so repeated presses during a hold still update the deflection
    // while the trace event and callback happen once.
    setAxes(h, v);
    if (fingerDown_) return;
    // Set before the callback is raised, so a handler that calls press again only changes the
    // axes.
    fingerDown_ = true;
    gameObject()
        .world()
        .trace()
        .event("joystick")
        .str("object", name())
        .str("role", role)
        .str("finger", "down")
        .num("h", horizontal_)
        .num("v", vertical_);
    onFingerTouched.raise();
}

void Joystick::release() {
    // Cleared even when no finger is down, since setAxes can deflect the stick without a touch.
    horizontal_ = vertical_ = 0.0f;
    if (!fingerDown_) return;
    fingerDown_ = false;
    gameObject()
        .world()
        .trace()
        .event("joystick")
        .str("object", name())
        .str("role", role)
        .str("finger", "up");
    onFingerLifted.raise();
}

Joystick* Joystick::Find(World& world, std::string_view role) {
    for (Joystick* j : world.FindObjectsOfType<Joystick>())
        if (j->isActiveAndEnabled() && j->role == role) return j;
    return nullptr;
}

void Joystick::OnDisable() {
    release();
}

// For an element spanning x 100 to 300, a pointer at 250 gives (250 - 200) / 100 = 0.5, and one at
// 350 gives 1.5, later clamped to 1. An element without width or height reads 0 on that axis.
void Joystick::deflectTo(float x, float y, bool touch) {
    const Rect r = ScreenRectOf(gameObject());
    const float h = r.width > 0 ? (x - r.centerX()) / (r.width * 0.5f) : 0.0f;
    const float v = r.height > 0 ? (r.centerY() - y) / (r.height * 0.5f) : 0.0f;  // screen y down
    // Only a touch goes through press, with its active check and finger event. A drag just moves
    // the axes.
    if (touch) {
        press(h, v);
    } else {
        setAxes(h, v);
    }
}

void Joystick::OnPointerDown(const PointerEventData& event) {
    deflectTo(event.x, event.y, true);
}

void Joystick::OnDrag(const PointerEventData& event) {
    deflectTo(event.x, event.y, false);
}

void Joystick::OnPointerUp(const PointerEventData& /*event*/) {
    release();
}

}  // namespace ph
