// The player's reactions to the volumes he walks into: the floor-trigger tutorials (rotate,
// forward, hide-backward, hide), the key-and-door, kitchen and searching prompts, and the check
// that he has turned the camera while the rotate tutorial waits.
#pragma once

#include "engine/core/World.h"

class PlayerController : public ph::Behaviour {
    PH_COMPONENT(PlayerController, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> doorBtn;          // shown while he has the key and stands at a "door"
    ph::Ref<ph::GameObject> coffeText;        // shown while he stands in the "kitchen"
    int keyValue = 0;                         // 1 once he touched a "key" trigger
    int hideTutorialValue = 0;                // 1 once the hide tutorial was shown
    ph::Ref<ph::GameObject> Hud;              // object tagged "HUD", found on Start
    ph::Ref<ph::GameObject> playerCamObject;  // object tagged "PlayerCam", found on Start
    bool tutorial = false;                    // the rotate tutorial waits for a camera turn
    bool CheckRoutine = false;                // the camera-turn check has passed
    bool HideTutorial = false;                // the hide tutorial was shown
    ph::Vec3 currentRotation;  // degrees: the player camera's Euler angles at the last trigger

    void Start() override;
    void Update() override;
    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;

    // Timed call: gives the player his walking speed back after the rotate tutorial.
    void MovementRegain();
    // Radians: the two-argument arc tangent of (vec2.y - vec1.y, vec2.x - vec1.x).
    static float AngleInRad(ph::Vec3 vec1, ph::Vec3 vec2);

  private:
    ph::Routine CheckRotation();
    void recordRotation();
};
