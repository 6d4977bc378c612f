// Renderer materials (shared and per-instance), primitive meshes, blend-shape weights.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {

// Exposes the renderers' fields by name and turns them into live state the first time it is
// needed. A material is built from the fields on first access and may be shared; asking for the
// editable one swaps in a private copy. Blend-shape weights likewise start from their field and
// are brought to the length of the name list at each read or write, so the accessors work in any
// order. After that first use the live material and weights are what count, not the fields they
// came from.
PH_DEFINE_COMPONENT(Renderer) {
    c.field("material", &Renderer::materialName)
        .field("color", &Renderer::color)
        .field("mainTexture", &Renderer::mainTexture)
        .field("textureOffset", &Renderer::textureOffset)
        .field("floatNames", &Renderer::floatNames)
        .field("floatValues", &Renderer::floatValues);
}

PH_DEFINE_COMPONENT(MeshRenderer) {
    c.enumField("mesh", &MeshRenderer::mesh, PrimitiveMeshNames())
        .field("model", &MeshRenderer::model);
}

PH_DEFINE_COMPONENT(SkinnedMeshRenderer) {
    c.field("blendShapeNames", &SkinnedMeshRenderer::blendShapeNames)
        .field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights)
        .field("mesh", &SkinnedMeshRenderer::mesh)
        .field("blendShapesFrom", &SkinnedMeshRenderer::blendShapesFrom);
}

// The list is built on the first call, so it is ready whenever the mesh field's registration asks
// for it.
const std::vector<std::string>& PrimitiveMeshNames() {
    static const std::vector<std::string> kNames{"Box", "Sphere", "Capsule", "Cylinder", "Plane"};
    return kNames;
}

// ---------------------------------------------------------------- Renderer

void Renderer::buildMaterial() {
    // Runs once: later changes to color, mainTexture or the float lists don't reach a material
    // already built, and one set beforehand through setSharedMaterial means the fields are not
    // read at all.
    if (material_) return;
    Material m(materialName);
    m.color = color;
    m.mainTexture = mainTexture;
    m.mainTextureOffset = {textureOffset.x, textureOffset.y};
    if (floatNames.size() != floatValues.size())
        Log::Error(classInfo().name() + " on '" + gameObject().path() + "': floatValues has " +
                   std::to_string(floatValues.size()) + " values for " +
                   std::to_string(floatNames.size()) + " floatNames; the extra ones are ignored");
    // Stops at the shorter list: three names with two values set the first two floats and leave
    // the third unset.
    for (size_t i = 0; i < floatNames.size() && i < floatValues.size(); ++i)
        m.SetFloat(floatNames[i], floatValues[i]);
    // An unnamed material stays out of the library, while a named one is handed over only after
    // its colour, texture and floats are filled in. Either way own_ stays false, so material()
    // still makes its copy.
    if (materialName.empty()) {
        material_ = std::make_shared<Material>(std::move(m));
    } else {
        material_ = gameObject().world().subsystem<MaterialLibrary>().share(m);
    }
}

// The first call replaces the shared material with a copy, so edits don't show on other renderers
// using the old one. Later calls return the same copy, which keeps the name suffix from being
// added twice.
Material& Renderer::material() {
    buildMaterial();
    if (!own_) {
        material_ = std::make_shared<Material>(*material_);
        material_->name += " (Instance)";
        own_ = true;
    }
    return *material_;
}

// Once material() has been called, this returns the renderer's own copy.
MaterialPtr Renderer::sharedMaterial() {
    buildMaterial();
    return material_;
}

void Renderer::setSharedMaterial(MaterialPtr m) {
    // Refusing null keeps the current material, or leaves it to be built from the fields on first
    // use.
    if (!m) {
        Log::Warning(classInfo().name() + " on '" + gameObject().path() +
                     "': a renderer always has a material; the empty one is ignored");
        return;
    }
    material_ = std::move(m);
    // Clearing the flag makes the next material() call copy the new material instead of editing
    // one the caller may share.
    own_ = false;
}

// ---------------------------------------------------------------- SkinnedMeshRenderer

void SkinnedMeshRenderer::Awake() {
    ensureWeights();
}

void SkinnedMeshRenderer::ensureWeights() const {
    // The shape list may be filled in code after Awake: follow its size, keeping set weights.
    if (ready_ && weights_.size() == blendShapeNames.size()) return;
    // Checked only on the first pass, so a list that changes size later doesn't log it again.
    if (!ready_ && blendShapeWeights.size() > blendShapeNames.size())
        Log::Error("SkinnedMeshRenderer on '" + gameObject().path() + "': blendShapeWeights has " +
                   std::to_string(blendShapeWeights.size()) + " weights for " +
                   std::to_string(blendShapeNames.size()) +
                   " blend shapes; the extra ones are ignored");
    ready_ = true;
    // Weights already held survive a resize, and only new slots read the field. With weights {30,
    // 50}, a third name added and a field of {10, 20, 40}, the result is {30, 50, 40}. Shrinking
    // the list drops the tail.
    size_t kept = std::min(weights_.size(), blendShapeNames.size());
    weights_.resize(blendShapeNames.size(), 0.0f);
    for (size_t i = kept; i < weights_.size() && i < blendShapeWeights.size(); ++i)
        weights_[i] = std::isfinite(blendShapeWeights[i])
                          ? std::clamp(blendShapeWeights[i], 0.0f, 100.0f)
                          : 0.0f;
}

std::vector<float> SkinnedMeshRenderer::blendShapeWeightsNow() const {
    ensureWeights();
    return weights_;
}

// An exact match, the first one if a name is repeated. The -1 for an unknown name is refused by
// the weight accessors as out of range.
int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view name) const {
    auto it = std::find(blendShapeNames.begin(), blendShapeNames.end(), name);
    return it == blendShapeNames.end() ? -1 : static_cast<int>(it - blendShapeNames.begin());
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    ensureWeights();
    if (index < 0 || index >= static_cast<int>(weights_.size())) {
        Log::Error("SkinnedMeshRenderer on '" + gameObject().path() + "': blend shape index " +
                   std::to_string(index) + " is out of range (the mesh has " +
                   std::to_string(weights_.size()) + ")");
        return;
    }
    // Tested before the clamp because NaN would pass through it. A refused value leaves the old
    // weight in place, whereas a finite 130 is stored as 100.
    if (!std::isfinite(weight)) {
        Log::Error("SkinnedMeshRenderer on '" + gameObject().path() + "': blend shape " +
                   std::to_string(index) + " weight must be a finite value");
        return;
    }
    weights_[static_cast<size_t>(index)] = std::clamp(weight, 0.0f, 100.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    ensureWeights();
    if (index < 0 || index >= static_cast<int>(weights_.size())) {
        Log::Error("SkinnedMeshRenderer on '" + gameObject().path() + "': blend shape index " +
                   std::to_string(index) + " is out of range (the mesh has " +
                   std::to_string(weights_.size()) + ")");
        // Zero is also a valid weight, so only the log tells a bad index from a shape at rest.
        return 0;
    }
    return weights_[static_cast<size_t>(index)];
}

}  // namespace ph
