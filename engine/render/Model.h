// Model: the triangles of a glTF 2.0 file (a .gltf with its buffers, or a .glb), flattened into
// one list of parts in the model's own space, each with its surface (base colour, the image its
// colour texture names). The desktop game draws them; headless runs never read a model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ph {

struct ModelVertex {
    Vec3 position;       // m, the model's space (its scene's node transforms applied)
    Vec3 normal;         // unit; (0, 1, 0) where the file gives none
    float u = 0, v = 0;  // texture coordinates, 0..1 across the image (v down, as glTF has it)
    float shade = 1;     // baked ambient light 0..1, from the vertex colour's red (1 without one)
};

// The triangles of one glTF primitive, with its material.
struct ModelPart {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, into vertices
    Color color{1, 1, 1, 1};        // the material's base colour factor
    std::string texture;  // the base colour texture's image file (the model's folder joined with
                          // its uri), empty for none
};

struct Model {
    std::vector<ModelPart> parts;
    Vec3 boundsMin, boundsMax;  // m, the box around every vertex
};

// Reads `path`. False, with `error` saying what is wrong with the file (its own name included:
// "models/Sofa.gltf: accessors[2]: ..."), when it cannot be read, is not glTF 2.0, has no
// triangles, or an index, accessor or image it names is out of range or missing.
bool LoadModel(const std::string& path, Model& out, std::string& error);

}  // namespace ph
