// The frame's drawing: for each view, the frame's draw list through the scene passes, with the
// shader library's programs and the mesh cache's vertex arrays; then the overlay pass.
#include "app/desktop/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "app/desktop/FrameTiming.h"
#include "app/desktop/GlHandles.h"
#include "app/desktop/MeshCache.h"
#include "app/desktop/OutlinedText.h"
#include "app/desktop/ScenePasses.h"
#include "app/desktop/ShaderLibrary.h"
#include "app/desktop/SkinnedPass.h"
#include "app/desktop/SpriteAtlas.h"
#include "app/desktop/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"

namespace phdesk {

struct SceneRenderer::Impl {
    ShaderLibrary shaders;
    MeshCache meshes;
    SkinnedShaders skinnedShaders;
    SkinnedMeshes skinned;
    LitShader lit;
    std::array<LitShader, kLitVariantCount> litVariants;  // what lit.variants point to
    ShadowMap shadow;
    PoseHistory poses;
    TextureCache textures;
    SpriteAtlas atlas;
    std::set<std::string> warnedSprites;
    OutlinedText outlinedText;
};

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init() {
    impl_ = std::make_unique<Impl>();
    if (!AddSceneShaders(impl_->shaders)) return false;
    impl_->lit = LitShader::Of(impl_->shaders.find(kLitShader));
    for (size_t v = 0; v < kLitVariantCount; ++v) {
        impl_->litVariants[v] = LitShader::Of(impl_->shaders.find(LitVariantName(v)));
        impl_->lit.variants[v] = &impl_->litVariants[v];
    }
    impl_->shadow.init(impl_->shaders.find(kShadowShader));
    if (!impl_->skinnedShaders.init(impl_->shaders)) return false;
    return true;
}

void SceneRenderer::setAssetDirs(const std::string& modelRoot, const std::string& textureDir) {
    if (!impl_) return;
    impl_->meshes.setContentDir(modelRoot);
    impl_->skinned.setContentDir(modelRoot);
    impl_->textures.setMaterialTextureDir(textureDir);
}

void SceneRenderer::capture(const ph::DrawList& list) {
    if (!impl_) return;
    impl_->poses.capture(list);
}

void SceneRenderer::draw(const ph::DrawList& list, int width, int height, float blend,
                         const std::optional<ph::Rect>& inset) {
    if (!impl_) return;
    Impl& d = *impl_;
    auto poseOf = [&](ph::ObjectId object, const ph::DrawPose& now) {
        return d.poses.poseOf(object, {now.position, now.rotation, now.scale}, blend);
    };
    struct Lens {
        ViewCamera view;
        float farPlane = 1000;  // m
        ph::Color background{0.19f, 0.3f, 0.47f, 1};
    };
    auto lensOf = [&](const ph::DrawView& v) {
        Pose p = poseOf(v.object, v.pose);
        return Lens{{p.position, p.rotation, v.fieldOfView, v.nearPlane}, v.farPlane, v.background};
    };

    // Draws the scene through one lens into a viewport (px, GL's origin bottom-left).
    auto drawView = [&](const Lens& lens, int x, int y, int w, int h) {
        glViewport(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glClearColor(lens.background.r, lens.background.g, lens.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

        const float aspect = static_cast<float>(w) / static_cast<float>(h > 0 ? h : 1);
        const ViewPassInput in{
            list,
            d.poses,
            blend,
            PerspectiveMatrix(lens.view.fieldOfView, aspect, lens.view.nearPlane, lens.farPlane) *
                ViewMatrix(lens.view.position, lens.view.rotation),
            lens.view.position,
            d.textures,
            &d.shadow};
        DrawOpaquePass(d.lit, d.meshes, in);
        DrawSkinnedPass(d.skinnedShaders, d.skinned, in);
        DrawTransparentPass(d.lit, d.meshes, in);
    };

    Lens mainLens;
    if (list.mainView) {
        mainLens = lensOf(*list.mainView);
    } else {
        // No main camera: look at the origin from behind and above.
        mainLens.view = {{0, 3, -8}, ph::Quat::Euler(15, 0, 0), 60, 0.3f};
    }
    camera_ = mainLens.view;
    // The sun's shadows around the main view; the inset shares them.
    const ViewPassInput sunInput{list, d.poses, blend, {}, mainLens.view.position, d.textures};
    DrawShadowPass(d.shadow, d.meshes, sunInput,
                   SunShadowFrame(kSunDirection, mainLens.view.position, mainLens.view.rotation,
                                  ShadowMap::kRadius, ShadowMap::kTexels));
    DrawSkinnedShadows(d.skinnedShaders, d.skinned, d.shadow, sunInput);
    drawView(mainLens, 0, 0, width, height);

    // Another enabled camera (the reaction camera the game switches on) shows in an inset.
    if (list.insetView) {
        PipRect r =
            inset ? PictureInPictureRect(*inset, height) : PictureInPictureRect(width, height);
        // The border: a white frame cleared around the inset before the inset's own view.
        const int b = r.border;
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x - b, r.y - b, r.width + 2 * b, r.height + 2 * b);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        drawView(lensOf(*list.insetView), r.x, r.y, r.width, r.height);
        glViewport(0, 0, width, height);
    }
}

void SceneRenderer::loadAtlas(const std::string& dir) {
    if (!impl_) return;
    Impl& d = *impl_;
    std::string error;
    if (!LoadSpriteAtlas(dir, d.atlas, error)) {
        ph::Log::Error("desktop: " + error + "; images draw as plain rectangles");
        return;
    }
    d.textures.setAtlas(d.atlas.width, d.atlas.height, d.atlas.rgba.data());
}

void SceneRenderer::drawOverlay(ph::World& world) {
    if (!impl_) return;
    DrawOverlayPass(
        {world, impl_->atlas, impl_->textures, impl_->warnedSprites, impl_->outlinedText});
}

void SceneRenderer::drawAdCard(ph::World& world, double frameSeconds) {
    DrawAdCardPass(world, frameSeconds);
}

PipRect PictureInPictureRect(int width, int height) {
    PipRect r;
    r.width = std::max(1, width / 3);
    r.height = std::max(1, r.width * 9 / 16);
    const int margin = std::max(r.border, std::min(width, height) / 40);
    r.x = std::max(0, width - margin - r.width);
    r.y = std::max(0, height - margin - r.height);
    return r;
}

PipRect PictureInPictureRect(const ph::Rect& kept, int height) {
    PipRect r;
    const int left = static_cast<int>(std::lround(kept.x));
    const int top = static_cast<int>(std::lround(kept.y));
    const int right = static_cast<int>(std::lround(kept.xMax()));
    const int bottom = static_cast<int>(std::lround(kept.yMax()));
    r.width = std::max(1, right - left - 2 * r.border);
    r.height = std::max(1, bottom - top - 2 * r.border);
    r.x = left + r.border;
    r.y = height - bottom + r.border;
    return r;
}

}  // namespace phdesk
