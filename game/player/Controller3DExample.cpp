// The character mover: joystick input, walking feedback, the fall step and the model's turn.
#include "game/player/Controller3DExample.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/core/Constant.h"

namespace {

constexpr float kFallStep = -9.8f;      // m/s, fixed downward step applied every frame
constexpr float kFacedEnough = 0.2f;    // squared gap between model forward and travel direction
constexpr float kPivotLowest = -80.0f;  // degrees, pivot pitch below which the model stops turning
constexpr float kPivotHighest = 70.0f;  // degrees, pivot pitch above which it stops turning

// Euler angles read back in [0, 360); the pivot's limits are signed.
float SignedAngle(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

}  // namespace

PH_DEFINE_COMPONENT(Controller3DExample) {
    c.field("movementSpeed", &Controller3DExample::movementSpeed)
        .field("MovementJoystick", &Controller3DExample::MovementJoystick)
        .field("mainCamera", &Controller3DExample::mainCamera)
        .field("isActive", &Controller3DExample::isActive)
        .field("breathing", &Controller3DExample::breathing)
        .field("isSprint", &Controller3DExample::isSprint)
        .field("isRotateTutorial", &Controller3DExample::isRotateTutorial)
        .field("CameraPivotTransform", &Controller3DExample::CameraPivotTransform);
}

void Controller3DExample::Start() {
    ph::World& world = gameObject().world();
    const std::string where = "Controller3DExample on '" + gameObject().path() + "': ";
    Hud = world.FindWithTag(Constant::TAG::HUD);
    _characterController = GetComponent<ph::CharacterController>();
    _mainCameraTransform = world.FindWithTag("MainCamera");
    _transformCache = &gameObject();
    ph::Transform* cocoon = transform().Find("Cocoon");
    _playerTransform = cocoon ? &cocoon->gameObject() : nullptr;

    // Each missing piece costs the player something visible; say so once, then skip it.
    if (!MovementJoystick) ph::Log::Warning(where + "no MovementJoystick, the player cannot walk");
    if (!_characterController) ph::Log::Warning(where + "no CharacterController, nothing moves");
    if (!_mainCameraTransform)
        ph::Log::Warning(where + "no object tagged \"MainCamera\", moving in world axes");
    if (!_playerTransform) ph::Log::Warning(where + "no child \"Cocoon\", the model does not turn");
    if (!CameraPivotTransform)
        ph::Log::Warning(where + "no CameraPivotTransform, the model turns at any pitch");
    if (!GetComponent<ph::AudioSource>()) ph::Log::Warning(where + "no AudioSource, no footsteps");
    if (!mainCamera || !mainCamera->GetComponent<ph::Animator>())
        ph::Log::Warning(where + "no animator on mainCamera, no walking bob");
}

void Controller3DExample::Update() {
    if (isActive) {
        float h = 0.0f;
        float v = 0.0f;
        if (MovementJoystick) {
            h = MovementJoystick->GetAxis("Horizontal");
            v = MovementJoystick->GetAxis("Vertical");
        }
        // The first level teaches walking forward only.
        if (Constant::IsTutorialLevel()) {
            v = std::clamp(v, 0.0f, 1.0f);
            h = 0.0f;
        }
        movement = {h, 0.0f, v};
        if (isSprint) {
            movement = ph::Vec3::forward();
            h = 0.0f;
        }

        if (!isSprint && movement == ph::Vec3::zero()) {
            setFootsteps(false);
            setCameraBob(false);
        } else if (isSprint || v > 0.0f || h > 0.0f) {
            if (!isRotateTutorial) {
                setFootsteps(true);
                setCameraBob(true);
            } else {
                setCameraBob(false);
            }
        } else if (isRotateTutorial) {
            setCameraBob(false);
        }
    }
    CommonMovementMethod(movement);
}

void Controller3DExample::CommonMovementMethod(ph::Vec3 move) {
    ph::Vec3 turned =
        _mainCameraTransform ? _mainCameraTransform->transform().TransformDirection(move) : move;
    turned.y = 0.0f;
    const ph::Vec3 direction = turned.normalized();
    FaceDirection(direction);

    // The flat direction is a unit vector whatever the camera's pitch; the deflection keeps its
    // share of the speed so that half a push walks at half speed.
    const float deflection = std::min(move.magnitude(), 1.0f);
    const float dt = ph::Time::deltaTime();
    vel = direction * (deflection * movementSpeed * dt);
    vel.y = kFallStep * dt;
    if (_characterController) _characterController->Move(vel);
}

void Controller3DExample::MoveWithEvent(float x, float y) {
    CommonMovementMethod({x, 0.0f, y});
}

void Controller3DExample::FaceDirection(ph::Vec3 direction) {
    StopCoroutine("RotateCoroutine");
    StartCoroutine("RotateCoroutine", RotateCoroutine(direction));
}

ph::Routine Controller3DExample::RotateCoroutine(ph::Vec3 direction) {
    if (direction == ph::Vec3::zero()) co_return;
    const ph::Quat target = ph::Quat::LookRotation(direction, ph::Vec3::up());
    bool first = true;
    while (_playerTransform) {
        ph::Transform& model = _playerTransform->transform();
        if (!first && (model.forward() - direction).sqrMagnitude() <= kFacedEnough) co_return;
        first = false;
        if (CameraPivotTransform) {
            const float pitch = SignedAngle(CameraPivotTransform->transform().eulerAngles().x);
            if (!(pitch > kPivotLowest && pitch < kPivotHighest)) co_return;
        }
        model.setRotation(
            ph::Slerp(model.rotation(), target, ROTATE_SPEED * ph::Time::deltaTime()));
        co_await ph::NextFrame();
    }
}

void Controller3DExample::setFootsteps(bool on) {
    if (auto* source = GetComponent<ph::AudioSource>()) source->setEnabled(on);
}

void Controller3DExample::setCameraBob(bool on) {
    if (!mainCamera) return;
    if (auto* animator = mainCamera->GetComponent<ph::Animator>()) animator->setEnabled(on);
}
