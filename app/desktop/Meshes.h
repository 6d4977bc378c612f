// The primitive meshes the desktop game draws, generated in code at their unit sizes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace phdesk {

struct MeshVertex {
    float px, py, pz;  // m, position
    float nx, ny, nz;  // unit normal
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles
};

// A 1 m cube, a sphere 1 m across, a capsule and a cylinder 2 m tall and 1 m across (along y),
// a 10 x 10 m plane facing up; all centred on the origin.
MeshData BuildMesh(ph::PrimitiveMesh kind);

}  // namespace phdesk
