// PlayableDirector: playback, track evaluation and the per-world driver of directors.
#include "engine/timeline/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace ph {

const std::vector<std::string>& DirectorWrapModeNames() {
    static const std::vector<std::string> names{"Hold", "Loop", "None"};
    return names;
}

PH_DEFINE_COMPONENT(PlayableDirector) {
    c.field("timeline", &PlayableDirector::timeline)
        .field("playOnAwake", &PlayableDirector::playOnAwake)
        .enumField("wrapMode", &PlayableDirector::wrapMode, DirectorWrapModeNames())
        .field("bindings", &PlayableDirector::bindings)
        .method("Pause", &PlayableDirector::Pause)
        .method("Stop", &PlayableDirector::Stop);
}

namespace {

// Advances every playing director in the frame's animation phase, on scaled time.
class TimelineSystem final : public WorldSubsystem {
  public:
    explicit TimelineSystem(World& world) : world_(world) {
        world.addSystem(FramePhase::Animate, [this] { tick(); });
    }
    // The duplicate check keeps a director that is enabled again from being advanced twice in one
    // frame.
    void add(ObjectId id) {
        if (std::find(directors_.begin(), directors_.end(), id) == directors_.end())
            directors_.push_back(id);
    }
    // Blanks the entry instead of erasing it, because a director can be disabled while tick() is
    // looping and an erase would shift the entries behind it. The next tick() sweeps the blanks
    // out before it starts looping.
    void remove(ObjectId id) { std::replace(directors_.begin(), directors_.end(), id, ObjectId{}); }

  private:
    void tick() {
        std::erase(directors_, ObjectId{});
        // At time scale zero nothing is evaluated at all, so bound objects keep whatever the last
        // frame gave them.
        if (world_.timeScale() == 0.0f) return;
        double dt = world_.deltaTime();
        // The count is taken up front and entries are reached by index, since advancing a director
        // may enable another one and grow the vector. Directors added during the loop wait for the
        // next frame.
        for (size_t i = 0, n = directors_.size(); i < n; ++i) {
            auto* d = static_cast<PlayableDirector*>(ObjectRegistry::get(directors_[i]));
            if (d && d->isActiveAndEnabled() && d->state() == PlayState::Playing) d->advance(dt);
        }
    }
    World& world_;
    std::vector<ObjectId> directors_;
};

}  // namespace

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::Awake() {
    ensureAsset();
}

void PlayableDirector::OnEnable() {
    gameObject().world().subsystem<TimelineSystem>().add(id());
    if (playOnAwake) Play();
}

void PlayableDirector::OnDisable() {
    Stop();
    gameObject().world().subsystem<TimelineSystem>().remove(id());
}

void PlayableDirector::OnDestroy() {
    if (auto* s = gameObject().world().findSubsystem<TimelineSystem>()) s->remove(id());
}

// The lookup by name happens only while asset_ is null. A failed lookup is tried again on the next
// call, but once an asset is held, changing the timeline field has no effect until setAsset()
// replaces it.
bool PlayableDirector::ensureAsset() {
    if (asset_) return true;
    if (timeline.empty()) return false;
    asset_ = TimelineLibrary::of(gameObject().world()).find(timeline);
    return asset_ != nullptr;
}

void PlayableDirector::setAsset(std::shared_ptr<const TimelineAsset> asset) {
    // Must run before asset_ changes: releaseGraph() pairs tracks_ with the old asset's tracks by
    // index. A paused director still has a built graph, hence the second test.
    if (state_ == PlayState::Playing || graphBuilt_) Stop();
    asset_ = std::move(asset);
    timeline = asset_ ? asset_->name : std::string();
    // Drops the bindings made through SetGenericBinding along with the per-track state, which
    // holds pointers to the old asset's clips.
    tracks_.clear();
}

double PlayableDirector::duration() const {
    return asset_ ? asset_->duration : 0.0;
}

void PlayableDirector::setTime(double seconds) {
    // Without an asset duration() is 0, so the time becomes 0. Nothing is evaluated here; the new
    // time shows at the next advance().
    time_ = std::clamp(seconds, 0.0, duration());
}

bool PlayableDirector::SetGenericBinding(const std::string& trackName, GameObject* object) {
    if (!asset_) ensureAsset();
    if (!asset_) return false;
    if (tracks_.size() != asset_->tracks.size()) tracks_.resize(asset_->tracks.size());
    for (size_t i = 0; i < asset_->tracks.size(); ++i) {
        if (asset_->tracks[i].name != trackName) continue;
        tracks_[i].object = object;
        tracks_[i].component = nullptr;
        return true;
    }
    return false;
}

bool PlayableDirector::SetGenericBinding(const std::string& trackName, Component* component) {
    // This call also resolves the asset and sizes tracks_, which the loop below relies on, and it
    // clears the old component, so the new one has to be stored afterwards.
    if (!SetGenericBinding(trackName, component ? &component->gameObject() : nullptr)) return false;
    for (size_t i = 0; i < asset_->tracks.size(); ++i)
        if (asset_->tracks[i].name == trackName) tracks_[i].component = component;
    return true;
}

TrackBinding PlayableDirector::bindingOf(size_t track) const {
    TrackBinding b;
    if (track < tracks_.size()) {
        b.object = tracks_[track].object.get();
        b.component = tracks_[track].component.get();
    }
    // A binding set at run time wins; the serialized one, matched by track index, is used only
    // when both run-time values are null. Binding null therefore falls back to the serialized
    // object.
    if (!b.object && !b.component && track < bindings.size()) b.object = bindings[track].get();
    if (b.component && !b.object) b.object = &b.component->gameObject();
    return b;
}

void PlayableDirector::buildGraph() {
    // Resizing keeps the bindings already made for existing tracks.
    if (tracks_.size() != asset_->tracks.size()) tracks_.resize(asset_->tracks.size());
    for (size_t i = 0; i < asset_->tracks.size(); ++i) {
        const TimelineTrack& track = asset_->tracks[i];
        TrackRuntime& rt = tracks_[i];
        rt.activationTouched = false;
        // One input per clip, in clip order, so evaluate() can use the same index for both.
        rt.inputs.assign(track.clips.size(), {});
        for (size_t k = 0; k < track.clips.size(); ++k) rt.inputs[k].clip = &track.clips[k];
        if (track.type != "activation" && !rt.mixer) {
            rt.mixer = TimelineMixerRegistry::create(track.type);
            if (!rt.mixer)
                Log::Error("Timeline '" + asset_->name + "': no mixer for track type '" +
                           track.type + "'");
        }
    }
    graphBuilt_ = true;
}

// Resumes from the current time if paused. Nothing is evaluated until the next advance().
bool PlayableDirector::Play() {
    if (!ensureAsset()) {
        Log::Error("PlayableDirector on '" + gameObject().name() + "': no timeline to play");
        return false;
    }
    if (!graphBuilt_) buildGraph();
    state_ = PlayState::Playing;
    return true;
}

void PlayableDirector::Pause() {
    state_ = PlayState::Paused;
}

void PlayableDirector::Stop() {
    state_ = PlayState::Paused;
    time_ = 0;
    releaseGraph();
}

void PlayableDirector::releaseGraph() {
    if (!graphBuilt_ || !asset_) return;
    // Cleared before any callback: SetActive below may disable this director, and the nested
    // Stop() must then return here at once. evaluate() also reads this flag to notice a stop.
    graphBuilt_ = false;
    for (size_t i = 0; i < tracks_.size() && i < asset_->tracks.size(); ++i) {
        TrackRuntime& rt = tracks_[i];
        TrackBinding b = bindingOf(i);
        if (asset_->tracks[i].type == "activation") {
            if (!rt.activationTouched || !b.object) continue;
            rt.activationTouched = false;
            switch (asset_->tracks[i].postPlayback) {
                case ActivationPostPlayback::Revert:
                    b.object->SetActive(rt.activationWasActive);
                    break;
                case ActivationPostPlayback::Active:
                    b.object->SetActive(true);
                    break;
                case ActivationPostPlayback::Inactive:
                    b.object->SetActive(false);
                    break;
                case ActivationPostPlayback::LeaveAsIs:
                    break;
            }
        } else if (rt.mixer) {
            // Moved to a local so the mixer outlives its own callback even if tracks_ is cleared
            // meanwhile. The next buildGraph() then creates a new one.
            auto mixer = std::move(rt.mixer);
            mixer->OnGraphStop(*this, b);
        }
    }
}

void PlayableDirector::evaluate() {
    for (size_t i = 0; i < asset_->tracks.size() && i < tracks_.size(); ++i) {
        const TimelineTrack& track = asset_->tracks[i];
        TrackRuntime& rt = tracks_[i];
        TrackBinding b = bindingOf(i);
        if (track.type == "activation") {
            if (!b.object) continue;
            // The end is exclusive: a clip from 1 to 3 is on at 1 and off at 3.
            bool on = std::any_of(track.clips.begin(), track.clips.end(), [&](const auto& c) {
                return time_ >= c.start && time_ < c.end();
            });
            // Saved once per built graph, before the first switch, so Revert restores the state
            // from before playback.
            if (!rt.activationTouched) {
                rt.activationTouched = true;
                rt.activationWasActive = b.object->activeSelf();
            }
            if (b.object->activeSelf() != on) {
                b.object->SetActive(on);
                if (!graphBuilt_) return;  // the switch turned this director off
            }
            continue;
        }
        if (!rt.mixer) continue;
        for (size_t k = 0; k < track.clips.size(); ++k) {
            rt.inputs[k].weight = track.clips[k].weightAt(time_);
            // Clips outside their range are passed too: at time 2, a clip starting at 5 gets a
            // local time of -3.
            rt.inputs[k].localTime = time_ - track.clips[k].start;
        }
        TimelineFrame frame{*this, track, b, time_, rt.inputs};
        rt.mixer->ProcessFrame(frame);
        if (!graphBuilt_) return;  // a mixer stopped the director
    }
}

void PlayableDirector::advance(double dt) {
    if (!asset_ || state_ != PlayState::Playing) return;
    if (!graphBuilt_) buildGraph();
    time_ += dt;
    const double end = asset_->duration;
    if (time_ >= end) {
        switch (wrapMode) {
            case DirectorWrapMode::Hold:
                // The state stays Playing, so the last frame is evaluated again every tick.
                time_ = end;
                break;
            case DirectorWrapMode::Loop:
                // Carries the overshoot into the next pass: with a length of 10, time 10.25
                // becomes 0.25. A zero length is handled apart because fmod by zero gives NaN.
                time_ = end > 0 ? std::fmod(time_, end) : 0;
                break;
            case DirectorWrapMode::None:
                time_ = end;
                // Shows the final frame before Stop() rewinds the time and releases the graph.
                evaluate();
                Stop();
                return;
        }
    }
    evaluate();
}

}  // namespace ph
