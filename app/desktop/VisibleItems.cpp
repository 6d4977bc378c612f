// Placing and culling a view's items.
#include "app/desktop/VisibleItems.h"

#include <limits>

#include "app/desktop/MeshCache.h"

namespace phdesk {

LocalBox DrawnBox(MeshCache& meshes, const ph::DrawItem& item) {
    // Skinned items, and models the cache has no box for, fall through to the primitive's box.
    if (!item.model.empty() && !item.has(ph::kDrawSkinned))
        if (const LocalBox* box = meshes.modelBox(item.model)) return *box;
    return PrimitiveBox(item.mesh);
}

std::vector<PlacedItem> VisibleItems(MeshCache& meshes, const ViewPassInput& in,
                                     const Frustum& frustum,
                                     const std::function<bool(const ph::DrawItem&)>& wanted) {
    std::vector<PlacedItem> placed;
    placed.reserve(in.list.items.size());
    for (const ph::DrawItem& item : in.list.items) {
        if (!wanted(item)) continue;
        const ph::DrawPose pose = BlendedPose(in, item);
        // Has to come before the frustum test, which would judge the item by its rest box; the
        // largest float serves as a radius without bounds.
        if (item.has(ph::kDrawSkinned) && !item.model.empty()) {
            placed.push_back({&item, pose, {pose.position, std::numeric_limits<float>::max()}});
            continue;
        }
        const BoundingSphere sphere = SphereAround(DrawnBox(meshes, item), pose);
        // The result points into the list's items, so it must not outlive the list or any change
        // that moves them.
        if (frustum.sees(sphere)) placed.push_back({&item, pose, sphere});
    }
    return placed;
}

}  // namespace phdesk
