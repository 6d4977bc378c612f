// The reactions of an adult frightened or angered by a prank: the angry adult, the rat, the
// vandalized room and the blanket's room. Each has the adult cry out and wins the level a fixed
// time later.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "game/pranks/EnemyInteraction.h"

class AngryReaction : public EnemyInteraction {
    PH_COMPONENT(AngryReaction, EnemyInteraction)
  public:
    static constexpr float kWinDelay = 6.0f;  // s
    static ph::BasicCallBack OnTrapReaction;  // never raised here

    ph::Ref<ph::AudioSource> dialogue;
    bool once = false;

    void OnInteraction() override;
    void levelWinSituation();
};

class RatReaction : public EnemyInteraction {
    PH_COMPONENT(RatReaction, EnemyInteraction)
  public:
    static constexpr float kChangeDelay = 0.8f;    // s
    static constexpr float kDialogueDelay = 1.1f;  // s
    static constexpr float kWinDelay = 5.0f;       // s

    ph::Ref<ph::AudioSource> vandalizeReact;
    ph::Ref<ph::AudioSource> dialogue;
    bool once = false;

    void OnInteraction() override;
    void ChangeAnimation();
    void DialogueCall();
    void LevelComplete();
};

class VandalizeReaction : public EnemyInteraction {
    PH_COMPONENT(VandalizeReaction, EnemyInteraction)
  public:
    static constexpr float kDialogueDelay = 1.0f;  // s

    ph::Ref<ph::AudioSource> vandalizeReact;
    ph::Ref<ph::AudioSource> dialogue;
    bool once = false;
    float Anim_time = 8;  // s, entry to the win

    void OnInteraction() override;
    void DialogueCall();
    void LevelComplete();
};

// The adult reaching the room with the blanket: a fearful shout, then the win 5 s later.
class BlanketTrigger : public ph::Behaviour {
    PH_COMPONENT(BlanketTrigger, ph::Behaviour)
  public:
    static constexpr float kWinDelay = 5.0f;  // s
    static ph::BasicCallBack OnReachedAtRoom;

    void OnTriggerEnter(ph::Collider& other) override;
    void levelWinSituation();
};
