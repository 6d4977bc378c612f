// The sound zones.
#include "game/sound/SoundZones.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/sound/SoundManager.h"

namespace {

// Plays sounds or swaps ambience when a tagged body crosses a trigger. Entry callbacks check the
// tag on the collider's own object first, so other bodies leave the zone untouched; SoundChange's
// exit callback has no such check. SoundChange and GraveSoundEffect fire once and switch their own
// object off, while EnvironmentSoundChange flips two source objects back and forth. Sounds come
// from referenced sources, from the audio library by clip name, or from the shared SoundManager.
bool IsPlayer(const ph::Collider& other) {
    return other.gameObject().CompareTag(Constant::TAG::PLAYER);
}

// Switches the object an audio source sits on; a missing source is skipped.
void SetSourceActive(const ph::Ref<ph::AudioSource>& source, bool active) {
    // Works on the whole object, not the source component, so anything else on that object goes on
    // or off with it.
    if (ph::AudioSource* s = source.get()) s->gameObject().SetActive(active);
}

}  // namespace

// ---------------------------------------------------------------- SoundChange

PH_DEFINE_COMPONENT(SoundChange) {
    c.field("nightSound", &SoundChange::nightSound)
        .field("internalSound", &SoundChange::internalSound)
        .field("exitCollider", &SoundChange::exitCollider);
}

void SoundChange::OnTriggerEnter(ph::Collider& other) {
    if (!IsPlayer(other)) return;
    if (ph::AudioSource* night = nightSound.get()) night->Stop();
    SetActive(exitCollider, true);
    // An empty name means no one-off sound is wanted and gives no warning; a name the library
    // lacks is logged with the zone's path.
    if (!internalSound.empty()) {
        if (ph::AudioClipPtr clip = ph::AudioClip::Find(internalSound))
            ph::AudioSource::PlayClipAtPoint(clip, transform().position());
        else
            ph::Log::Warning("SoundChange " + gameObject().path() + ": internalSound: no clip '" +
                             internalSound + "'");
    }
    // Comes last, after the position and path have been used; from here the zone cannot fire again
    // unless something switches it back on.
    gameObject().SetActive(false);
}

void SoundChange::OnTriggerExit(ph::Collider& /*other*/) {
    gameObject().world().setTimeScale(1);
}

// ---------------------------------------------------------------- EnvironmentSoundChange

PH_DEFINE_COMPONENT(EnvironmentSoundChange) {
    c.field("exteriorSound", &EnvironmentSoundChange::exteriorSound)
        .field("interiorSound", &EnvironmentSoundChange::interiorSound)
        .method("OnAwake", &EnvironmentSoundChange::OnAwake);
}

void EnvironmentSoundChange::OnTriggerEnter(ph::Collider& other) {
    if (!IsPlayer(other)) return;
    SetSourceActive(exteriorSound, false);
    SetSourceActive(interiorSound, true);
}

void EnvironmentSoundChange::OnTriggerExit(ph::Collider& other) {
    if (!IsPlayer(other)) return;
    SetSourceActive(exteriorSound, true);
    SetSourceActive(interiorSound, false);
}

void EnvironmentSoundChange::OnAwake() {
    // Gives the outdoor starting state; the indoor object is not touched, so it keeps its scene
    // setting until the player first crosses.
    SetSourceActive(exteriorSound, true);
}

// ---------------------------------------------------------------- SoundOnTrigger

PH_DEFINE_COMPONENT(SoundOnTrigger) {
    c.field("welldoneSound", &SoundOnTrigger::welldoneSound)
        .method("PlaySound", &SoundOnTrigger::PlaySound)
        .method("PlayDialogue", &SoundOnTrigger::PlayDialogue);
}

void SoundOnTrigger::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    // The text must match the name registered above, so renaming the method means changing both.
    Invoke("PlayDialogue", kDialogueDelay);
}

void SoundOnTrigger::PlaySound() {
    if (ph::AudioSource* s = welldoneSound.get()) s->Play();
}

void SoundOnTrigger::PlayDialogue() {
    PlaySound();
}

// ---------------------------------------------------------------- GraveSoundEffect

PH_DEFINE_COMPONENT(GraveSoundEffect) {}

void GraveSoundEffect::OnTriggerEnter(ph::Collider& other) {
    if (!IsPlayer(other)) return;
    if (auto* box = GetComponent<ph::BoxCollider>()) box->setEnabled(false);
    // The manager may be absent; the grave then stays silent with a warning, and the zone is still
    // used up.
    if (Vellum::SoundManager* sound = Vellum::SoundManager::Instance.get())
        sound->PlaySoundEffect(Vellum::SoundNames::Grave);
    else
        ph::Log::Warning("GraveSoundEffect " + gameObject().path() + ": no sound manager");
    gameObject().SetActive(false);
}
