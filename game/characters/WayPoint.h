// One stop of an adult's route: how long to wait there, how fast to walk to it, which animation
// state to walk and wait in, and whether to look for the player while standing there.
#pragma once

#include "engine/core/World.h"
#include "game/characters/EnemyStates.h"

class WayPoint : public ph::Behaviour {
    PH_COMPONENT(WayPoint, ph::Behaviour)
  public:
    float waitTime = 0.0f;                       // s at this stop before walking on
    float navAgentSpeed = 1.0f;                  // m/s of the agent walking here
    float animationSpeedToReachWaypoint = 0.7f;  // animator playback speed walking here
    Enemy_States animationToReachWaypoint = Enemy_States::IDLE;  // set when the walk starts
    Enemy_States animationToPlay = Enemy_States::IDLE;           // on arrival and while waiting
    Enemy_States_Detection playerDetection = Enemy_States_Detection::detect;
};
