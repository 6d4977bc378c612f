// The passes that draw one view of the frame's draw list: opaque items first, in list order, then
// translucent ones from the farthest to the nearest without writing depth. (The UI overlay is
// UiRenderer, drawn over every view.) Each pass lives in its own file; the lit item drawing they
// share in LitItems.cpp.
#pragma once

#include "app/desktop/FrameTiming.h"
#include "app/desktop/GlHandles.h"
#include "app/desktop/ViewMath.h"
#include "engine/render/DrawList.h"

namespace phdesk {

class MeshCache;

// The lit program and where its uniforms are.
struct LitShader {
    GLuint program = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, light = -1;
    // Looks the uniforms up in `program`.
    static LitShader Of(GLuint program);
};

// What the passes of one view read.
struct ViewPassInput {
    const ph::DrawList& list;
    const PoseHistory& poses;
    float blend = 1;  // 0 the previous captured poses, 1 the latest
    Mat4 viewProjection;
    ph::Vec3 eye;  // m, world: the view's position
};

// The item's world pose this frame (blended between the last two ticks).
ph::DrawPose BlendedPose(const ViewPassInput& in, const ph::DrawItem& item);

// Binds the lit program with the view's matrix and light.
void BeginLit(const LitShader& shader, const ViewPassInput& in);
// Draws one item at `pose` with the lit program bound; items that name a model draw nothing yet.
void DrawLitItem(const LitShader& shader, MeshCache& meshes, const ph::DrawItem& item,
                 const ph::DrawPose& pose);

void DrawOpaquePass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in);
void DrawTransparentPass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in);

}  // namespace phdesk
