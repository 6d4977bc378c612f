// The passes that draw a frame: for each view of the draw list, opaque items first, in list
// order, then translucent ones from the farthest to the nearest without writing depth; then the
// overlay, the UI model over every view. Each pass lives in its own file; the lit item drawing
// the scene passes share in LitItems.cpp.
#pragma once

#include <array>
#include <set>
#include <string>

#include "app/desktop/FrameTiming.h"
#include "app/desktop/GlHandles.h"
#include "app/desktop/ShaderLibrary.h"
#include "app/desktop/ViewMath.h"
#include "engine/render/DrawList.h"

namespace ph {
class World;
}

namespace phdesk {

class MeshCache;
class TextureCache;
struct SpriteAtlas;

// The lit program and where its uniforms are.
struct LitShader {
    GLuint program = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, light = -1, eye = -1;
    std::array<GLint, kLitFloatCount> floats{};  // by kLitFloats' order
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

// Binds the lit program with the view's matrix, eye and light.
void BeginLit(const LitShader& shader, const ViewPassInput& in);
// Draws one item at `pose` with the lit program bound, its colour and material floats set;
// items that name a model draw nothing yet.
void DrawLitItem(const LitShader& shader, MeshCache& meshes, const ph::DrawItem& item,
                 const ph::DrawPose& pose);

void DrawOpaquePass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in);
void DrawTransparentPass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in);

// What the overlay pass reads: the world's UI model, the atlas's sprite rectangles, and the
// texture cache its atlas and painted textures come from.
struct OverlayPassInput {
    ph::World& world;
    const SpriteAtlas& atlas;
    TextureCache& textures;
    std::set<std::string>& warnedSprites;  // unknown sprite names, each reported once
};

// Adds the UI to ImGui's background draw list (between ImGui::NewFrame and ImGui::Render, with
// the GL context current for the textures): images as their sprite tinted by their colour (or a
// coloured rectangle when they name none), cut by their fill, texts, buttons, on-screen joysticks
// with their knob, the toast and the textures components draw from OnGUI; modal layers (result
// and pause screens, pop-ups) last, over all of it. Frees the painted textures it did not draw.
void DrawOverlayPass(const OverlayPassInput& in);
// Adds the advertisement card (title, countdown, close button) to ImGui's foreground draw list
// while the ad network shows an advertisement; `frameSeconds` is the game's frame time, for the
// countdown.
void DrawAdCardPass(ph::World& world, double frameSeconds);

}  // namespace phdesk
