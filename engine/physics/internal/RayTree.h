// Engine-internal: the ray casts' bounding-volume tree over the solid bodies.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/internal/PhysicsBody.h"

namespace ph::physics_detail {

// A bounding-volume tree over the solid bodies for ray casts, walked nearest first so a ray
// stops looking once nothing closer can be hit. Refitted when bodies move, rebuilt when the set
// of bodies changes (and now and then, as refitting loosens it).
struct RayTree {
    struct Node {
        Vec3 mn, mx;
        int left = -1, right = -1;  // children (inner nodes)
        int first = 0, count = 0;   // items (leaves: count > 0)
    };
    std::vector<Node> nodes;
    std::vector<PhysicsBody*> items;
    bool structureDirty = true, boundsDirty = false;
    int refits = 0;

    void prepare(const std::vector<std::unique_ptr<PhysicsBody>>& bodies);
    void rebuild(const std::vector<std::unique_ptr<PhysicsBody>>& bodies);
    void bound(Node& n);
    static void grow(Node& n, const PhysicsBody& b);
    int build(int first, int count);
    void refit();
    PhysicsBody* cast(Vec3 o, Vec3 d, float& best, LayerMask mask, Vec3& normal) const;
};

}  // namespace ph::physics_detail
