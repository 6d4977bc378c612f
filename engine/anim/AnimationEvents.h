// Firing a clip's events for one step of its playback (shared by Animator and Animation).
#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ph {

// The trace of an object's animation entering a state or clip:
// {"kind":"anim","object":NAME,"state":STATE} (the animator and the legacy animation alike).
inline void TraceAnimState(GameObject& object, std::string_view state) {
    object.world().trace().event("anim").str("object", object.name()).str("state", state);
}

// Sends, in time order, the events of `clip` whose normalised times playback crossed going from
// `before` to `after` (both in clip lengths; a looping clip counts every cycle). `fresh` includes
// events at exactly `before` (a clip that has just started). A step longer than one cycle fires
// the last cycle's worth: however fast a state plays, one frame sends each event about once.
// `alive()` is asked after each call: an event may stop or swap the clip, and then the rest
// are dropped. Returns false in that case.
template <class Alive>
bool FireAnimationEvents(GameObject& target, const AnimationStateDesc& clip, double before,
                         double after, bool fresh, Alive&& alive) {
    if (clip.events.empty() || !(after >= before)) return true;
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
    if (!std::isfinite(hi)) return true;
    constexpr double kCycle = 1 + 2 * kEps;  // one cycle, as a fresh step of one length covers it
    lo = std::max(lo, hi - kCycle);
    // lo..hi now lies within three cycles, starting at the one lo is in.
    const double first = std::floor(std::max(lo, 0.0));
    for (double cycle : {first, first + 1, first + 2}) {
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
