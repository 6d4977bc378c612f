// The Recast bake, engine/nav's own: world-space triangles in, one Detour tile's data out.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace ph::nav {

// Builds the tile data for the triangles (three indices per triangle). False with a reason in
// `error` when the input is empty, too large or yields no walkable surface.
bool BakeTile(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
              const NavBuildSettings& settings, std::vector<unsigned char>& tile,
              std::string& error);

}  // namespace ph::nav
