// The shadow pass: the opaque items' depth as the sun sees them, into the shadow map's texture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/desktop/MeshCache.h"
#include "app/desktop/ScenePasses.h"
#include "app/desktop/VisibleItems.h"
#include "engine/core/Log.h"

namespace phdesk {

namespace {

// A depth texture the lit program can compare against, and a framebuffer that renders into it;
// false when the driver refuses them.
bool MakeDepthTarget(GlTexture& depth, GlFramebuffer& framebuffer) {
    depth = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, depth.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, ShadowMap::kTexels, ShadowMap::kTexels, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Compared in the sampler (sampler2DShadow), filtered between texels for a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth.get(), 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        framebuffer.reset();
        depth.reset();
    }
    return complete;
}

// How far the map may lag behind the main view before it is moved along (m): the still casters
// are drawn again whenever it moves, so it moves in steps, not with every step or turn of the
// camera. Half the radius: the map then still covers the radius ahead of the eye (SunShadowFrame).
constexpr float kFrameSlack = ShadowMap::kRadius / 2;
// m: how far the height the casters are cut at may lag behind the eye's (a camera on the stairs
// redraws the still map every third of a metre it climbs, not every step).
constexpr float kCasterTopSlack = 0.3f;

// Whether `current` still serves where `next` would look, give or take the slack. The sun does not
// turn, so two frames differ by a shift alone: where the world's origin lands in each tells it.
bool CloseEnough(const ShadowFrame& current, const ShadowFrame& next) {
    const ph::Vec3 a = current.lightViewProjection.transformPoint({});
    const ph::Vec3 b = next.lightViewProjection.transformPoint({});
    // Clip x and y span the map's side (2 kRadius m) over 2 units; z its depth, 120 m.
    const float sideways = std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) * ShadowMap::kRadius;
    const float along = std::abs(a.z - b.z) * 60;
    return sideways < kFrameSlack && along < kFrameSlack &&
           std::abs(current.casterTop - next.casterTop) < kCasterTopSlack;
}

// A hash of what the still map shows: the frame, and each still caster's object, mesh and pose.
class KeyHash {
  public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    template <typename T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
    uint64_t value() const { return hash_ ? hash_ : 1; }

  private:
    uint64_t hash_ = 14695981039346656037ull;
};

bool Moved(const ViewPassInput& in, const ph::DrawItem& item) {
    const ph::DrawPose& now = item.objectPose;
    const Pose was = in.poses.poseOf(item.object, {now.position, now.rotation, now.scale}, 0);
    const Pose is = in.poses.poseOf(item.object, {now.position, now.rotation, now.scale}, 1);
    return !(was.position == is.position) || was.rotation.x != is.rotation.x ||
           was.rotation.y != is.rotation.y || was.rotation.z != is.rotation.z ||
           was.rotation.w != is.rotation.w || !(was.scale == is.scale);
}

void DrawCasters(const ShadowMap& map, MeshCache& meshes, const std::vector<PlacedItem>& casters) {
    for (const PlacedItem& caster : casters) {
        const ph::DrawItem& item = *caster.item;
        const ph::DrawPose& p = caster.pose;
        const Mat4 model = ModelMatrix(p.position, p.rotation, p.scale);
        glUniformMatrix4fv(map.model, 1, GL_FALSE, model.m.data());
        const std::vector<GpuModelPart>* parts =
            item.model.empty() ? nullptr : meshes.model(item.model);
        auto draw = [](const GpuMesh& mesh) {
            glBindVertexArray(mesh.vertexArray.get());
            glDrawElements(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr);
        };
        if (parts) {
            for (const GpuModelPart& part : *parts) draw(part.mesh);
        } else {
            draw(meshes.primitive(item.mesh));
        }
    }
}

}  // namespace

bool ShadowMap::init(GLuint shadowProgram) {
    program = shadowProgram;
    model = glGetUniformLocation(program, "uModel");
    lightViewProjection = glGetUniformLocation(program, "uLightViewProjection");
    casterTop = glGetUniformLocation(program, "uCasterTop");
    if (!MakeDepthTarget(depth, framebuffer)) {
        ph::Log::Warning(
            "desktop: this OpenGL cannot render a shadow map; drawing without shadows");
        return false;
    }
    // Without a second map every caster is drawn each frame.
    if (!MakeDepthTarget(stillDepth, stillFramebuffer)) stillKey = 0;
    return true;
}

void DrawShadowPass(ShadowMap& map, MeshCache& meshes, const ViewPassInput& in,
                    const ShadowFrame& frame) {
    const bool hadFrame = map.drawn || map.stillKey != 0;
    map.drawn = false;
    if (!map.framebuffer) return;
    if (!hadFrame || !CloseEnough(map.frame, frame)) map.frame = frame;
    const ShadowFrame& at = map.frame;
    // Only what lies inside the sun's box, and reaches below the caster top, can darken the map.
    std::vector<PlacedItem> casters =
        VisibleItems(meshes, in, Frustum::Of(at.lightViewProjection), [](const ph::DrawItem& item) {
            return !item.has(ph::kDrawTransparent) && !item.has(ph::kDrawFlatMark) &&
                   !(item.has(ph::kDrawSkinned) && !item.model.empty());
        });
    std::vector<PlacedItem> still, moving;
    KeyHash key;
    key.add(at.lightViewProjection.m);
    key.add(at.casterTop);
    for (const PlacedItem& caster : casters) {
        if (caster.bounds.center.y - caster.bounds.radius > at.casterTop) continue;
        const ph::DrawItem& item = *caster.item;
        const uint64_t id = (uint64_t{item.object.generation} << 32) | item.object.index;
        if (Moved(in, item)) map.lastMoved[id] = map.maps;
        auto moved = map.lastMoved.find(id);
        const bool movedLately =
            moved != map.lastMoved.end() && map.maps - moved->second < ShadowMap::kStillAfter;
        if (!map.stillFramebuffer || item.has(ph::kDrawSkinned) || movedLately) {
            moving.push_back(caster);
            continue;
        }
        still.push_back(caster);
        key.add(item.object);
        key.add(item.mesh);
        key.add(item.model.data(), item.model.size());
        key.add(caster.pose);
    }

    // Forget what has stood still long enough.
    for (auto it = map.lastMoved.begin(); it != map.lastMoved.end();)
        it = map.maps - it->second >= ShadowMap::kStillAfter ? map.lastMoved.erase(it) : ++it;
    ++map.maps;

    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, ShadowMap::kTexels, ShadowMap::kTexels);
    // Pushed away from the sun a little, so a surface never shadows itself in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2, 4);
    glUseProgram(map.program);
    glUniformMatrix4fv(map.lightViewProjection, 1, GL_FALSE, at.lightViewProjection.m.data());
    glUniform1f(map.casterTop, at.casterTop);
    if (map.stillFramebuffer && key.value() != map.stillKey) {
        glBindFramebuffer(GL_FRAMEBUFFER, map.stillFramebuffer.get());
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(map, meshes, still);
        map.stillKey = key.value();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer.get());
    if (map.stillFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, map.stillFramebuffer.get());
        glBlitFramebuffer(0, 0, ShadowMap::kTexels, ShadowMap::kTexels, 0, 0, ShadowMap::kTexels,
                          ShadowMap::kTexels, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, map.framebuffer.get());
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    DrawCasters(map, meshes, moving);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    map.drawn = true;
}

}  // namespace phdesk
