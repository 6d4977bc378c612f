// The sound output behind the audio sources: an interface, and the null backend that only keeps
// the voices' state (headless runs and tests).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"

namespace ph {

// How one voice (a source's clip or one of its one-shots) sounds right now.
struct VoiceParams {
    float volume = 1;   // 0..1, everything applied: clip, source, one-shot scale, mute, listener
    float pitch = 1;    // playback rate, 1 = as recorded
    bool loop = false;  // wraps at the end instead of finishing
};

using VoiceId = uint32_t;  // 0 is no voice

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts the clip at `offset` seconds; 0 when the voice cannot be started (logged).
    virtual VoiceId play(const AudioClipPtr& clip, const VoiceParams& params, float offset) = 0;
    // Ends a voice; unknown or finished ids are ignored.
    virtual void stop(VoiceId voice) = 0;
    // New volume, pitch or loop flag for a playing voice.
    virtual void update(VoiceId voice, const VoiceParams& params) = 0;
    // Holds or resumes every voice (the listener's pause).
    virtual void setPaused(bool paused) = 0;
    // Once per frame, after the sources have been updated.
    virtual void pump() {}
};

// Keeps what would be heard, for tests and dumps; makes no sound.
class NullAudioBackend final : public AudioBackend {
  public:
    struct Voice {
        std::string clip;
        VoiceParams params;
        float offset = 0;  // s, where it was started
    };

    const char* name() const override { return "null"; }
    VoiceId play(const AudioClipPtr& clip, const VoiceParams& params, float offset) override;
    void stop(VoiceId voice) override { voices_.erase(voice); }
    void update(VoiceId voice, const VoiceParams& params) override;
    void setPaused(bool paused) override { paused_ = paused; }

    const std::map<VoiceId, Voice>& voices() const { return voices_; }
    bool paused() const { return paused_; }

  private:
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    bool paused_ = false;
};

}  // namespace ph
