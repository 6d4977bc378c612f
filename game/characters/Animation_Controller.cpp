// Another character's animation state, written to its animator and to the trace.
#include "game/characters/Animation_Controller.h"

// Each state change is stored, pushed to the animator as an integer and then traced, in that
// order. One-shot triggers go straight to the animator and leave neither a stored state nor a
// trace event.
PH_DEFINE_COMPONENT(Animation_Controller) {
    c.field("animatorController", &Animation_Controller::animatorController)
        .enumField("Curr_State", &Animation_Controller::Curr_State, AnimationStatesNames());
}

void Animation_Controller::ChangeAnimationState(ANIMATION_STATES newState) {
    Curr_State = newState;
    // Without an animator the state is still remembered and traced, so a traced state need not
    // have been played.
    if (ph::Animator* animator = animatorController.get())
        animator->SetInteger("State", static_cast<int>(newState));
    gameObject()
        .world()
        .trace()
        .event("npc_state")
        .str("object", gameObject().name())
        .str("state", AnimationStateName(newState));
}

void Animation_Controller::SetTriggerOfAnimator(const std::string& triggerName) {
    if (ph::Animator* animator = animatorController.get()) animator->SetTrigger(triggerName);
}
