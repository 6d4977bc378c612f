// The props that do more than open: the swapped pictures, the cat carried off in the inventory,
// the control terminal that wins with the right item, the paint spray, and the clown that smashes
// and bursts into chunks.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "game/player/Interactable.h"

namespace ph {
class AudioSource;
}

// Two pictures on the wall taken down; the button and its holder go with them.
class SwapPictures : public Interactable {
    PH_COMPONENT(SwapPictures, Interactable)
  public:
    ph::Ref<ph::GameObject> pictureThree;
    ph::Ref<ph::GameObject> pictureFour;
    ph::Ref<ph::AudioSource> swapPicSound;

    void onCollection() override;
    void LevelComplete();
};

// The cat freed from the cage: it goes into the inventory and the adult's reaction starts.
class FreeCat : public Interactable {
    PH_COMPONENT(FreeCat, Interactable)
  public:
    ph::Ref<ph::GameObject> enemyReaction;  // shown once the cat is taken

    void onCollection() override;
};

// A terminal that wins the level at once when the child holds the item DependencyObjectId.
class ControlTerminal : public Interactable {
    PH_COMPONENT(ControlTerminal, Interactable)
  public:
    int DependencyObjectId = -1;  // an ItemType value

    void onCollection() override;
};

// The paint spray, collected as any item. Its first frame does nothing, so it never looks up its
// Item: it counts as no item (ObjectID -1) and the inventory only checks that a slot is free.
class SprayPaint : public Interactable {
    PH_COMPONENT(SprayPaint, Interactable)
  public:
    void Start() override {}
};

// The clown that breaks: the button swaps the solid model for the broken one; Crushing (from
// scene wiring) hides what it covered, bursts its chunks outward and removes itself after `time`.
class destruction : public Interactable {
    PH_COMPONENT(destruction, Interactable)
  public:
    static constexpr float kSpin = 5;  // the chunks' torques take a random factor in [-5, 5]

    std::vector<ph::Ref<ph::GameObject>> Chunks;      // each with a Rigidbody, inactive until burst
    std::vector<ph::Ref<ph::GameObject>> HidingObjs;  // hidden by the burst
    float ExplosionForce = 0;                         // N, backward along each chunk's forward axis
    float ChunksRotation = 0;                         // N m per unit of the random factor
    float time = 0;                                   // s, from the burst to the removal
    ph::Ref<ph::GameObject> FX;                       // may be empty
    ph::Ref<ph::GameObject> solidClown;
    ph::Ref<ph::GameObject> brokenClown;
    ph::Ref<ph::AudioSource> smashClownSound;

    void onCollection() override;
    void Crushing();
    void DestructObject();
    void LevelComplete();
    void OnCollisionEnter(const ph::Collision& /*collision*/) override {}
};
