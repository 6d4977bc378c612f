// Fuzz target: a navigation-mesh cache file (input starting with the cache's magic) through the
// cache reader, or a bare Detour tile through the tile check; a tile the check accepts is handed
// to Detour and queried, as a level start would, so a check that lets a bad tile through shows.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/NavBake.h"
#include "engine/nav/NavCache.h"

namespace fs = std::filesystem;

namespace {

void Query(std::span<const unsigned char> tile) {
    // Detour keeps (and frees) its own copy.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    std::memcpy(data, tile.data(), tile.size());
    dtNavMesh* mesh = dtAllocNavMesh();
    if (dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFreeNavMesh(mesh);
        return;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusSucceed(query->init(mesh, 256))) {
        dtQueryFilter filter;
        const float extents[3] = {4, 4, 4};
        const float a[3] = {0, 0, 0}, b[3] = {3, 0, 3};
        dtPolyRef start = 0, end = 0;
        float pa[3], pb[3];
        query->findNearestPoly(a, extents, &filter, &start, pa);
        query->findNearestPoly(b, extents, &filter, &end, pb);
        if (start && end) {
            dtPolyRef path[64];
            int count = 0;
            query->findPath(start, end, pa, pb, &filter, path, &count, 64);
            float straight[64 * 3];
            int points = 0;
            query->findStraightPath(pa, pb, path, count, straight, nullptr, nullptr, &points, 64);
        }
    }
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

}  // namespace

// With PH_FUZZ_SEED_DIR set, bakes a small room (a floor with a block on it) and writes its tile
// and its cache file there, then exits.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* seedDir = std::getenv("PH_FUZZ_SEED_DIR");
    if (!seedDir) return 0;
    std::vector<ph::Vec3> v = {{-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4},
                               {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1},
                               {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
    std::vector<int> idx = {0, 2,  1,  0, 3,  2,                       // floor
                            8, 10, 9,  8, 11, 10,                      // block top
                            4, 5,  9,  4, 9,  8,  5, 6, 10, 5, 10, 9,  // block sides
                            6, 7,  11, 6, 11, 10, 7, 4, 8,  7, 8,  11};
    std::vector<unsigned char> tile;
    std::string error;
    if (!ph::nav::BakeTile(v, idx, ph::NavBuildSettings{}, tile, error)) std::abort();
    fs::create_directories(seedDir);
    std::ofstream(fs::path(seedDir) / "room.tile", std::ios::binary)
        .write(reinterpret_cast<const char*>(tile.data()),
               static_cast<std::streamsize>(tile.size()));
    const auto file = ph::nav::EncodeNavCache(0x1234, tile);
    std::ofstream(fs::path(seedDir) / "room.navcache", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    std::string why;
    if (size >= 8 && std::memcmp(data, "PHNAVMSH", 8) == 0) {
        ph::nav::NavCacheFile file;
        if (ph::nav::ParseNavCache(bytes, file, why)) Query(file.tile);
        return 0;
    }
    if (ph::nav::ValidateTile(bytes, why)) Query(bytes);
    return 0;
}
