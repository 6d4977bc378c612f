// Timeline assets: tracks of clips (start, length, ease-in, ease-out, clip data), activation
// tracks, and custom tracks whose mixer the game implements and registers by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace ph {

class PlayableDirector;

// One value of a clip's data: text or number, as written in the timeline file.
struct TimelineValue {
    std::string text;
    double number = 0;
    bool isNumber = false;
};

struct TimelineClip {
    std::string name;
    double start = 0;    // s
    double length = 0;   // s
    double easeIn = 0;   // s, weight ramps up from 0 at `start`
    double easeOut = 0;  // s, weight ramps down to 0 at `start + length`
    // Ramps widened to the overlap with the neighbouring clips, so overlapping clips cross-fade.
    double blendIn = 0, blendOut = 0;                        // s
    std::map<std::string, TimelineValue, std::less<>> data;  // every other field of the clip

    double end() const { return start + length; }
    // Weight at timeline time `t`: 0 outside [start, end), else the ramps (0..1).
    float weightAt(double t) const;
    // Data by key; the fallback when missing or of the other kind.
    const std::string& text(std::string_view key, const std::string& fallback = {}) const;
    double number(std::string_view key, double fallback = 0) const;
};

enum class ActivationPostPlayback { Revert, Active, Inactive, LeaveAsIs };

struct TimelineTrack {
    std::string name;
    std::string type;  // "activation", or a registered mixer name
    ActivationPostPlayback postPlayback = ActivationPostPlayback::Revert;  // activation only
    std::vector<TimelineClip> clips;                                       // sorted by start
};

struct TimelineAsset {
    std::string name;
    std::string file;
    double duration = 0;  // s; the end of the last clip unless the file gives one
    std::vector<TimelineTrack> tracks;

    // Sorts clips, fills the blend ramps and the duration (call after building one in code).
    void finish(bool keepDuration = false);
};

// What a track is bound to: an object, and a component on it when bound to one.
struct TrackBinding {
    GameObject* object = nullptr;
    Component* component = nullptr;
    template <class T>
    T* get() const {
        if (component && component->classInfo().isA(T::StaticClass()))
            return static_cast<T*>(component);
        return object ? object->GetComponent<T>() : nullptr;
    }
};

struct TimelineClipInput {
    const TimelineClip* clip = nullptr;
    float weight = 0;      // 0..1
    double localTime = 0;  // s since the clip's start (may be negative or past its length)
};

struct TimelineFrame {
    PlayableDirector& director;
    const TimelineTrack& track;
    TrackBinding binding;
    double time = 0;                            // s, timeline time
    std::span<const TimelineClipInput> inputs;  // one per clip, in track order
};

// The per-track mixer of a custom track: gets every clip's weight each frame while it plays.
class TimelineMixer {
  public:
    virtual ~TimelineMixer() = default;
    virtual void ProcessFrame(const TimelineFrame& frame) = 0;
    // The director stopped (or its object was switched off).
    virtual void OnGraphStop(PlayableDirector& /*director*/, TrackBinding /*binding*/) {}
};

class TimelineMixerRegistry {
  public:
    using Factory = std::function<std::unique_ptr<TimelineMixer>()>;
    static void add(std::string trackType, Factory factory);
    static bool has(std::string_view trackType);
    static std::unique_ptr<TimelineMixer> create(std::string_view trackType);
};

std::shared_ptr<const TimelineAsset> ParseTimeline(const std::string& name, const std::string& json,
                                                   const std::string& file,
                                                   std::vector<DataError>& errors);

// The world's timelines by name; names not added in code come from
// `content folder`/timelines/NAME.json on first use (a bad file is logged once).
class TimelineLibrary final : public WorldSubsystem {
  public:
    explicit TimelineLibrary(World& world) : world_(world) {}
    static TimelineLibrary& of(World& world) { return world.subsystem<TimelineLibrary>(); }

    std::vector<DataError> add(const std::string& name, const std::string& json,
                               const std::string& file = "");
    void add(std::shared_ptr<const TimelineAsset> asset);
    std::shared_ptr<const TimelineAsset> find(const std::string& name);

  private:
    World& world_;
    std::map<std::string, std::shared_ptr<const TimelineAsset>, std::less<>> assets_;
};

}  // namespace ph

// In the mixer's source file: PH_TIMELINE_MIXER("SubtitleTrack", SubtitleTrackMixer);
#define PH_TIMELINE_MIXER(TrackType, Class)                                                \
    [[maybe_unused]] static const bool kPhTimelineMixer_##Class =                          \
        (::ph::TimelineMixerRegistry::add(                                                 \
             TrackType, [] { return std::unique_ptr<::ph::TimelineMixer>(new Class()); }), \
         true)
