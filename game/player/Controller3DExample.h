// The player's character mover: joystick walking relative to the camera, and the model's turn.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterController.h"

class Controller3DExample : public ph::Behaviour {
    PH_COMPONENT(Controller3DExample, ph::Behaviour)
  public:
    static constexpr float ROTATE_SPEED = 2.0f;  // 1/s, share of the model's turn per second

    float movementSpeed = 5.0f;                             // m/s; 0 freezes, 3 walks, 9-10 runs
    ph::Ref<ph::GameObject> Hud;                            // object tagged "HUD", found on Start
    ph::Ref<ph::Joystick> MovementJoystick;                 // the left on-screen joystick
    ph::Ref<ph::CharacterController> _characterController;  // own capsule, found on Start
    ph::Ref<ph::GameObject> _mainCameraTransform;  // object tagged "MainCamera", found on Start
    ph::Ref<ph::GameObject> _transformCache;       // the player itself, found on Start
    ph::Ref<ph::GameObject> _playerTransform;      // child "Cocoon", the model that turns
    ph::Ref<ph::GameObject> mainCamera;            // camera rig; its animator bobs while walking
    ph::Vec3 vel;                                  // m, displacement of the current frame
    bool isActive = true;                          // false: the last `movement` is reused
    ph::Ref<ph::AudioSource> breathing;            // kept for other behaviours; not driven here
    bool isSprint = false;                         // runs straight where the camera looks
    bool isRotateTutorial = false;  // the rotate tutorial waits for a camera turn: no bob
    ph::Vec3 movement;              // joystick space (x right, z forward), -1..1 per axis
    ph::Ref<ph::GameObject> CameraPivotTransform;  // its pitch (degrees) gates the model's turn

    // Moves and turns the player for one frame by a joystick-space vector.
    void CommonMovementMethod(ph::Vec3 move);
    // CommonMovementMethod with (x, 0, y).
    void MoveWithEvent(float x, float y);
    // Restarts the model's turn toward `direction` (world space, flat).
    void FaceDirection(ph::Vec3 direction);

    void Start() override;
    void Update() override;

  private:
    ph::Routine RotateCoroutine(ph::Vec3 direction);
    // Enables or disables the player's footstep source and the rig's walking bob.
    void setFootsteps(bool on);
    void setCameraBob(bool on);
};
