// The hold-to-run button: speed 9 while held, a stamina bar that drains while running and
// refills otherwise, and a timed sprint at speed 10.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Pointer.h"
#include "game/core/GameHelpers.h"

class Controller3DExample;

class Sprint : public ph::Behaviour, public ph::PointerHandler {
    PH_COMPONENT(Sprint, ph::Behaviour)
  public:
    float waitTime = 5;               // s of a timed sprint
    float runningSpeed = 10;          // m/s during a timed sprint
    float walkingSpeed = kWalkSpeed;  // m/s after it
    bool onSprint = false;            // a timed sprint is running
    ph::Ref<Controller3DExample> controller;
    ph::Ref<ph::Image> eneryFiller;          // the stamina bar: its fill amount, 0..1
    ph::Ref<ph::Animator> cameraController;  // the rig's animator, bool "Sprint"
    bool isSprintTutorial = false;           // the tutorial screen's dummy button

    void onDown();
    void onUp();
    void PlayerSprint();
    void DisableTutorial();

    void Start() override;
    void FixedUpdate() override;
    void OnPointerDown(const ph::PointerEventData& event) override;
    void OnPointerUp(const ph::PointerEventData& event) override;

  private:
    ph::Routine StaminaStep();
    void setOwnAudio(bool on);
};
