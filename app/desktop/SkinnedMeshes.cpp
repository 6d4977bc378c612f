// Reading, uploading and posing the skinned models.
#include "app/desktop/SkinnedMeshes.h"

#include <cstddef>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/ModelPose.h"

namespace phdesk {

namespace {

// Floats in one interleaved vertex: position 3, normal 3, texture coordinate 2, shade 1, joints 4,
// weights 4 and three per morph target. With kMaxMorphs at 8 that is 17 + 24 = 41 floats, or 164
// bytes. Upload's push order, its attribute calls and the shader's input locations must all agree
// with this sum.
constexpr size_t kFloatsPerVertex = 3 + 3 + 2 + 1 + 4 + 4 + 3 * kMaxMorphs;

void Upload(SkinnedGpuPart& gpu, const ph::ModelPart& part) {
    std::vector<float> data;
    data.reserve(part.vertices.size() * kFloatsPerVertex);
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        const ph::ModelVertex& v = part.vertices[i];
        data.insert(data.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                                 v.normal.z, v.u, v.v, v.shade});
        // Joint indices travel as floats because every attribute here is GL_FLOAT; the shader
        // turns them back with int(). Indices below kMaxJoints are exact in a float.
        for (uint16_t j : part.joints[i]) data.push_back(static_cast<float>(j));
        for (float w : part.weights[i]) data.push_back(w);
        // Every vertex gets all kMaxMorphs offsets, so one layout serves every part: missing
        // targets are written as zero, which moves nothing, and targets past the limit are
        // dropped.
        for (size_t m = 0; m < static_cast<size_t>(kMaxMorphs); ++m) {
            const ph::Vec3 d = m < part.morphs.size() ? part.morphs[m][i] : ph::Vec3{};
            data.insert(data.end(), {d.x, d.y, d.z});
        }
    }
    gpu.vertexArray = GlVertexArray::create();
    // Bound before the buffers, because the vertex array records the index buffer binding and the
    // attribute pointers made while it is current.
    glBindVertexArray(gpu.vertexArray.get());
    gpu.vertices = GlBuffer::create();
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    gpu.indices = GlBuffer::create();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(part.indices.size() * sizeof(uint32_t)),
                 part.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(kFloatsPerVertex * sizeof(float));
    // Counts floats and is advanced by each attribute call, so the calls must follow the order the
    // data was pushed in. Location 3, for example, starts at float 3 + 3 + 2 = 8, and the first
    // morph at float 17.
    size_t offset = 0;
    auto attribute = [&](GLuint location, GLint size) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(size);
    };
    attribute(0, 3);
    attribute(1, 3);
    attribute(2, 2);
    attribute(3, 1);
    attribute(4, 4);
    attribute(5, 4);
    for (GLuint m = 0; m < static_cast<GLuint>(kMaxMorphs); ++m) attribute(6 + m, 3);
    // Kept here because model() empties the part's index list after the upload.
    gpu.indexCount = static_cast<GLsizei>(part.indices.size());
    // Unbound so that a later index buffer binding cannot replace the one this vertex array holds.
    glBindVertexArray(0);
}

}  // namespace

const SkinnedModel* SkinnedMeshes::model(std::string_view name) {
    auto it = models_.find(name);
    if (it == models_.end()) {
        auto loaded = std::make_unique<SkinnedModel>();
        std::string error;
        const std::string file = (std::filesystem::path(contentDir_) / name).string();
        if (!ph::LoadModel(file, loaded->model, error)) {
            loaded.reset();
        } else if (!loaded->model.skinned()) {
            // LoadModel fills `error` itself; the two checks after it must set their own text for
            // the log line below.
            error = file + ": has no skin";
            loaded.reset();
        } else if (loaded->model.skin.joints.size() > static_cast<size_t>(kMaxJoints)) {
            error = file + ": " + std::to_string(loaded->model.skin.joints.size()) +
                    " joints, more than the " + std::to_string(kMaxJoints) + " drawn";
            loaded.reset();
        }
        if (loaded) {
            for (ph::ModelPart& p : loaded->model.parts) {
                if (p.joints.empty()) continue;  // a part that follows no joint is not drawn
                SkinnedGpuPart& gpu = loaded->parts.emplace_back();
                Upload(gpu, p);
                gpu.color = p.color;
                gpu.texture = p.texture;
                // The GPU holds the vertices now.
                p.vertices = {};
                p.indices = {};
                p.joints = {};
                p.weights = {};
                p.morphs = {};
            }
        } else {
            ph::Log::Error("desktop: SkinnedMeshRenderer.mesh '" + std::string(name) +
                           "': " + error + "; it is not drawn");
        }
        // A failed load is stored too, as null, so the file is not read again and the error is
        // logged once per name.
        it = models_.emplace(std::string(name), std::move(loaded)).first;
    }
    // The model sits behind a unique_ptr, so this pointer stays good while other models are added
    // to the map.
    return it->second.get();
}

// Poses the current clip, blends in the next one if the item names one, then turns the node poses
// into the matrices the shaders index by joint. Nothing is kept between calls except the set of
// warnings already given.
std::vector<ph::Matrix4> SkinnedMeshes::jointMatrices(const SkinnedModel& skinned,
                                                      const std::string& name,
                                                      const ph::DrawItem& item) {
    const ph::Model& model = skinned.model;
    auto posed = [&](const ph::DrawItem::ClipPlay& play) {
        std::vector<ph::NodePose> pose = ph::RestPose(model);
        if (play.state.empty()) return pose;
        const ph::ModelClip* clip = model.clip(play.state);
        if (!clip) {
            // insert() reports true only the first time this model and state are paired, so a
            // missing clip does not fill the log every frame.
            if (warned_.insert(name + "/" + play.state).second)
                ph::Log::Warning("desktop: " + name + " has no clip '" + play.state +
                                 "'; it holds its rest pose in that state");
            return pose;
        }
        ph::SampleClip(*clip, ph::ClipSeconds(*clip, play.normalizedTime, play.loop), pose);
        return pose;
    };
    std::vector<ph::NodePose> pose = posed(item.clip);
    if (!item.nextClip.state.empty())
        pose = ph::BlendPoses(pose, posed(item.nextClip), item.clipBlend);
    return ph::JointMatrices(model, pose);
}

}  // namespace phdesk
