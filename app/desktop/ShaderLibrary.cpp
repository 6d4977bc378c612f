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
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* kLitFragment = R"(
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = abs(dot(n, uLightDirection)) * 0.35 + max(dot(n, uLightDirection), 0.0) * 0.35;
    fragColor = vec4(uColor.rgb * (0.35 + diffuse), uColor.a);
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
