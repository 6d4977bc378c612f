// Navigation cache files: the header and checksum, and a full structural check of the Detour
// tile inside, so a damaged or hand-made file is rebuilt instead of crashing a query.
#include "engine/nav/NavCache.h"

#include <DetourNavMesh.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/nav/NavBake.h"

namespace ph::nav {
namespace {

// Stores one baked Detour tile in a file and hands it back only after checking it in full.
// WriteNavCache has EncodeNavCache put a 32-byte header, with the input hash and a payload
// checksum, before the tile. ReadNavCache loads the file and passes it to ParseNavCache, which
// checks header and checksum and then calls ValidateTile; last, the stored input hash must equal
// the caller's. The order of the checks matters, because later ones compute offsets from counts
// that earlier ones have bounded. No state is kept between calls.
constexpr char kMagic[8] = {'P', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};

// Reads a trivially copyable record at `offset`; the caller has checked the bounds.
template <class T>
T readAt(std::span<const unsigned char> bytes, size_t offset) {
    // Copied out rather than read through a cast pointer, because a record in the file need not
    // lie on T's alignment: the header's 64-bit hash starts at byte 12.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Detour's own section padding.
constexpr uint64_t align4(uint64_t n) {
    // Rounds up to a multiple of four: 13 becomes 16 and 12 stays 12.
    return (n + 3) & ~uint64_t{3};
}

// m: how far a vertex may lie outside its tile's bounds (the detail mesh sits a little above).
constexpr float kBoundsSlack = 1.0f;

// True when v lies within the box grown by kBoundsSlack.
bool insideBounds(const float* v, const float* bmin, const float* bmax) {
    // The test is a negated "inside", so a NaN coordinate, which fails both comparisons, counts as
    // outside. With a lower bound of 0, -0.8 passes and -1.2 does not.
    for (int a = 0; a < 3; ++a)
        if (!(v[a] >= bmin[a] - kBoundsSlack && v[a] <= bmax[a] + kBoundsSlack)) return false;
    return true;
}

bool finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The result is false in every case, so a check can set its reason and leave in one return
// statement.
bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

}  // namespace

// Each byte is XORed in before the multiplication. Passing one call's result as the next call's
// state gives the same hash as one call over the joined bytes. With size 0 the state comes back
// unchanged and data is not read, so it may be null.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t state) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        state ^= p[i];
        state *= 1099511628211ull;
    }
    return state;
}

// Works from the outside in: header fields, then the total size, then the contents of the
// sections. The first problem found ends the check.
bool ValidateTile(std::span<const unsigned char> tile, std::string& why) {
    if (tile.size() < sizeof(dtMeshHeader)) return fail(why, "the tile is shorter than its header");
    const auto h = readAt<dtMeshHeader>(tile, 0);
    if (h.magic != DT_NAVMESH_MAGIC) return fail(why, "the tile's magic number is wrong");
    if (h.version != DT_NAVMESH_VERSION) return fail(why, "the tile's version is not Detour's");
    // Negative counts must go before the size sums below, where the conversion to uint64_t would
    // turn them into huge values.
    if (h.polyCount < 1 || h.vertCount < 3 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
        return fail(why, "the tile has a negative or empty count");
    // Polygons store their corners as 16-bit vertex indices.
    if (h.vertCount > 0xffff)
        return fail(why, "the tile has more vertices than a polygon can name");
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
        return fail(why, "the tile has off-mesh links, which the bake never makes");
    // The polygon loop reads detail mesh p for polygon p, which needs one for each.
    if (h.detailMeshCount != h.polyCount)
        return fail(why, "the tile's detail meshes do not match its polygons");
    // A binary tree with one polygon to a leaf has 2n - 1 nodes, so three polygons need five and
    // this bound lets six through.
    if (h.bvNodeCount > 2 * h.polyCount)
        return fail(why, "the tile's bounding-volume tree is larger than its polygons need");
    // Height may be zero, as on a perfectly flat floor, but width and depth may not. The
    // comparisons are negated so that an unordered pair is refused.
    if (!finite3(h.bmin) || !finite3(h.bmax) || !(h.bmin[0] < h.bmax[0]) ||
        !(h.bmin[1] <= h.bmax[1]) || !(h.bmin[2] < h.bmax[2]))
        return fail(why, "the tile's bounds are not a box");
    // Distances between far-flung points overflow, and Detour's queries then find no nearest
    // point at all; nothing the bake makes lies beyond the world it bakes.
    for (int a = 0; a < 3; ++a)
        if (std::fabs(h.bmin[a]) > kWorldLimit || std::fabs(h.bmax[a]) > kWorldLimit)
            return fail(why, "the tile's bounds reach beyond the world");
    if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return fail(why, "the tile's agent sizes are not numbers");
    // Queries quantise points inside the bounds to 16 bits with this factor.
    if (!(h.bvQuantFactor > 0) || !std::isfinite(h.bvQuantFactor))
        return fail(why, "the tile's quantisation factor is not positive");
    // At a factor of 10, an extent of 6553.5 m just reaches 65535; a longer one would not fit an
    // unsigned 16-bit coordinate.
    for (int a = 0; a < 3; ++a) {
        if (static_cast<double>(h.bmax[a] - h.bmin[a]) * h.bvQuantFactor > 65535.0)
            return fail(why, "the tile's bounds do not fit its quantisation");
    }

    // The sections, in Detour's order; counts are non-negative ints, so no sum can overflow.
    const uint64_t headerSize = align4(sizeof(dtMeshHeader));
    // Three floats a vertex: five vertices take 60 bytes. The multiplication is done in 64 bits,
    // as in the sections below.
    const uint64_t vertsSize = align4(sizeof(float) * 3 * uint64_t(h.vertCount));
    const uint64_t polysSize = align4(sizeof(dtPoly) * uint64_t(h.polyCount));
    const uint64_t linksSize = align4(sizeof(dtLink) * uint64_t(h.maxLinkCount));
    const uint64_t detailMeshesSize = align4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount));
    const uint64_t detailVertsSize = align4(sizeof(float) * 3 * uint64_t(h.detailVertCount));
    // Four bytes a triangle: three corner indices and one byte of edge flags.
    const uint64_t detailTrisSize = align4(4 * uint64_t(h.detailTriCount));
    const uint64_t bvSize = align4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount));
    const uint64_t offMeshSize = align4(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount));
    const uint64_t expected = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize +
                              detailVertsSize + detailTrisSize + bvSize + offMeshSize;
    // The match must be exact. Once it holds, every section lies within the tile, and the reads
    // below need only keep their index under the section's count.
    if (expected != tile.size()) {
        return fail(why, "the tile's counts describe " + std::to_string(expected) +
                             " bytes but it holds " + std::to_string(tile.size()));
    }
    const size_t vertsAt = headerSize;
    const size_t polysAt = vertsAt + vertsSize;
    // The links are stepped over: their size counts toward the total, but their contents are not
    // looked at.
    const size_t detailMeshesAt = polysAt + polysSize + linksSize;
    const size_t detailVertsAt = detailMeshesAt + detailMeshesSize;
    const size_t detailTrisAt = detailVertsAt + detailVertsSize;
    const size_t bvAt = detailTrisAt + detailTrisSize;

    // Finite comes before inside so that the reason given for a NaN is the right one.
    for (int i = 0; i < h.vertCount; ++i) {
        const auto v = readAt<std::array<float, 3>>(tile, vertsAt + 12 * size_t(i));
        if (!finite3(v.data()))
            return fail(why, "tile vertex " + std::to_string(i) + " is not a number");
        if (!insideBounds(v.data(), h.bmin, h.bmax))
            return fail(why, "tile vertex " + std::to_string(i) + " lies outside the tile");
    }
    for (int i = 0; i < h.detailVertCount; ++i) {
        const auto v = readAt<std::array<float, 3>>(tile, detailVertsAt + 12 * size_t(i));
        if (!finite3(v.data()))
            return fail(why, "detail vertex " + std::to_string(i) + " is not a number");
        if (!insideBounds(v.data(), h.bmin, h.bmax))
            return fail(why, "detail vertex " + std::to_string(i) + " lies outside the tile");
    }
    // One pass checks a polygon's own record, then its detail record, then the detail triangles
    // that record names; each step bounds the indices used by the next.
    for (int p = 0; p < h.polyCount; ++p) {
        const auto poly = readAt<dtPoly>(tile, polysAt + sizeof(dtPoly) * size_t(p));
        const std::string name = "polygon " + std::to_string(p);
        if (poly.getType() != DT_POLYTYPE_GROUND)
            return fail(why, name + " is not a ground polygon");
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return fail(why, name + " has " + std::to_string(poly.vertCount) + " corners");
        // The corner count was bounded just above, so k stays within the fixed arrays verts and
        // neis.
        for (int k = 0; k < poly.vertCount; ++k) {
            if (poly.verts[k] >= h.vertCount) return fail(why, name + " names a missing vertex");
            // In a tile of 10 polygons the value 10 names the last one, index 9, and 11 is
            // refused.
            const unsigned short nei = poly.neis[k];
            // 0: a wall; with DT_EXT_LINK: an edge toward another tile (there are none);
            // otherwise the neighbour's index plus one.
            if (nei != 0 && (nei & DT_EXT_LINK) == 0 && nei > h.polyCount)
                return fail(why, name + " names a missing neighbour");
        }
        const auto detail =
            readAt<dtPolyDetail>(tile, detailMeshesAt + sizeof(dtPolyDetail) * size_t(p));
        // The sums are made in 64 bits because a base near the top of its 32-bit range would
        // otherwise wrap round to a small number and pass.
        if (uint64_t(detail.vertBase) + detail.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(detail.triBase) + detail.triCount > uint64_t(h.detailTriCount))
            return fail(why, name + "'s detail mesh lies outside the tile");
        // Detour's nearest-point query walks the polygon's outline among its detail triangles'
        // edges and needs one: a polygon without triangles, with a triangle on fewer than three
        // corners, or with no edge marked as on its outline would leave it without a point.
        if (detail.triCount == 0) return fail(why, name + " has no detail triangles");
        // One marked edge on any of the polygon's triangles is enough. A flag byte of 4 has bit 2
        // set, which is the low bit of edge 1's pair.
        bool outlined = false;
        for (unsigned t = 0; t < detail.triCount; ++t) {
            // triBase counts triangles from the start of the shared section, so it is scaled by
            // four bytes along with t.
            const size_t at = detailTrisAt + 4 * (size_t(detail.triBase) + t);
            // With four corners and two detail vertices, 0 to 3 name corners, 4 and 5 the detail
            // vertices, and 6 is refused.
            for (int k = 0; k < 3; ++k) {
                // Below the polygon's corner count an index names a corner, above it a detail
                // vertex of this polygon.
                if (tile[at + k] >= poly.vertCount + detail.vertCount)
                    return fail(why, name + "'s detail triangles name a missing vertex");
            }
            if (tile[at] == tile[at + 1] || tile[at + 1] == tile[at + 2] ||
                tile[at] == tile[at + 2])
                return fail(why, name + " has a detail triangle on fewer than three corners");
            // Two bits an edge; the low one marks an edge on the polygon's outline.
            for (int edge = 0; edge < 3; ++edge)
                outlined =
                    outlined || ((tile[at + 3] >> (2 * edge)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
        }
        if (!outlined) return fail(why, name + "'s detail triangles have no edge on its outline");
    }
    for (int n = 0; n < h.bvNodeCount; ++n) {
        // Node 5 holding -3 skips to node 8. In a tree of 8 nodes that is exactly its end and is
        // allowed; in one of 7 it is refused. The subtraction is 64-bit because negating the
        // lowest int would overflow.
        const auto node = readAt<dtBVNode>(tile, bvAt + sizeof(dtBVNode) * size_t(n));
        // A leaf holds a polygon index; an inner node, minus the number of nodes to skip.
        const bool fits = node.i >= 0 ? node.i < h.polyCount : int64_t{n} - node.i <= h.bvNodeCount;
        if (!fits)
            return fail(why,
                        "bounding-volume node " + std::to_string(n) + " points outside the tree");
    }
    return true;
}

// The output is filled only after the last check, so a refused file leaves it as it was.
bool ParseNavCache(std::span<const unsigned char> bytes, NavCacheFile& out, std::string& why) {
    // Makes the fixed-offset reads below stay inside the buffer, and keeps the later size
    // subtraction from wrapping.
    if (bytes.size() < kNavCacheHeaderSize) return fail(why, "shorter than its header");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail(why, "not a navigation cache file");
    // The offsets follow the order in which EncodeNavCache puts the fields, packed without
    // padding: 8, 12, 20 and 24, ending at 32. A change there needs the same change here and a new
    // kNavCacheFormat.
    const auto format = readAt<uint32_t>(bytes, 8);
    const auto hash = readAt<uint64_t>(bytes, 12);
    const auto size = readAt<uint32_t>(bytes, 20);
    const auto checksum = readAt<uint64_t>(bytes, 24);
    // Comes before size and checksum are used, since another format may give those bytes another
    // meaning.
    if (format != kNavCacheFormat)
        return fail(why,
                    "made by another version of the bake (format " + std::to_string(format) + ")");
    // A stored size of 1000 needs a file of exactly 1032 bytes, so both a cut-off file and one
    // with extra bytes at the end are refused.
    if (size == 0 || size > kNavCacheMaxPayload || bytes.size() - kNavCacheHeaderSize != size) {
        return fail(why, "its header promises " + std::to_string(size) + " bytes of mesh but " +
                             std::to_string(bytes.size() - kNavCacheHeaderSize) + " follow");
    }
    const std::span<const unsigned char> payload = bytes.subspan(kNavCacheHeaderSize);
    // A matching checksum shows only that the payload is what the header describes, not that its
    // indices are valid; ValidateTile decides that.
    if (Fnv1a64(payload.data(), payload.size()) != checksum)
        return fail(why, "its checksum does not match its contents");
    if (!ValidateTile(payload, why)) return false;
    out.hash = hash;
    out.tile.assign(payload.begin(), payload.end());
    return true;
}

bool ReadNavCache(const std::string& path, uint64_t hash, std::vector<unsigned char>& tile,
                  std::string& why) {
    // A reason left from an earlier call would make a missing file look like a damaged one.
    why.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return false;
    if (!std::filesystem::is_regular_file(status)) return fail(why, "not a regular file");
    const uintmax_t length = std::filesystem::file_size(path, ec);
    if (ec) return fail(why, "cannot be read: " + ec.message());
    // Limits the allocation below before any of the file is read.
    if (length > kNavCacheHeaderSize + kNavCacheMaxPayload)
        return fail(why, "larger than any mesh (" + std::to_string(length) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(why, "cannot be opened");
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes that arrived. After a short read the size test in ParseNavCache then
    // fails, instead of zero filling being taken for mesh.
    bytes.resize(static_cast<size_t>(in.gcount()));
    NavCacheFile file;
    if (!ParseNavCache(bytes, file, why)) return false;
    // The hash inside the file decides, not its name, so a renamed or copied file is not used for
    // other geometry.
    if (file.hash != hash) return fail(why, "baked from other input");
    tile = std::move(file.tile);
    return true;
}

// The buffer has its final size from the start, and put moves p through it, so the order of the
// calls is the file layout.
std::vector<unsigned char> EncodeNavCache(uint64_t hash, std::span<const unsigned char> tile) {
    std::vector<unsigned char> out(kNavCacheHeaderSize + tile.size());
    unsigned char* p = out.data();
    auto put = [&p](const void* data, size_t size) {
        std::memcpy(p, data, size);
        p += size;
    };
    const uint32_t size = static_cast<uint32_t>(tile.size());
    const uint64_t checksum = Fnv1a64(tile.data(), tile.size());
    put(kMagic, sizeof kMagic);
    put(&kNavCacheFormat, sizeof kNavCacheFormat);
    put(&hash, sizeof hash);
    put(&size, sizeof size);
    put(&checksum, sizeof checksum);
    // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!tile.empty()) put(tile.data(), tile.size());
    return out;
}

void WriteNavCache(const std::string& path, uint64_t hash, std::span<const unsigned char> tile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    // An error here is not reported separately: without the folder the stream below fails to open,
    // and that is logged.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Next to the target, so the rename stays within one file system.
    const std::string tmp = path + ".tmp";
    const std::vector<unsigned char> bytes = EncodeNavCache(hash, tile);
    {
        // The inner block closes the stream before the rename; Windows does not normally let an
        // open file be renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes must reach the system before the state is tested, or a full disk could go
        // unnoticed until the destructor, which reports nothing.
        out.flush();
        if (!out) {
            Log::Warning("NavMesh: could not write the cache file " + tmp);
            out.close();
            fs::remove(tmp, ec);
            return;
        }
    }
    // Replaces an earlier file of that name. On failure the message is logged first, because the
    // removal overwrites ec.
    fs::rename(tmp, path, ec);
    if (ec) {
        Log::Warning("NavMesh: could not write the cache file " + path + ": " + ec.message());
        fs::remove(tmp, ec);
    }
}

}  // namespace ph::nav
