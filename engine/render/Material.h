// Material: a renderer's surface (colour, main texture and its offset, named float properties),
// and MaterialLibrary, the world's materials shared by name between renderers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace ph {

// A texture coordinate shift, in texture widths and heights.
struct UvOffset {
    float u = 0, v = 0;
    constexpr bool operator==(const UvOffset&) const = default;
};

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
  public:
    explicit Material(std::string materialName = "") : name(std::move(materialName)) {}

    std::string name;
    Color color;                 // the "_Color" property
    std::string mainTexture;     // texture name, empty for none
    UvOffset mainTextureOffset;  // the "_MainTex" offset

    // Named float properties ("_Outline", "_Glossiness"...). Reading one never set gives 0.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    // Texture offsets by property; "_MainTex" is mainTextureOffset.
    void SetTextureOffset(std::string_view property, UvOffset offset);
    UvOffset GetTextureOffset(std::string_view property) const;

    // The shared material of that name in the current world, or nullptr.
    static MaterialPtr Find(std::string_view name);

  private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, UvOffset, std::less<>> offsets_;
};

// Named materials of one world: the first renderer that names a material defines it, later ones
// share that same instance.
class MaterialLibrary final : public WorldSubsystem {
  public:
    explicit MaterialLibrary(World&) {}
    // The material of that name, made from `definition` when it does not exist yet.
    MaterialPtr share(const Material& definition);
    MaterialPtr find(std::string_view name) const;

  private:
    std::map<std::string, MaterialPtr, std::less<>> materials_;
};

}  // namespace ph
