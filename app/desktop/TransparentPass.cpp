// The transparent pass: translucent items the view sees, over what the opaque pass drew, the
// farthest from the view first, tested against depth but not writing it, so one behind another
// still shows through.
#include <algorithm>
#include <vector>

#include "app/desktop/ScenePasses.h"
#include "app/desktop/VisibleItems.h"

namespace phdesk {

void DrawTransparentPass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in) {
    std::vector<PlacedItem> placed =
        VisibleItems(meshes, in, Frustum::Of(in.viewProjection),
                     [](const ph::DrawItem& item) { return item.has(ph::kDrawTransparent); });
    if (placed.empty()) return;
    // By the distance from the view to the mesh's origin.
    std::stable_sort(placed.begin(), placed.end(), [&](const PlacedItem& a, const PlacedItem& b) {
        return ph::Distance(a.pose.position, in.eye) > ph::Distance(b.pose.position, in.eye);
    });
    glDepthMask(GL_FALSE);
    const LitShader* bound = nullptr;
    for (const PlacedItem& p : placed) {
        const LitShader& variant = shader.variantFor(*p.item);
        if (&variant != bound) BeginLit(*(bound = &variant), in);
        DrawLitItem(variant, meshes, in, *p.item, p.pose);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace phdesk
