// The per-world driver that advances every live Animator and legacy Animation in the frame's
// animation phase, on scaled time (nothing moves at time scale 0).
#pragma once

#include <vector>

#include "engine/core/World.h"

namespace ph {

class Animator;
class Animation;

class AnimationSystem final : public WorldSubsystem {
  public:
    explicit AnimationSystem(World& world);
    static AnimationSystem& of(World& world) { return world.subsystem<AnimationSystem>(); }

    void add(Animator& a);
    void remove(Animator& a);
    void add(Animation& a);
    void remove(Animation& a);
    size_t animatorCount() const { return animators_.size(); }

    // One frame: every registered animator, then every legacy animation, in enable order.
    void tick();

  private:
    static void add(std::vector<ObjectId>& list, ObjectId id);
    static void remove(std::vector<ObjectId>& list, ObjectId id);

    World& world_;
    std::vector<ObjectId> animators_;
    std::vector<ObjectId> legacy_;
};

}  // namespace ph
