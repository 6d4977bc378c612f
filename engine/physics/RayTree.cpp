// The ray tree: built over the live solid bodies by splitting along the longest axis, refitted
// in one backward pass, walked nearest child first.
#include "engine/physics/internal/RayTree.h"

#include <algorithm>
#include <cmath>

namespace ph::physics_detail {

// Keeps a tree of bounding boxes over the live, non-trigger bodies so that a ray tests few of them
// exactly. Callers set structureDirty when the set of bodies changes and boundsDirty when bodies
// move, and run prepare before cast. A refit is cheap but keeps the old grouping, which loosens as
// bodies drift apart, so after 32 refits the next bounds change rebuilds the tree. The items are
// bare pointers, so a removed body must mark the structure dirty before the tree is used again.
void RayTree::prepare(const std::vector<std::unique_ptr<PhysicsBody>>& bodies) {
    if (structureDirty || (boundsDirty && refits >= 32)) {
        rebuild(bodies);
    } else if (boundsDirty) {
        refit();
    }
}

void RayTree::rebuild(const std::vector<std::unique_ptr<PhysicsBody>>& bodies) {
    // Cleared before the early return below, so an empty world also counts as up to date; cast
    // then sees no nodes and finds nothing.
    structureDirty = boundsDirty = false;
    refits = 0;
    items.clear();
    for (auto& b : bodies)
        if (b->live && !b->isTrigger) items.push_back(b.get());
    nodes.clear();
    if (items.empty()) return;
    // Every leaf holds at least one body, so n bodies need at most 2n - 1 nodes and the vector
    // doesn't grow during the build.
    nodes.reserve(items.size() * 2);
    build(0, static_cast<int>(items.size()));
}

// Starts from the first body's bounds, so the node must hold at least one item.
void RayTree::bound(Node& n) {
    n.mn = items[static_cast<size_t>(n.first)]->aabbMin;
    n.mx = items[static_cast<size_t>(n.first)]->aabbMax;
    for (int i = n.first + 1; i < n.first + n.count; ++i) grow(n, *items[static_cast<size_t>(i)]);
}

void RayTree::grow(Node& n, const PhysicsBody& b) {
    n.mn = {std::min(n.mn.x, b.aabbMin.x), std::min(n.mn.y, b.aabbMin.y),
            std::min(n.mn.z, b.aabbMin.z)};
    n.mx = {std::max(n.mx.x, b.aabbMax.x), std::max(n.mx.y, b.aabbMax.y),
            std::max(n.mx.z, b.aabbMax.z)};
}

// Builds the subtree over items[first, first + count) and returns its node index. The slot is
// claimed before recursing, which puts parents ahead of their children, as refit requires. The
// node is filled as a local and stored by index, so no reference into the growing vector is held
// across the calls.
int RayTree::build(int first, int count) {
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    Node n;
    n.first = first;
    n.count = count;
    bound(n);
    if (count <= 2) {
        nodes[static_cast<size_t>(index)] = n;
        return index;
    }
    Vec3 ext = n.mx - n.mn;
    int axis = ext.x > ext.y && ext.x > ext.z ? 0 : (ext.y > ext.z ? 1 : 2);
    auto key = [axis](const PhysicsBody* b) {
        // This is twice the centre of the bounds; the factor doesn't affect the order, so the
        // halving is left out.
        Vec3 c = b->aabbMin + b->aabbMax;
        return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
    };
    auto begin = items.begin() + first;
    // Splitting at the median by count halves the range even when all centres coincide, so
    // recursion ends and depth stays logarithmic. Five bodies split into 2 and 3, and the 3 into 1
    // and 2.
    std::nth_element(begin, begin + count / 2, begin + count,
                     [&](const PhysicsBody* x, const PhysicsBody* y) { return key(x) < key(y); });
    // A zero count marks an inner node; refit and cast tell leaves apart by it.
    n.count = 0;
    n.left = build(first, count / 2);
    n.right = build(first + count / 2, count - count / 2);
    nodes[static_cast<size_t>(index)] = n;
    return index;
}

// Children always come after their parent, so one backward pass refits the tree.
void RayTree::refit() {
    boundsDirty = false;
    ++refits;
    for (size_t i = nodes.size(); i-- > 0;) {
        Node& n = nodes[i];
        if (n.count > 0) {
            bound(n);
        } else {
            const Node& l = nodes[static_cast<size_t>(n.left)];
            const Node& r = nodes[static_cast<size_t>(n.right)];
            n.mn = {std::min(l.mn.x, r.mn.x), std::min(l.mn.y, r.mn.y), std::min(l.mn.z, r.mn.z)};
            n.mx = {std::max(l.mx.x, r.mx.x), std::max(l.mx.y, r.mx.y), std::max(l.mx.z, r.mx.z)};
        }
    }
}

// Finds the nearest body along o + d t, with d a unit vector. The caller puts the maximum distance
// in best, which shrinks to the hit distance; normal is written only on a hit.
PhysicsBody* RayTree::cast(Vec3 o, Vec3 d, float& best, LayerMask mask, Vec3& normal) const {
    if (nodes.empty()) return nullptr;
    // A near-zero component gets a huge finite inverse, since an infinite one times a zero offset
    // would give NaN in the box test.
    auto inverse = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 1e30f; };
    const Vec3 inv{inverse(d.x), inverse(d.y), inverse(d.z)};
    struct Entry {
        int node;
        float t;
    };
    Entry stack[64];
    int top = 0;
    float t0;
    if (!RayAabb(o, inv, nodes[0].mn, nodes[0].mx, best, t0)) return nullptr;
    stack[top++] = {0, t0};
    PhysicsBody* found = nullptr;
    while (top > 0) {
        Entry e = stack[--top];
        // A closer hit may have turned up since this node was pushed. Equal distances still go on,
        // so that ties reach the serial check.
        if (e.t > best) continue;
        const Node& n = nodes[static_cast<size_t>(e.node)];
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                PhysicsBody* b = items[static_cast<size_t>(i)];
                float t;
                Vec3 nn;
                if (!RayAabb(o, inv, b->aabbMin, b->aabbMax, best, t)) continue;
                if (!mask.contains(b->object->layer())) continue;
                if (!RayBody(*b, o, d, best, t, nn)) continue;
                // At equal distance the lower serial wins, so the answer doesn't depend on how the
                // tree happens to be arranged.
                if (t == best && found && found->serial < b->serial) continue;
                best = t;
                normal = nn;
                found = b;
            }
            continue;
        }
        float tl, tr;
        bool hl = RayAabb(o, inv, nodes[static_cast<size_t>(n.left)].mn,
                          nodes[static_cast<size_t>(n.left)].mx, best, tl);
        bool hr = RayAabb(o, inv, nodes[static_cast<size_t>(n.right)].mn,
                          nodes[static_cast<size_t>(n.right)].mx, best, tr);
        if (top + 2 > 64) continue;  // deeper than a balanced tree of 2^32 bodies
        if (hl && hr) {              // nearer child on top
            // The nearer child is popped first and may shrink best enough to drop the other. With
            // entries at 3 and 7, a hit at 5 in the nearer child discards the farther one
            // unopened.
            if (tl < tr) {
                stack[top++] = {n.right, tr};
                stack[top++] = {n.left, tl};
            } else {
                stack[top++] = {n.left, tl};
                stack[top++] = {n.right, tr};
            }
        } else if (hl) {
            stack[top++] = {n.left, tl};
        } else if (hr) {
            stack[top++] = {n.right, tr};
        }
    }
    return found;
}

}  // namespace ph::physics_detail
