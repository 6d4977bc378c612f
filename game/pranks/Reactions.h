// The adults' reactions to placed pranks: the EnemyInteraction family (chair, angry, basket, bottle
// swap, burn, chilli, mouse trap, throne, rat, trap, vandalize) and the reactions of their own
// shape (pin, vandalized floor, washing machine). Each plays the adult's reaction and, for all
// but the burn, wins the level a fixed time later.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/script/CallbackList.h"
#include "game/player/Interactable.h"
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

// Never wins by itself.
class BurningEffect : public EnemyInteraction {
    PH_COMPONENT(BurningEffect, EnemyInteraction)
  public:
    static constexpr float kEndDelay = 4.0f;  // s

    ph::Ref<ph::AudioSource> snoringSound;

    void OnInteraction() override;
    void LevelEnd() {}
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

// The paint spray's pick-up: a collected item's interaction calls TakeSpray, which arms every
// vandalized floor of the level (the flag is cleared again when a level starts).
class PaintSpray : public ph::Behaviour {
    PH_COMPONENT(PaintSpray, ph::Behaviour)
  public:
    void TakeSpray();
};

// The floor the player sprays once he holds the paint spray.
class VandalizeFloor : public Interactable {
    PH_COMPONENT(VandalizeFloor, Interactable)
  public:
    ph::Ref<ph::GameObject> vandelize;
    ph::Ref<ph::GameObject> missTReaction;

    const char* interactionLabel() const override { return "Paint"; }
    void onCollection() override;
    void LevelComplete();
};

class VandalizeFloorReaction : public ph::Behaviour {
    PH_COMPONENT(VandalizeFloorReaction, ph::Behaviour)
  public:
    static constexpr float kWinDelay = 5.0f;  // s
    static ph::BasicCallBack fearAnimationCake;

    ph::Ref<ph::AudioSource> vandalizeReact;

    void OnTriggerEnter(ph::Collider& other) override;
    void LevelComplete();
};

// An adult walking in stands idle.
class VandalizeAnimationChange : public ph::Behaviour {
    PH_COMPONENT(VandalizeAnimationChange, ph::Behaviour)
  public:
    void OnTriggerEnter(ph::Collider& other) override;
};

// Its first frame sets every adult running.
class VandalizeRun : public ph::Behaviour {
    PH_COMPONENT(VandalizeRun, ph::Behaviour)
  public:
    static ph::BasicCallBack runAnim;

    void Start() override;
};

// The washing machine the player starts: dirty clothes in, a wash, clean clothes out.
class WashClothes : public ph::Behaviour {
    PH_COMPONENT(WashClothes, ph::Behaviour)
  public:
    static constexpr float kPutDelay = 0.5f;     // s
    static constexpr float kWashDelay = 1.0f;    // s
    static constexpr float kDoneDelay = 2.0f;    // s
    static constexpr float kFinishDelay = 0.8f;  // s

    ph::Ref<ph::GameObject> door, DirtyCloth, CleanCloth, Machine, place;

    void OnTriggerEnter(ph::Collider& other) override;
    void put();
    void wash();
    void done();
    void Finish();
};
