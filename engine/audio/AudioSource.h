// AudioSource (a component that plays clips: its own clip, overlapping one-shots), AudioListener
// (the global volume and pause) and AudioSystem, the world's audio state over a backend. Audio
// runs on real time: the time scale never slows or stops it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ph {

class AudioSystem;

class AudioSource : public Behaviour {
    PH_COMPONENT(AudioSource, Behaviour)
  public:
    ~AudioSource() override;

    // ---- data (the registry fills these from scene data) ----
    std::string clipName;     // data field "clip": a clip of the library, resolved at Awake
    bool playOnAwake = true;  // plays the clip whenever the source is enabled
    bool loop = false;        // the clip wraps at its end and keeps playing
    bool mute = false;        // silent but still playing: the position keeps advancing
    float volume = 1;         // 0..1
    float pitch = 1;          // playback rate (1 = as recorded; 0 holds the position)

    // The clip Play() plays. Setting it does not start or stop anything.
    AudioClipPtr clip;

    // Plays `clip` from the start, replacing what the source's own clip was playing (one-shots
    // go on). Refused with a warning while the source is disabled or its object inactive.
    void Play();
    // Plays a clip once on top of whatever the source plays; several overlap.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    void PlayOneShot(std::string_view name, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();

    // The clip or a one-shot is sounding (muted ones count): real time, from the clip's length
    // over the pitch; a looping clip keeps it true until stopped.
    bool isPlaying() const;
    // Position in the playing clip, s (0 when it is not playing).
    float time() const;
    void setTime(float seconds);
    size_t oneShotCount() const;  // one-shots still sounding
    bool clipPlaying() const;     // the source's own clip (not a one-shot) is sounding

    // A free-standing one-shot at a point: a temporary object "One shot audio" with its own
    // source, destroyed when the clip ends.
    static void PlayClipAtPoint(const AudioClipPtr& clip, Vec3 position, float volume = 1.0f);
    static void PlayClipAtPoint(std::string_view name, Vec3 position, float volume = 1.0f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioSystem;
    struct Voice {
        AudioClipPtr clip;
        double position = 0;  // s into the clip
        float scale = 1;      // one-shot volume scale
        VoiceId id = 0;       // backend voice
        VoiceParams sent;     // what the backend was last told
    };

    AudioSystem& system() const;
    VoiceParams paramsFor(const Voice& v, bool looping) const;
    // Advances every voice to the system's real time and ends those that finished.
    void sync() const;
    // Sends changed volume, pitch or loop to the backend.
    void push();
    void traceSound(const char* action, const AudioClip* which, float scale = 1.0f) const;
    void endVoice(Voice& v) const;

    mutable bool playing_ = false;  // the source's own clip
    mutable Voice main_;
    mutable std::vector<Voice> oneShots_;
    mutable double clock_ = 0;  // real time the voices have been advanced to, s
    bool registered_ = false;
};

// The listener's global switches: a master volume and a pause of all audio (the game's sound
// switches and the pause of an advertisement). The component itself only marks the ears.
class AudioListener : public Behaviour {
    PH_COMPONENT(AudioListener, Behaviour)
  public:
    static float volume();  // 0..1
    static void setVolume(float volume);
    static bool pause();
    static void setPause(bool paused);
};

// Per-world audio: the backend, the listener's switches and the sources it advances each frame.
class AudioSystem final : public WorldSubsystem {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // Replaces the backend (nullptr: the null one). Install it before anything plays: voices
    // already sounding on the old backend are not moved over.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);
    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // The real time sources run on, s (the world's unscaled time).
    double now() const;
    // Advances the sources, ends finished voices and temporary one-shot objects, feeds the
    // backend. Runs in the frame's animation phase.
    void update();

  private:
    friend class AudioSource;
    void add(AudioSource& source);
    void remove(AudioSource& source);
    void syncAll();

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<ObjectId> sources_;
    std::vector<ObjectId> temporaries_;  // objects made by PlayClipAtPoint
    float listenerVolume_ = 1;
    bool paused_ = false;
};

}  // namespace ph
