// The transparent pass: translucent items over what the opaque pass drew, the farthest from the
// view first, tested against depth but not writing it, so one behind another still shows through.
#include <algorithm>
#include <vector>

#include "app/desktop/ScenePasses.h"

namespace phdesk {

void DrawTransparentPass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in) {
    struct Placed {
        const ph::DrawItem* item;
        ph::DrawPose pose;
        float distance;  // m, from the view, to the mesh's origin
    };
    std::vector<Placed> placed;
    for (const ph::DrawItem& item : in.list.items) {
        if (!item.has(ph::kDrawTransparent)) continue;
        const ph::DrawPose pose = BlendedPose(in, item);
        placed.push_back({&item, pose, ph::Distance(pose.position, in.eye)});
    }
    if (placed.empty()) return;
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
    BeginLit(shader, in);
    glDepthMask(GL_FALSE);
    for (const Placed& p : placed) DrawLitItem(shader, meshes, in, *p.item, p.pose);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace phdesk
