// The meshes the scene draws, in GL vertex arrays: each primitive uploaded the first time it is
// drawn and kept until the cache goes.
#pragma once

#include <array>

#include "app/desktop/GlHandles.h"
#include "engine/render/Renderer.h"

namespace phdesk {

struct GpuMesh {
    GlVertexArray vertexArray;
    GlBuffer vertices, indices;
    GLsizei indexCount = 0;  // 16-bit indices, triangles
};

class MeshCache {
  public:
    const GpuMesh& primitive(ph::PrimitiveMesh kind);

  private:
    std::array<GpuMesh, 5> primitives_;
};

}  // namespace phdesk
