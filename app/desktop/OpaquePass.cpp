// The opaque pass: every item whose colour is fully opaque and that the view sees, the nearest
// first, writing depth, only the faces turned toward the view (CullFacesFor). Blending is off (an
// opaque surface covers what is behind it) except for a material that cuts out by alpha, whose
// kept pixels may still be partly see-through.
#include "app/desktop/ScenePasses.h"
#include "app/desktop/VisibleItems.h"

namespace phdesk {

void DrawOpaquePass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in) {
    std::vector<PlacedItem> items =
        VisibleItems(meshes, in, Frustum::Of(in.viewProjection),
                     [](const ph::DrawItem& item) { return !item.has(ph::kDrawTransparent); });
    SortNearestFirst(items, in.eye);
    glDisable(GL_BLEND);
    const LitShader* bound = nullptr;
    for (const PlacedItem& p : items) {
        const LitShader& variant = shader.variantFor(*p.item);
        if (&variant != bound) BeginLit(*(bound = &variant), in);
        const bool cutOut = p.item->floatOr("_Cutoff", 0) > 0;
        if (cutOut) glEnable(GL_BLEND);
        CullFacesFor(*p.item, p.pose);
        DrawLitItem(variant, meshes, in, *p.item, p.pose);
        if (cutOut) glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace phdesk
