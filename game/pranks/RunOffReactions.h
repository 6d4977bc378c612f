// The reactions that send the adult away: the swapped cup and the hot chilli have the adult run
// off; the water from the barrel and the broken air conditioner have the adult shout before
// leaving. All but the air conditioner win the level a fixed time later.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/pranks/EnemyInteraction.h"

// The swapped cup: the adult runs off 11 s later, the win 15 s after that.
class BottleSwaping : public EnemyInteraction {
    PH_COMPONENT(BottleSwaping, EnemyInteraction)
  public:
    static constexpr float kRunDelay = 11.0f;  // s
    static constexpr float kWinDelay = 15.0f;  // s

    ph::Ref<ph::GameObject> Cup;

    void OnInteraction() override;
    void LevelEnd();
    void Finish();
};

// The hot chilli: on the first entry a 9 s scene, then the adult runs at triple speed (the time
// scale is raised by 2 until the level ends) and the win comes 15 s of game time later.
class ChilliBowl : public EnemyInteraction {
    PH_COMPONENT(ChilliBowl, EnemyInteraction)
  public:
    static constexpr float kCupGone = 3.0f;    // s
    static constexpr float kCupBack = 2.0f;    // s
    static constexpr float kRunAfter = 4.0f;   // s
    static constexpr float kWinDelay = 15.0f;  // s, game time
    static constexpr float kTimeScaleRise = 2.0f;

    ph::Ref<ph::GameObject> Cup;
    ph::Ref<ph::AudioSource> dialogue;
    bool once = true;  // reacts while set

    void OnInteraction() override;
    void Finish();
    void Update() override;
    void OnDisable() override;

  private:
    ph::Routine React();
    void giveTimeScaleBack();
    bool raisedTimeScale_ = false;
};

// Water tipped over the adult from a barrel.
class BasketWithWater : public EnemyInteraction {
    PH_COMPONENT(BasketWithWater, EnemyInteraction)
  public:
    static constexpr float kTipAngle = 120;                // degrees
    static constexpr float kTipTime = 0.7f;                // s
    static constexpr float kWinDelay = 10.0f;              // s, splash to the win
    static constexpr ph::Vec3 kCameraAt{0, 2.82f, 1.97f};  // m, y and z of the second camera

    ph::Ref<ph::GameObject> barrel;
    ph::Ref<ph::GameObject> particleEffect;
    ph::Ref<ph::GameObject> Water;

    void OnInteraction() override;
    void Reaction();
    void LevelEnd();
};

// The broken air conditioner wakes the snoring adult, who sits up and shouts before leaving.
// Never wins by itself.
class BurningEffect : public EnemyInteraction {
    PH_COMPONENT(BurningEffect, EnemyInteraction)
  public:
    static constexpr float kEndDelay = 4.0f;  // s

    ph::Ref<ph::AudioSource> snoringSound;

    void OnInteraction() override;
    void LevelEnd() {}
};
