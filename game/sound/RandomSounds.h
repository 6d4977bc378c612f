// Patrol sounds at random moments: every 6 to 18 s of game time away from the player the emitter
// plays one of its first two clips once where it stands; the player close by holds the timer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"

class RandomSounds : public ph::Behaviour {
    PH_COMPONENT(RandomSounds, ph::Behaviour)
  public:
    static constexpr float kQuietDistance = 2.5f;  // m: the player nearer than this holds the timer
    static constexpr float kMinInterval = 6;       // s, the shortest wait between two sounds
    static constexpr float kMaxInterval = 18;      // s, the longest

    std::vector<std::string> duringPatroling;  // clips by name; the choice takes the first two
    ph::Ref<ph::GameObject> Target;            // the player
    int randomMusic = 0;                       // the entry played last
    float randomTime = 12;                     // s: the wait before the next sound
    float timeCounter = 0;                     // s waited so far

    void Awake() override;
    void Update() override;
    // Plays one patrol sound now (what the timer does when it runs out).
    void PlayPatrolSound();

  private:
    // The emitter's own sequence, seeded from the run's seed and the emitter's path: the seed
    // decides when each emitter sounds, and no other user of the world's numbers is shifted.
    ph::Random random_{1};
};
