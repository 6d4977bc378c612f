// NavMeshAgent: a component that walks its object along corner paths on the world's NavMesh,
// with acceleration, braking, a stopping distance and turning toward its motion.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ph {

class NavMesh;

class NavMeshAgent : public Behaviour {
    PH_COMPONENT(NavMeshAgent, Behaviour)
  public:
    float speed = 3.5f;             // m/s, top speed along the path
    float angularSpeed = 120.0f;    // degrees/s, turn rate toward the motion
    float acceleration = 8.0f;      // m/s², gain and loss of speed
    float stoppingDistance = 0.0f;  // m, the agent stops this far (along the path) from the goal
    float radius = 0.5f;            // m, the agent's size (the mesh is cut by NavMeshSettings)
    float height = 2.0f;            // m
    float baseOffset = 0.0f;        // m, height of the object's origin above the mesh surface
    bool autoBraking = true;        // slow down so as to stop at the destination, not overshoot
    bool updateRotation = true;     // turn the object toward its motion

    // Computes the path to `target` (snapped onto the mesh from up to about 1 m away) at once.
    // Refused with a logged warning on an agent that is disabled, inactive or off the mesh;
    // false too when the target is unreachable (then remainingDistance is infinity and the agent
    // stays where it is).
    bool SetDestination(Vec3 target);
    void setDestination(Vec3 target) { SetDestination(target); }
    // The destination last set (snapped onto the mesh when it was reachable).
    Vec3 destination() const { return destination_; }

    // Length of the corner path left, m: 0 without a destination, infinity when unreachable.
    float remainingDistance() const { return remaining_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }  // paths are computed inside SetDestination
    // Halts the agent where it is; the path is kept and followed again once cleared.
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped);
    Vec3 velocity() const { return velocity_; }  // m/s
    bool isOnNavMesh() const { return onMesh_; }
    // Corner path from the agent's position to the destination (the agent's point first).
    const std::vector<Vec3>& pathCorners() const { return corners_; }
    // Next corner the agent heads for (its own position without a path).
    Vec3 steeringTarget() const;

    // Moves the agent to the mesh point nearest `position` (within about 1 m) and drops its
    // path; false, and nothing moves, when no mesh is near.
    bool Warp(Vec3 position);
    // Drops the path; the agent comes to rest where it is.
    void ResetPath();

    ~NavMeshAgent() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One frame of motion, `dt` s of scaled time (called by the NavMesh's frame system).
    void navUpdate(float dt);

  private:
    bool place();             // snaps onto the mesh at the object's position
    bool refreshPlacement();  // re-places after a new bake or an outside move; true if on mesh
    void writePose(Vec3 meshPoint);
    bool repath();
    void dropPath(float remaining);
    void updateRemaining();
    void arrive();
    void turnToward(Vec3 direction, float dt);

    NavMesh* mesh_ = nullptr;
    uint64_t meshVersion_ = 0;  // mesh version the agent was placed on
    Vec3 meshPos_;              // agent's point on the mesh surface
    Vec3 written_;              // world position last written, to notice outside moves
    bool onMesh_ = false;
    Vec3 destination_;
    bool hasDestination_ = false;
    bool hasPath_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    std::vector<Vec3> corners_;  // corners_[0] the point the path started from
    std::vector<float> suffix_;  // path length from corner i to the end, m
    size_t next_ = 0;            // index of the corner the agent heads for
    float remaining_ = 0.0f;
    float currentSpeed_ = 0.0f;  // m/s along the path
    Vec3 velocity_;
};

}  // namespace ph
