// The messes the child makes in the house: the floor painted with the spray (the spray's pick-up,
// the floor, the adult's reaction to it and the two triggers that move the adult about) and the
// washing machine.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "game/player/Interactable.h"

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
