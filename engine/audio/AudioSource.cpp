// Audio sources on real time, the listener's switches, the per-world audio system.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {

namespace {
// Plays clips by keeping time itself: a source advances each voice's position from the world's
// unscaled time and decides from the clip's length when the voice is over, while the backend only
// makes the sound. Queries and actions therefore call sync() first, which is why the playing state
// is mutable. Awake() registers a source with AudioSystem, and sync() does nothing before that.
// Once a frame update() has the sources push changed settings, destroys temporary objects that
// have fallen quiet and then pumps the backend. The listener's volume is multiplied into each
// voice, whereas its pause freezes positions and is passed to the backend.
constexpr double kEndSlack = 1e-6;  // s, so a clip of N frames ends on its last frame
}

PH_DEFINE_COMPONENT(AudioSource) {
    // Scene values are stored as given; paramsFor() and sync() limit volume and pitch each time
    // they use them, so code may also write the fields directly.
    c.field("clip", &AudioSource::clipName)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
}

PH_DEFINE_COMPONENT(AudioListener) {}

// ---------------------------------------------------------------- AudioSource

AudioSource::~AudioSource() {
    // A source that never reached Awake() was never added to the system's list.
    if (!registered_) return;
    AudioSystem* sys = gameObject().world().findSubsystem<AudioSystem>();
    if (!sys) return;
    // Stop the voices while their ids are still known; afterwards nothing could end a looping one.
    if (main_.id) sys->backend().stop(main_.id);
    for (Voice& v : oneShots_)
        if (v.id) sys->backend().stop(v.id);
    sys->remove(*this);
}

AudioSystem& AudioSource::system() const {
    return gameObject().world().subsystem<AudioSystem>();
}

void AudioSource::Awake() {
    AudioSystem& sys = system();
    if (!registered_) {
        sys.add(*this);
        registered_ = true;
        clock_ = sys.now();
    }
    // A clip assigned in code before Awake() wins over the name from the data. An unknown name is
    // only a warning, and Play() then finds no clip.
    if (!clip && !clipName.empty()) {
        clip = gameObject().world().subsystem<AudioLibrary>().find(clipName);
        if (!clip)
            Log::Warning("AudioSource on '" + gameObject().path() + "': no clip named '" +
                         clipName + "' in the clip table");
    }
}

void AudioSource::OnEnable() {
    // Acts on every enable, and since OnDisable() has stopped everything, the clip starts again
    // from 0 instead of resuming.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

VoiceParams AudioSource::paramsFor(const Voice& v, bool looping) const {
    VoiceParams p;
    float gain = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // The gains multiply: source volume 0.5, scale 1, clip volume 0.8 and listener volume 0.5 give
    // 0.2. The scale has no upper limit, so the product can exceed 1.
    p.volume =
        mute ? 0.0f
             : gain * v.scale * (v.clip ? v.clip->volume() : 1.0f) * system().listenerVolume();
    // Keep this the same rule as `rate` in sync(), or the position reported here and the rate
    // asked of the backend drift apart.
    p.pitch = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;
    p.loop = looping;
    return p;
}

void AudioSource::traceSound(const char* action, const AudioClip* which, float scale) const {
    TraceEvent e = gameObject().world().trace().event("sound");
    e.str("object", gameObject().name())
        .str("clip", which ? which->name() : std::string())
        .str("action", action)
        .boolean("muted", mute);
    // Wrapping the pointer in a string_view compares the text; a plain == would compare addresses.
    if (std::string_view(action) == "oneshot") e.num("scale", scale);
}

// Clearing the id makes a second call harmless, since 0 means the backend holds no voice.
void AudioSource::endVoice(Voice& v) const {
    if (v.id) system().backend().stop(v.id);
    v.id = 0;
}

void AudioSource::sync() const {
    if (!registered_) return;
    AudioSystem& sys = system();
    double now = sys.now();
    double dt = now - clock_;
    // The clock moves on even while paused, before the step is set to 0. Time spent paused is thus
    // dropped: after a pause from 10 s to 15 s the next step counts from 15 s.
    clock_ = now;
    if (sys.paused() || dt <= 0) dt = 0;
    double rate = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0;
    double step = dt * rate;
    if (playing_) {
        double len = main_.clip ? main_.clip->length() : 0.0;
        main_.position += step;
        // The slack absorbs rounding in the summed steps: at 0.9999995 s a clip of 1 s already
        // counts as finished and does not last another frame.
        if (main_.position + kEndSlack >= len) {
            // A looping clip of no length must take the other branch, because fmod by 0 gives NaN.
            if (loop && len > 0) {
                // Carries the overshoot into the next round: with a length of 2 s, 2.05 becomes
                // about 0.05, and a step across several rounds also lands inside the clip. What is
                // left of the slack alone is set back to 0.
                main_.position = std::fmod(main_.position + kEndSlack, len);
                if (main_.position < kEndSlack) main_.position = 0;
            } else {
                playing_ = false;
                main_.position = 0;
                endVoice(main_);
            }
        }
    }
    for (Voice& v : oneShots_) {
        v.position += step;
        // One-shots never loop, and PlayOneShot() lists only those with a clip of some length, so
        // the pointer is not null here.
        if (v.position + kEndSlack >= v.clip->length()) endVoice(v);
    }
    // Must be the same test as in the loop above; otherwise a voice could leave the list without
    // being stopped, or stay in it after it ended.
    std::erase_if(oneShots_,
                  [](const Voice& v) { return v.position + kEndSlack >= v.clip->length(); });
}

void AudioSource::push() {
    // Ends finished voices first, so that no settings are sent for them.
    sync();
    AudioBackend& backend = system().backend();
    auto send = [&](Voice& v, bool looping) {
        // The backend may have given no voice, for instance with all its channels busy. Such a
        // voice still runs on the source's clock, just unheard.
        if (!v.id) return;
        VoiceParams p = paramsFor(v, looping);
        // Comparing with what was last sent keeps a source whose settings stand still from calling
        // the backend every frame.
        if (p.volume != v.sent.volume || p.pitch != v.sent.pitch || p.loop != v.sent.loop) {
            backend.update(v.id, p);
            v.sent = p;
        }
    };
    if (playing_) send(main_, loop);
    for (Voice& v : oneShots_) send(v, false);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ('" + gameObject().path() + "')");
        return;
    }
    if (!clip) {
        Log::Debug("AudioSource on '" + gameObject().path() + "' has no clip to play");
        return;
    }
    // Brings clock_ up to now before the new voice exists. Without it, a last sync 0.5 s ago would
    // make the closing sync() put the fresh clip at 0.5 s.
    sync();
    // Must come before main_ is reset, which would lose the id of the old sound and leave it
    // playing.
    endVoice(main_);
    main_ = Voice{};
    main_.clip = clip;
    main_.sent = paramsFor(main_, loop);
    main_.id = system().backend().play(clip, main_.sent, 0.0f);
    // Set even if the backend returned 0, so game logic that waits for a clip's end works without
    // audible output.
    playing_ = true;
    traceSound("play", clip.get());
    sync();  // a clip of no length is over at once
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on '" + gameObject().path() + "' was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ('" + gameObject().path() + "')");
        return;
    }
    sync();
    Voice v;
    v.clip = oneShot;
    // A negative scale becomes 0 and a non-finite one 1; values above 1 are kept.
    v.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    v.sent = paramsFor(v, false);
    v.id = system().backend().play(oneShot, v.sent, 0.0f);
    traceSound("oneshot", oneShot.get(), v.scale);
    if (oneShot->length() > 0) {
        oneShots_.push_back(std::move(v));
    } else {
        endVoice(v);
    }
}

void AudioSource::PlayOneShot(std::string_view name, float volumeScale) {
    AudioClipPtr found = gameObject().world().subsystem<AudioLibrary>().find(name);
    if (!found) {
        Log::Warning("PlayOneShot on '" + gameObject().path() + "': no clip named '" +
                     std::string(name) + "'");
        return;
    }
    PlayOneShot(found, volumeScale);
}

void AudioSource::Stop() {
    if (!registered_) return;
    // Lets voices that are already over end by themselves first, so stopping a source that has
    // fallen quiet writes no "stop" event.
    sync();
    if (!playing_ && oneShots_.empty()) return;
    const AudioClip* which = playing_ ? main_.clip.get() : oneShots_.front().clip.get();
    endVoice(main_);
    playing_ = false;
    main_.position = 0;
    for (Voice& v : oneShots_) endVoice(v);
    oneShots_.clear();
    traceSound("stop", which);
}

bool AudioSource::isPlaying() const {
    // Makes the answer right at the moment of the call, not as of the last frame's update().
    sync();
    return playing_ || !oneShots_.empty();
}

float AudioSource::time() const {
    sync();
    return playing_ ? static_cast<float>(main_.position) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    sync();
    if (!playing_ || !main_.clip) return;
    if (!std::isfinite(seconds)) {
        Log::Error("AudioSource on '" + gameObject().path() + "': time must be a finite value");
        return;
    }
    // A time past the end is held at the clip's length; the sync() below then ends the clip, or
    // wraps it to 0 when it loops.
    main_.position =
        std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(main_.clip->length()));
    // Seeking replaces the backend voice with a new one started at the offset, so the voice's id
    // changes.
    endVoice(main_);
    main_.sent = paramsFor(main_, loop);
    main_.id = system().backend().play(main_.clip, main_.sent, static_cast<float>(main_.position));
    sync();
}

bool AudioSource::clipPlaying() const {
    sync();
    return playing_;
}

size_t AudioSource::oneShotCount() const {
    sync();
    return oneShots_.size();
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& oneShot, Vec3 position, float volume) {
    World* world = World::current();
    if (!world) return;
    if (!oneShot) {
        Log::Warning("PlayClipAtPoint was given no clip");
        return;
    }
    GameObject* go = world->CreateGameObject("One shot audio");
    go->transform().setPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    // Play() is called explicitly below, so enabling the source must not start the clip as well.
    source->playOnAwake = false;
    source->clip = oneShot;
    source->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    source->Play();
    // Hands the object to update(), which destroys it once its source has stopped playing; nothing
    // else here would remove it.
    world->subsystem<AudioSystem>().temporaries_.push_back(go->id());
}

void AudioSource::PlayClipAtPoint(std::string_view name, Vec3 position, float volume) {
    AudioClipPtr found = AudioClip::Find(name);
    if (!found) {
        Log::Warning("PlayClipAtPoint: no clip named '" + std::string(name) + "'");
        return;
    }
    PlayClipAtPoint(found, position, volume);
}

// ---------------------------------------------------------------- AudioListener

float AudioListener::volume() {
    World* w = World::current();
    // Without a current world the getters answer with the defaults, volume 1 and not paused, and
    // the setters do nothing.
    return w ? w->subsystem<AudioSystem>().listenerVolume() : 1.0f;
}

void AudioListener::setVolume(float v) {
    if (World* w = World::current()) w->subsystem<AudioSystem>().setListenerVolume(v);
}

bool AudioListener::pause() {
    World* w = World::current();
    return w && w->subsystem<AudioSystem>().paused();
}

void AudioListener::setPause(bool paused) {
    if (World* w = World::current()) w->subsystem<AudioSystem>().setPaused(paused);
}

// ---------------------------------------------------------------- AudioSystem

AudioSystem::AudioSystem(World& world)
    : world_(world), backend_(std::make_unique<NullAudioBackend>()) {
    world_.addSystem(FramePhase::Animate, [this] { update(); });
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    // backend_ is never left null, so backend() can dereference it without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // A new backend does not know the pause state. The listener's volume needs no such hand-over,
    // as it is part of each voice's parameters.
    backend_->setPaused(paused_);
}

double AudioSystem::now() const {
    return world_.unscaledTime();
}

void AudioSystem::setListenerVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Error("AudioListener volume must be a finite value");
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == listenerVolume_) return;
    listenerVolume_ = volume;
    world_.trace().event("listener").num("volume", volume).boolean("pause", paused_);
    // Sends the new volume to the sounding voices at once instead of at the next frame.
    update();
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    // With the flag changed first, pausing would lose the time since the last sync, and resuming
    // would count the pause as played.
    syncAll();  // positions up to now run at the old state
    paused_ = paused;
    backend_->setPaused(paused);
    world_.trace().event("listener").num("volume", listenerVolume_).boolean("pause", paused);
}

void AudioSystem::add(AudioSource& source) {
    // Sources are kept by id and looked up at each use, so one that no longer exists comes back
    // null and is passed over.
    sources_.push_back(source.id());
}

void AudioSystem::remove(AudioSource& source) {
    std::erase(sources_, source.id());
}

void AudioSystem::syncAll() {
    for (ObjectId id : sources_)
        if (auto* s = static_cast<AudioSource*>(ObjectRegistry::get(id))) s->sync();
}

void AudioSystem::update() {
    // Sources may be created or destroyed by what they trigger: iterate over a copy.
    std::vector<ObjectId> ids = sources_;
    for (ObjectId id : ids)
        if (auto* s = static_cast<AudioSource*>(ObjectRegistry::get(id))) s->push();
    std::erase_if(temporaries_, [&](ObjectId id) {
        auto* go = static_cast<GameObject*>(ObjectRegistry::get(id));
        if (!go) return true;
        auto* s = go->GetComponent<AudioSource>();
        // Positions stand still during a pause, so a paused temporary still counts as playing and
        // survives it.
        if (s && s->isPlaying()) return false;
        world_.Destroy(go);
        return true;
    });
    // Comes last, after the sources have stopped their finished voices.
    backend_->pump();
}

}  // namespace ph
