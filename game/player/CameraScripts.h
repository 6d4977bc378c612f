// The level's camera scripts: the opening tour along waypoints that hands over to the player, a
// follow camera that keeps a clear line of sight to its target, and a drag-to-orbit camera.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/script/CallbackList.h"
#include "game/characters/WayPoint.h"

class CameraWayPointMovement : public ph::Behaviour {
    PH_COMPONENT(CameraWayPointMovement, ph::Behaviour)
  public:
    static constexpr float kShortTurnTime = 0.1f;  // s, turn toward a waypoint on the way
    static constexpr float kLastTurnTime = 2.0f;   // s, half turn toward the last waypoint

    std::vector<ph::Ref<WayPoint>> wayPointsData;  // the path, in walking order
    int currentLocation = -1;                      // index of the waypoint last left
    int nextLocation = -1;                         // index of the waypoint now targeted
    int tempLocation = -1;                         // copy of nextLocation used for the destination
    ph::Ref<ph::GameObject> playerObject;  // the player (tag "Player"), found on Start when unset
    ph::Ref<ph::GameObject> Obj;           // turned toward each waypoint; may be empty
    bool isDeactive = false;               // set: the delayed first move does not happen
    ph::Ref<ph::NavMeshAgent> NavAgent;    // the agent that walks the path

    ph::BasicCallBack OnWayPointReached;  // never raised here; listeners only unsubscribe
    ph::BasicCallBack OnCinematicEnd;     // raised by the assistant when the tour is skipped

    // Stores the path and makes the first move after `startDelay` s; `pIsloop` has no effect.
    void Init(const std::vector<ph::Ref<WayPoint>>& pWayPointsData, float startDelay, bool pIsloop);
    // Heads for the next waypoint, unless the last one is already targeted.
    void MoveToNextPosition();
    // Rotate tween of Obj to `targetAngle` (Euler degrees) over `time` s; nothing without Obj.
    void lookAtTarget(ph::Vec3 targetAngle, float time, bool isLocal);

    void Start() override;
    // Any collider ends the tour: the player comes back, the assistant closes, this camera goes.
    void OnTriggerEnter(ph::Collider& other) override;

  private:
    ph::Routine StartAfter(float startDelay);
    bool ended_ = false;
};

class CameraMovement : public ph::Behaviour {
    PH_COMPONENT(CameraMovement, ph::Behaviour)
  public:
    // Fractions of the way from the standard point to the point above the target, tried in turn.
    static constexpr float kCandidateFractions[] = {0.25f, 0.5f, 0.75f};

    float smooth = 1.5f;             // 1/s, share of the way to the chosen point per second
    ph::Ref<ph::GameObject> player;  // the target followed
    ph::Vec3 relCameraPos;           // m, the camera's standard offset from the target
    float relCameraPosMag = 0;       // m, |relCameraPos| - 0.5, set on wake: the sight ray's length
    ph::Vec3 newPos;                 // m, world point chosen in the last step

    void Awake() override;
    void FixedUpdate() override;
    // True when nothing but the target is within reach of a ray from `checkPos` toward it; then
    // newPos = checkPos.
    bool ViewingPosCheck(ph::Vec3 checkPos);
    // Turns the camera part of the way toward looking at the target.
    void smoothLookAt();
};

class CameraOrbit : public ph::Behaviour {
    PH_COMPONENT(CameraOrbit, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> target;  // what the camera circles
    float targetHeight = 1.7f;       // m above the target's origin the camera aims at
    float distance = 10;             // m, starting distance
    float maxDistance = 20;          // m
    float minDistance = 0.6f;        // m
    float xSpeed = 200;              // degrees per unit of "Mouse X", times 0.02
    float ySpeed = 200;              // degrees per unit of "Mouse Y", times 0.02
    int yMinLimit = -80;             // degrees, lowest pitch
    int yMaxLimit = 80;              // degrees, highest pitch
    int zoomRate = 40;               // share of the distance per wheel step per second
    float rotationDampening = 3;     // 1/s, swing behind the target while it walks
    float zoomDampening = 5;         // 1/s, approach of the wanted distance
    float xDeg = 0;                  // degrees, yaw
    float yDeg = 0;                  // degrees, pitch
    float currentDistance = 0;       // m
    float desiredDistance = 0;       // m
    float correctedDistance = 0;     // m

    // Wraps by one turn past +-360, then clamps to [min, max] (all degrees).
    static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void LateUpdate() override;
};
