// Uploading primitive meshes on first use.
#include "app/desktop/MeshCache.h"

#include "app/desktop/Meshes.h"

namespace phdesk {

const GpuMesh& MeshCache::primitive(ph::PrimitiveMesh kind) {
    GpuMesh& m = primitives_[static_cast<size_t>(kind)];
    if (m.vertexArray) return m;
    const MeshData data = BuildMesh(kind);
    m.vertexArray = GlVertexArray::create();
    glBindVertexArray(m.vertexArray.get());
    m.vertices = GlBuffer::create();
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    m.indices = GlBuffer::create();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    // The normal follows the three position floats (an offset into the bound buffer).
    const void* normalOffset = reinterpret_cast<const void*>(3 * sizeof(float));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), normalOffset);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindVertexArray(0);
    return m;
}

}  // namespace phdesk
