// An adult's situational voice lines: one clip per situation, each played on the adult's own
// voice source and cutting off whatever that source was saying. Animation events of the adult's
// states call the operations by name.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

class SituationSounds : public ph::Behaviour {
    PH_COMPONENT(SituationSounds, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> mAudioSource;  // the voice every line plays on
    // Clips of the audio library, by name; an empty one plays nothing.
    std::string pinReaction;
    std::string shoutBeforeLeave;
    std::string shoutInFear;
    std::string snoring;
    std::string missTScreem;
    std::string animalTrap;
    std::string animalTrapAfter;
    std::string mouseTrap;
    std::string mouseTrapAfter;

    void playPinReaction();
    void ShoutBeforeleave();
    void ShoutInFear();
    void Snoring();
    void MissTScreem();
    void AnimalTrap();
    void AnimalTrapAfter();
    void MouseTrap();
    void MouseTrapAfter();

  private:
    // Sets the voice's clip to `clip` and plays it from the start.
    void say(const std::string& clip, const char* field);
};
