// The single writer of an adult's animation state (the animator's integer "State"): it listens to
// the patrol's walk starts and arrivals and to the alert, resets the model's rotation, and on
// arrival switches the adult's looking on or off by the waypoint. Also its companions: the attack
// after a delay, the animation-event receivers, the root-motion switches and two look-at helpers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "game/characters/EnemyStates.h"

class WayPointMovement;
class AlertComponent;

class EnemyAnimationController : public ph::Behaviour {
    PH_COMPONENT(EnemyAnimationController, ph::Behaviour)
  public:
    ph::Ref<ph::Animator> animatorController;
    Enemy_States Curr_State = Enemy_States::IDLE;  // not maintained here
    ph::Ref<WayPointMovement> Neighbor;
    ph::Ref<ph::GameObject> Obj;  // the visible model
    ph::Ref<AlertComponent> alerComp;

    void ChnageAnimationState(Enemy_States newState);
    void SetAnimationTrigger(const std::string& trigger);
    void OnMoveStart();
    void OnStop();
    void OnAlert();
    void restetRotations();
    void OnPinPinch();
    void OnAnimalTrap();
    void OnShoutAnimation();
    void FearShout();
    void OnReached();
    void SetDestination();
    void MouseTrapAnimation();
    void VampireSLip();
    void ChangeHairColor();
    void VandalizeEnemyRun();
    void OnCatPlacing();

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<std::pair<ph::BasicCallBack*, ph::CallbackToken>> subscriptions_;  // static lists
    ph::Ref<WayPointMovement> subscribedNeighbor_;  // the patrol whose two lists we joined
    ph::CallbackToken reachedToken_{}, moveStartToken_{};
};

// Sets the adult tagged "Enemy" to Attack 5 s after it is enabled.
class AngryAnimation : public ph::Behaviour {
    PH_COMPONENT(AngryAnimation, ph::Behaviour)
  public:
    static ph::BasicCallBack shoutAnimation;
    void OnEnable() override;
    void ChangeAnim();
};

// Receives the adults' animation events.
class AnimEvents : public ph::Behaviour {
    PH_COMPONENT(AnimEvents, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> myFootStep;
    ph::Ref<ph::GameObject> player, mom, dad;
    virtual void NpcSit() {}
    virtual void NpcStand() {}
};

class MomAnimEvents : public AnimEvents {
    PH_COMPONENT(MomAnimEvents, AnimEvents)
  public:
    ph::Ref<ph::GameObject> myMaterial;   // the object whose material gets the texture
    std::vector<std::string> myTextures;  // texture names, one drawn at random
    void NpcSit() override;
    void NpcStand() override;
    void playFootSound();
    void Start() override;
};

class DadAnimEvents : public AnimEvents {
    PH_COMPONENT(DadAnimEvents, AnimEvents)
  public:
    void NpcSit() override;
    void NpcStand() override;
    void playFootSound();
};

// On animator states: no root motion while the state plays.
class RootMotionOff : public ph::StateMachineBehaviour {
  public:
    float ColliderTestTime = 0;  // not read
    void OnStateEnter(ph::Animator& animator, const ph::AnimatorStateInfo& info,
                      int layer) override;
    void OnStateExit(ph::Animator& animator, const ph::AnimatorStateInfo& info, int layer) override;
};

// Any collider entering: the animator of the object tagged "alert" applies root motion.
class RootMotionOn : public ph::Behaviour {
    PH_COMPONENT(RootMotionOn, ph::Behaviour)
  public:
    void OnTriggerEnter(ph::Collider& other) override;
};

// Each frame: looks at `targetToLook`.
class LookToTarget : public ph::Behaviour {
    PH_COMPONENT(LookToTarget, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> targetToLook;
    void Update() override;
};

// Each frame: looks at `targetToLook`, turning about the vertical axis only.
class LookInOneDirection : public ph::Behaviour {
    PH_COMPONENT(LookInOneDirection, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> targetToLook;
    void Update() override;
};
