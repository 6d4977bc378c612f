// The opaque pass: every item whose colour is fully opaque, in the list's order, writing depth.
#include "app/desktop/ScenePasses.h"

namespace phdesk {

void DrawOpaquePass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in) {
    BeginLit(shader, in);
    for (const ph::DrawItem& item : in.list.items) {
        if (item.has(ph::kDrawTransparent)) continue;
        DrawLitItem(shader, meshes, in, item, BlendedPose(in, item));
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace phdesk
