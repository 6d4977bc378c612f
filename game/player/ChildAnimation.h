// The child's body animation: the "State" of the animator on the child's model (the Child
// controller) follows the player's mover each frame: 0 standing (Idle), 1 walking (Walk),
// 2 sprinting (Run). Walking is what the mover moved this frame, as for the camera's bob.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/player/Controller3DExample.h"

class ChildAnimation : public ph::Behaviour {
    PH_COMPONENT(ChildAnimation, ph::Behaviour)
  public:
    static constexpr float kWalkingSpeed = 0.1f;  // m/s: slower than this stands still

    ph::Ref<Controller3DExample> controller;  // the player's mover
    ph::Ref<ph::Animator> animator;           // the model's animator

    // The state for the mover now: 0 Idle, 1 Walk, 2 Run.
    static int StateFor(const Controller3DExample& mover, float deltaTime);

    void Update() override;
};
