// An adult's patrol: walks from waypoint to waypoint of the level's route, waits and plays each
// waypoint's state, tells its listeners when a walk starts and a waypoint is reached, walks to a
// distraction and back, and lets a prank bend the whole route onto one waypoint. Also the small
// level scripts that move or hold an adult on its route.
#pragma once

#include <functional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/script/CallbackList.h"
#include "engine/ui/Graphics.h"
#include "game/characters/WayPoint.h"
#include "game/core/GameParts.h"

class WayPointMovement : public ph::Behaviour, public PatrolRoute {
    PH_COMPONENT(WayPointMovement, ph::Behaviour)
  public:
    bool isSelfInit = false;  // start on the first frame with its own route
    bool isCamera = false;    // no arrival animation, and the ordered walk never wraps
    bool isGhost = false;     // walks are run, not walked
    bool isLoop = false;
    bool isDeactive = false;  // switched off for good
    bool moveRandomInWayPoints = false;
    std::vector<ph::Ref<WayPoint>> wayPointsData;  // the route
    ph::Ref<ph::GameObject> Obj;                   // the visible model, turned by tweens
    int tempLocation = -1;
    int currentLocation = -1;  // the waypoint last left (-1 before the first walk and after a wrap)
    bool isDistracted = false;
    ph::Ref<ph::NavMeshAgent> NavAgent;  // found on wake on the same object
    ph::Vec3 randomPosition;
    static bool getReady;  // set by the assistant when its dialogue is skipped; cleared here
    ph::BasicCallBack OnWayPointReached;
    ph::BasicCallBack OnMoveStart;
    std::function<void()> onReachAtTarget;

    // The waypoint the adult walks to, or stands at after arrival.
    int nextLocation() const { return nextLocation_; }

    void Init(const std::vector<ph::Ref<WayPoint>>& pWayPointsData, float startDelay, bool pIsloop,
              bool randomWaypoints) override;
    void MoveToNextPosition();
    void MoveToCustomTarget(ph::Vec3 distractPoint, std::function<void()> onReach);
    void redowayPointsMovement();
    void redowayPointsMovementWithoutWait();
    void Deactivate();
    void RedirectPath(WayPoint* temp);
    void lookAtTarget(ph::Vec3 targetAngle, float time, bool isLocal);
    void SetActiveObject();
    void PickRandomTargetLocation(ph::Vec3 center, float range);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;

  private:
    ph::Routine Move(float waitTime);
    ph::Routine CheckIfReach();
    ph::Routine PickRandomTarget(ph::Vec3 center, float range);
    int nextLocation_ = -1;
};

// A level volume: once the work is done, the player entering it puts the adult at the
// redirect position.
class BossReposition : public ph::Behaviour {
    PH_COMPONENT(BossReposition, ph::Behaviour)
  public:
    bool workDone = false;
    void WorkDone();
    void OnTriggerEnter(ph::Collider& other) override;
};

// On the adult: in level 3 its route is walked in order.
class DisableRandomMovement : public ph::Behaviour {
    PH_COMPONENT(DisableRandomMovement, ph::Behaviour)
  public:
    void OnEnable() override;
};

// A panel whose bar fills in a second, then hands over to `redirect`.
class CallBoss : public ph::Behaviour {
    PH_COMPONENT(CallBoss, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> redirect;
    ph::Ref<ph::Image> bar;
    void OnEnable() override;
    void Redirect();

  private:
    ph::Routine FillBar();
};

// A sleeping adult wakes: the snoring stops and a line follows 8 s later.
class RunAway : public ph::Behaviour {
    PH_COMPONENT(RunAway, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> dialogue;
    ph::Ref<ph::AudioSource> snoring;
    void OnEnable() override;
    void DialogueCall();
};
