// The scene drawing: the frame's draw list through primitive meshes in vertex buffers, one
// shader, per-item uniforms.
#include "app/desktop/SceneRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/DrawnShapes.h"
#include "app/desktop/FrameTiming.h"
#include "app/desktop/Meshes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace phdesk {

namespace {

// The GLSL is common to "#version 330 core" and "#version 300 es"; only the first line differs.
const char* GlslHeader() {
    return kUseGles ? "#version 300 es\nprecision highp float;\n"
                    : "#version 330 core\nprecision highp float;\n";
}

const char* kVertexShader = R"(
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

const char* kFragmentShader = R"(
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

GLuint Compile(GLenum type, const char* body) {
    GLuint s = glCreateShader(type);
    const char* sources[2] = {GlslHeader(), body};
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        ph::Log::Error(std::string("desktop: shader does not compile: ") + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

struct SceneRenderer::Impl {
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    std::array<Mesh, 5> meshes;
    GLuint program = 0;
    GLint uModel = -1, uViewProjection = -1, uNormalMatrix = -1, uColor = -1, uLight = -1;
    PoseHistory poses;

    ~Impl() {
        for (Mesh& m : meshes) {
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.ebo) glDeleteBuffers(1, &m.ebo);
        }
        if (program) glDeleteProgram(program);
    }
};

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init() {
    impl_ = std::make_unique<Impl>();
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    Impl& d = *impl_;
    d.program = glCreateProgram();
    glAttachShader(d.program, vs);
    glAttachShader(d.program, fs);
    glLinkProgram(d.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(d.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        ph::Log::Error("desktop: the scene shader does not link");
        return false;
    }
    d.uModel = glGetUniformLocation(d.program, "uModel");
    d.uViewProjection = glGetUniformLocation(d.program, "uViewProjection");
    d.uNormalMatrix = glGetUniformLocation(d.program, "uNormalMatrix");
    d.uColor = glGetUniformLocation(d.program, "uColor");
    d.uLight = glGetUniformLocation(d.program, "uLightDirection");
    for (size_t k = 0; k < d.meshes.size(); ++k) {
        MeshData data = BuildMesh(static_cast<ph::PrimitiveMesh>(k));
        Impl::Mesh& m = d.meshes[k];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        // The normal follows the three position floats (an offset into the bound buffer).
        const void* normalOffset = reinterpret_cast<const void*>(3 * sizeof(float));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), normalOffset);
        m.count = static_cast<GLsizei>(data.indices.size());
    }
    glBindVertexArray(0);
    return true;
}

void SceneRenderer::capture(const ph::DrawList& list) {
    if (!impl_) return;
    impl_->poses.capture(list);
}

void SceneRenderer::draw(const ph::DrawList& list, int width, int height, float blend) {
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
        Mat4 viewProjection =
            PerspectiveMatrix(lens.view.fieldOfView, aspect, lens.view.nearPlane, lens.farPlane) *
            ViewMatrix(lens.view.position, lens.view.rotation);
        glUseProgram(d.program);
        glUniformMatrix4fv(d.uViewProjection, 1, GL_FALSE, viewProjection.m.data());
        const ph::Vec3 light = ph::Vec3{0.35f, 1.0f, -0.45f}.normalized();
        glUniform3f(d.uLight, light.x, light.y, light.z);

        for (const ph::DrawItem& item : list.items) {
            if (!item.model.empty()) continue;  // models are not loaded yet: nothing to draw
            Pose object = poseOf(item.object, item.objectPose);
            const ph::DrawPose p =
                ph::Place({object.position, object.rotation, object.scale}, item.placement);
            Mat4 model = ModelMatrix(p.position, p.rotation, p.scale);
            // Normals go through the rotation and the inverse scale.
            auto inv = [](float s) { return std::abs(s) > 1e-6f ? 1 / s : 0.0f; };
            ph::Vec3 cols[3] = {p.rotation * ph::Vec3{inv(p.scale.x), 0, 0},
                                p.rotation * ph::Vec3{0, inv(p.scale.y), 0},
                                p.rotation * ph::Vec3{0, 0, inv(p.scale.z)}};
            const float normalMatrix[9] = {cols[0].x, cols[0].y, cols[0].z, cols[1].x, cols[1].y,
                                           cols[1].z, cols[2].x, cols[2].y, cols[2].z};
            glUniformMatrix4fv(d.uModel, 1, GL_FALSE, model.m.data());
            glUniformMatrix3fv(d.uNormalMatrix, 1, GL_FALSE, normalMatrix);
            const ph::Color& c = item.color;
            glUniform4f(d.uColor, c.r, c.g, c.b, c.a);
            const Impl::Mesh& mesh = d.meshes[static_cast<size_t>(item.mesh)];
            const bool flat = item.has(ph::kDrawFlatMark);
            if (flat) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(kFlatMarkSlopeFactor, kFlatMarkUnits);
            }
            glBindVertexArray(mesh.vao);
            glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
            if (flat) glDisable(GL_POLYGON_OFFSET_FILL);
        }
        glBindVertexArray(0);
        glUseProgram(0);
    };

    Lens mainLens;
    if (list.mainView) {
        mainLens = lensOf(*list.mainView);
    } else {
        // No main camera: look at the origin from behind and above.
        mainLens.view = {{0, 3, -8}, ph::Quat::Euler(15, 0, 0), 60, 0.3f};
    }
    camera_ = mainLens.view;
    drawView(mainLens, 0, 0, width, height);

    // Another enabled camera (the reaction camera the game switches on) shows in an inset.
    if (list.insetView) {
        PipRect r = PictureInPictureRect(width, height);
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

PipRect PictureInPictureRect(int width, int height) {
    PipRect r;
    r.width = std::max(1, width / 3);
    r.height = std::max(1, r.width * 9 / 16);
    const int margin = std::max(r.border, std::min(width, height) / 40);
    r.x = std::max(0, width - margin - r.width);
    r.y = std::max(0, height - margin - r.height);
    return r;
}

ph::GameObject* SceneRenderer::pickByBounds(ph::World& world, float x, float y, int width,
                                            int height) const {
    Ray ray = ScreenPointToRay(camera_, x, y, width, height);
    ph::GameObject* best = nullptr;
    float bestDistance = 0;
    for (ph::MeshRenderer* r : world.FindObjectsOfType<ph::MeshRenderer>()) {
        const ph::Transform& t = r->transform();
        const Pose drawn = DrawnPose(*r, {t.position(), t.rotation(), t.lossyScale()});
        ph::Vec3 size = ph::Scale(MeshBounds(r->mesh), drawn.scale);
        auto hit = RayHitsBox(ray, drawn.position, drawn.rotation, size);
        if (hit && (!best || *hit < bestDistance)) {
            best = &r->gameObject();
            bestDistance = *hit;
        }
    }
    return best;
}

}  // namespace phdesk
