// Building shader programs, and the scene's own GLSL.
#include "app/desktop/ShaderLibrary.h"

#include <array>

#include "app/desktop/SceneRenderer.h"
#include "engine/core/Log.h"

namespace phdesk {

namespace {

const char* GlslHeader() {
    return kUseGles ? "#version 300 es\nprecision highp float;\n"
                    : "#version 330 core\nprecision highp float;\n";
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

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uEye;
uniform float uGlossiness;
uniform float uMetallic;
uniform float uCutoff;
out vec4 fragColor;
void main() {
    if (uColor.a < uCutoff) discard;
    vec3 n = normalize(vNormal);
    float diffuse = abs(dot(n, uLightDirection)) * 0.35 + max(dot(n, uLightDirection), 0.0) * 0.35;
    vec3 color = uColor.rgb * (0.35 + diffuse);
    if (uGlossiness > 0.0) {
        vec3 halfway = normalize(uLightDirection + normalize(uEye - vWorld));
        float highlight = pow(max(dot(n, halfway), 0.0), mix(8.0, 128.0, uGlossiness));
        color += mix(vec3(1.0), uColor.rgb, uMetallic) * highlight * uGlossiness * 0.5;
    }
    fragColor = vec4(color, uColor.a);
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

bool AddSceneShaders(ShaderLibrary& library) {
    return library.add(kLitShader, kLitVertex, kLitFragment);
}

}  // namespace phdesk
