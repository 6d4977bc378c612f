// The view's rotation by the right joystick: yaw on the parent, pitch within -60..60 degrees.
#pragma once

#include "engine/core/World.h"
#include "engine/input/Joystick.h"

class CameraFollowExample : public ph::Behaviour {
    PH_COMPONENT(CameraFollowExample, ph::Behaviour)
  public:
    static constexpr float kPitchSpeed = 150.0f;  // degrees/s per unit of axis, up and down
    static constexpr float kPitchLimit = 60.0f;   // degrees, either side of level

    ph::Ref<ph::Joystick> RotateJoystick;           // the right on-screen joystick
    float RotationSpeed = 100.0f;                   // degrees/s per unit of axis, left and right
    ph::Ref<ph::GameObject> _transformCache;        // this camera, found on Start (pitches)
    ph::Ref<ph::GameObject> _parentTransformCache;  // its parent, found on Start (yaws)
    bool isFingerDown = false;                      // a finger is on the rotation joystick

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void subscribe();
    void unsubscribe();

    bool started_ = false;
    ph::Ref<ph::Joystick> subscribedTo_;
    ph::CallbackToken touchedToken_;
    ph::CallbackToken liftedToken_;
};
