// The SDL2_mixer audio backend: real output through SDL's audio device (the desktop game; the
// "disk" driver writes the mix to a file for tests).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace ph {

struct SdlAudioSettings {
    int frequency = 44100;    // Hz, output sample rate
    int channels = 2;         // output channels: 1 mono, 2 stereo
    int bufferFrames = 1024;  // sample frames per mixing buffer (latency)
    int voices = 32;          // mixing channels: how many voices sound at once
};

// Each voice is one SDL_mixer channel playing the clip converted to the device's format. Volume
// (mute as 0) follows every update. Pitch is applied when a voice starts, by resampling the clip
// (quantised to steps of 0.05); a pitch change while it plays takes effect at its next start.
// A looping voice started at an offset loops from the clip's beginning. Only one backend can be
// open at a time (SDL_mixer has one global device).
class SdlMixerBackend final : public AudioBackend {
  public:
    // Opens the device with SDL's audio driver (SDL_AUDIODRIVER chooses it); nullptr, with
    // `error` set, when SDL or the device cannot be opened.
    static std::unique_ptr<SdlMixerBackend> open(const SdlAudioSettings& settings = {},
                                                 std::string* error = nullptr);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    const char* name() const override { return "sdl2_mixer"; }
    VoiceId play(const AudioClipPtr& clip, const VoiceParams& params, float offset) override;
    void stop(VoiceId voice) override;
    void update(VoiceId voice, const VoiceParams& params) override;
    void setPaused(bool paused) override;
    void pump() override;

    // What the device was opened with.
    int frequency() const;
    int channels() const;
    std::string driver() const;
    int soundingVoices() const;  // channels playing right now

  private:
    struct Impl;
    explicit SdlMixerBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ph
