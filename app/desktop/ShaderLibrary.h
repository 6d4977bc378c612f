// The desktop game's shader programs, built once by name from GLSL that is valid both as
// "#version 330 core" and as "#version 300 es" (only the first line differs).
#pragma once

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
inline constexpr const char* kLitShader = "lit";  // one directional light, diffuse plus ambient
// Adds them to the library; false when one does not build.
bool AddSceneShaders(ShaderLibrary& library);

}  // namespace phdesk
