// The items a pass draws for one view: placed at this frame's pose, with their bounds from the
// mesh cache, and only those the view's frustum sees.
#pragma once

#include <functional>
#include <vector>

#include "app/desktop/DrawCulling.h"
#include "app/desktop/ScenePasses.h"

namespace phdesk {

class MeshCache;

// The local box an item's mesh fills: its model's own box once read, its primitive's otherwise.
LocalBox DrawnBox(MeshCache& meshes, const ph::DrawItem& item);

// The items of the list that `wanted` takes and `frustum` sees, in the list's order. A skinned
// item that names a model is never left out: its pose moves its vertices beyond any rest box.
std::vector<PlacedItem> VisibleItems(MeshCache& meshes, const ViewPassInput& in,
                                     const Frustum& frustum,
                                     const std::function<bool(const ph::DrawItem&)>& wanted);

}  // namespace phdesk
