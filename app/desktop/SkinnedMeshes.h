// The people of the house on the GPU: each skinned model read from its glTF file the first time
// an item names it, its parts uploaded with the joints and weights of every vertex and the
// offsets of its first kMaxMorphs morph targets, the model kept for posing (ModelPose.h); and
// the pose of an item this frame, from the clips its draw item names.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/GlHandles.h"
#include "engine/render/DrawList.h"
#include "engine/render/Model.h"

namespace phdesk {

// What the skinning program takes: joint matrices in one uniform array, morph offsets as
// attributes (both within OpenGL ES 3.0's guaranteed limits).
inline constexpr int kMaxJoints = 32;
inline constexpr int kMaxMorphs = 8;

// Vertex attributes: 0 position, 1 normal, 2 texture coordinate, 3 baked ambient, 4 joints (as
// floats), 5 weights, 6.. the morph targets' position offsets.
struct SkinnedGpuPart {
    GlVertexArray vertexArray;
    GlBuffer vertices, indices;
    GLsizei indexCount = 0;
    ph::Color color{1, 1, 1, 1};
    std::string texture;
};

struct SkinnedModel {
    ph::Model model;  // nodes, skin and clips (the vertices live on the GPU)
    std::vector<SkinnedGpuPart> parts;
};

class SkinnedMeshes {
  public:
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    // The skinned model `name` (relative to the content folder); nullptr when it cannot be read
    // or is not skinned, reported once in the log (the item is then not drawn).
    const SkinnedModel* model(std::string_view name);
    // The item's joint matrices now: its clip at its normalised time, blended toward the next
    // clip while its animator is in a transition; a state the model has no clip for holds the
    // rest pose (reported once).
    std::vector<ph::Matrix4> jointMatrices(const SkinnedModel& model, const std::string& name,
                                           const ph::DrawItem& item);

  private:
    std::string contentDir_;
    std::map<std::string, std::unique_ptr<SkinnedModel>, std::less<>> models_;  // null: unreadable
    std::set<std::string> warned_;
};

}  // namespace phdesk
