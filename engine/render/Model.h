// Model: the triangles of a glTF 2.0 file (a .gltf with its buffers, or a .glb), flattened into
// one list of parts in the model's own space, each with its surface (base colour, the image its
// colour texture names). A character's file adds its skeleton (the node tree, one skin with the
// joints each vertex follows), its clips and its face's morph targets; ModelPose.h poses it.
// The desktop game draws them; headless runs never read a model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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
    // Skinned parts only (the mesh's node has the model's skin), one entry a vertex: the four
    // joints it follows (indices into ModelSkin::joints) and their weights (summing to 1). A
    // skinned part's positions are in the skin's bind space, no node transform applied.
    std::vector<std::array<uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    // Morph targets, by target: a position offset for every vertex (m).
    std::vector<std::vector<Vec3>> morphs;
};

// A 4 x 4 column-major matrix.
using Matrix4 = std::array<float, 16>;

// A node of the file's tree, with its rest transform.
struct ModelNode {
    std::string name;
    int parent = -1;  // index into Model::nodes, -1 for a root
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

struct ModelSkin {
    std::vector<int> joints;           // node indices
    std::vector<Matrix4> inverseBind;  // by joint: bind space to the joint's rest space
};

enum class ModelChannelPath { Translation, Rotation, Scale };

// One animated property of one node: key times (s, rising) and the values at them (3 floats a
// key for translation and scale, 4 for a rotation quaternion x, y, z, w).
struct ModelChannel {
    int node = 0;
    ModelChannelPath path = ModelChannelPath::Rotation;
    bool step = false;  // hold each key until the next instead of interpolating
    std::vector<float> times;
    std::vector<float> values;
};

struct ModelClip {
    std::string name;
    float duration = 0;  // s: the last key time of any channel
    std::vector<ModelChannel> channels;
};

struct Model {
    std::vector<ModelPart> parts;
    Vec3 boundsMin, boundsMax;  // m, the box around every vertex (a skinned one at rest)
    std::vector<ModelNode> nodes;
    ModelSkin skin;                       // no joints: not skinned
    std::vector<ModelClip> clips;         // the file's animations, in its order
    std::vector<std::string> morphNames;  // the morph targets' names (mesh extras "targetNames")

    bool skinned() const { return !skin.joints.empty(); }
    // The clip of that name, or nullptr.
    const ModelClip* clip(std::string_view name) const;
};

// Reads `path`. False, with `error` saying what is wrong with the file (its own name included:
// "models/Sofa.gltf: accessors[2]: ..."), when it cannot be read, is not glTF 2.0, has no
// triangles, or an index, accessor or image it names is out of range or missing; a skin, clip or
// morph target that names a node, joint or accessor it does not have, or whose counts disagree,
// is refused the same way ("skins[0].joints[3]: ...", "animations[1].channels[0]: ...").
bool LoadModel(const std::string& path, Model& out, std::string& error);

}  // namespace ph
