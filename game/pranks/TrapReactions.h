// The reactions of an adult hurt or held by a prank: the chair breaking under the adult, the
// mouse trap, the thorns on the throne, the animal trap and the pin. Each plays the adult's
// reaction and wins the level a fixed time later (the pin only when the adult sits on it).
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/script/CallbackList.h"
#include "game/pranks/EnemyInteraction.h"

// The chair breaking under the adult: a slip, the broken chair, the win 8 s after each entry.
class ChairReaction : public EnemyInteraction {
    PH_COMPONENT(ChairReaction, EnemyInteraction)
  public:
    static constexpr float kDialogueDelay = 1.0f;     // s
    static constexpr float kBrokenChairDelay = 1.0f;  // s
    static constexpr float kBossDelay = 3.0f;         // s
    static ph::BasicCallBack fearAnimation;           // never raised here

    ph::Ref<ph::GameObject> BrokenChair;
    ph::Ref<ph::GameObject> Chair;  // tagged "MeetingChair", found on the first frame
    ph::Ref<ph::AudioSource> dialogue;
    ph::Ref<ph::AudioSource> slipSound;
    bool once = false;
    float Anim_time = 8;  // s, entry to the win

    void Start() override;
    void OnInteraction() override;
    void DialogueCall();
    void BrokenChairEnable();
    void ReactionBoss();
    void LevelComplete();
};

// The mouse trap in the chocolates: starts on its own activation, the win 17 s later.
class OnMouseTrap : public EnemyInteraction {
    PH_COMPONENT(OnMouseTrap, EnemyInteraction)
  public:
    static constexpr float kEatDelay = 5.0f;       // s
    static constexpr float kReactionDelay = 2.0f;  // s
    static constexpr float kStandDelay = 4.0f;     // s
    static constexpr float kWinDelay = 6.0f;       // s
    static ph::BasicCallBack OnMouseTrapEnable;

    ph::Ref<ph::AudioSource> snoringSound;
    ph::Ref<ph::AudioSource> dialogue;

    void OnEnable() override;
    void Eat();
    void Reaction();
    void StanReact();
    void levelWinSituation();
};

class OnThroneTrap : public EnemyInteraction {
    PH_COMPONENT(OnThroneTrap, EnemyInteraction)
  public:
    static constexpr float kPainDelay = 4.0f;  // s
    static constexpr float kWinDelay = 5.0f;   // s

    ph::Ref<ph::AudioSource> dialogue;

    void OnInteraction() override;
    void Pain();
    void LevelEnd();
};

// The animal trap: keeps pulling the adult in while armed; the adult stops and the win comes 8 s
// after the entry.
class TrapReaction : public EnemyInteraction {
    PH_COMPONENT(TrapReaction, EnemyInteraction)
  public:
    static constexpr float kWinDelay = 8.0f;  // s
    static ph::BasicCallBack OnTrapReaction;

    ph::Ref<ph::NavMeshAgent> neighbor;  // the adult's agent, found on the first frame
    ph::Ref<ph::AudioSource> Dialogue;
    bool once = false;

    void Start() override;
    void Update() override;
    void OnInteraction() override;
    void levelWinSituation();
};

// The pin on the seat: the adult's pelvis sitting on it wins 5 s later; the adult's body walking
// into it stops the adult for 10 s.
class PinReaction : public ph::Behaviour {
    PH_COMPONENT(PinReaction, ph::Behaviour)
  public:
    static constexpr float kWinDelay = 5.0f;       // s
    static constexpr float kReleaseDelay = 10.0f;  // s
    static constexpr const char* kPelvis = "MissTPelvis";
    static ph::BasicCallBack OnTrapReaction;
    static ph::BasicCallBack OnPinPinchReaction;

    ph::Ref<ph::GameObject> neighbor;  // the adult, found on the first frame

    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void levelWinSituation();
    void EnableNavMesh();
};
