// The meshes the scene draws, in GL vertex arrays: each primitive uploaded the first time it is
// drawn, each model read from its glTF file (engine/render/Model.h) the first time an item names
// it; all kept until the cache goes.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/DrawCulling.h"
#include "app/desktop/GlHandles.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace phdesk {

// Vertex attributes: 0 position, 1 normal, 2 texture coordinate, 3 baked ambient (0..1).
struct GpuMesh {
    GlVertexArray vertexArray;
    GlBuffer vertices, indices;
    GLsizei indexCount = 0;  // triangles
    GLenum indexType = GL_UNSIGNED_SHORT;
};

// One part of a model: its triangles and its surface.
struct GpuModelPart {
    GpuMesh mesh;
    ph::Color color{1, 1, 1, 1};  // the file's base colour, times the item's colour when drawn
    std::string texture;          // image file, empty for none
};

class MeshCache {
  public:
    const GpuMesh& primitive(ph::PrimitiveMesh kind);
    // Model files are looked up under this folder (the content folder).
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    // The parts of the model file `name` (relative to the content folder); nullptr when it cannot
    // be read, reported once in the log with the file and what is wrong (the item then draws
    // its primitive).
    const std::vector<GpuModelPart>* model(std::string_view name);
    // The box around every vertex of that model (read as model() reads it); nullptr when it
    // cannot be read.
    const LocalBox* modelBox(std::string_view name);

  private:
    std::array<GpuMesh, 5> primitives_;
    std::string contentDir_;
    std::map<std::string, std::vector<GpuModelPart>, std::less<>> models_;  // empty: unreadable
    std::map<std::string, LocalBox, std::less<>> modelBoxes_;               // the readable ones
};

}  // namespace phdesk
