// Rigidbody: a body moved by the dynamics world (gravity, forces, torque) or, when kinematic, by
// its transform and pushing dynamic bodies aside.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ph {

class PhysicsWorld;

enum class ForceMode {
    Force,           // N, spread over the next step
    Acceleration,    // m/s^2, spread over the next step, mass ignored
    Impulse,         // N s, at once
    VelocityChange,  // m/s, at once, mass ignored
};

// Drives the first solid collider on its own object. Forces and torques added between steps act
// over the next step; impulses and velocity changes show in velocity() at once.
class Rigidbody : public Component {
    PH_COMPONENT(Rigidbody, Component)
  public:
    float mass = 1;             // kg
    float drag = 0;             // 1/s, linear velocity damping
    float angularDrag = 0.05f;  // 1/s, angular velocity damping
    bool useGravity = true;
    bool isKinematic = false;  // moved by its transform only; pushes dynamic bodies

    Vec3 velocity() const;  // m/s
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // rad/s, world axes
    void setAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);          // world axes
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);  // the object's axes
    // World axes, N m (or N m s); the mass-free modes act as Force and Impulse.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    void changed();

    Vec3 velocity_, angularVelocity_;  // as of the last step, plus impulses since
    Vec3 force_, torque_;              // N, N m: to apply over the next step
    Vec3 impulse_, angularImpulse_;    // N s: to apply at the next step
    bool velocitySet_ = false, angularVelocitySet_ = false;
};

}  // namespace ph
