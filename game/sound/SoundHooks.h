// Small sound components: a sound manager clip on enable, a snore that starts after a while,
// the hooks animation events call to play a source (the cue ball, the passing car), a source
// played whenever its object switches on, and the marker of an animated sound object.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/sound/SoundManager.h"

// Asks the sound manager for `clipName` each time the object switches on (when
// `playSoundOnEnable` is set); the manager's sound switch applies.
class PlaySoundEffect : public ph::Behaviour {
    PH_COMPONENT(PlaySoundEffect, ph::Behaviour)
  public:
    bool playSoundOnEnable = false;
    Vellum::SoundNames clipName = Vellum::SoundNames::NONE;

    void OnEnable() override;
};

// Switches `snoring` on `time` s after the first frame.
class SnoringSound : public ph::Behaviour {
    PH_COMPONENT(SnoringSound, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> snoring;
    float time = 2.5f;  // s

    void Start() override;
    void Snoring();
};

// The pool shot: the cue, the balls meeting, a ball dropping in a pocket.
class CueBallAnimSound : public ph::Behaviour {
    PH_COMPONENT(CueBallAnimSound, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> cueBallSound;
    ph::Ref<ph::AudioSource> ballCollideSound;
    ph::Ref<ph::AudioSource> ballPotSound;

    void AnimSoundPlay();
    void BallCollideSoundPlay();
    void BallPotSoundPlay();
};

// The car of level 6's cut-out scene.
class CutOutSoundLevel6 : public ph::Behaviour {
    PH_COMPONENT(CutOutSoundLevel6, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> carSound;

    void CarSoundPlay();
};

// Plays the audio source on its own object whenever the object switches on.
class SoundPlayer : public ph::Behaviour {
    PH_COMPONENT(SoundPlayer, ph::Behaviour)
  public:
    void OnEnable() override;
};

// Marks an object whose sounds its animation plays; it does nothing itself.
class AnimationSounds : public ph::Behaviour {
    PH_COMPONENT(AnimationSounds, ph::Behaviour)
};
