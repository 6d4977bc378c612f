// The brain of one adult: its pursuit state, the alert when the sight reports the player, the
// chase with its navigation agent, giving up when the player escapes or hides, the catch that
// fails the level, and the walk to a distraction and back. Also the chase voices, a one-time
// chase sound, the place where an arriving adult loses or wins the level, and a noise that
// draws adults.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/LipSync.h"
#include "engine/render/Renderer.h"
#include "engine/script/CallbackList.h"
#include "game/core/GameParts.h"

class LineOfSight;
class AlertComponent;
class EnemyAnimationController;
class WayPointMovement;
class SecondaryCam;
class VoiceOver;

enum class AIState : int { Default = 0, Chasing = 1, Caught = 2, Distracted = 3 };
// The names of the adults' AI states, by value (as the trace writes them).
const std::vector<std::string>& AIStateNames();

class AIController : public ph::Behaviour {
    PH_COMPONENT(AIController, ph::Behaviour)
  public:
    using OnStateChnage = ph::BasicCallBack;
    OnStateChnage onStateChange;

    AIState aiState() const { return aiState_; }
    AIState previousAiState() const { return previousAiState_; }
    // Raises onStateChange, also when the state stays the same.
    void SetAIState(AIState state);

  private:
    AIState aiState_ = AIState::Default;
    AIState previousAiState_ = AIState::Default;
};

class NeighbourController : public AIController, public CatchVoice {
    PH_COMPONENT(NeighbourController, AIController)
  public:
    static constexpr int HappyBlendShapeIndex = 6;
    static constexpr int AngryBlendShapeIndex = 7;
    static constexpr float normalSpeed = 1.5f;  // m/s after giving up
    static constexpr float chaseSpeed = 1.85f;  // m/s while chasing

    bool canChasePlayer = true;  // false: being seen is being caught
    ph::Ref<LineOfSight> myLineOfSight;
    bool isSit = false;
    ph::Ref<ph::NavMeshAgent> NavAgent;
    ph::Ref<ph::GameObject> Target;
    static bool isHide;
    ph::Ref<EnemyAnimationController> animController;
    ph::Ref<ph::GameObject> mainCamera;
    static ph::BasicCallBack OnAlert;  // any adult turned alert
    ph::Ref<ph::GameObject> playerCam;
    ph::Ref<AlertComponent> alert;
    bool stunned = false;
    ph::Ref<SecondaryCam> secondaryCam;
    ph::Ref<ph::AudioSource> bossDialogue;
    float escapeRange = 12;          // m of remaining path beyond which the adult gives up
    float caughtDistance = 1.5f;     // m
    float searchForPlayerTime = 10;  // s unseen before giving up
    ph::Ref<ph::SkinnedMeshRenderer> blendShapeSkin;
    ph::Ref<ph::LipSync> lipSync;
    std::vector<ph::Ref<ph::GameObject>> BGsound;  // found by tag "BGsound" on Start
    ph::Ref<VoiceOver> currentVoiceOnCatch;
    ph::Ref<WayPointMovement> wayPointMovement;
    ph::RaycastHit hitInfo;
    float lastPlayerSeenTime = 0;  // s out of sight during the chase
    float lastUpdateTime = -1;     // game time of the previous chase pass; -1 none

    bool isAlert() const { return isAlert_; }
    bool isAlertState() const { return isAlert_; }

    void Alert(ph::GameObject* pTarget);
    void OnPlayerInvisible();
    void OnPlayerEscapeTheRange();
    void OnDistractPlayer(ph::Vec3 position);
    void OnReachToTarget();
    void SetPlayerToNormalState();
    void SetOnCaughtVoiceOver(const VoiceOver& voiceOver) override;
    ph::AudioSource* catchDialogue() override { return bossDialogue.get(); }
    void PlayVoiceOnCatch();
    void onLevelFailed();
    void LookAtPlayer();
    void StartChasing();
    void StopChasing();
    void onTargetActive();

    void Start() override;

  private:
    ph::Routine chasePlayer();
    void catchPlayer();
    bool isAlert_ = false;
};

class VoiceoversController : public ph::Behaviour {
    PH_COMPONENT(VoiceoversController, ph::Behaviour)
  public:
    std::string startChasingClip, endChasingClip, defaultClip;  // clip names
    ph::Ref<ph::AudioSource> voiceOverAudioSource;
    ph::Ref<AIController> controller;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void onStateChanged();
    ph::CallbackToken token_{};
};

class NeighborChase : public ph::Behaviour {
    PH_COMPONENT(NeighborChase, ph::Behaviour)
  public:
    float distance = 6.5f;  // m
    ph::Ref<ph::GameObject> target;
    ph::Ref<ph::AudioSource> enemyChase;
    bool foundPlayer = false;
    float interval = 0.2f;  // s
    ph::Ref<AlertComponent> alert;
    void Start() override;

  private:
    ph::Routine LookForTarget();
};

class CatchPlayer : public ph::Behaviour {
    PH_COMPONENT(CatchPlayer, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> player;  // carries the CheckPlayer
    void OnTriggerEnter(ph::Collider& other) override;
    void Finish();
};

class DistractAI : public ph::Behaviour {
    PH_COMPONENT(DistractAI, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> target;  // where the adult walks; its own object when unset
    ph::Ref<ph::Collider> coll;
    void Start() override;
    void OnInteraction();
    void DisableCollider();
    void OnTriggerEnter(ph::Collider& other) override;
};
