// Draws a frame with OpenGL 3.3 / ES 3.0: the frame's draw list (engine/render/DrawList.h), lit by
// one directional light (the sun, with a shadow map) and a sky-and-ground ambient, textured,
// seen through the main camera (and a second camera in an inset), poses interpolated between the
// last two simulation frames; then the UI model over it.
// The scene is read from the list, never the world; programs come
// from the ShaderLibrary, meshes from the MeshCache, the overlay's textures from the TextureCache,
// and each view and the overlay are drawn by the passes of ScenePasses.h.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/desktop/ViewMath.h"
#include "engine/ui/Screen.h"

namespace ph {
class World;
struct DrawList;
}  // namespace ph

namespace phdesk {

class SceneRenderer {
  public:
    // Needs a current GL context; false (with a logged error) when the shaders do not build.
    bool init();
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Records every drawn object's pose after a simulation frame (the previous record is kept
    // for interpolation).
    void capture(const ph::DrawList& list);
    // Clears and draws the list through its main view into a viewport of that size, then its
    // inset view in the rectangle the UI keeps for it (`inset`: px of this viewport, origin
    // top-left; CameraInset), else in the top-right corner (PictureInPictureRect); `blend` 0
    // draws the previous captured poses, 1 the latest.
    void draw(const ph::DrawList& list, int width, int height, float blend,
              const std::optional<ph::Rect>& inset = std::nullopt);

    // Where models are read from (MeshRenderer.model is relative to `modelRoot`, the content
    // folder) and material textures (`textureDir`/NAME.png).
    void setAssetDirs(const std::string& modelRoot, const std::string& textureDir);
    // Loads the sprite atlas from DIR (atlas.json and its PNG); with none, or a bad one (logged),
    // every image draws as a plain coloured rectangle.
    void loadAtlas(const std::string& dir);
    // Adds this frame's UI to ImGui's background draw list (between ImGui::NewFrame and
    // ImGui::Render), over the views draw drew.
    void drawOverlay(ph::World& world);
    // Over everything: the advertisement card while the ad network shows one (AdCard.h).
    void drawAdCard(ph::World& world, double frameSeconds);

    // The views' resolution as a share of the window's (kMinRenderScale..1, clamped): below 1
    // they are drawn that much smaller offscreen and stretched over the window, which costs a
    // software rasteriser far less per frame; the overlay is drawn at the window's own size.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }

    // The camera the last draw used (the main camera, or a fixed default when there is none).
    const ViewCamera& camera() const { return camera_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ViewCamera camera_;
    float renderScale_ = 1;
};

// Where a second camera's view is inset (px, GL's origin bottom-left, as glViewport takes it),
// inside a thin border. Without a rectangle kept for it: the top-right corner, a third of the
// window's width, 16:9.
struct PipRect {
    int x = 0, y = 0;
    int width = 0, height = 0;
    int border = 3;  // px, the frame drawn around it
};
PipRect PictureInPictureRect(int width, int height);
// The inset inside a rectangle kept for it (px, origin top-left) in a viewport `height` px tall:
// the frame along its edges and the picture within.
PipRect PictureInPictureRect(const ph::Rect& kept, int height);

inline constexpr float kMinRenderScale = 0.25f;

// Whether the desktop shaders are built for OpenGL ES 3.0 (phones) instead of desktop 3.3 core.
inline constexpr bool kUseGles = false;

}  // namespace phdesk
