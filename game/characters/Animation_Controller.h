// The single writer of another character's animation state: the animator's integer "State",
// remembered as the last state written.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/characters/NPCStates.h"

class Animation_Controller : public ph::Behaviour {
    PH_COMPONENT(Animation_Controller, ph::Behaviour)
  public:
    ph::Ref<ph::Animator> animatorController;
    ANIMATION_STATES Curr_State = ANIMATION_STATES::IDLE;  // the last state written

    void ChangeAnimationState(ANIMATION_STATES newState);
    void SetTriggerOfAnimator(const std::string& triggerName);
};
