// Renderers: what the desktop game draws for an object. Renderer holds the material,
// MeshRenderer a primitive mesh, SkinnedMeshRenderer a mesh with blend-shape weights.
// ExtractDrawList (DrawList.h) turns the enabled ones into the frame's draw items.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace ph {

class Renderer : public Behaviour {
    PH_COMPONENT(Renderer, Behaviour)
  public:
    // ---- data: the material this renderer starts with ----
    std::string materialName;  // data "material": renderers naming one material share it
    Color color;               // the material's colour
    std::string mainTexture;   // texture name
    Vec3 textureOffset;        // main texture offset: x = u, y = v (texture widths); z unused
    std::vector<std::string> floatNames;  // named float properties...
    std::vector<float> floatValues;       // ...and their values, by position

    // This renderer's own material: on first use a copy of the shared one, which it replaces
    // for this renderer alone (changes to it touch no other renderer).
    Material& material();
    // The material possibly shared with other renderers; changing it changes all of them.
    MaterialPtr sharedMaterial();
    void setSharedMaterial(MaterialPtr material);
    bool hasOwnMaterial() const { return own_; }

  protected:
    void buildMaterial();

  private:
    MaterialPtr material_;
    bool own_ = false;
};

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };
// The primitives' names in data, by value.
const std::vector<std::string>& PrimitiveMeshNames();

// A primitive of unit size (the transform's scale sizes it): a 1 m cube, a sphere of 1 m
// diameter, a capsule and a cylinder 2 m tall and 1 m across, a 10 × 10 m plane facing up. Or a
// model: a glTF 2.0 file of the content folder drawn in the primitive's place.
class MeshRenderer : public Renderer {
    PH_COMPONENT(MeshRenderer, Renderer)
  public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    // A model file, relative to the content folder ("models/Sofa.gltf"); empty draws `mesh`.
    // Models are made in the unit box (-0.5..0.5 m on each axis), so the object's scale sizes
    // one as it sizes the box it replaces. Only the desktop game reads the file.
    std::string model;
};

// A deformable mesh with named blend shapes; weights run 0..100 (percent of each shape).
class SkinnedMeshRenderer : public Renderer {
    PH_COMPONENT(SkinnedMeshRenderer, Renderer)
  public:
    std::vector<std::string> blendShapeNames;  // the mesh's shapes; their count is the mesh's
    std::vector<float> blendShapeWeights;      // starting weights by index (0..100), optional
    // The mesh it deforms: a primitive's name ("Sphere") or a model's; empty draws nothing (a
    // face that only drives lip sync and expressions).
    std::string mesh;
    // Another skinned mesh renderer whose blend-shape weights this one's model shows, by index
    // (a face that the lip sync drives on an object of its own); empty: its own weights.
    Ref<SkinnedMeshRenderer> blendShapesFrom;

    int blendShapeCount() const { return static_cast<int>(blendShapeNames.size()); }
    // -1 when the mesh has no shape of that name.
    int GetBlendShapeIndex(std::string_view name) const;
    // An index outside 0..count-1 is a logged error (the weight is ignored or reads 0).
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    // Every shape's weight now, by index.
    std::vector<float> blendShapeWeightsNow() const;

    void Awake() override;

  private:
    void ensureWeights() const;
    mutable std::vector<float> weights_;
    mutable bool ready_ = false;
};

}  // namespace ph
