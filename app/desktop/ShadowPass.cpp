// The shadow pass: the opaque items' depth as the sun sees them, into the shadow map's texture.
#include "app/desktop/MeshCache.h"
#include "app/desktop/ScenePasses.h"
#include "engine/core/Log.h"

namespace phdesk {

bool ShadowMap::init(GLuint shadowProgram) {
    program = shadowProgram;
    model = glGetUniformLocation(program, "uModel");
    lightViewProjection = glGetUniformLocation(program, "uLightViewProjection");
    casterTop = glGetUniformLocation(program, "uCasterTop");
    depth = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, depth.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kTexels, kTexels, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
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
        ph::Log::Warning(
            "desktop: this OpenGL cannot render a shadow map; drawing without shadows");
        framebuffer.reset();
        depth.reset();
    }
    return complete;
}

void DrawShadowPass(ShadowMap& map, MeshCache& meshes, const ViewPassInput& in,
                    const ShadowFrame& frame) {
    map.drawn = false;
    if (!map.framebuffer) return;
    map.frame = frame;
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer.get());
    glViewport(0, 0, ShadowMap::kTexels, ShadowMap::kTexels);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushed away from the sun a little, so a surface never shadows itself in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2, 4);
    glUseProgram(map.program);
    glUniformMatrix4fv(map.lightViewProjection, 1, GL_FALSE, frame.lightViewProjection.m.data());
    glUniform1f(map.casterTop, frame.casterTop);
    for (const ph::DrawItem& item : in.list.items) {
        if (item.has(ph::kDrawTransparent) || item.has(ph::kDrawFlatMark)) continue;
        if (item.has(ph::kDrawSkinned) && !item.model.empty()) continue;
        const ph::DrawPose p = BlendedPose(in, item);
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
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    map.drawn = true;
}

}  // namespace phdesk
