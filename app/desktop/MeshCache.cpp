// Uploading primitive meshes and models on first use.
#include "app/desktop/MeshCache.h"

#include <cstddef>
#include <filesystem>

#include "app/desktop/Meshes.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"

namespace phdesk {

namespace {

// Fills `m` with a vertex array over `vertices` (of `Vertex`, whose first six floats are the
// position and the normal) and its triangles.
template <typename Vertex, typename Index>
void Upload(GpuMesh& m, const std::vector<Vertex>& vertices, const std::vector<Index>& indices,
            bool withSurface) {
    m.vertexArray = GlVertexArray::create();
    glBindVertexArray(m.vertexArray.get());
    m.vertices = GlBuffer::create();
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    m.indices = GlBuffer::create();
    // The vertex array records this binding, so it must already be bound here and stay bound until
    // the buffer is filled; otherwise indexed draws through it would find no indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)),
                 indices.data(), GL_STATIC_DRAW);
    // Offsets into the bound buffer, as GL takes them.
    auto at = [](size_t floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // This call ties the attribute to whichever buffer is bound to GL_ARRAY_BUFFER at that moment,
    // so the vertex buffer has to be bound before it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
    if (withSurface) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(6));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(8));
    } else {
        // Primitives have no texture coordinates of their own and no baked shade.
        glDisableVertexAttribArray(2);
        glDisableVertexAttribArray(3);
        // These constants are context state, not part of the vertex array: they hold for later
        // primitive draws until other code sets them again.
        glVertexAttrib2f(2, 0, 0);
        glVertexAttrib1f(3, 1);
    }
    // Counts indices, three to a triangle: the box has 6 faces of 2 triangles, so 36.
    m.indexCount = static_cast<GLsizei>(indices.size());
    m.indexType = sizeof(Index) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    glBindVertexArray(0);
}

// Upload counts its offsets in floats, so texture coordinates must start at byte 24, shade at byte
// 32, and the stride must be 36. A reordered or padded vertex stops the build instead of drawing
// garbage.
static_assert(sizeof(ph::ModelVertex) == 9 * sizeof(float) &&
                  offsetof(ph::ModelVertex, u) == 6 * sizeof(float) &&
                  offsetof(ph::ModelVertex, shade) == 8 * sizeof(float),
              "the model vertex is uploaded as nine packed floats");

}  // namespace

const GpuMesh& MeshCache::primitive(ph::PrimitiveMesh kind) {
    GpuMesh& m = primitives_[static_cast<size_t>(kind)];
    // The handle doubles as the "already uploaded" mark, since Upload sets it.
    if (m.vertexArray) return m;
    const MeshData data = BuildMesh(kind);
    Upload(m, data.vertices, data.indices, false);
    return m;
}

const std::vector<GpuModelPart>* MeshCache::model(std::string_view name) {
    auto it = models_.find(name);
    if (it == models_.end()) {
        std::vector<GpuModelPart> parts;
        ph::Model model;
        std::string error;
        // The folder matters only at the first request for a name; changing it later neither
        // reloads a stored model nor retries a failed one.
        const std::string file = (std::filesystem::path(contentDir_) / name).string();
        if (ph::LoadModel(file, model, error)) {
            modelBoxes_[std::string(name)] = {model.boundsMin, model.boundsMax};
            for (ph::ModelPart& p : model.parts) {
                GpuModelPart& part = parts.emplace_back();
                Upload(part.mesh, p.vertices, p.indices, true);
                part.color = p.color;
                part.texture = std::move(p.texture);
            }
        } else {
            ph::Log::Error("desktop: MeshRenderer.model '" + std::string(name) + "': " + error +
                           "; its box is drawn instead");
        }
        // A failed load is stored too, as an empty list, so the file is not read or logged again
        // on every call. Map entries don't move, so returned pointers survive later insertions.
        it = models_.emplace(std::string(name), std::move(parts)).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

const LocalBox* MeshCache::modelBox(std::string_view name) {
    // Goes first because model() is what fills modelBoxes_.
    if (!model(name)) return nullptr;
    auto it = modelBoxes_.find(name);
    return it == modelBoxes_.end() ? nullptr : &it->second;
}

}  // namespace phdesk
