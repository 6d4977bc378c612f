// The physics world of a World (collision world over Bullet, trigger and collision hooks, ray
// casts, overlap queries, the character mover) and the static Physics facade game code calls.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

namespace ph {

// Whether an overlap query reports trigger volumes (ray casts never do).
enum class QueryTriggers { Collide, Ignore };

// One per World (world.subsystem<PhysicsWorld>()), created when the first collider wakes. Each
// fixed step it brings moved, resized and switched colliders into the collision world, steps the
// bodies (only once a Rigidbody exists), then delivers the step's trigger and collision hooks.
// Queries see colliders as of the last step, plus any woken or switched on since.
class PhysicsWorld : public WorldSubsystem {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // First solid hit along the ray (triggers and colliders the ray starts inside are skipped).
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 LayerMask mask = LayerMask::All());
    // First solid collider a sphere of `radius` (m) runs into when swept along the ray; the hit's
    // distance is how far its centre travelled. Triggers and colliders the sphere starts in are
    // skipped, as for rays.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity(),
                    LayerMask mask = LayerMask::All());
    // Colliders touching the sphere or box, in the order they woke.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius,
                                         LayerMask mask = LayerMask::All(),
                                         QueryTriggers triggers = QueryTriggers::Collide);
    std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                      LayerMask mask = LayerMask::All(),
                                      QueryTriggers triggers = QueryTriggers::Collide);

    // Brings every collider's pose, size and switch into the collision world now (queries
    // otherwise see poses as of the last step).
    void syncTransforms();

    Vec3 gravity() const;  // m/s^2
    void setGravity(Vec3 g);
    // Puts every trigger enter and exit on the trace ({"kind":"trigger","event":"enter","a":..,
    // "b":..}); off by default, for debugging.
    void setTraceTriggers(bool on) { traceTriggers_ = on; }
    bool traceTriggers() const { return traceTriggers_; }
    // Colliders currently in the collision world; whether the dynamics world exists.
    size_t activeColliderCount() const;
    bool hasDynamics() const;
    // Trigger pairs overlapping after the last step (each gets its OnTriggerStay next step).
    size_t overlappingTriggerPairs() const;

    // ---- engine-internal: called by the physics components ----
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderSwitched(Collider& c);  // enabled flag or object activity changed
    void rigidbodyChanged(GameObject& object);
    CollisionFlags moveCharacter(CharacterController& cc, Vec3 motion);

  private:
    struct Impl;
    void fixedStep();
    std::unique_ptr<Impl> impl_;
    bool traceTriggers_ = false;
};

// Static queries on World::current()'s physics world.
class Physics {
  public:
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask mask = LayerMask::All());
    static bool Raycast(Vec3 origin, Vec3 direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask mask = LayerMask::All());
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = std::numeric_limits<float>::infinity(),
                           LayerMask mask = LayerMask::All());
    static std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                                LayerMask mask = LayerMask::All(),
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents,
                                             Quat rotation = Quat::identity(),
                                             LayerMask mask = LayerMask::All(),
                                             QueryTriggers triggers = QueryTriggers::Collide);
    static void SyncTransforms();
};

}  // namespace ph
