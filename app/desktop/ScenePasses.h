// The passes that draw a frame: the sun's shadow map around the main view first; for each view of
// the draw list, opaque items nearest first, then translucent ones from the farthest to the
// nearest without writing depth; then the overlay, the UI model over every view. Each pass lives
// in its own file; the lit item drawing the scene passes share in LitItems.cpp.
#pragma once

#include <array>
#include <set>
#include <string>
#include <unordered_map>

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
class OutlinedText;
struct SpriteAtlas;

// Toward the sun, the one light (unit, world).
inline const ph::Vec3 kSunDirection = ph::Vec3{0.35f, 1.0f, -0.45f}.normalized();

// The lit program and where its uniforms are.
struct LitShader {
    GLuint program = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, light = -1, eye = -1;
    GLint objectScale = -1, texture = -1, textureOffset = -1, meshUv = -1;
    GLint lightMatrix = -1, shadowMap = -1, shadowed = -1;
    std::array<GLint, kLitFloatCount> floats{};  // by kLitFloats' order
    // Looks the uniforms up in `program`.
    static LitShader Of(GLuint program);
    // The same program built without what an item does not use, by kLit bits (ShaderLibrary.h);
    // a missing one stands in by this one.
    std::array<const LitShader*, kLitVariantCount> variants{};
    // The cheapest variant that draws the item as this program does: textured when it names a
    // texture or a model (whose parts may have theirs), glossy when its material is.
    const LitShader& variantFor(const ph::DrawItem& item) const;
};

// The sun's shadow map: the depth of what faces the sun around the main view, in a texture the
// lit program compares against.
struct ShadowMap {
    static constexpr int kTexels = 1024;  // the map's side
    static constexpr float kRadius = 18;  // m: half the side of the square it covers
    GlTexture depth;
    GlFramebuffer framebuffer;
    GLuint program = 0;
    GLint model = -1, lightViewProjection = -1, casterTop = -1;
    ShadowFrame frame;   // where this frame's map looks
    bool drawn = false;  // this frame's map holds the scene
    // What stood still over the last tick, drawn once into a map of its own and copied into
    // `depth` each frame, until it or the map's frame changes; what moved is drawn over the copy.
    GlTexture stillDepth;
    GlFramebuffer stillFramebuffer;
    uint64_t stillKey = 0;  // what the still map holds (0: nothing yet)
    // An item that moved counts as moving for this many drawn maps after, so one that stops for
    // a tick and goes on (a held thing, a door swinging) does not redraw the still map each time.
    static constexpr long kStillAfter = 120;
    long maps = 0;                                 // maps drawn so far
    std::unordered_map<uint64_t, long> lastMoved;  // object (ObjectId bits): the map it moved in
    // Makes the texture and its framebuffer; false when the driver refuses them (no shadows).
    bool init(GLuint shadowProgram);
};

// What the passes of one view read.
struct ViewPassInput {
    const ph::DrawList& list;
    const PoseHistory& poses;
    float blend = 1;  // 0 the previous captured poses, 1 the latest
    Mat4 viewProjection;
    ph::Vec3 eye;  // m, world: the view's position
    TextureCache& textures;
    const ShadowMap* shadow = nullptr;  // none: everything is in the sun
};

// The item's world pose this frame (blended between the last two ticks).
ph::DrawPose BlendedPose(const ViewPassInput& in, const ph::DrawItem& item);

// Whether the item is drawn from both sides: a plane (one sheet, seen from above or below) is,
// a closed shape (a box, a sphere, a model) shows only its outside faces.
bool TwoSided(const ph::DrawItem& item);
// Sets the faces the item is drawn with: both for a two-sided one; otherwise only those facing
// the view (turned round when the pose mirrors the shape, which reverses its winding).
void CullFacesFor(const ph::DrawItem& item, const ph::DrawPose& pose);

// Binds the lit program with the view's matrix, eye, light and shadow map.
void BeginLit(const LitShader& shader, const ViewPassInput& in);
// Draws one item at `pose` with the lit program bound: its colour, texture and material floats
// set; an item that names a model draws the model's parts (its box when the file is unreadable).
void DrawLitItem(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in,
                 const ph::DrawItem& item, const ph::DrawPose& pose);

// Renders the opaque items (not the flat marks) into the shadow map, as the sun sees them around
// `frame`; leaves the framebuffer and viewport unbound for the views.
void DrawShadowPass(ShadowMap& map, MeshCache& meshes, const ViewPassInput& in,
                    const ShadowFrame& frame);

void DrawOpaquePass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in);
void DrawTransparentPass(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in);

// What the overlay pass reads: the world's UI model, the atlas's sprite rectangles, and the
// texture cache its atlas and painted textures come from.
struct OverlayPassInput {
    ph::World& world;
    const SpriteAtlas& atlas;
    TextureCache& textures;
    std::set<std::string>& warnedSprites;  // unknown sprite names, each reported once
    OutlinedText& outlinedText;            // draws the texts with a dark edge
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
