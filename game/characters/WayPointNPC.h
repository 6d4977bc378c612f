// One stop of another character's route: how long to wait there, how fast to walk to it, and
// which animation state to walk and to wait in.
#pragma once

#include "engine/core/World.h"
#include "game/characters/NPCStates.h"

class WayPointNPC : public ph::Behaviour {
    PH_COMPONENT(WayPointNPC, ph::Behaviour)
  public:
    float waitTime = 0.0f;       // s at this stop before walking on
    float Navmesh_speed = 1.0f;  // m/s of the agent walking here
    ANIMATION_STATES Animation_OnReach_WayPoint = ANIMATION_STATES::IDLE;  // on arrival
    ANIMATION_STATES Animation_toReach_WayPoint = ANIMATION_STATES::WALK;  // walking here
    ANIMATION_STATES_DETECTION playerDetection = ANIMATION_STATES_DETECTION::DETECT;  // not read
};
