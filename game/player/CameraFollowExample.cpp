// Camera rotation: yaw, clamped pitch, and the finger state from the joystick's events.
#include "game/player/CameraFollowExample.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/UserPrefs.h"

// Turns joystick deflection into view rotation: yaw goes to the parent object and pitch to this
// one, so each transform carries one axis. Start and OnEnable subscribe to the joystick's finger
// events, which keep isFingerDown current, and OnDisable and OnDestroy drop the subscription.
// Update reads the axes only while that flag is set.
PH_DEFINE_COMPONENT(CameraFollowExample) {
    c.field("RotateJoystick", &CameraFollowExample::RotateJoystick)
        .field("RotationSpeed", &CameraFollowExample::RotationSpeed);
}

void CameraFollowExample::Start() {
    _transformCache = &gameObject();
    ph::Transform* parent = transform().parent();
    _parentTransformCache = parent ? &parent->gameObject() : nullptr;
    const std::string where = "CameraFollowExample on '" + gameObject().path() + "': ";
    if (!RotateJoystick) ph::Log::Warning(where + "no RotateJoystick, the view does not turn");
    if (!_parentTransformCache)
        ph::Log::Warning(where + "no parent, the view does not turn sideways");
    started_ = true;
    subscribe();
}

void CameraFollowExample::OnEnable() {
    // Start subscribes the first time; later enables pick the events up again.
    if (started_) subscribe();
}

void CameraFollowExample::OnDisable() {
    unsubscribe();
}

void CameraFollowExample::OnDestroy() {
    unsubscribe();
}

void CameraFollowExample::subscribe() {
    // Dropping any earlier pair first means repeated calls leave one handler per event, and no
    // token is overwritten while its handler is still registered.
    unsubscribe();
    if (!RotateJoystick) return;
    // Remembers which joystick issued the tokens, so unsubscribe goes back to that one even if
    // RotateJoystick is reassigned meanwhile.
    subscribedTo_ = RotateJoystick;
    touchedToken_ = RotateJoystick->onFingerTouched.add([this] { isFingerDown = true; }, this);
    liftedToken_ = RotateJoystick->onFingerLifted.add([this] { isFingerDown = false; }, this);
    // The finger may have come or gone while we were not listening.
    isFingerDown = RotateJoystick->isFingerDown();
}

void CameraFollowExample::unsubscribe() {
    // A second call finds subscribedTo_ empty and removes nothing, so disable followed by destroy
    // is fine.
    if (ph::Joystick* stick = subscribedTo_.get()) {
        stick->onFingerTouched.remove(touchedToken_);
        stick->onFingerLifted.remove(liftedToken_);
    }
    subscribedTo_.reset();
    touchedToken_ = {};
    liftedToken_ = {};
}

void CameraFollowExample::Update() {
    if (!RotateJoystick || !RotateJoystick->gameObject().activeInHierarchy() || !isFingerDown ||
        UserPrefs::isLevelEndCutSceneStarted)
        return;
    const float h = RotateJoystick->GetAxis("Horizontal");
    const float v = RotateJoystick->GetAxis("Vertical");
    const float dt = ph::Time::deltaTime();

    // Without a parent the yaw is skipped but the pitch below still works.
    if (_parentTransformCache)
        _parentTransformCache->transform().Rotate({0.0f, h * RotationSpeed * dt, 0.0f},
                                                  ph::Space::World);
    if (!_transformCache) return;
    ph::Transform& camera = _transformCache->transform();
    camera.Rotate({-(v * kPitchSpeed * dt), 0.0f, 0.0f}, ph::Space::Self);

    // Angles read back in 0..360, so a pitch of -10 arrives as 350 and becomes -10 again here;
    // clamped directly, 350 would jump to 60. Writing z as 0 drops any roll.
    const ph::Vec3 e = camera.localEulerAngles();
    const float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    camera.setLocalEulerAngles({std::clamp(pitch, -kPitchLimit, kPitchLimit), e.y, 0.0f});
}
