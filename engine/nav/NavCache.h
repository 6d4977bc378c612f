// The navigation-mesh cache file, engine/nav's own: reading it back (checked end to end before
// Detour sees a byte of it), writing it, and the FNV-1a hash both the cache key and the payload
// checksum use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ph::nav {

// FNV-1a, 64 bits, over `size` bytes, continuing from `state` (the offset basis by default).
uint64_t Fnv1a64(const void* data, size_t size, uint64_t state = 1469598103934665603ull);

// Changes whenever the bake pipeline or the file layout changes, so old cache files stop
// matching.
inline constexpr uint32_t kNavCacheFormat = 2;

// The file: "PHNAVMSH", format (u32), input hash (u64), payload size (u32), payload checksum
// (u64, FNV-1a of the payload), then the payload: one Detour tile as the bake packed it. Numbers
// are in the machine's byte order (the cache never leaves the machine that wrote it).
inline constexpr size_t kNavCacheHeaderSize = 8 + 4 + 8 + 4 + 8;
inline constexpr uint32_t kNavCacheMaxPayload = 256u << 20;  // bytes

// What a cache file holds once it has passed every check.
struct NavCacheFile {
    uint64_t hash = 0;                // the input hash it was baked from
    std::vector<unsigned char> tile;  // the Detour tile, safe to hand to Detour
};

// Checks a whole cache file held in memory: its header, the payload's size and checksum, and
// the tile inside (ValidateTile). False, with the first problem in `why`, on anything else.
bool ParseNavCache(std::span<const unsigned char> bytes, NavCacheFile& out, std::string& why);

// Checks that a Detour tile is one Detour can load and query without reading outside it: the
// header's magic, version, counts and bounds, the section sizes against the data length, and
// every index in it (polygon vertices and neighbours, detail meshes and triangles, the
// bounding-volume tree). The bake makes no off-mesh links, so a tile with any is refused.
bool ValidateTile(std::span<const unsigned char> tile, std::string& why);

// Reads the cache file at `path` for input hash `hash`. Missing: false with `why` empty. Present
// but unusable (unreadable, damaged, another input's, not a regular file): false with `why` set.
bool ReadNavCache(const std::string& path, uint64_t hash, std::vector<unsigned char>& tile,
                  std::string& why);

// The cache file's bytes for a tile.
std::vector<unsigned char> EncodeNavCache(uint64_t hash, std::span<const unsigned char> tile);

// Writes the file for `tile` under `path` (through a temporary file renamed into place, so a
// reader never sees half of it), creating the folder. Failures are logged.
void WriteNavCache(const std::string& path, uint64_t hash, std::span<const unsigned char> tile);

}  // namespace ph::nav
