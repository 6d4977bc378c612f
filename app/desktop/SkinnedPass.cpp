// The skinning programs and the skinned items' drawing.
#include "app/desktop/SkinnedPass.h"

#include <cmath>
#include <string>

#include "app/desktop/TextureCache.h"

namespace phdesk {

namespace {

// The lit program's vertex stage with skinning in front: each vertex moved by its morph
// offsets, then by its four joints' matrices; the fragment stage is the lit program's own.
const char* kSkinnedVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aShade;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec3 aMorph0;
layout(location = 7) in vec3 aMorph1;
layout(location = 8) in vec3 aMorph2;
layout(location = 9) in vec3 aMorph3;
layout(location = 10) in vec3 aMorph4;
layout(location = 11) in vec3 aMorph5;
layout(location = 12) in vec3 aMorph6;
layout(location = 13) in vec3 aMorph7;
uniform mat4 uJoints[32];
uniform float uMorphs[8];
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uLightMatrix;
uniform mat3 uNormalMatrix;
uniform vec3 uLightDirection;
uniform vec2 uTextureOffset;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out float vAmbient;
out float vSun;
out vec4 vLight;
)";

// Order matters: morph offsets apply in the model's unposed space, then the skin matrix poses the
// result, then uModel places it in the world. The skin matrix is the weighted sum of four joint
// matrices; weights 0.75, 0.25, 0, 0 give three quarters of the first and a quarter of the second.
// Normals follow the skin but not the morphs. SetLightTerms is not defined here, so this text
// compiles only once WithLightTerms has joined it with the light code.
const char* kSkinnedVertexMain = R"(
mat4 Skin() {
    return uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
           uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w;
}

void main() {
    vec3 p = aPosition + aMorph0 * uMorphs[0] + aMorph1 * uMorphs[1] + aMorph2 * uMorphs[2] +
             aMorph3 * uMorphs[3] + aMorph4 * uMorphs[4] + aMorph5 * uMorphs[5] +
             aMorph6 * uMorphs[6] + aMorph7 * uMorphs[7];
    mat4 skin = Skin();
    vec3 n = normalize(uNormalMatrix * (mat3(skin) * aNormal));
    vNormal = n;
    vec4 world = uModel * (skin * vec4(p, 1.0));
    vWorld = world.xyz;
    vUv = aUv + uTextureOffset;
    SetLightTerms(n, world);
    gl_Position = uViewProjection * world;
}
)";

// Reads the same attribute locations as the lit program, so one vertex array serves both. Morph
// offsets are left out: a changed face does not alter the shadow. The skinning sum must stay the
// same as in Skin(), or a figure and its shadow would take different poses.
const char* kSkinnedShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uJoints[32];
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
out float vHeight;
void main() {
    mat4 skin = uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
                uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w;
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vHeight = world.y;
    gl_Position = uLightViewProjection * world;
}
)";

// A skinned model; a translucent one (a faded figure) draws in the same pass, blended over what
// is behind it, and casts no shadow.
bool Drawn(const ph::DrawItem& item) {
    return item.has(ph::kDrawSkinned) && !item.model.empty();
}

// Sends the matrices to whichever program is in use, so glUseProgram must come first. The list
// must hold at least one matrix, since its first element supplies the data pointer.
void UploadJoints(GLint location, const std::vector<ph::Matrix4>& joints) {
    // The cap matches the 32 written into uJoints in both vertex shaders; raising kMaxJoints means
    // changing those too. SkinnedMeshes::model() already refuses models with more joints.
    const auto count = static_cast<GLsizei>(std::min(joints.size(), size_t{kMaxJoints}));
    glUniformMatrix4fv(location, count, GL_FALSE, joints.front().data());
}

}  // namespace

// Both programs must build before any handle is stored. On a first call that fails, the program
// ids stay 0, which is what the two draw functions test before doing anything.
bool SkinnedShaders::init(ShaderLibrary& library) {
    static const std::string vertex = WithLightTerms(kSkinnedVertexInputs, kSkinnedVertexMain);
    if (!library.add(kSkinnedLitShader, vertex.c_str(), LitFragmentSource()) ||
        !library.add(kSkinnedShadowShader, kSkinnedShadowVertex, ShadowFragmentSource()))
        return false;
    lit = LitShader::Of(library.find(kSkinnedLitShader));
    litJoints = glGetUniformLocation(lit.program, "uJoints");
    litMorphs = glGetUniformLocation(lit.program, "uMorphs");
    shadow = library.find(kSkinnedShadowShader);
    shadowModel = glGetUniformLocation(shadow, "uModel");
    shadowLight = glGetUniformLocation(shadow, "uLightViewProjection");
    shadowTop = glGetUniformLocation(shadow, "uCasterTop");
    shadowJoints = glGetUniformLocation(shadow, "uJoints");
    return true;
}

// Draws each skinned item with its own pose, morph weights and colours, part by part. The program
// and view state are set up once, at the first item that has something to draw; everything inside
// the loop after that is per item or per part.
void DrawSkinnedPass(const SkinnedShaders& shaders, SkinnedMeshes& meshes,
                     const ViewPassInput& in) {
    if (!shaders.lit.program) return;
    bool begun = false;
    for (const ph::DrawItem& item : in.list.items) {
        if (!Drawn(item)) continue;
        const SkinnedModel* model = meshes.model(item.model);
        if (!model || model->parts.empty()) continue;
        if (!begun) {
            BeginLit(shaders.lit, in);
            begun = true;
        }
        const LitShader& s = shaders.lit;
        const ph::DrawPose p = BlendedPose(in, item);
        const Mat4 world = ModelMatrix(p.position, p.rotation, p.scale);
        // A scale of practically zero gives 0 instead of an infinite inverse, so an item flattened
        // along one axis keeps finite normals.
        auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1 / v : 0.0f; };
        // Rotation times inverse scale is the inverse transpose of rotation times scale, which
        // keeps normals perpendicular under uneven scaling. With scale (2, 1, 1) the first column
        // is the rotated (0.5, 0, 0). The shader normalises the result, so only the proportions
        // count.
        const ph::Vec3 cols[3] = {p.rotation * ph::Vec3{inv(p.scale.x), 0, 0},
                                  p.rotation * ph::Vec3{0, inv(p.scale.y), 0},
                                  p.rotation * ph::Vec3{0, 0, inv(p.scale.z)}};
        const float normalMatrix[9] = {cols[0].x, cols[0].y, cols[0].z, cols[1].x, cols[1].y,
                                       cols[1].z, cols[2].x, cols[2].y, cols[2].z};
        glUniformMatrix4fv(s.model, 1, GL_FALSE, world.m.data());
        glUniformMatrix3fv(s.normalMatrix, 1, GL_FALSE, normalMatrix);
        glUniform2f(s.textureOffset, item.textureOffset.u, item.textureOffset.v);
        for (size_t i = 0; i < kLitFloatCount; ++i) {
            float value = item.floatOr(kLitFloats[i].property, kLitFloats[i].fallback);
            // A property whose fallback is positive is held to at least 0.01, so a stored 0
            // becomes 0.01. Those with a fallback of zero or less pass through unchanged.
            if (kLitFloats[i].fallback > 0) value = std::max(value, 0.01f);
            glUniform1f(s.floats[i], value);
        }
        // Computed for each item, since two items may share a model yet be at different points of
        // their clips.
        UploadJoints(shaders.litJoints, meshes.jointMatrices(*model, item.model, item));
        // Blend-shape weights are percentages; the morph targets take fractions, by index.
        float morphs[kMaxMorphs] = {};
        for (size_t i = 0; i < item.blendShapeWeights.size() && i < size_t{kMaxMorphs}; ++i)
            morphs[i] = item.blendShapeWeights[i] / 100.0f;
        // Sent even when the item has no weights: uniforms keep their values between draws, and
        // the previous figure's face would otherwise carry over.
        glUniform1fv(shaders.litMorphs, kMaxMorphs, morphs);
        const ph::Color& c = item.color;
        for (const SkinnedGpuPart& part : model->parts) {
            // A texture named by the item replaces that of every part; without one, each part uses
            // its own.
            glBindTexture(GL_TEXTURE_2D, item.texture.empty() ? in.textures.surface(part.texture)
                                                              : in.textures.named(item.texture));
            // Item and part colours multiply, alpha included: an item faded to 0.5 with a part at
            // 0.8 draws at 0.4.
            glUniform4f(s.color, c.r * part.color.r, c.g * part.color.g, c.b * part.color.b,
                        c.a * part.color.a);
            glBindVertexArray(part.vertexArray.get());
            glDrawElements(GL_TRIANGLES, part.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

// Adds the skinned figures to the depth already in the map; it does not clear, so it has to run
// after the pass that fills the map.
void DrawSkinnedShadows(const SkinnedShaders& shaders, SkinnedMeshes& meshes, const ShadowMap& map,
                        const ViewPassInput& in) {
    if (!map.drawn || !map.framebuffer || !shaders.shadow) return;
    bool begun = false;
    for (const ph::DrawItem& item : in.list.items) {
        if (!Drawn(item) || item.has(ph::kDrawTransparent)) continue;
        const SkinnedModel* model = meshes.model(item.model);
        if (!model || model->parts.empty()) continue;
        if (!begun) {
            // Set up only once a caster is found, so a list without one leaves the framebuffer and
            // viewport untouched.
            glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer.get());
            glViewport(0, 0, ShadowMap::kTexels, ShadowMap::kTexels);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depth slightly away from the light, more on steep slopes, so that
            // lit surfaces do not shadow themselves.
            glPolygonOffset(2, 4);
            glUseProgram(shaders.shadow);
            glUniformMatrix4fv(shaders.shadowLight, 1, GL_FALSE,
                               map.frame.lightViewProjection.m.data());
            glUniform1f(shaders.shadowTop, map.frame.casterTop);
            begun = true;
        }
        const ph::DrawPose p = BlendedPose(in, item);
        const Mat4 world = ModelMatrix(p.position, p.rotation, p.scale);
        glUniformMatrix4fv(shaders.shadowModel, 1, GL_FALSE, world.m.data());
        // Posed from the same item data as the lit pass, which keeps the shadow in step with the
        // figure.
        UploadJoints(shaders.shadowJoints, meshes.jointMatrices(*model, item.model, item));
        for (const SkinnedGpuPart& part : model->parts) {
            glBindVertexArray(part.vertexArray.get());
            glDrawElements(GL_TRIANGLES, part.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
    if (!begun) return;
    // Undone here because the offset would also shift the depth of filled triangles drawn later.
    // The viewport keeps the map's size, so whatever draws next must set its own.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace phdesk
