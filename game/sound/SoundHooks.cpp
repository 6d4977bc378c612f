// The small sound components.
#include "game/sound/SoundHooks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameHelpers.h"

namespace {

// Shared by the animation hooks below, so an unassigned source makes a hook do nothing instead of
// failing in the middle of an animation.
void PlaySource(const ph::Ref<ph::AudioSource>& source) {
    if (ph::AudioSource* s = source.get()) s->Play();
}

}  // namespace

// ---------------------------------------------------------------- PlaySoundEffect

PH_DEFINE_COMPONENT(PlaySoundEffect) {
    c.field("playSoundOnEnable", &PlaySoundEffect::playSoundOnEnable)
        .enumField("clipName", &PlaySoundEffect::clipName, Vellum::SoundNameList());
}

void PlaySoundEffect::OnEnable() {
    // Off by default, so the component is silent until the scene sets the flag, and a missing
    // manager is then not reported either.
    if (!playSoundOnEnable) return;
    Vellum::SoundManager* sound = Vellum::SoundManager::Instance.get();
    if (!sound) {
        // The name comes as a string_view, which is turned into a string to be joined to the
        // message.
        ph::Log::Warning("PlaySoundEffect " + gameObject().path() + ": no sound manager for '" +
                         std::string(Vellum::SoundNameText(clipName)) + "'");
        return;
    }
    // The manager's clip index is filled in its Start, so an object enabled before that asks in
    // vain. A clip of a looping type goes to the manager's looping source.
    sound->PlaySoundEffect(clipName);
}

// ---------------------------------------------------------------- SnoringSound

PH_DEFINE_COMPONENT(SnoringSound) {
    // The registered "Snoring" is the name that Start hands to Invoke; the two strings have to
    // match.
    c.field("snoring", &SnoringSound::snoring)
        .field("time", &SnoringSound::time)
        .method("Snoring", &SnoringSound::Snoring);
}

void SnoringSound::Start() {
    // The delay is read once here; changing `time` afterwards does not move the call.
    Invoke("Snoring", time);
}

void SnoringSound::Snoring() {
    // Switches an object on instead of playing a source, so the sound comes from what sits on that
    // object; a SoundPlayer there would start its source at this moment.
    SetActive(snoring, true);
}

// ---------------------------------------------------------------- CueBallAnimSound

PH_DEFINE_COMPONENT(CueBallAnimSound) {
    c.field("cueBallSound", &CueBallAnimSound::cueBallSound)
        .field("ballCollideSound", &CueBallAnimSound::ballCollideSound)
        .field("ballPotSound", &CueBallAnimSound::ballPotSound)
        .method("AnimSoundPlay", &CueBallAnimSound::AnimSoundPlay)
        .method("BallCollideSoundPlay", &CueBallAnimSound::BallCollideSoundPlay)
        .method("BallPotSoundPlay", &CueBallAnimSound::BallPotSoundPlay);
}

// Cue, collision and pocket have a source each, so the balls can meet while the cue is still
// sounding.
void CueBallAnimSound::AnimSoundPlay() {
    PlaySource(cueBallSound);
}
void CueBallAnimSound::BallCollideSoundPlay() {
    PlaySource(ballCollideSound);
}
void CueBallAnimSound::BallPotSoundPlay() {
    PlaySource(ballPotSound);
}

// ---------------------------------------------------------------- CutOutSoundLevel6

PH_DEFINE_COMPONENT(CutOutSoundLevel6) {
    c.field("carSound", &CutOutSoundLevel6::carSound)
        .method("CarSoundPlay", &CutOutSoundLevel6::CarSoundPlay);
}

// Called by name from the scene's animation, so the registered "CarSoundPlay" has to stay as it
// is.
void CutOutSoundLevel6::CarSoundPlay() {
    PlaySource(carSound);
}

// ---------------------------------------------------------------- SoundPlayer

PH_DEFINE_COMPONENT(SoundPlayer) {}

void SoundPlayer::OnEnable() {
    // The source is looked up at each enable, and an object without one stays silent.
    if (auto* source = GetComponent<ph::AudioSource>()) source->Play();
}

// ---------------------------------------------------------------- AnimationSounds

PH_DEFINE_COMPONENT(AnimationSounds) {}
