// Engine-internal: one trigger or collision hook the physics world found in a step, to be
// delivered once the step's tests are done.
#pragma once

#include "engine/physics/Collider.h"

namespace ph::physics_detail {

struct TriggerEvent {
    enum Kind { Enter, Stay, Exit, Contact } kind;
    Ref<Collider> a, b;
    Collision forA, forB;  // Contact only
};

}  // namespace ph::physics_detail
