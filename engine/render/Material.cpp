// Material properties and the world's shared materials.
#include "engine/render/Material.h"

#include <cmath>

#include "engine/core/Log.h"

namespace ph {

// Keeps named values on a material and shares materials by name within a world. The setters add a
// property on first use and overwrite it later; the getters answer a missing one with zero.
// Material::Find looks in the current world's MaterialLibrary, which share fills, so a change made
// through one pointer is seen by every holder of that material.
void Material::SetFloat(std::string_view property, float value) {
    // A refused value leaves the property as it was.
    if (!std::isfinite(value)) {
        Log::Error("Material '" + name + "': " + std::string(property) + " must be a finite value");
        return;
    }
    auto it = floats_.find(property);
    if (it == floats_.end()) {
        floats_.emplace(std::string(property), value);
    } else {
        it->second = value;
    }
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasFloat(std::string_view property) const {
    return floats_.find(property) != floats_.end();
}

void Material::SetTextureOffset(std::string_view property, UvOffset offset) {
    // Kept in its own field and never in offsets_, so the two cannot disagree.
    if (property == "_MainTex") {
        mainTextureOffset = offset;
        return;
    }
    auto it = offsets_.find(property);
    if (it == offsets_.end()) {
        offsets_.emplace(std::string(property), offset);
    } else {
        it->second = offset;
    }
}

UvOffset Material::GetTextureOffset(std::string_view property) const {
    if (property == "_MainTex") return mainTextureOffset;
    auto it = offsets_.find(property);
    return it == offsets_.end() ? UvOffset{} : it->second;
}

MaterialPtr Material::Find(std::string_view name) {
    World* world = World::current();
    return world ? world->subsystem<MaterialLibrary>().find(name) : nullptr;
}

MaterialPtr MaterialLibrary::share(const Material& definition) {
    auto it = materials_.find(definition.name);
    // The first definition wins: a later one of the same name is ignored, even if its values
    // differ.
    if (it != materials_.end()) return it->second;
    auto m = std::make_shared<Material>(definition);
    materials_.emplace(definition.name, m);
    return m;
}

MaterialPtr MaterialLibrary::find(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

}  // namespace ph
