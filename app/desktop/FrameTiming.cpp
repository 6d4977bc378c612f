#include "app/desktop/FrameTiming.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace phdesk {

int FixedStepClock::advance(double elapsed) {
    accumulator_ += std::clamp(elapsed, 0.0, kMaxElapsed);
    int steps = 0;
    while (accumulator_ >= tick_ && steps < kMaxStepsPerFrame) {
        accumulator_ -= tick_;
        ++steps;
    }
    if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, tick_);
    return steps;
}

Pose Blend(const Pose& a, const Pose& b, float t) {
    return {ph::Lerp(a.position, b.position, t), ph::Slerp(a.rotation, b.rotation, t),
            ph::Lerp(a.scale, b.scale, t)};
}

namespace {

uint64_t Key(ph::ObjectId id) {
    return (uint64_t{id.generation} << 32) | id.index;
}

Pose Now(const ph::GameObject& g) {
    const ph::Transform& t = g.transform();
    return {t.position(), t.rotation(), t.lossyScale()};
}

}  // namespace

void PoseHistory::capture(ph::World& world) {
    std::swap(previous_, latest_);
    latest_.clear();
    auto record = [&](const ph::GameObject& g) { latest_[Key(g.id())] = Now(g); };
    for (ph::MeshRenderer* r : world.FindObjectsOfType<ph::MeshRenderer>()) record(r->gameObject());
    for (ph::BoxCollider* b : world.FindObjectsOfType<ph::BoxCollider>()) record(b->gameObject());
    for (ph::Camera* cam : ph::Camera::allCameras()) record(cam->gameObject());
}

Pose PoseHistory::poseOf(const ph::GameObject& object, float blend) const {
    auto cur = latest_.find(Key(object.id()));
    if (cur == latest_.end()) return Now(object);
    auto prev = previous_.find(Key(object.id()));
    return prev == previous_.end() ? cur->second : Blend(prev->second, cur->second, blend);
}

}  // namespace phdesk
