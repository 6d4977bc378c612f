// CharacterController: its data fields; Move is solved by the physics world's sweeps.
#include "engine/physics/CharacterController.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace ph {

PH_DEFINE_COMPONENT(CharacterController) {
    c.field("radius", &CharacterController::radius, 0.5f)
        .field("height", &CharacterController::height, 2.0f)
        .field("stepOffset", &CharacterController::stepOffset, 0.3f)
        .field("slopeLimit", &CharacterController::slopeLimit, 45.0f)
        .field("skinWidth", &CharacterController::skinWidth, 0.08f);
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    return gameObject().world().subsystem<PhysicsWorld>().moveCharacter(*this, motion);
}

}  // namespace ph
