// Building shader programs, and the scene's own GLSL.
#include "app/desktop/ShaderLibrary.h"

#include <array>

#include "app/desktop/SceneRenderer.h"
#include "engine/core/Log.h"

namespace phdesk {

namespace {

const char* GlslHeader() {
    return kUseGles
               ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
               : "#version 330 core\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

GlShader Compile(GLenum type, const char* body, const std::string& name) {
    GlShader s(glCreateShader(type));
    const char* sources[2] = {GlslHeader(), body};
    glShaderSource(s.get(), 2, sources, nullptr);
    glCompileShader(s.get());
    GLint ok = 0;
    glGetShaderiv(s.get(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(s.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        ph::Log::Error("desktop: the " + name + " shader does not compile: " + log.data());
        return {};
    }
    return s;
}

// The light a surface gets varies slowly across a face (not at all across a box's), so it is
// worked out per vertex: the ambient, brighter from the sky than from the ground and dimmed where
// the model bakes it in, with the light's wrap; and the sun's direct share, which the shadow map
// may take away per pixel. The map's depth is compared a little nearer the sun than the surface,
// more so on faces turned from it, so a surface never shadows itself in stripes (clip z spans
// twice the map's 0..1 depth). The vertex stage declares aShade, uLightDirection, uLightMatrix,
// vAmbient, vSun and vLight before it.
const char* kLightTerms = R"(
void SetLightTerms(vec3 n, vec4 world) {
    float facing = dot(n, uLightDirection);
    vAmbient = mix(0.31, 0.38, n.y * 0.5 + 0.5) * aShade + abs(facing) * 0.35;
    vSun = max(facing, 0.0) * 0.35;
    float bias = 0.0008 + 0.0025 * (1.0 - clamp(facing, 0.0, 1.0));
    vLight = uLightMatrix * world;
    vLight.z -= 2.0 * bias * vLight.w;
}
)";

const char* kLitVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aShade;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uLightMatrix;
uniform mat3 uNormalMatrix;
uniform vec3 uObjectScale;
uniform vec3 uLightDirection;
uniform float uTileSize;
uniform vec2 uTextureOffset;
uniform float uMeshUv;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out float vAmbient;
out float vSun;
out vec4 vLight;

)";

const char* kLitVertexMain = R"(
// A model's own coordinates; a primitive's texture is laid on from the side its face looks to,
// at the object's real size (m), one repeat every uTileSize metres, so a long wall and a short one
// show the same pattern size. (A box's face has one normal, so this holds across the face.)
vec2 SurfaceUv() {
    if (uMeshUv > 0.5) return aUv + uTextureOffset;
    vec3 p = aPosition * uObjectScale;
    vec3 a = abs(aNormal);
    vec2 uv = a.y >= max(a.x, a.z) ? p.xz : (a.x >= a.z ? vec2(p.z, -p.y) : vec2(p.x, -p.y));
    return uv / uTileSize + uTextureOffset;
}

void main() {
    vec3 n = normalize(uNormalMatrix * aNormal);
    vNormal = n;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vUv = SurfaceUv();
    SetLightTerms(n, world);
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in float vAmbient;
in float vSun;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uEye;
uniform float uGlossiness;
uniform float uMetallic;
uniform float uCutoff;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowed;
out vec4 fragColor;

// 1 in the sun, 0 in the shadow of something nearer to it; the comparison is filtered between
// the map's texels (GL_LINEAR on a depth texture), which softens the edge.
float Sunlit() {
    if (uShadowed < 0.5) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(uShadowMap, p);
}

// Built with TEXTURED and GLOSSY defined or not: a surface without an image or a highlight runs
// none of that code (a software rasteriser runs both sides of a branch).
void main() {
    vec4 base = uColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    if (base.a < uCutoff) discard;
    vec3 color = base.rgb * (vAmbient + vSun * Sunlit());
#ifdef GLOSSY
    if (uGlossiness > 0.0) {
        vec3 n = normalize(vNormal);
        vec3 halfway = normalize(uLightDirection + normalize(uEye - vWorld));
        float highlight = pow(max(dot(n, halfway), 0.0), mix(8.0, 128.0, uGlossiness));
        color += mix(vec3(1.0), base.rgb, uMetallic) * highlight * uGlossiness * 0.5;
    }
#endif
    fragColor = vec4(color, base.a);
}
)";

// The views' offscreen picture stretched over the window: one triangle covering it, made from
// the vertex's number alone, sampling the picture filtered.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    fragColor = texture(uPicture, vUv);
}
)";

// The shadow map: depth from the sun only, without what stands above uCasterTop.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
out float vHeight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vHeight = world.y;
    gl_Position = uLightViewProjection * world;
}
)";

const char* kShadowFragment = R"(
in float vHeight;
uniform float uCasterTop;
void main() {
    if (vHeight > uCasterTop) discard;
}
)";

}  // namespace

bool ShaderLibrary::add(const std::string& name, const char* vertexBody, const char* fragmentBody) {
    GlShader vs = Compile(GL_VERTEX_SHADER, vertexBody, name);
    GlShader fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, name);
    if (!vs || !fs) return false;
    GlProgram program = GlProgram::create();
    glAttachShader(program.get(), vs.get());
    glAttachShader(program.get(), fs.get());
    glLinkProgram(program.get());
    GLint ok = 0;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        ph::Log::Error("desktop: the " + name + " shader does not link");
        return false;
    }
    programs_[name] = std::move(program);
    return true;
}

GLuint ShaderLibrary::find(std::string_view name) const {
    auto it = programs_.find(name);
    return it == programs_.end() ? 0 : it->second.get();
}

std::string WithLightTerms(const char* inputs, const char* main) {
    return std::string(inputs) + kLightTerms + main;
}

const char* LitVertexSource() {
    static const std::string source = WithLightTerms(kLitVertexInputs, kLitVertexMain);
    return source.c_str();
}

const char* LitFragmentSource() {
    // The full variant: a texture (white when the surface names none) and the glossy highlight.
    static const std::string source =
        std::string("#define TEXTURED\n#define GLOSSY\n") + kLitFragment;
    return source.c_str();
}

const char* ShadowFragmentSource() {
    return kShadowFragment;
}

std::string LitVariantName(size_t variant) {
    if (variant == (kLitTextured | kLitGlossy)) return kLitShader;
    std::string name = kLitShader;
    if (variant & kLitTextured) name += "_textured";
    if (variant & kLitGlossy) name += "_glossy";
    return variant ? name : name + "_plain";
}

bool AddSceneShaders(ShaderLibrary& library) {
    for (size_t v = 0; v < kLitVariantCount; ++v) {
        std::string fragment;
        if (v & kLitTextured) fragment += "#define TEXTURED\n";
        if (v & kLitGlossy) fragment += "#define GLOSSY\n";
        fragment += kLitFragment;
        if (!library.add(LitVariantName(v), LitVertexSource(), fragment.c_str())) return false;
    }
    return library.add(kShadowShader, kShadowVertex, kShadowFragment) &&
           library.add(kStretchShader, kStretchVertex, kStretchFragment);
}

}  // namespace phdesk
