// PlayableDirector: plays a timeline asset on scaled time while its object is active, switching
// activation tracks' objects and feeding custom tracks' mixers every frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/timeline/Timeline.h"

namespace ph {

enum class PlayState { Paused, Playing };
enum class DirectorWrapMode { Hold, Loop, None };
// The names of the wrap modes, by value.
const std::vector<std::string>& DirectorWrapModeNames();

class PlayableDirector : public Behaviour {
    PH_COMPONENT(PlayableDirector, Behaviour)
  public:
    PlayableDirector();
    ~PlayableDirector() override;

    // ---- data fields ----
    std::string timeline;     // asset under content/timelines (no extension)
    bool playOnAwake = true;  // start playing when the object is enabled
    DirectorWrapMode wrapMode = DirectorWrapMode::None;  // at the end: hold, loop, or stop
    std::vector<Ref<GameObject>> bindings;  // object bound to each track, in track order

    // Plays from the current time (from 0 after a stop); false (logged) without an asset.
    bool Play();
    void Pause();
    // Stops, rewinds to 0 and restores what the activation tracks changed.
    void Stop();
    PlayState state() const { return state_; }
    double time() const { return time_; }  // s
    void setTime(double seconds);
    double duration() const;  // s, 0 without an asset

    // Plays an asset built in code (replaces the named one).
    void setAsset(std::shared_ptr<const TimelineAsset> asset);
    const TimelineAsset* asset() const { return asset_.get(); }
    // Binds a track (by name) to an object or to a component; false when there is no such track.
    bool SetGenericBinding(const std::string& trackName, GameObject* object);
    bool SetGenericBinding(const std::string& trackName, Component* component);

    // Advances by `dt` s and evaluates every track (the frame loop calls it while playing).
    void advance(double dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct TrackRuntime {
        std::unique_ptr<TimelineMixer> mixer;
        Ref<GameObject> object;
        Ref<Component> component;
        bool activationTouched = false;
        bool activationWasActive = false;  // the object's own flag before the first switch
        std::vector<TimelineClipInput> inputs;
    };
    bool ensureAsset();
    void buildGraph();
    void evaluate();
    void releaseGraph();
    TrackBinding bindingOf(size_t track) const;

    std::shared_ptr<const TimelineAsset> asset_;
    std::vector<TrackRuntime> tracks_;
    bool graphBuilt_ = false;
    PlayState state_ = PlayState::Paused;
    double time_ = 0;
};

}  // namespace ph
