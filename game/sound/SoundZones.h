// Trigger zones that change the ambience or sound once: the way in from the night (the outdoor
// loop stops, a one-off plays, the way out is armed), the house's doorway between outdoor and
// indoor ambience, a line played when an adult walks in, and the grave that moans once.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

// The player walks in: the night loop stops, `internalSound` plays once here, `exitCollider`
// switches on and the zone switches itself off.
class SoundChange : public ph::Behaviour {
    PH_COMPONENT(SoundChange, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> nightSound;
    std::string internalSound;  // a clip of the audio library
    ph::Ref<ph::GameObject> exitCollider;

    void OnTriggerEnter(ph::Collider& other) override;
    // Anything leaving the zone sets the time scale back to 1.
    void OnTriggerExit(ph::Collider& other) override;
};

// Inside the zone the indoor source's object is on and the outdoor one's off; outside, the
// reverse. The player entering or leaving switches them.
class EnvironmentSoundChange : public ph::Behaviour {
    PH_COMPONENT(EnvironmentSoundChange, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> exteriorSound;
    ph::Ref<ph::AudioSource> interiorSound;

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    // Switches the outdoor source's object on (bound by name in scene data).
    void OnAwake();
};

// An adult walking in: half a second later `welldoneSound` plays.
class SoundOnTrigger : public ph::Behaviour {
    PH_COMPONENT(SoundOnTrigger, ph::Behaviour)
  public:
    static constexpr float kDialogueDelay = 0.5f;  // s
    ph::Ref<ph::AudioSource> welldoneSound;

    void OnTriggerEnter(ph::Collider& other) override;
    void PlaySound();
    void PlayDialogue();
};

// The player at the grave: the sound manager's "Grave" sounds once, and the zone is gone.
class GraveSoundEffect : public ph::Behaviour {
    PH_COMPONENT(GraveSoundEffect, ph::Behaviour)
  public:
    void OnTriggerEnter(ph::Collider& other) override;
};
