// CharacterController: an upright capsule moved by Move() with collide-and-slide, steps and
// slopes; the capsule is a collider too, so it enters trigger volumes and stops rays.
#pragma once

#include "engine/physics/Collider.h"

namespace ph {

// Which sides of the capsule touched something during the last Move.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool Any(CollisionFlags f) {
    return f != CollisionFlags::None;
}

// The capsule always stands upright whatever the object's rotation; `center` places it.
class CharacterController : public Collider {
    PH_COMPONENT(CharacterController, Collider)
  public:
    float radius = 0.5f;      // m
    float height = 2;         // m, end to end including both caps
    float stepOffset = 0.3f;  // m, the tallest step climbed while walking on the ground
    float slopeLimit = 45;    // degrees, the steepest surface walked on (and up)
    float skinWidth = 0.08f;  // m, gap kept between the capsule and what it touches

    ColliderShape shape() const override { return ColliderShape::Capsule; }

    // Moves the object's transform by `motion` (m), stopping at and sliding along solid
    // colliders (triggers are passed through), climbing steps up to `stepOffset`.
    CollisionFlags Move(Vec3 motion);

    bool isGrounded() const { return grounded_; }  // the last Move touched ground below
    Vec3 velocity() const { return velocity_; }    // m/s, the last Move's actual motion
    CollisionFlags collisionFlags() const { return flags_; }

  private:
    friend class PhysicsWorld;
    bool grounded_ = false;
    Vec3 velocity_;
    CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace ph
