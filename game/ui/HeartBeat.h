// The danger heartbeat: a sound that grows louder and faster as the nearer of the two adults
// comes close to the player, and the overlay's bar that pulses while one is very near.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

// On the player: every 0.5 s of game time it measures the adults' distance and sets the
// heartbeat's volume and pitch and shows or hides the HUD's heartbeat bar.
class HeartBeatEffect : public ph::Behaviour {
    PH_COMPONENT(HeartBeatEffect, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> Neighbour1;      // the first adult; its distance always counts
    ph::Ref<ph::GameObject> Neighbor2;       // the second adult; counts while active
    ph::Ref<ph::AudioSource> fastHeartBeat;  // the heartbeat loop
    bool isDeactive = false;                 // stops the measuring for good
    float distanceForFastBeatStart = 10;     // m: the heartbeat rises below it
    float distanceForFastBeatMid = 8;        // m: the volume follows the distance below it
    float distanceForFastBeatLast = 7;       // m: the pitch rises and the bar shows below it

    void Start() override;
    // One measurement, as the routine makes it every 0.5 s.
    void Beat();
    float lastDistance() const { return distance; }  // m, at the last measurement

  private:
    ph::Routine HeartBeat();
    float distance = 0;
};

// The heartbeat bar: fills over one second, then empties from the other end over the next,
// over and over, while its object is active.
class HeartbeatFiller : public ph::Behaviour {
    PH_COMPONENT(HeartbeatFiller, ph::Behaviour)
  public:
    ph::Ref<ph::Image> fillImage;  // a Filled image

    void Update() override;

  private:
    float fillAmount = 0;
    int direction = 1;  // +1 filling, -1 emptying
};
