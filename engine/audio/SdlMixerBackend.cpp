// SDL2_mixer output: clips converted once to the device format (per pitch step), one mixing
// channel per voice.
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/Log.h"

namespace ph {

namespace {
// Sounds voices on SDL_mixer channels, with one backend open at a time in the process. play()
// takes the clip's samples converted to the device format at the nearest pitch step, starts them
// on the first idle channel and returns an id. A channel that ran out can be reused before pump()
// has cleared its old voice, so `owner` records whose sound a channel carries, and stop() and
// update() touch the channel only if it still belongs to their voice. Converted clips stay cached
// until the backend is destroyed.
bool& DeviceOpen() {
    static bool open = false;
    return open;
}

int PitchKey(float pitch) {
    float p = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
    return static_cast<int>(std::lround(p * 20.0f));  // steps of 0.05
}

// Scales 0..1 to the mixer's whole steps, 0.5 giving half of MIX_MAX_VOLUME; a value that is not
// finite is silent.
int MixVolume(float volume) {
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

struct SdlMixerBackend::Impl {
    struct Converted {
        AudioClipPtr clip;  // keeps the clip alive as long as its chunk
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel = -1;
        Mix_Chunk* offsetChunk = nullptr;  // a view into a converted clip, freed with the voice
    };

    int frequency = 0, channels = 0;
    Uint16 format = AUDIO_S16SYS;
    bool paused = false;
    std::string driver;
    // Keyed by the clip's address and pitch step. Each entry holds its clip, so the address cannot
    // pass to another clip while the entry exists.
    std::map<std::pair<const AudioClip*, int>, Converted> converted;
    std::map<VoiceId, Voice> voices;
    // 0 marks a channel without a voice. An entry can outlast its sound until pump() or the next
    // play() on that channel.
    std::vector<VoiceId> owner;  // by mixing channel
    VoiceId next = 1;

    Converted* convert(const AudioClipPtr& clip, float pitch) {
        auto key = std::make_pair(clip.get(), PitchKey(pitch));
        auto it = converted.find(key);
        if (it != converted.end()) return &it->second;
        if (clip->sampleCount() == 0) return nullptr;
        // Starts as zeros, so a clip with a sample count but no sample data converts to silence of
        // that length.
        std::vector<Sint16> pcm(clip->sampleCount(), 0);
        const auto& samples = clip->samples();
        for (size_t i = 0; i < samples.size() && i < pcm.size(); ++i)
            pcm[i] = static_cast<Sint16>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
        // Playing the clip as if recorded at rate × pitch shifts it by the pitch.
        int srcRate = static_cast<int>(std::lround(clip->frequency() * key.second / 20.0));
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, srcRate, format, static_cast<Uint8>(channels),
                              frequency) < 0) {
            Log::Error("Audio: cannot convert clip '" + clip->name() + "': " + SDL_GetError());
            return nullptr;
        }
        Converted c;
        c.clip = clip;
        const int len = static_cast<int>(pcm.size() * sizeof(Sint16));
        // SDL converts in place, so the buffer must have room for the largest intermediate stage,
        // len_mult times the input.
        c.bytes.resize(static_cast<size_t>(len) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(c.bytes.data(), pcm.data(), static_cast<size_t>(len));
        cvt.len = len;
        cvt.buf = c.bytes.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::Error("Audio: cannot convert clip '" + clip->name() + "': " + SDL_GetError());
            return nullptr;
        }
        // Cuts the buffer to the converted length; the spare room would otherwise be played after
        // the clip.
        c.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : len));
        // The chunk points into `bytes` without copying, so that vector must not be resized from
        // here on.
        c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
        if (!c.chunk) {
            Log::Error("Audio: cannot load clip '" + clip->name() + "': " + Mix_GetError());
            return nullptr;
        }
        // Moving the vector keeps its heap buffer, so the chunk's pointer stays valid, and map
        // nodes do not move, so the returned pointer survives later insertions.
        return &converted.emplace(key, std::move(c)).first->second;
    }

    int freeChannel() const {
        // A paused channel still counts as playing for Mix_Playing, so a pause does not free
        // channels for new voices.
        for (size_t ch = 0; ch < owner.size(); ++ch)
            if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
        return -1;
    }

    void release(Voice& v) {
        if (v.offsetChunk) Mix_FreeChunk(v.offsetChunk);  // frees the view, not the samples
        v.offsetChunk = nullptr;
    }
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(const SdlAudioSettings& settings,
                                                       std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::unique_ptr<SdlMixerBackend>();
    };
    // SDL_mixer has one global device and channel set, which two backends would share and close
    // under each other.
    if (DeviceOpen()) return fail("an SDL2_mixer backend is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("SDL audio init failed: ") + SDL_GetError());
    // The final 0 allows no change of format, so SDL converts for the hardware if needed and
    // output stays 16 bit, as the frame size in play() assumes.
    if (Mix_OpenAudioDevice(settings.frequency, AUDIO_S16SYS, std::clamp(settings.channels, 1, 2),
                            std::max(settings.bufferFrames, 64), nullptr, 0) != 0) {
        std::string why = std::string("cannot open the audio device: ") + Mix_GetError();
        // Undoes the init above, so a failed open leaves no audio subsystem reference behind.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    auto impl = std::make_unique<Impl>();
    int channels = 0;
    Mix_QuerySpec(&impl->frequency, &impl->format, &channels);
    impl->channels = channels;
    const char* driver = SDL_GetCurrentAudioDriver();
    impl->driver = driver ? driver : "";
    int voices = std::max(settings.voices, 1);
    Mix_AllocateChannels(voices);
    // One entry per mixing channel; the two counts must agree, since channel numbers index this
    // table.
    impl->owner.assign(static_cast<size_t>(voices), 0);
    DeviceOpen() = true;
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(impl)));
}

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlMixerBackend::~SdlMixerBackend() {
    // Silence first, then the views, then the chunks they point into, and only then the device.
    // The sample buffers themselves go with impl_ after this body.
    Mix_HaltChannel(-1);
    for (auto& [id, v] : impl_->voices) impl_->release(v);
    for (auto& [key, c] : impl_->converted) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    DeviceOpen() = false;
}

VoiceId SdlMixerBackend::play(const AudioClipPtr& clip, const VoiceParams& params, float offset) {
    if (!clip) return 0;
    Impl::Converted* c = impl_->convert(clip, params.pitch);
    // A result of 0 tells the caller that nothing sounds; it is also returned when no channel is
    // idle.
    if (!c) return 0;
    int ch = impl_->freeChannel();
    if (ch < 0) {
        Log::Warning("Audio: all " + std::to_string(impl_->owner.size()) + " voices are busy; '" +
                     clip->name() + "' is not heard");
        return 0;
    }
    Impl::Voice v;
    v.channel = ch;
    Mix_Chunk* chunk = c->chunk;
    if (offset > 0 && !params.loop) {
        // Start part-way: a chunk that views the converted samples from the offset on.
        const size_t frame = static_cast<size_t>(impl_->channels) * sizeof(Sint16);
        double pitch = PitchKey(params.pitch) / 20.0;
        // Offsets are in clip seconds, but the converted data is already shortened by the pitch: 1
        // s in at pitch 2 and 44100 Hz skips 22050 frames, 88200 bytes in stereo. Multiplying by
        // the frame size last keeps the cut on a frame boundary.
        size_t skip = static_cast<size_t>(offset / pitch * impl_->frequency) * frame;
        // Nothing is left to play from that offset.
        if (skip >= c->bytes.size()) return 0;
        v.offsetChunk =
            Mix_QuickLoad_RAW(c->bytes.data() + skip, static_cast<Uint32>(c->bytes.size() - skip));
        if (v.offsetChunk) chunk = v.offsetChunk;
    }
    // A channel keeps the volume of its previous voice, so it is set before the new sound starts.
    Mix_Volume(ch, MixVolume(params.volume));
    if (Mix_PlayChannel(ch, chunk, params.loop ? -1 : 0) < 0) {
        Log::Warning("Audio: cannot play '" + clip->name() + "': " + Mix_GetError());
        impl_->release(v);
        return 0;
    }
    // Starting a sound clears the channel's pause, so a voice begun during a pause has to be
    // paused after Mix_PlayChannel.
    if (impl_->paused) Mix_Pause(ch);
    VoiceId id = impl_->next++;
    // Skips 0 when the counter wraps, as 0 stands for no voice.
    if (impl_->next == 0) impl_->next = 1;
    impl_->owner[static_cast<size_t>(ch)] = id;
    impl_->voices[id] = v;
    return id;
}

void SdlMixerBackend::stop(VoiceId voice) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    int ch = it->second.channel;
    // If the channel has since gone to a newer voice, halting it would cut off that sound; then
    // only this voice's record is removed.
    if (impl_->owner[static_cast<size_t>(ch)] == voice) {
        Mix_HaltChannel(ch);
        impl_->owner[static_cast<size_t>(ch)] = 0;
    }
    // Comes after the halt, so the view is no longer being played when it is freed.
    impl_->release(it->second);
    impl_->voices.erase(it);
}

void SdlMixerBackend::update(VoiceId voice, const VoiceParams& params) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    int ch = it->second.channel;
    if (impl_->owner[static_cast<size_t>(ch)] == voice) Mix_Volume(ch, MixVolume(params.volume));
}

void SdlMixerBackend::setPaused(bool paused) {
    // Remembered for play(), because Mix_Pause reaches only channels that are playing now.
    impl_->paused = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

void SdlMixerBackend::pump() {
    // Forget voices whose channel has finished by itself.
    for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
        int ch = it->second.channel;
        bool mine = impl_->owner[static_cast<size_t>(ch)] == it->first;
        // A voice stays only while it owns its channel and the channel is active. One whose
        // channel was taken over is dropped without touching the new owner's entry.
        if (mine && Mix_Playing(ch)) {
            ++it;
            continue;
        }
        if (mine) impl_->owner[static_cast<size_t>(ch)] = 0;
        impl_->release(it->second);
        // erase() returns the next element, which keeps the loop valid after the removal.
        it = impl_->voices.erase(it);
    }
}

int SdlMixerBackend::frequency() const {
    return impl_->frequency;
}
int SdlMixerBackend::channels() const {
    return impl_->channels;
}
std::string SdlMixerBackend::driver() const {
    return impl_->driver;
}
int SdlMixerBackend::soundingVoices() const {
    // With -1 the mixer counts all active channels, paused ones included.
    return Mix_Playing(-1);
}

}  // namespace ph
