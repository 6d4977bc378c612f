// Drawing the skinned models (the people): their vertices skinned on the GPU by a joint-matrix
// array and moved by the face's morph weights, lit and shadowed like every other opaque item.
// The scene renderer draws them after the opaque pass of each view, and into the sun's shadow
// map after the shadow pass.
#pragma once

#include "app/desktop/ScenePasses.h"
#include "app/desktop/ShaderLibrary.h"
#include "app/desktop/SkinnedMeshes.h"

namespace phdesk {

inline constexpr const char* kSkinnedLitShader = "skinned lit";
inline constexpr const char* kSkinnedShadowShader = "skinned shadow";

// The two programs and where their uniforms are.
struct SkinnedShaders {
    LitShader lit;
    GLint litJoints = -1, litMorphs = -1;
    GLuint shadow = 0;
    GLint shadowModel = -1, shadowLight = -1, shadowTop = -1, shadowJoints = -1;
    // Builds them in the library; false (logged) when one does not build.
    bool init(ShaderLibrary& library);
};

// The skinned items of the list (opaque ones that name a model) through the view.
void DrawSkinnedPass(const SkinnedShaders& shaders, SkinnedMeshes& meshes, const ViewPassInput& in);
// The same into the shadow map the shadow pass just drew (nothing when it did not).
void DrawSkinnedShadows(const SkinnedShaders& shaders, SkinnedMeshes& meshes, const ShadowMap& map,
                        const ViewPassInput& in);

}  // namespace phdesk
