// The cinematics' own timeline tracks: an audio track that plays its clips through the bound
// audio source, and a subtitle track that writes the current subtitle into the bound text and
// fades it with the clip's weight. Each kind has its clip (the data placed on the track), the
// per-clip behaviour made from it when the track's graph is built, the track and its mixer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/timeline/Timeline.h"

// ---- audio ----

struct AudioBehaviour {
    ph::AudioClipPtr clip;
};

struct TimelineAudioClip {
    std::string clip;  // a clip of the sound table, by name
    AudioBehaviour CreatePlayable(ph::World& world) const;
};

class TimelineAudioTrackMixer : public ph::TimelineMixer {
  public:
    void ProcessFrame(const ph::TimelineFrame& frame) override;

  private:
    std::vector<AudioBehaviour> inputs_;
    bool built_ = false;  // the behaviours come from the track on the first frame
};

struct TimelineAudioTrack {
    static constexpr const char* kType = "TimelineAudioTrack";
    // The track's mixer; it makes one behaviour per clip of the track on its first frame.
    static std::unique_ptr<ph::TimelineMixer> CreateTrackMixer();
};

// ---- subtitles ----

struct SubtitleBehaviour {
    std::string subtitleText;
};

struct SubtitleClip {
    std::string subtitleText;
    SubtitleBehaviour CreatePlayable() const { return {subtitleText}; }
};

class SubtitleTrackMixer : public ph::TimelineMixer {
  public:
    void ProcessFrame(const ph::TimelineFrame& frame) override;
    // The cinematic stopped: no subtitle is left on the screen.
    void OnGraphStop(ph::PlayableDirector& director, ph::TrackBinding binding) override;

  private:
    std::vector<SubtitleBehaviour> inputs_;
    bool built_ = false;
};

struct SubtitleTrack {
    static constexpr const char* kType = "SubtitleTrack";
    static std::unique_ptr<ph::TimelineMixer> CreateTrackMixer();
};
