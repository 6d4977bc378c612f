// Animation (legacy): clip playback, cross-fades and clip events.
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"

namespace ph {

// Keeps a list of named clips, each with its own time, weight and fade, and moves the playing ones
// forward in advance(). Awake fills the list, and OnEnable then registers with the AnimationSystem
// and may start the default clip. Play, CrossFade and Stop only set up state; the fading, events
// and endings happen in advance(). They also bump generation_, which lets advance() notice that an
// event handler has changed playback under it.
PH_DEFINE_COMPONENT(Animation) {
    c.field("clipSet", &Animation::clipSet)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically);
}

void Animation::Awake() {
    // The flag is set before the lookup, so a set that is not found is not looked up again.
    if (loaded_ || clipSet.empty()) return;
    loaded_ = true;
    if (auto set = AnimationLibrary::of(gameObject().world()).clipSet(clipSet))
        for (const auto& c : set->clips) AddClip(c);
}

void Animation::OnEnable() {
    AnimationSystem::of(gameObject().world()).add(*this);
    // HasClip is asked first, so an unknown default clip is passed over here without the error
    // Play would log.
    if (playAutomatically && !clip.empty() && HasClip(clip)) Play(clip);
}

void Animation::OnDisable() {
    AnimationSystem::of(gameObject().world()).remove(*this);
    // A disabled legacy animation rewinds and stops, like a fresh one.
    for (auto& c : clips_) c.playing = false;
}

void Animation::OnDestroy() {
    // Looks the system up without relying on it still being there.
    if (auto* sys = gameObject().world().findSubsystem<AnimationSystem>()) sys->remove(*this);
}

void Animation::AddClip(const AnimationStateDesc& desc) {
    if (int i = find(desc.name); i >= 0) {
        // Only the description changes; a playing clip keeps its time, weight and fade.
        clips_[static_cast<size_t>(i)].desc = desc;
        return;
    }
    ClipState c;
    c.desc = desc;
    if (c.desc.nameHash == 0) c.desc.nameHash = AnimatorStringToHash(desc.name);
    clips_.push_back(std::move(c));
}

// Returns an index, which stays valid when clips_ grows; clips are never removed.
int Animation::find(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].desc.name == name) return static_cast<int>(i);
    return -1;
}

void Animation::traceClip(const std::string& name) {
    TraceAnimState(gameObject(), name);
}

// Leaves the weight and fade to the caller. The fresh flag lasts until the next advance(), which
// passes it on to the event code.
void Animation::start(ClipState& c) {
    c.playing = true;
    c.fresh = true;
    c.time = 0;
    traceClip(c.desc.name);
}

bool Animation::Play() {
    if (clip.empty()) {
        Log::Warning("Animation.Play on '" + gameObject().name() + "': no default clip");
        return false;
    }
    return Play(clip);
}

bool Animation::Play(std::string_view name) {
    int i = find(name);
    if (i < 0) {
        Log::Error("Animation.Play on '" + gameObject().name() + "': no clip '" +
                   std::string(name) + "'");
        return false;
    }
    // Reached only for a known clip, so a wrong name leaves the current playback alone.
    ++generation_;
    for (auto& c : clips_) c.playing = false;
    ClipState& c = clips_[static_cast<size_t>(i)];
    c.weight = c.target = 1;
    c.fadeRate = 0;
    start(c);
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    int i = find(name);
    if (i < 0) {
        Log::Error("Animation.CrossFade on '" + gameObject().name() + "': no clip '" +
                   std::string(name) + "'");
        return;
    }
    ++generation_;
    // A fade of 0.25 s gives a rate of 4 per second; zero or a negative length gives 0, which
    // means a cut.
    float rate = fadeLength > 0 ? 1.0f / fadeLength : 0.0f;
    for (size_t k = 0; k < clips_.size(); ++k) {
        ClipState& c = clips_[k];
        if (static_cast<int>(k) == i) continue;
        if (!c.playing) continue;
        c.target = 0;
        c.fadeRate = rate;
        if (rate == 0) c.playing = false;
    }
    ClipState& c = clips_[static_cast<size_t>(i)];
    // A clip still fading out keeps its weight, so fading back to it has no jump in weight, though
    // its time restarts.
    if (!c.playing) c.weight = rate == 0 ? 1.0f : 0.0f;
    c.target = 1;
    c.fadeRate = rate;
    start(c);
}

void Animation::Stop() {
    ++generation_;
    for (auto& c : clips_) c.playing = false;
}

void Animation::Stop(std::string_view name) {
    if (int i = find(name); i >= 0) {
        ++generation_;
        clips_[static_cast<size_t>(i)].playing = false;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(clips_.begin(), clips_.end(), [](const ClipState& c) { return c.playing; });
}

bool Animation::IsPlaying(std::string_view name) const {
    int i = find(name);
    return i >= 0 && clips_[static_cast<size_t>(i)].playing;
}

float Animation::weight(std::string_view name) const {
    int i = find(name);
    return i >= 0 && clips_[static_cast<size_t>(i)].playing ? clips_[static_cast<size_t>(i)].weight
                                                            : 0.0f;
}

float Animation::clipTime(std::string_view name) const {
    int i = find(name);
    return i >= 0 && clips_[static_cast<size_t>(i)].playing
               ? static_cast<float>(clips_[static_cast<size_t>(i)].time)
               : 0.0f;
}

void Animation::advance(float dt) {
    // Remembered so that a change made by an event handler during this step can be detected.
    uint64_t gen = generation_;
    for (size_t k = 0; k < clips_.size(); ++k) {
        ClipState& c = clips_[k];
        if (!c.playing) continue;
        // Events work on positions in clip lengths. Time is not wrapped, so a looping 2 s clip at
        // 5 s is at 2.5.
        double before = c.time / c.desc.length;
        c.time += static_cast<double>(dt) * c.desc.speed;
        double after = c.time / c.desc.length;
        bool fresh = c.fresh;
        c.fresh = false;
        // Copy: an event may add clips and move the vector.
        AnimationStateDesc desc = c.desc;
        // Once a handler has changed playback, the rest of this step would act on outdated state,
        // so it is dropped.
        if (!FireAnimationEvents(gameObject(), desc, before, after, fresh,
                                 [&] { return gen == generation_; }))
            return;
        // Fetched again because c may dangle if a handler added clips.
        ClipState& s = clips_[k];
        if (s.fadeRate > 0) {
            float step = s.fadeRate * dt;
            // Clamped at the target: 0.9 with a step of 0.2 ends at 1, not 1.1.
            s.weight = s.weight < s.target ? std::min(s.target, s.weight + step)
                                           : std::max(s.target, s.weight - step);
            // Only a finished fade-out stops the clip; a finished fade-in plays on.
            if (s.target == 0 && s.weight <= 0) s.playing = false;
        }
        // The tolerance ends a clip whose summed steps fall just short of its length through
        // rounding. Events have already fired for this step.
        if (!s.desc.loop && s.time + 1e-6 >= s.desc.length) s.playing = false;
    }
}

}  // namespace ph
