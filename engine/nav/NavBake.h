// The Recast bake, engine/nav's own: world-space triangles in, one Detour tile's data out.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace ph::nav {

// m: how far from the origin (on every axis) geometry may lie and still be baked. Far beyond any
// house, and small enough that the bake's cell grid cannot overflow at any cell size.
inline constexpr float kWorldLimit = 5000.0f;

// True when every vertex is a finite point within kWorldLimit of the origin on every axis.
bool InsideWorld(const std::vector<Vec3>& vertices, size_t first = 0);

// Builds the tile data for the triangles (three indices per triangle). False with a reason in
// `error` when the input is empty, lies outside the world, spans too many cells, the settings are
// out of range, or nothing is walkable.
bool BakeTile(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
              const NavBuildSettings& settings, std::vector<unsigned char>& tile,
              std::string& error);

}  // namespace ph::nav
