// The Recast pipeline: rasterise the triangles, keep what an agent can stand on, carve regions,
// trace their outlines into polygons, and pack them as one Detour tile.
#include "engine/nav/NavBake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ph::nav {
namespace {

// Beyond this many cells a single tile grows too slow to bake (about 400 m x 400 m at 0.1 m).
constexpr long long kMaxCells = 4096LL * 4096LL;
constexpr unsigned short kWalkFlag = 1;  // every polygon: Detour's default filter needs a flag

// Owns one Recast intermediate and frees it with the matching Recast call.
template <class T, void (*Free)(T*)>
struct Owned {
    // May be null after a failed allocation, which the callers test. Recast's free functions
    // accept null, so the destructor needs no check.
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

bool InRange(float value, float lo, float hi) {
    return std::isfinite(value) && value >= lo && value <= hi;
}

}  // namespace

// Checks from index `first` to the end, so vertices already checked can be skipped. An empty range
// passes.
bool InsideWorld(const std::vector<Vec3>& vertices, size_t first) {
    for (size_t i = first; i < vertices.size(); ++i) {
        const Vec3& v = vertices[i];
        // Written so that a NaN fails too.
        if (!(std::fabs(v.x) <= kWorldLimit && std::fabs(v.y) <= kWorldLimit &&
              std::fabs(v.z) <= kWorldLimit))
            return false;
    }
    return true;
}

// On success `tile` holds the packed Detour data. On failure it is left empty and `error` gives
// the reason. Input is checked before the first Recast call, because Recast works on raw arrays
// and grid sizes without checking them itself.
bool BakeTile(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
              const NavBuildSettings& s, std::vector<unsigned char>& tile, std::string& error) {
    tile.clear();
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(indices.size() / 3);
    if (nv == 0 || nt == 0) {
        error = "no static solid geometry to bake";
        return false;
    }
    // Recast uses these indices directly to read vertices, so one bad index would read outside the
    // array.
    for (int i : indices) {
        if (i < 0 || i >= nv) {
            error = "triangle index " + std::to_string(i) + " is out of range";
            return false;
        }
    }
    if (!InsideWorld(vertices)) {
        error = "the geometry reaches beyond " + std::to_string(static_cast<int>(kWorldLimit)) +
                " m from the origin (or is not a number)";
        return false;
    }
    // The same ranges NavMeshSettings enforces on scene data.
    if (!InRange(s.cellSize, 0.01f, 5.0f) || !InRange(s.cellHeight, 0.01f, 5.0f) ||
        !InRange(s.agentRadius, 0.0f, 10.0f) || !InRange(s.agentHeight, 0.05f, 20.0f) ||
        !InRange(s.agentMaxClimb, 0.0f, 10.0f) || !InRange(s.agentMaxSlope, 0.0f, 89.0f)) {
        error = "a bake setting is out of range";
        return false;
    }
    // Recast takes vertices as a flat x, y, z float array.
    std::vector<float> verts(static_cast<size_t>(nv) * 3);
    for (int i = 0; i < nv; ++i) {
        verts[3 * i] = vertices[i].x;
        verts[3 * i + 1] = vertices[i].y;
        verts[3 * i + 2] = vertices[i].z;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Sizes become whole cells, rounded so the agent is not treated as smaller or more able than
    // it is: height and radius go up, climb goes down. With cells 0.2 high, a height of 1.5 gives
    // 8 cells and a climb of 0.5 gives 2; with cells 0.1 wide, a radius of 0.25 gives 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Counted in cells: at a cell size of 0.25 the longest border edge is 48 cells, which is 12 m.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    // How far, in cells, a simplified outline may stray from the traced one.
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;      // cells: smaller islands (table tops, wall tops) are dropped
    cfg.mergeRegionArea = 20 * 20;  // cells
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The two detail settings are in world units, not cells: height samples six cells apart, and
    // an error of at most one cell height.
    cfg.detailSampleDist = 6.0f * s.cellSize;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Recast rounds a surface up to the next cell boundary above the grid's floor. Starting the
    // grid just above a whole number of cells keeps floors at whole cell heights (y = 0, 3 ...)
    // where they are instead of one cell higher.
    cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1.0f) * cfg.ch + 0.01f * cfg.ch;
    // Width counts cells along x and height counts them along z, so lowering the grid's floor
    // above does not change either.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, so a huge grid cannot overflow int and slip under the limit. The
    // limit is on the product: 5000 x 3000 is accepted although one side exceeds 4096.
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
        error = "the geometry spans " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells, more than one mesh can hold";
        return false;
    }

    // False turns off Recast's logging and timers, so failures show only through the return values
    // tested below.
    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                         cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return false;
    }
    // Zero is Recast's unwalkable area. Only triangles within the slope limit are marked; steeper
    // ones keep 0 but are still rasterised, so they block the way as walls do.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, indices.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, indices.data(), areas.data(), nt, *solid.p,
                              cfg.walkableClimb)) {
        error = "rasterising the triangles failed";
        return false;
    }
    // This filter runs first because it can make low steps walkable again, while the next two only
    // take walkability away. Run later, it could restore spans they had rejected, such as ledges
    // beside a drop or floors with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf.p ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p)) {
        error = "building the compact height field failed";
        return false;
    }
    // The order matters: erosion pulls the area back from walls and edges by the agent's radius,
    // the distance field measures what is left, and the regions grow from that field. The border
    // size is 0 because the whole mesh is one tile with no neighbours.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) ||
        !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "partitioning the walkable area failed";
        return false;
    }

    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!cset.p ||
        !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
        error = "tracing the region outlines failed";
        return false;
    }
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) {
        error = "building the polygons failed";
        return false;
    }
    // Recast reports success for an empty mesh, so this case needs its own test. It arises, for
    // example, when each surface is too steep or is eroded away by the agent's radius.
    if (pmesh.p->npolys == 0) {
        error = "no surface is walkable for an agent of this size";
        return false;
    }
    // Detour vertex indices are 16 bits wide and 0xffff is reserved. Testing here gives a clearer
    // message than the general packing failure.
    if (pmesh.p->nverts >= 0xffff) {
        error = "the mesh has too many vertices for one tile";
        return false;
    }
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *dmesh.p)) {
        error = "building the height detail failed";
        return false;
    }
    // Recast leaves the flags at zero for the caller to fill in. A polygon still at zero would be
    // rejected by Detour's default query filter.
    for (int i = 0; i < pmesh.p->npolys; ++i) {
        pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    // The parameters point into `pmesh` and `dmesh` without copying, so both must live until
    // dtCreateNavMeshData returns. Off-mesh links are left at zero, meaning none.
    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // Detour wants the agent's sizes in world units here, so these come from the settings and not
    // from the rounded cell counts in `cfg`.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::copy(pmesh.p->bmin, pmesh.p->bmin + 3, params.bmin);
    std::copy(pmesh.p->bmax, pmesh.p->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets Detour find nearby polygons without testing every one in the
    // tile.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "packing the mesh for Detour failed";
        return false;
    }
    tile.assign(data, data + size);
    // Detour allocated the buffer with its own allocator, so it goes back through dtFree once the
    // bytes are copied into `tile`.
    dtFree(data);
    return true;
}

}  // namespace ph::nav
