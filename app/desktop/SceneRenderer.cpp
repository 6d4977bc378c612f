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

namespace {

// The views' picture when they are drawn below the window's size (setRenderScale): colour and
// depth, `width` x `height` px; none until needed.
struct ViewTarget {
    GlTexture color, depth;
    GlFramebuffer framebuffer;
    int width = 0, height = 0;
    bool failed = false;  // the driver refused it once: the views draw at the full size

    // Makes (or keeps) it at that size; false when the driver refuses it.
    bool ensure(int w, int h) {
        if (failed) return false;
        if (framebuffer && width == w && height == h) return true;
        auto texture = [&](GlTexture& tex, GLint format, GLenum layout, GLenum type) {
            tex = GlTexture::create();
            glBindTexture(GL_TEXTURE_2D, tex.get());
            glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, layout, type, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        };
        texture(color, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
        texture(depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        glBindTexture(GL_TEXTURE_2D, 0);
        framebuffer = GlFramebuffer::create();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.get(), 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth.get(), 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            ph::Log::Warning(
                "desktop: this OpenGL cannot draw the views offscreen; drawing them "
                "at the window's full size");
            *this = {};
            failed = true;
            return false;
        }
        width = w;
        height = h;
        return true;
    }
};

}  // namespace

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
    ViewTarget target;           // where the views draw below the window's size
    GLuint stretch = 0;          // the program that stretches it over the window
    GlVertexArray stretchArray;  // no attributes: the stretch makes its corners itself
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
    impl_->stretch = impl_->shaders.find(kStretchShader);
    impl_->stretchArray = GlVertexArray::create();
    glUseProgram(impl_->stretch);
    glUniform1i(glGetUniformLocation(impl_->stretch, "uPicture"), 0);
    glUseProgram(0);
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

    // The views draw into the offscreen target at the render scale, when it is below 1, and are
    // then stretched over the window; window px map to target px by scaleX and scaleY.
    const int targetW = std::max(1, static_cast<int>(std::lround(width * renderScale_)));
    const int targetH = std::max(1, static_cast<int>(std::lround(height * renderScale_)));
    const bool offscreen =
        (targetW < width || targetH < height) && d.target.ensure(targetW, targetH);
    const float scaleX = offscreen ? static_cast<float>(targetW) / static_cast<float>(width) : 1;
    const float scaleY = offscreen ? static_cast<float>(targetH) / static_cast<float>(height) : 1;
    auto toTargetX = [&](int px) { return static_cast<int>(std::lround(px * scaleX)); };
    auto toTargetY = [&](int px) { return static_cast<int>(std::lround(px * scaleY)); };

    // Draws the scene through one lens into a viewport (px of the target drawn into, GL's origin
    // bottom-left).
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
    if (offscreen) glBindFramebuffer(GL_FRAMEBUFFER, d.target.framebuffer.get());
    drawView(mainLens, 0, 0, offscreen ? targetW : width, offscreen ? targetH : height);

    // Another enabled camera (the reaction camera the game switches on) shows in an inset.
    // The inset's place: the room the UI keeps for it, else the top-right corner.
    const PipRect insetRect =
        inset ? PictureInPictureRect(*inset, height) : PictureInPictureRect(width, height);
    if (list.insetView) {
        const PipRect& r = insetRect;
        // The border: a white frame cleared around the inset before the inset's own view.
        const int b = r.border;
        const int x0 = toTargetX(r.x), y0 = toTargetY(r.y);
        const int x1 = toTargetX(r.x + r.width), y1 = toTargetY(r.y + r.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(toTargetX(r.x - b), toTargetY(r.y - b),
                  toTargetX(r.x + r.width + b) - toTargetX(r.x - b),
                  toTargetY(r.y + r.height + b) - toTargetY(r.y - b));
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        drawView(lensOf(*list.insetView), x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
    }
    if (offscreen) {
        // Stretched over the whole window, filtered, before the overlay draws over it: one
        // triangle with a program that only samples the picture (cheaper on a software
        // rasteriser than a filtered framebuffer blit).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glUseProgram(d.stretch);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.target.color.get());
        glBindVertexArray(d.stretchArray.get());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
        glUseProgram(0);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        if (list.insetView) {
            // The inset's frame again at the window's size, sharp: four white strips.
            const PipRect& r = insetRect;
            const int b = r.border;
            const int strips[4][4] = {{r.x - b, r.y - b, r.width + 2 * b, b},
                                      {r.x - b, r.y + r.height, r.width + 2 * b, b},
                                      {r.x - b, r.y, b, r.height},
                                      {r.x + r.width, r.y, b, r.height}};
            glEnable(GL_SCISSOR_TEST);
            glClearColor(1, 1, 1, 1);
            for (const auto& strip : strips) {
                glScissor(strip[0], strip[1], strip[2], strip[3]);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        }
    }
    glViewport(0, 0, width, height);
}

void SceneRenderer::setRenderScale(float scale) {
    renderScale_ = std::clamp(scale, kMinRenderScale, 1.0f);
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
