// How an adult sees the player: the sight volume with its ray test every 0.4 s, the alert relay
// to the adult controller with its sounds, and the small perception helpers (a one-time
// detection sound, looking switched by waypoint arrivals, the hide button near hiding spots,
// the camera of a room, the level-one marker, the player-presence volume).
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/script/CallbackList.h"

class NeighbourController;
class WayPointMovement;

class AlertComponent : public ph::Behaviour {
    PH_COMPONENT(AlertComponent, ph::Behaviour)
  public:
    ph::Ref<NeighbourController> NController;
    bool foundPlayer = false;             // the looking state: false while looking for the player
    ph::Ref<ph::AudioSource> chaseSound;  // may be empty
    ph::Ref<ph::GameObject> detectionSound;  // shown while the adult has found the player
    ph::Ref<ph::AudioSource> footSteps;
    float distance = 10;             // m; not read by the sight
    float interval = 0.2f;           // s; not read by the sight
    ph::Ref<ph::GameObject> player;  // found by tag on Start

    void Alert(ph::GameObject* target);
    void StartLookingForTarget();
    void StopLookingForTarget();
    void PlayChaseSound();
    void playFootStepSound();
    void Start() override;
};

class LineOfSight : public ph::Behaviour {
    PH_COMPONENT(LineOfSight, ph::Behaviour)
  public:
    static constexpr int maxDistance = 100;         // m, every sight ray
    static constexpr float kPollInterval = 0.4f;    // s between sight tests
    static constexpr float kCameraTurnRate = 3.0f;  // rad/s toward the head

    bool isMom = false;
    ph::Ref<ph::GameObject> pointForRaycast;  // the eyes
    ph::Ref<AlertComponent> alertComp;
    int layerMask = -1;  // layers the sight ray can hit (bit n = layer n)
    ph::Ref<ph::GameObject> _target;
    ph::RaycastHit hitInfo;
    bool targetInLineOFSight = false;
    bool rotateCamera = false;
    ph::Ref<ph::GameObject> sourceCamera;
    ph::Ref<ph::GameObject> targetTransform;  // the adult's head
    ph::Ref<ph::GameObject> playerTransform;  // hit by the last successful sight ray

    // The sight ray toward `target` (1.3 above its origin); fills hitInfo.
    bool isRayHit(ph::GameObject* target);
    // The chase ray toward playerTransform (0.8 above), into the caller's record.
    bool isRayHit(ph::RaycastHit& hitInfoOut);

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void Update() override;

  private:
    ph::Routine locateTarget(ph::Ref<ph::GameObject> target);
};

class DetectionSound : public ph::Behaviour {
    PH_COMPONENT(DetectionSound, ph::Behaviour)
  public:
    float distance = 7;     // m
    float interval = 0.2f;  // s
    ph::Ref<ph::GameObject> target;
    ph::Ref<ph::AudioSource> enemyDetection;
    ph::Ref<AlertComponent> alert;
    bool foundPlayer = false;
    void Start() override;

  private:
    ph::Routine LookForTarget();
};

class EnableDetection : public ph::Behaviour {
    PH_COMPONENT(EnableDetection, ph::Behaviour)
  public:
    ph::Ref<WayPointMovement> CineCam;
    void BindEvent();
    void EnableNeighborDetection();
    void OnDisable() override;

  private:
    ph::CallbackToken token_{};
};

class DisableDetection : public ph::Behaviour {
    PH_COMPONENT(DisableDetection, ph::Behaviour)
  public:
    ph::Ref<WayPointMovement> CineCam;
    void BindEvent();
    void DisableNeighborDetection();
    void Start() override;
    void OnDisable() override;

  private:
    ph::CallbackToken token_{};
};

class PlayerCheck : public ph::Behaviour {
    PH_COMPONENT(PlayerCheck, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> hideBtn;
    ph::Ref<ph::GameObject> hidePos;
    ph::Ref<ph::GameObject> TutorialPanel;
    void Start() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void ShowTutorialPanel();
    void HideTutorialPanel();
    void HideTutorialExit();
};

class EnemyCam : public ph::Behaviour {
    PH_COMPONENT(EnemyCam, ph::Behaviour)
  public:
    std::vector<ph::Ref<ph::GameObject>> CamArray;
    void enaableEnemyCam(int id);
    void disableEnemyCam(int id);
};

// Only in level 1.
class Check : public ph::Behaviour {
    PH_COMPONENT(Check, ph::Behaviour)
  public:
    void OnEnable() override;
};

class CheckPlayer : public ph::Behaviour {
    PH_COMPONENT(CheckPlayer, ph::Behaviour)
  public:
    bool IsPlayer = true;
    ph::Ref<ph::GameObject> burger;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
};
