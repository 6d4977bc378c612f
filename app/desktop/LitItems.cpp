// Drawing one draw item with the lit program: its model and normal matrices, its colour, texture
// and material floats, the parts of its model, and the depth offset of flat marks.
#include <algorithm>
#include <cmath>

#include "app/desktop/DrawnShapes.h"
#include "app/desktop/MeshCache.h"
#include "app/desktop/ScenePasses.h"
#include "app/desktop/TextureCache.h"

namespace phdesk {

namespace {

// Texture units: the surface's image, and the shadow map.
constexpr GLint kSurfaceUnit = 0;
constexpr GLint kShadowUnit = 1;

void DrawMesh(const GpuMesh& mesh) {
    glBindVertexArray(mesh.vertexArray.get());
    glDrawElements(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr);
}

}  // namespace

LitShader LitShader::Of(GLuint program) {
    LitShader s;
    s.program = program;
    s.model = glGetUniformLocation(program, "uModel");
    s.viewProjection = glGetUniformLocation(program, "uViewProjection");
    s.normalMatrix = glGetUniformLocation(program, "uNormalMatrix");
    s.color = glGetUniformLocation(program, "uColor");
    s.light = glGetUniformLocation(program, "uLightDirection");
    s.eye = glGetUniformLocation(program, "uEye");
    s.objectScale = glGetUniformLocation(program, "uObjectScale");
    s.texture = glGetUniformLocation(program, "uTexture");
    s.textureOffset = glGetUniformLocation(program, "uTextureOffset");
    s.meshUv = glGetUniformLocation(program, "uMeshUv");
    s.lightMatrix = glGetUniformLocation(program, "uLightMatrix");
    s.shadowMap = glGetUniformLocation(program, "uShadowMap");
    s.shadowed = glGetUniformLocation(program, "uShadowed");
    for (size_t i = 0; i < kLitFloatCount; ++i)
        s.floats[i] = glGetUniformLocation(program, kLitFloats[i].uniform);
    return s;
}

const LitShader& LitShader::variantFor(const ph::DrawItem& item) const {
    size_t v = 0;
    if (!item.texture.empty() || !item.model.empty()) v |= kLitTextured;
    if (item.floatOr("_Glossiness", 0) > 0) v |= kLitGlossy;
    return variants[v] ? *variants[v] : *this;
}

bool TwoSided(const ph::DrawItem& item) {
    return item.model.empty() && item.mesh == ph::PrimitiveMesh::Plane;
}

void CullFacesFor(const ph::DrawItem& item, const ph::DrawPose& pose) {
    if (TwoSided(item)) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    // The meshes wind their outside faces counter-clockwise about the outward normal; the world's
    // axes are left-handed (x right, y up, z forward) and the view turns them into OpenGL's
    // right-handed ones, so those faces show clockwise on the screen, unless the pose mirrors them.
    const bool mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0;
    glFrontFace(mirrored ? GL_CCW : GL_CW);
}

ph::DrawPose BlendedPose(const ViewPassInput& in, const ph::DrawItem& item) {
    const ph::DrawPose& now = item.objectPose;
    const Pose object =
        in.poses.poseOf(item.object, {now.position, now.rotation, now.scale}, in.blend);
    return ph::Place({object.position, object.rotation, object.scale}, item.placement);
}

void BeginLit(const LitShader& shader, const ViewPassInput& in) {
    glUseProgram(shader.program);
    glUniformMatrix4fv(shader.viewProjection, 1, GL_FALSE, in.viewProjection.m.data());
    glUniform3f(shader.light, kSunDirection.x, kSunDirection.y, kSunDirection.z);
    glUniform3f(shader.eye, in.eye.x, in.eye.y, in.eye.z);
    glUniform1i(shader.texture, kSurfaceUnit);
    glUniform1i(shader.shadowMap, kShadowUnit);
    const bool shadowed = in.shadow && in.shadow->drawn;
    glUniform1f(shader.shadowed, shadowed ? 1.0f : 0.0f);
    if (shadowed) {
        glUniformMatrix4fv(shader.lightMatrix, 1, GL_FALSE,
                           in.shadow->frame.lightViewProjection.m.data());
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, in.shadow->depth.get());
    }
    glActiveTexture(GL_TEXTURE0 + kSurfaceUnit);
    // Primitives carry no texture coordinates or baked shade: these values stand in.
    glVertexAttrib2f(2, 0, 0);
    glVertexAttrib1f(3, 1);
}

void DrawLitItem(const LitShader& shader, MeshCache& meshes, const ViewPassInput& in,
                 const ph::DrawItem& item, const ph::DrawPose& p) {
    // A skinned mesh's model is not drawn yet.
    if (item.has(ph::kDrawSkinned) && !item.model.empty()) return;
    Mat4 model = ModelMatrix(p.position, p.rotation, p.scale);
    // Normals go through the rotation and the inverse scale.
    auto inv = [](float s) { return std::abs(s) > 1e-6f ? 1 / s : 0.0f; };
    ph::Vec3 cols[3] = {p.rotation * ph::Vec3{inv(p.scale.x), 0, 0},
                        p.rotation * ph::Vec3{0, inv(p.scale.y), 0},
                        p.rotation * ph::Vec3{0, 0, inv(p.scale.z)}};
    const float normalMatrix[9] = {cols[0].x, cols[0].y, cols[0].z, cols[1].x, cols[1].y,
                                   cols[1].z, cols[2].x, cols[2].y, cols[2].z};
    glUniformMatrix4fv(shader.model, 1, GL_FALSE, model.m.data());
    glUniformMatrix3fv(shader.normalMatrix, 1, GL_FALSE, normalMatrix);
    glUniform3f(shader.objectScale, p.scale.x, p.scale.y, p.scale.z);
    glUniform2f(shader.textureOffset, item.textureOffset.u, item.textureOffset.v);
    for (size_t i = 0; i < kLitFloatCount; ++i) {
        float value = item.floatOr(kLitFloats[i].property, kLitFloats[i].fallback);
        if (kLitFloats[i].fallback > 0) value = std::max(value, 0.01f);  // a size: never 0
        glUniform1f(shader.floats[i], value);
    }
    const ph::Color& c = item.color;
    const bool flat = item.has(ph::kDrawFlatMark);
    if (flat) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(kFlatMarkSlopeFactor, kFlatMarkUnits);
    }
    const std::vector<GpuModelPart>* parts =
        item.model.empty() ? nullptr : meshes.model(item.model);
    if (parts) {
        glUniform1f(shader.meshUv, 1);
        for (const GpuModelPart& part : *parts) {
            // The material's own texture, when it names one, covers the model's.
            glBindTexture(GL_TEXTURE_2D, item.texture.empty() ? in.textures.surface(part.texture)
                                                              : in.textures.named(item.texture));
            glUniform4f(shader.color, c.r * part.color.r, c.g * part.color.g, c.b * part.color.b,
                        c.a * part.color.a);
            DrawMesh(part.mesh);
        }
    } else {
        glUniform1f(shader.meshUv, 0);
        glBindTexture(GL_TEXTURE_2D, in.textures.named(item.texture));
        glUniform4f(shader.color, c.r, c.g, c.b, c.a);
        DrawMesh(meshes.primitive(item.mesh));
    }
    if (flat) glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace phdesk
