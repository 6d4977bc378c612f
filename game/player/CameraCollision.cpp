// The third-person camera's pull-in and spring back, and the catch's framing of a face.
#include "game/player/CameraCollision.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"

// The camera moves along one line, the boom, from the pivot to its resting place, and
// currentDistance is its only degree of freedom. LateUpdate rebuilds the boom, measures how far it
// is clear and moves the distance inward at once or outward by a spring. FrameTarget sets a limit
// that LateUpdate applies from then on. Both do nothing until Start has recorded the resting
// place.
PH_DEFINE_COMPONENT(CameraCollision) {
    c.field("pivot", &CameraCollision::pivot)
        .field("radius", &CameraCollision::radius)
        .field("springTime", &CameraCollision::springTime)
        .field("layerMask", &CameraCollision::layerMask);
}

namespace {

constexpr float kSlack = 1e-3f;  // m, a clear distance this close to the boom's length is clear

// Critically damped approach of `current` to `target` over about `time` seconds; `speed` carries
// the motion from frame to frame. Never overshoots.
float SpringTowards(float current, float target, float& speed, float time, float dt) {
    // No time has passed, as in a paused game: position and speed are kept for when it goes on.
    if (dt <= 0) return current;
    const float omega = 2.0f / std::max(time, 1e-3f);
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float step = (speed + omega * change) * dt;
    speed = (speed - omega * step) * decay;
    float next = target + (change + step) * decay;
    // True when next has reached or passed the target from the side it started on; it then stops
    // exactly there with no speed left over.
    if ((target - current > 0) == (next > target)) {
        next = target;
        speed = 0;
    }
    return next;
}

}  // namespace

void CameraCollision::Start() {
    restOffset = transform().localPosition();
    // Without a controller above the camera body_ stays null, and the sweeps then skip no body.
    if (auto* cc = gameObject().GetComponentInParent<ph::CharacterController>())
        body_ = &cc->gameObject();
    if (!transform().parent())
        ph::Log::Warning("CameraCollision on '" + gameObject().path() +
                         "': no parent, the camera is not kept out of walls");
    Boom b;
    currentDistance = boom(b) ? b.length : 0;
    started_ = true;
}

bool CameraCollision::boom(Boom& out) const {
    const ph::Transform* parent = transform().parent();
    if (!parent) return false;
    const ph::GameObject* p = pivot.get();
    out.origin = p ? p->transform().position() : parent->position();
    // The resting place is kept in the parent's space, so it turns with the rig and has to be
    // worked out anew for each use.
    const ph::Vec3 toRest = parent->TransformPoint(restOffset) - out.origin;
    out.length = toRest.magnitude();
    // Too short to give a direction: the division below would blow up.
    if (out.length < 1e-4f) return false;
    out.direction = toRest / out.length;
    return true;
}

void CameraCollision::place(const Boom& b) {
    transform().setPosition(b.origin + b.direction * currentDistance);
}

void CameraCollision::LateUpdate() {
    Boom b;
    if (!started_ || !boom(b)) return;
    const ph::LayerMask mask{static_cast<uint32_t>(layerMask)};
    ph::GameObject* by = nullptr;
    float clear = camera_clearance::ClearDistance(b.origin, b.direction, b.length, radius, mask,
                                                  {body_.get()}, &by);
    // A pivot already touching something (a low beam): no place along the boom is safe.
    if (!camera_clearance::FreeSpot(b.origin, radius, mask, {body_.get()})) clear = 0;

    // The nearer limit wins. On a 3 m boom clear to 1.2 m with no hold, wanted is 1.2; with a hold
    // of 0.8 it is 0.8.
    const float wanted = std::min(clear, holdDistance_);
    if (wanted <= currentDistance) {
        currentDistance = wanted;  // in at once: the view never shows the inside of a wall
        springSpeed_ = 0;
    } else {
        currentDistance = SpringTowards(currentDistance, wanted, springSpeed_, springTime,
                                        static_cast<float>(gameObject().world().deltaTime()));
    }
    place(b);

    // Compares clear, not wanted, so a camera held in by FrameTarget alone is not reported as
    // blocked. The trace line is written only when the state changes.
    const bool nowBlocked = clear < b.length - kSlack;
    if (nowBlocked == blocked) return;
    blocked = nowBlocked;
    auto event = gameObject().world().trace().event("camera");
    event.str("object", gameObject().name()).str("op", blocked ? "blocked" : "clear");
    // When only the pivot check set clear to 0, the sweep found no blocker and the name is left
    // empty.
    if (blocked) event.str("by", by ? by->name() : "").num("distance", camera_clearance::Cm(clear));
}

void CameraCollision::FrameTarget(const ph::GameObject& target, const ph::GameObject* subject) {
    Boom b;
    if (!started_ || !boom(b)) return;
    const ph::LayerMask mask{static_cast<uint32_t>(layerMask)};
    const ph::Vec3 aim = target.transform().position();
    float chosen = 0;  // the pivot, when no place along the boom sees the target
    int step = kFrameSteps;
    bool clearLine = false;
    for (int k = 0; k <= kFrameSteps && !clearLine; ++k) {
        // Goes from the present distance inward in eighths: from 2 m it tries 2, 1.75, 1.5 and so
        // on down to 0. The first clear place is therefore the farthest of those tried, and never
        // farther out than now.
        const float d = currentDistance * (1.0f - static_cast<float>(k) / kFrameSteps);
        const ph::Vec3 toCamera = b.origin + b.direction * d - aim;
        const float length = toCamera.magnitude();
        // The ray runs from the target to the camera place. A place that coincides with the target
        // counts as clear, since there is no line to test.
        clearLine = length < 1e-4f ||
                    camera_clearance::ClearDistance(aim, toCamera, length, 0, mask,
                                                    {subject, body_.get()}) >= length - kSlack;
        if (clearLine) {
            chosen = d;
            step = k;
        }
    }
    // LateUpdate keeps currentDistance within this limit, so a later call can only keep it or
    // tighten it.
    holdDistance_ = chosen;
    currentDistance = std::min(currentDistance, chosen);
    // Outward speed left from an earlier spring would otherwise carry into the next frame.
    springSpeed_ = 0;
    place(b);
    camera_clearance::TraceFrame(gameObject(), target, step,
                                 ph::Distance(aim, transform().position()), !clearLine);
}
