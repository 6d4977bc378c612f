// CharacterController: its data fields; Move is solved by the physics world's sweeps.
#include "engine/physics/CharacterController.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace ph {

PH_DEFINE_COMPONENT(CharacterController) {
    c.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth);
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    return gameObject().world().subsystem<PhysicsWorld>().moveCharacter(*this, motion);
}

}  // namespace ph
