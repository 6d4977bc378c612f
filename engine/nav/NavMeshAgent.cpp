// NavMeshAgent: placement on the mesh, destinations and the per-frame walk along the corners.
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace ph {

// Walks an object along a corner path on the world's mesh. Awake fetches the mesh that the other
// methods rely on, and OnEnable registers the agent and places it. Each navUpdate first lets
// refreshPlacement react to a new bake or an outside move, then advances meshPos_ along corners_
// and writes the transform from it. repath fills the path state and dropPath clears it.
PH_DEFINE_COMPONENT(NavMeshAgent) {
    c.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .method("ResetPath", &NavMeshAgent::ResetPath);
}

namespace {
constexpr Vec3 kPlaceExtents{1.0f, 2.0f, 1.0f};  // m, how far the agent is snapped onto the mesh
constexpr float kArrived = 1e-4f;                // m, left to go that counts as there
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // The world deletes objects before its subsystems, so the mesh is still there.
    if (mesh_) mesh_->removeAgent(this);
}

void NavMeshAgent::Awake() {
    mesh_ = &gameObject().world().subsystem<NavMesh>();
}

void NavMeshAgent::OnEnable() {
    if (!mesh_) return;
    mesh_->addAgent(this);
    place();
}

void NavMeshAgent::OnDisable() {
    if (mesh_) mesh_->removeAgent(this);
    ResetPath();
    onMesh_ = false;
}

void NavMeshAgent::OnDestroy() {
    if (mesh_) mesh_->removeAgent(this);
}

// The version is recorded even when no mesh is near. written_ is left alone in that case, so an
// object standing elsewhere is looked up again on every refresh.
bool NavMeshAgent::place() {
    meshVersion_ = mesh_->version();
    Vec3 origin = transform().position() - Vec3::up() * baseOffset;
    Vec3 hit;
    onMesh_ = mesh_->nearestPoint(origin, kPlaceExtents, hit);
    if (onMesh_) {
        meshPos_ = hit;
        writePose(hit);
    }
    return onMesh_;
}

bool NavMeshAgent::refreshPlacement() {
    bool rebaked = meshVersion_ != mesh_->version();
    if (!rebaked && transform().position() == written_) return onMesh_;
    // A new mesh, or game code moved the object: stand where it now is, and find the way again.
    if (!place()) {
        // hasDestination_ stays set, so the walk resumes by itself once a later refresh finds mesh
        // under the object.
        if (hasDestination_) dropPath(kInfinity);
        return false;
    }
    if (hasDestination_) repath();
    return true;
}

void NavMeshAgent::writePose(Vec3 meshPoint) {
    Transform& t = transform();
    t.setPosition({meshPoint.x, meshPoint.y + baseOffset, meshPoint.z});
    // Read back from the transform because refreshPlacement compares against position(); any
    // difference between the two would pass for an outside move and cause a repath every frame.
    written_ = t.position();
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!isActiveAndEnabled() || !mesh_ || !refreshPlacement()) {
        Log::Warning(
            "\"SetDestination\" can only be called on an active agent that has been "
            "placed on a NavMesh. (" +
            gameObject().path() + ")");
        return false;
    }
    // Kept even when repath fails, so the next bake or outside move tries this target again.
    destination_ = target;
    hasDestination_ = true;
    bool ok = repath();
    gameObject()
        .world()
        .trace()
        .event("agent")
        .str("object", gameObject().name())
        .str("op", "destination")
        .vec3("at", destination_.x, destination_.y, destination_.z)
        .boolean("reachable", ok);
    return ok;
}

bool NavMeshAgent::repath() {
    arrived_ = false;
    if (mesh_->findPath(meshPos_, destination_, corners_) != NavPathStatus::Complete) {
        dropPath(kInfinity);
        return false;
    }
    destination_ = corners_.back();
    hasPath_ = true;
    suffix_.assign(corners_.size(), 0.0f);
    // Summed from the end backwards: legs of 3 m and 4 m give suffix_ {7, 4, 0}. A path of one
    // corner skips the loop and leaves nothing to walk.
    for (size_t i = corners_.size() - 1; i-- > 0;)
        suffix_[i] = suffix_[i + 1] + Distance(corners_[i], corners_[i + 1]);
    next_ = 1;  // corners_[0] is where the agent stands
    updateRemaining();
    return true;
}

// Leaves hasDestination_ to the caller: ResetPath clears it, while a failed path keeps it and
// passes infinity as the distance left.
void NavMeshAgent::dropPath(float remaining) {
    hasPath_ = false;
    corners_.clear();
    suffix_.clear();
    next_ = 0;
    remaining_ = remaining;
    currentSpeed_ = 0;
    velocity_ = {};
    arrived_ = false;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    dropPath(0.0f);
}

void NavMeshAgent::setIsStopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) {
        currentSpeed_ = 0;
        velocity_ = {};
    }
}

Vec3 NavMeshAgent::steeringTarget() const {
    return hasPath_ && next_ < corners_.size() ? corners_[next_] : meshPos_;
}

bool NavMeshAgent::Warp(Vec3 position) {
    if (!isActiveAndEnabled() || !mesh_) {
        Log::Warning("NavMeshAgent.Warp: the agent on " + gameObject().path() +
                     " is not active and enabled");
        return false;
    }
    Vec3 hit;
    // Looked up before anything changes, so a failed warp keeps the current path and position.
    if (!mesh_->nearestPoint(position, kPlaceExtents, hit)) {
        Log::Warning("NavMeshAgent.Warp: no NavMesh near the point for " + gameObject().path());
        return false;
    }
    ResetPath();
    meshVersion_ = mesh_->version();
    onMesh_ = true;
    meshPos_ = hit;
    writePose(hit);
    return true;
}

void NavMeshAgent::updateRemaining() {
    if (next_ >= corners_.size()) {
        remaining_ = 0;
        return;
    }
    // With legs of 3 m and 4 m and the agent 1 m along the first, this is 2 + 4 = 6 m.
    remaining_ = Distance(meshPos_, corners_[next_]) + suffix_[next_];
}

void NavMeshAgent::arrive() {
    currentSpeed_ = 0;
    velocity_ = {};
    // The event is traced once per path; repath and dropPath clear the flag.
    if (arrived_) return;
    arrived_ = true;
    gameObject()
        .world()
        .trace()
        .event("agent")
        .str("object", gameObject().name())
        .str("op", "arrived");
}

void NavMeshAgent::navUpdate(float dt) {
    // The refresh comes first so that stopped and arrived agents also follow a new bake or an
    // outside move; its repath clears arrived_ and can set the agent walking again.
    if (!refreshPlacement() || !hasPath_ || stopped_ || arrived_) return;
    float toStop = remaining_ - std::max(0.0f, stoppingDistance);
    if (toStop <= kArrived) {
        arrive();
        return;
    }
    if (dt <= 0) return;

    // Speed: accelerate toward `speed`; with auto-braking, never faster than what still lets the
    // agent stop at the goal with the same rate.
    float accel = std::max(0.0f, acceleration);
    float desired = std::max(0.0f, speed);
    // From v² = 2·a·d: at 8 m/s² with 1 m to go the cap is 4 m/s, so a top speed of 3.5 m/s is
    // first cut about 0.77 m before the stop.
    if (autoBraking) desired = std::min(desired, std::sqrt(2.0f * accel * toStop));
    float change = std::clamp(desired - currentSpeed_, -accel * dt, accel * dt);
    currentSpeed_ = std::max(0.0f, currentSpeed_ + change);

    // Capped at toStop, so even without auto-braking a long frame can't carry the agent past its
    // stopping point.
    float step = std::min(currentSpeed_ * dt, toStop);
    Vec3 pos = meshPos_;
    Vec3 dir;
    // One frame may pass several corners: a 0.5 m step with 0.2 m to the next corner spends the
    // other 0.3 m on the following leg. dir ends up as the last leg walked.
    while (step > 1e-6f && next_ < corners_.size()) {
        Vec3 seg = corners_[next_] - pos;
        float len = seg.magnitude();
        if (len > 1e-6f) dir = seg / len;
        if (len <= step) {
            pos = corners_[next_];
            step -= len;
            ++next_;
        } else {
            pos += dir * step;
            step = 0;
        }
    }
    meshPos_ = pos;
    velocity_ = dir * currentSpeed_;
    updateRemaining();
    writePose(pos);
    if (updateRotation) turnToward(dir, dt);
    if (remaining_ - std::max(0.0f, stoppingDistance) <= kArrived) arrive();
}

void NavMeshAgent::turnToward(Vec3 direction, float dt) {
    // A zero or vertical direction has no heading to turn to.
    if (direction.x * direction.x + direction.z * direction.z < 1e-8f) return;
    Transform& t = transform();
    Vec3 fwd = t.forward();
    float current = std::atan2(fwd.x, fwd.z) * kRad2Deg;
    float target = std::atan2(direction.x, direction.z) * kRad2Deg;
    // Takes the short way round: from 170° to -170° the difference of -340° becomes 20°.
    float delta = std::remainder(target - current, 360.0f);
    float maxTurn = std::max(0.0f, angularSpeed) * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    if (std::fabs(delta) < 1e-3f) return;
    float yaw = (current + delta) * kDeg2Rad;
    // Built from yaw alone, so the object is turned upright and any pitch or roll is lost.
    t.setRotation(Quat::LookRotation({std::sin(yaw), 0.0f, std::cos(yaw)}));
    written_ = t.position();
}

}  // namespace ph
