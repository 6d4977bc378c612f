// Another character's patrol: walks its own looping route from 1 s after the start, plays each
// waypoint's walking and arrival states, waits in steps while it is paused, and walks to a
// distraction point when sent there.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/characters/WayPointNPC.h"

class Animation_Controller;
class NPC_Controller;

class WayPointMovementNPC : public ph::Behaviour {
    PH_COMPONENT(WayPointMovementNPC, ph::Behaviour)
  public:
    bool isDeactive = false;  // the patrol is paused: its waits repeat until this clears
    bool isLoop = false;
    ph::Ref<ph::GameObject> NPC_Obj;                  // the visible model, turned by tweens
    std::vector<ph::Ref<WayPointNPC>> wayPointsData;  // the route
    int nextLocation = -1;     // the waypoint walked to, or stood at after arrival
    int currentLocation = -1;  // the waypoint last left (-1 before the first walk, after a wrap)
    ph::Ref<ph::NavMeshAgent> NavAgent;  // found on wake on the same object
    bool isDistracted = false;
    ph::Ref<Animation_Controller> npc_animationcontroller;  // found on wake
    ph::Ref<NPC_Controller> npc_controller;                 // found on wake
    ph::Ref<WayPointNPC> distract_wayPoint;                 // moved to the point of a distraction

    void Init(const std::vector<ph::Ref<WayPointNPC>>& pWayPointsData, bool pIsloop,
              float startDelay);
    void MoveToNextPosition();
    void Distract(ph::Vec3 pointForDistraction);
    void redowayPointsMovementWithWait(float t);
    void Deactivate();
    void lookAtTarget(ph::Vec3 targetAngle, float time, bool isLocal);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;

  private:
    ph::Routine Move(float waitTime);
    bool stunned() const;
    void animate(ANIMATION_STATES state);
};
