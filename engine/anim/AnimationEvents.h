// Firing a clip's events for one step of its playback (shared by Animator and Animation).
#pragma once

#include <cmath>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"

namespace ph {

// Sends, in time order, the events of `clip` whose normalised times playback crossed going from
// `before` to `after` (both in clip lengths; a looping clip counts every cycle). `fresh` includes
// events at exactly `before` (a clip that has just started). `alive()` is asked after each call:
// an event may stop or swap the clip, and then the rest are dropped. Returns false in that case.
template <class Alive>
bool FireAnimationEvents(GameObject& target, const AnimationStateDesc& clip, double before,
                         double after, bool fresh, Alive&& alive) {
    if (clip.events.empty() || after < before) return true;
    constexpr double kEps = 1e-6;  // frame times add up with rounding error
    double lo = fresh ? before - kEps : before + kEps;
    double hi = after + kEps;
    if (!clip.loop) {
        for (const auto& e : clip.events) {
            if (e.time > lo && e.time <= hi) {
                target.SendMessage(e.function);
                if (!alive()) return false;
            }
        }
        return true;
    }
    for (double cycle = std::floor(std::max(lo, 0.0)); cycle <= std::floor(hi); cycle += 1) {
        for (const auto& e : clip.events) {
            double t = cycle + e.time;
            if (t > lo && t <= hi) {
                target.SendMessage(e.function);
                if (!alive()) return false;
            }
        }
    }
    return true;
}

}  // namespace ph
