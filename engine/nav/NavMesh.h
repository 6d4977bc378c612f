// The navigation mesh of a world: baked from the scene's static solid colliders when a scene
// loads (or, when the scene holds that bake, once it has built the rest; or on demand), cached on
// disk by a hash of its input, and queried for paths and nearest points. NavMeshSettings is the
// scene component that carries the bake settings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace ph {

class NavMeshAgent;

// How the mesh is baked: the agent it is cut for and the voxel grid it is sampled on.
struct NavBuildSettings {
    float agentRadius = 0.3f;     // m, walls are kept this far from the mesh edge
    float agentHeight = 1.8f;     // m, headroom a walkable cell needs
    float agentMaxClimb = 0.4f;   // m, highest step an agent walks up
    float agentMaxSlope = 45.0f;  // degrees, steepest walkable surface
    float cellSize = 0.1f;        // m, horizontal voxel size
    float cellHeight = 0.1f;      // m, vertical voxel size
    bool operator==(const NavBuildSettings&) const = default;
};

// Scene component holding the bake settings; the first active one in the scene is used.
class NavMeshSettings : public Component {
    PH_COMPONENT(NavMeshSettings, Component)
  public:
    float agentRadius = 0.3f;     // m
    float agentHeight = 1.8f;     // m
    float agentMaxClimb = 0.4f;   // m
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.1f;        // m
    float cellHeight = 0.1f;      // m

    // The fields as bake settings; a value out of range is logged (naming the object and the
    // field) and replaced by its default.
    NavBuildSettings settings() const;
    void Awake() override;
};

// What the last bake produced.
struct NavBakeInfo {
    bool baked = false;         // a mesh is loaded
    bool fromCache = false;     // read from the cache folder or the tile cache, not built
    uint64_t hash = 0;          // content hash of the input triangles and settings
    int inputTriangles = 0;     // collider triangles fed to the bake
    int polygons = 0;           // walkable polygons in the mesh
    NavBuildSettings settings;  // the settings it was baked with
};

// Baked meshes kept in memory by the hash of their input, for worlds built one after another in
// one process (the content checker builds the gameplay scene once per level): a bake of an input
// already kept loads that mesh instead of building it again.
struct NavTileCache {
    std::map<uint64_t, std::vector<unsigned char>> tiles;  // baked tile data by input hash
};

// Outcome of a path query between two points.
enum class NavPathStatus {
    Complete,     // the corners lead from the start to the destination
    Unreachable,  // both ends are on the mesh but no path joins them
    OffMesh,      // the start or the destination is not near the mesh
};

// One per World (world.subsystem<NavMesh>()). Main thread only.
class NavMesh : public WorldSubsystem {
  public:
    explicit NavMesh(World& world);
    ~NavMesh() override;

    // Bakes from the static solid colliders active in the world (triggers, movable ones such as
    // doors, bodies and agents left out), with the settings of the scene's NavMeshSettings (or
    // the defaults). Runs by itself after every scene load that is not held; false when there is
    // nothing to bake.
    bool bake();
    // Skips the bake of the scene being loaded (called from an Awake while it builds): the mesh
    // is cleared instead, and whoever builds the rest of the scene later calls bake() itself.
    // Any bake, or the next scene load, ends the hold.
    void holdSceneBake();
    // Bakes from world-space triangles (three indices per triangle).
    bool bake(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
              const NavBuildSettings& settings = {});
    // Drops the mesh: every query fails and agents leave the mesh until the next bake.
    void clear();

    // Folder for baked meshes, keyed by content hash; empty (the default) means no cache.
    void setCacheDirectory(std::string path);
    const std::string& cacheDirectory() const;
    // Also keeps every bake in `cache` and loads a kept one instead of building it; null: none.
    void setTileCache(std::shared_ptr<NavTileCache> cache);

    bool isBaked() const;
    const NavBakeInfo& lastBake() const;
    // Bumped by every bake and clear; agents re-place themselves when it changes.
    uint64_t version() const;

    // Corner path from `from` to `to` (both snapped onto the mesh from up to about 1 m away),
    // start and end included. False, with `corners` empty, unless the path is complete.
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    NavPathStatus findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    // How near a walk from `from` (snapped as above) gets to a region, the box of half extents
    // `extents` (m) around `to`: the path leads toward the mesh point nearest `to` inside that
    // box. `reached` is where the path ends: that point when it is Complete, else the point
    // nearest to it that can be walked to (Unreachable). OffMesh when `from` is off the mesh or
    // the box holds no mesh.
    NavPathStatus walkToward(Vec3 from, Vec3 to, Vec3 extents, Vec3& reached) const;
    // Nearest point on the mesh within `maxDistance` m of `point`.
    bool samplePosition(Vec3 point, Vec3& hit, float maxDistance) const;
    // The same on World::current()'s mesh; false when that world has none.
    static bool SamplePosition(Vec3 point, Vec3& hit, float maxDistance);
    // Nearest point on the mesh inside a box of the given half extents (m) around `point`.
    bool nearestPoint(Vec3 point, Vec3 halfExtents, Vec3& hit) const;

    // Writes the mesh polygons (group "navmesh") and the triangles it was baked from (group
    // "colliders") as a Wavefront OBJ file. False, logged, when the file cannot be written.
    bool DumpObj(const std::string& path) const;

    // Agents register while active and enabled; the mesh moves them once per frame.
    void addAgent(NavMeshAgent* agent);
    void removeAgent(NavMeshAgent* agent);
    size_t agentCount() const;

  private:
    void updateAgents();

    struct Impl;
    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ph
