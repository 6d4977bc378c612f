// The child's animator state from the player's mover.
#include "game/player/ChildAnimation.h"

// Each frame turns the mover's displacement into a speed and gives the animator the matching
// state.
PH_DEFINE_COMPONENT(ChildAnimation) {
    c.field("controller", &ChildAnimation::controller).field("animator", &ChildAnimation::animator);
}

int ChildAnimation::StateFor(const Controller3DExample& mover, float deltaTime) {
    if (deltaTime <= 0) return 0;
    // vel is a displacement that includes the fall step, so y is dropped and the rest divided by
    // time: 0.1 m in 0.02 s is 5 m/s.
    const ph::Vec3 flat{mover.vel.x, 0, mover.vel.z};
    if (flat.magnitude() / deltaTime < kWalkingSpeed) return 0;
    return mover.isSprint ? 2 : 1;
}

void ChildAnimation::Update() {
    Controller3DExample* mover = controller.get();
    ph::Animator* body = animator.get();
    if (!mover || !body) return;
    const float dt = ph::Time::deltaTime();
    // A frame of zero length keeps the previous state instead of falling back to standing.
    if (dt > 0) body->SetInteger("State", StateFor(*mover, dt));
}
