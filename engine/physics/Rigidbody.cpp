// Rigidbody: its data fields and the forces and velocities it queues for the physics world.
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace ph {

// Exposes the Rigidbody's settings as named fields and queues its motion input until the physics
// step takes it. Forces, impulses and set velocities only gather in members here; stepDynamics
// applies and clears them, then writes the resulting velocities back. Lifecycle events tell the
// PhysicsWorld to look at the object's colliders again.
PH_DEFINE_COMPONENT(Rigidbody) {
    c.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

void Rigidbody::changed() {
    if (auto* p = gameObject().world().findSubsystem<PhysicsWorld>())
        p->rigidbodyChanged(gameObject());
}
void Rigidbody::Awake() {
    changed();
}
void Rigidbody::OnEnable() {
    changed();
}
void Rigidbody::OnDisable() {
    changed();
}
void Rigidbody::OnDestroy() {
    changed();
}

// Zero, negative and NaN masses all fail the comparison and become 1e-6, so the division in
// velocity() stays finite.
static float SafeMass(float m) {
    return m > 1e-6f ? m : 1e-6f;
}

Vec3 Rigidbody::velocity() const {
    return velocity_ + impulse_ / SafeMass(mass);
}
void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
    // Pending impulses are dropped, or they would be added on top of the velocity just set. Queued
    // forces stay.
    impulse_ = {};
    velocitySet_ = true;
}
Vec3 Rigidbody::angularVelocity() const {
    return angularVelocity_;
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    angularImpulse_ = {};
    angularVelocitySet_ = true;
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            force_ += f * SafeMass(mass);
            break;
        case ForceMode::Impulse:
            impulse_ += f;
            break;
        case ForceMode::VelocityChange:
            // Scaled by mass because velocity() divides by it: 3 m/s at mass 2 queues 6 N s and
            // reads back as 3.
            impulse_ += f * SafeMass(mass);
            break;
    }
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
    AddForce(transform().rotation() * f, mode);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            torque_ += t;
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            angularImpulse_ += t;
            break;
    }
}

}  // namespace ph
