// The desktop game's shader programs, built once by name from GLSL that is valid both as
// "#version 330 core" and as "#version 300 es" (only the first line differs).
#pragma once

#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "app/desktop/GlHandles.h"

namespace phdesk {

class ShaderLibrary {
  public:
    // Builds the program from its vertex and fragment bodies; false, with a logged error naming
    // it, when a stage does not compile or the program does not link.
    bool add(const std::string& name, const char* vertexBody, const char* fragmentBody);
    // The program of that name, 0 when there is none.
    GLuint find(std::string_view name) const;

  private:
    std::map<std::string, GlProgram, std::less<>> programs_;
};

// The programs the scene passes draw with.
// One directional light (the sun) with its shadow map, diffuse plus a sky-and-ground ambient, the
// surface's colour times its texture.
// `kLitShader` is the whole program; it is also built without the texture, the highlight or both
// (the variant by its kLit bits, named by LitVariantName), for the items that use neither.
inline constexpr const char* kLitShader = "lit";
enum LitVariantBits : size_t { kLitTextured = 1, kLitGlossy = 2 };
inline constexpr size_t kLitVariantCount = 4;
std::string LitVariantName(size_t variant);
inline constexpr const char* kShadowShader = "shadow";    // depth from the sun, for the shadow map
inline constexpr const char* kStretchShader = "stretch";  // a picture over the whole viewport

// A material float property a program reads, as the uniform it is set to for each item, with the
// value an item whose material does not set it draws with.
struct MaterialFloatUniform {
    const char* property;  // the material's name for it
    const char* uniform;   // the program's
    float fallback;
};

// What the lit program reads of a material besides its colour.
inline constexpr MaterialFloatUniform kLitFloats[] = {
    {"_Glossiness", "uGlossiness", 0},  // 0..1: a highlight from the light, tighter when higher
    {"_Metallic", "uMetallic", 0},      // 0..1: the highlight takes the surface's colour
    {"_Cutoff", "uCutoff", 0},          // alpha below it is not drawn at all
    {"_TileSize", "uTileSize", 1},      // m: a primitive's texture repeats once every this much
};
inline constexpr size_t kLitFloatCount = std::size(kLitFloats);
// Adds them to the library; false when one does not build.
bool AddSceneShaders(ShaderLibrary& library);
// The lit and shadow programs' fragment stages, for programs that move their vertices otherwise.
const char* LitFragmentSource();
// A vertex stage's inputs and outputs, the shared light terms (`SetLightTerms(normal, world)`)
// and its main, as one source.
std::string WithLightTerms(const char* inputs, const char* main);
const char* LitVertexSource();
const char* ShadowFragmentSource();

}  // namespace phdesk
