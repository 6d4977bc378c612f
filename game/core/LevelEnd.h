// The level's simple end triggers: each wins the level a fixed time after the player or the adult
// reaches a place or an object switches on; and the exit that closes an area behind the player.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/pranks/EnemyInteraction.h"

namespace ph {
class AudioSource;
}

// The player arrives: effects and objects go off, and the level is won a little later.
class LevelEndOnTrigger : public ph::Behaviour {
    PH_COMPONENT(LevelEndOnTrigger, ph::Behaviour)
  public:
    bool disableObjects = false;  // switch ObjectsToDisable off on arrival
    std::vector<ph::Ref<ph::GameObject>> ObjectsToDisable;

    // Scene-set only.
    ph::Ref<ph::GameObject> relatedEffects;  // switched off on arrival; may be unset
    float levelCompleteTime = 2;             // s, from the arrival to the win

    void OnTriggerEnter(ph::Collider& other) override;
    void Show();
};

// Wins the level 5 s (running game time) after its object switches on.
class LevelWin : public ph::Behaviour {
    PH_COMPONENT(LevelWin, ph::Behaviour)
  public:
    static constexpr float kDelay = 5;  // s
    void OnEnable() override;
    void Finish();
};

// Hides the HUD at once and switches a spinner on 1.6 s after the first frame.
class LevelEndOnEnable : public ph::Behaviour {
    PH_COMPONENT(LevelEndOnEnable, ph::Behaviour)
  public:
    static constexpr float kSpinnerDelay = 1.6f;  // s
    bool disableControlsOnEnable = true;          // hide the HUD's elements at once
    ph::Ref<ph::GameObject> target;               // the spinner (scene-set only)

    void Start() override;
    void SpinnerOn();
};

// The adult named "Neighbor" arriving while the marker is on wins the level 10 s later.
class Finish : public ph::Behaviour {
    PH_COMPONENT(Finish, ph::Behaviour)
  public:
    static constexpr float kDelay = 10;  // s
    static constexpr const char* kAdultName = "Neighbor";
    ph::Ref<ph::GameObject> reached;  // must be active (its own flag) for the arrival to count

    void OnTriggerEnter(ph::Collider& other) override;

  private:
    ph::Routine WinLater();
};

// A reaction spot that wins the level `time` s after each arrival of the adult.
class LevelEnd : public EnemyInteraction {
    PH_COMPONENT(LevelEnd, EnemyInteraction)
  public:
    float time = 15;                    // s, from the arrival to the win
    ph::Ref<ph::AudioSource> dialogue;  // played at the first arrival; may be unset

    void OnInteraction() override;
    void Finish();
    bool played() const { return once; }

  private:
    bool once = false;  // the arrival line has played
};

// A reaction spot that switches an object on and wins the level 20 s after the adult arrives.
class Next : public EnemyInteraction {
    PH_COMPONENT(Next, EnemyInteraction)
  public:
    static constexpr float kDelay = 20;  // s
    ph::Ref<ph::GameObject> nextT;

    void OnInteraction() override;
    void LevelEnd();
};

// Leaving an area: its sound stops, the way back closes and this trigger goes.
class ExitCollider : public ph::Behaviour {
    PH_COMPONENT(ExitCollider, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> internalSound;    // the area's sound
    std::string exitSound;                     // clip played once here when the player leaves
    ph::Ref<ph::GameObject> entranceCollider;  // closes the way back

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
};
