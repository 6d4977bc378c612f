// The adult's situational voice lines.
#include "game/sound/SituationSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

PH_DEFINE_COMPONENT(SituationSounds) {
    // Scene data and animation events refer to these strings, so they stay as spelled. Several
    // fields and methods differ only in case, such as "snoring" and "Snoring": the first names the
    // clip, the second plays it.
    c.field("mAudioSource", &SituationSounds::mAudioSource)
        .field("pinReaction", &SituationSounds::pinReaction)
        .field("shoutBeforeLeave", &SituationSounds::shoutBeforeLeave)
        .field("shoutInFear", &SituationSounds::shoutInFear)
        .field("snoring", &SituationSounds::snoring)
        .field("missTScreem", &SituationSounds::missTScreem)
        .field("animalTrap", &SituationSounds::animalTrap)
        .field("animalTrapAfter", &SituationSounds::animalTrapAfter)
        .field("mouseTrap", &SituationSounds::mouseTrap)
        .field("mouseTrapAfter", &SituationSounds::mouseTrapAfter)
        .method("playPinReaction", &SituationSounds::playPinReaction)
        .method("ShoutBeforeleave", &SituationSounds::ShoutBeforeleave)
        .method("ShoutInFear", &SituationSounds::ShoutInFear)
        .method("Snoring", &SituationSounds::Snoring)
        .method("MissTScreem", &SituationSounds::MissTScreem)
        .method("AnimalTrap", &SituationSounds::AnimalTrap)
        .method("AnimalTrapAfter", &SituationSounds::AnimalTrapAfter)
        .method("MouseTrap", &SituationSounds::MouseTrap)
        .method("MouseTrapAfter", &SituationSounds::MouseTrapAfter);
}

void SituationSounds::say(const std::string& clip, const char* field) {
    ph::AudioSource* voice = mAudioSource.get();
    // An empty name is a valid setting for an adult without that line, so it passes without a log;
    // only a name that the library does not know is reported below.
    if (!voice || clip.empty()) return;
    ph::AudioClipPtr found = ph::AudioClip::Find(clip);
    if (!found) {
        // The field's name is passed along just for this message, to show which entry of which
        // object to correct.
        ph::Log::Warning("SituationSounds " + gameObject().path() + ": " + field + ": no clip '" +
                         clip + "'");
        // The source has not been touched yet, so the line being spoken goes on.
        return;
    }
    voice->clip = std::move(found);
    voice->Play();
}

void SituationSounds::playPinReaction() {
    say(pinReaction, "pinReaction");
}
void SituationSounds::ShoutBeforeleave() {
    say(shoutBeforeLeave, "shoutBeforeLeave");
}
void SituationSounds::ShoutInFear() {
    say(shoutInFear, "shoutInFear");
}
// The loop setting of the source is left alone by say, so whether the snore repeats depends on how
// the source is set up.
void SituationSounds::Snoring() {
    say(snoring, "snoring");
}
void SituationSounds::MissTScreem() {
    say(missTScreem, "missTScreem");
}
void SituationSounds::AnimalTrap() {
    say(animalTrap, "animalTrap");
}
// Nothing here chains this line to AnimalTrap; the caller times it, and calling too early cuts the
// first line short.
void SituationSounds::AnimalTrapAfter() {
    say(animalTrapAfter, "animalTrapAfter");
}
void SituationSounds::MouseTrap() {
    say(mouseTrap, "mouseTrap");
}
// Timed by its caller in the same way, after MouseTrap.
void SituationSounds::MouseTrapAfter() {
    say(mouseTrapAfter, "mouseTrapAfter");
}
