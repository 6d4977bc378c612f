// Drawing one draw item with the lit program: its model and normal matrices, its colour and
// material floats, and the depth offset of flat marks.
#include <cmath>

#include "app/desktop/DrawnShapes.h"
#include "app/desktop/MeshCache.h"
#include "app/desktop/ScenePasses.h"

namespace phdesk {

LitShader LitShader::Of(GLuint program) {
    LitShader s;
    s.program = program;
    s.model = glGetUniformLocation(program, "uModel");
    s.viewProjection = glGetUniformLocation(program, "uViewProjection");
    s.normalMatrix = glGetUniformLocation(program, "uNormalMatrix");
    s.color = glGetUniformLocation(program, "uColor");
    s.light = glGetUniformLocation(program, "uLightDirection");
    s.eye = glGetUniformLocation(program, "uEye");
    for (size_t i = 0; i < kLitFloatCount; ++i)
        s.floats[i] = glGetUniformLocation(program, kLitFloats[i].uniform);
    return s;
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
    const ph::Vec3 light = ph::Vec3{0.35f, 1.0f, -0.45f}.normalized();
    glUniform3f(shader.light, light.x, light.y, light.z);
    glUniform3f(shader.eye, in.eye.x, in.eye.y, in.eye.z);
}

void DrawLitItem(const LitShader& shader, MeshCache& meshes, const ph::DrawItem& item,
                 const ph::DrawPose& p) {
    if (!item.model.empty()) return;  // models are not loaded yet: nothing to draw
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
    const ph::Color& c = item.color;
    glUniform4f(shader.color, c.r, c.g, c.b, c.a);
    for (size_t i = 0; i < kLitFloatCount; ++i)
        glUniform1f(shader.floats[i], item.floatOr(kLitFloats[i].property, kLitFloats[i].fallback));
    const GpuMesh& mesh = meshes.primitive(item.mesh);
    const bool flat = item.has(ph::kDrawFlatMark);
    if (flat) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(kFlatMarkSlopeFactor, kFlatMarkUnits);
    }
    glBindVertexArray(mesh.vertexArray.get());
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
    if (flat) glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace phdesk
