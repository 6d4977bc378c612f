// NavMesh: gathering the scene's static geometry, baking through the cache, Detour queries,
// the OBJ dump and the agents' frame system.
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavCache.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"

namespace ph {

// Turns the scene's static colliders into one Detour mesh and answers path and nearest-point
// queries on it. After a scene loads, bake gathers the triangles, hashes them with the settings,
// and tries the tile kept in memory, then the cache file, then a fresh bake; Impl owns whichever
// loads. Queries need a loaded mesh and otherwise report OffMesh or false. Every bake begins with
// clear, which drops the old mesh and raises the version. Registered agents are stepped once a
// frame in the Animate phase.
PH_DEFINE_COMPONENT(NavMeshSettings) {
    c.field("agentRadius", &NavMeshSettings::agentRadius)
        .field("agentHeight", &NavMeshSettings::agentHeight)
        .field("agentMaxClimb", &NavMeshSettings::agentMaxClimb)
        .field("agentMaxSlope", &NavMeshSettings::agentMaxSlope)
        .field("cellSize", &NavMeshSettings::cellSize)
        .field("cellHeight", &NavMeshSettings::cellHeight);
}

// Starts from the defaults of NavBuildSettings and takes over the component's values one by one,
// so one bad field costs only that field and the bake still gets settings within range.
NavBuildSettings NavMeshSettings::settings() const {
    NavBuildSettings out;
    // Until it is assigned, slot still holds the default, which is what the error message prints
    // as the value in use. NaN and infinity are refused along with values out of range; both
    // limits are allowed.
    auto take = [&](const char* field, float value, float lo, float hi, float& slot) {
        if (std::isfinite(value) && value >= lo && value <= hi) {
            slot = value;
            return;
        }
        char range[64];
        std::snprintf(range, sizeof range, "%g..%g", static_cast<double>(lo),
                      static_cast<double>(hi));
        Log::Error(gameObject().path() + ": NavMeshSettings." + field + ": " +
                   std::to_string(value) + " is outside " + range + "; using " +
                   std::to_string(slot));
    };
    take("agentRadius", agentRadius, 0.0f, 10.0f, out.agentRadius);
    take("agentHeight", agentHeight, 0.05f, 20.0f, out.agentHeight);
    take("agentMaxClimb", agentMaxClimb, 0.0f, 10.0f, out.agentMaxClimb);
    take("agentMaxSlope", agentMaxSlope, 0.0f, 89.0f, out.agentMaxSlope);
    take("cellSize", cellSize, 0.01f, 5.0f, out.cellSize);
    take("cellHeight", cellHeight, 0.01f, 5.0f, out.cellHeight);
    return out;
}

// The NavMesh constructor subscribes to the scene-loaded event, so it has to run before that event
// fires.
void NavMeshSettings::Awake() {
    gameObject().world().subsystem<NavMesh>();  // exists before the scene-loaded bake
}

namespace {

// Detour fills the array from the start and stops when it is full, so a route of 1025 polygons
// comes back without its goal polygon. findPath then reports it as unreachable.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// The search's node pool. A search that runs out of nodes ends early with the best partial path it
// has.
constexpr int kQueryNodes = 4096;
// Half sizes, as Detour takes them: the box searched is 2 m wide and deep and 4 m high, centred on
// the point.
constexpr float kSnapExtents[3] = {1.0f, 2.0f, 1.0f};  // m, how far ends are snapped
// FNV-1a over the bake's input: the cache key.
struct Hasher {
    // Hashing zero bytes gives back the default state, so the start value is written in one place
    // only.
    uint64_t h = nav::Fnv1a64(nullptr, 0);
    void bytes(const void* data, size_t n) { h = nav::Fnv1a64(data, n, h); }
    template <class T>
    void value(const T& v) {
        // Hashes the object's raw bytes, so T must have no padding: its content is unspecified and
        // could give equal input different keys.
        bytes(&v, sizeof v);
    }
};

// Equal geometry in another order gives another key, since vertices and indices are hashed as they
// come.
uint64_t HashInput(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                   const NavBuildSettings& s) {
    Hasher h;
    // A new format changes every key, and with it every file name, so old cache files are not even
    // opened.
    h.value(nav::kNavCacheFormat);
    for (float f :
         {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight})
        h.value(f);
    // The counts separate the lists, so that the end of one cannot be taken for the start of the
    // next.
    h.value(vertices.size());
    for (const Vec3& v : vertices) {
        h.value(v.x);
        h.value(v.y);
        h.value(v.z);
    }
    h.value(indices.size());
    if (!indices.empty()) h.bytes(indices.data(), indices.size() * sizeof(int));
    return h.h;
}

std::string CacheFile(const std::string& dir, uint64_t hash) {
    char name[40];
    // The name is always 28 characters, 8 + 16 + 4, as the hash is padded with zeros to 16 digits.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(hash));
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

struct NavMesh::Impl {
    // mesh and query are either both set or both null once load or release returns, which is why
    // the queries test query alone.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavBakeInfo info;
    std::vector<Vec3> inputVertices;  // kept for the OBJ dump
    std::vector<int> inputIndices;
    std::string cacheDir;
    std::shared_ptr<NavTileCache> kept;
    uint64_t version = 0;
    // Not owned: an agent has to be removed before it is destroyed, or the next frame would call
    // through a dangling pointer.
    std::vector<NavMeshAgent*> agents;
    CallbackToken sceneLoaded;
    bool sceneBakeHeld = false;  // the scene's own builder bakes once it has built the rest

    ~Impl() { release(); }
    // The query points into the mesh and so goes first. Detour's free functions accept null, and
    // the pointers are reset, so a second call does nothing.
    void release() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
    // Loads one tile's data; false (nothing loaded) when Detour rejects it.
    bool load(const std::vector<unsigned char>& tile) {
        // The old mesh goes before the new tile is tried, so a refused tile leaves no mesh rather
        // than a stale one.
        release();
        // Detour gets its own copy from dtAlloc, because it frees the data with dtFree under
        // DT_TILE_FREE_DATA and writes links into it. The caller's bytes stay as they were baked
        // and can still be cached.
        auto* data =
            static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
        if (!data) return false;
        std::memcpy(data, tile.data(), tile.size());
        mesh = dtAllocNavMesh();
        if (!mesh ||
            dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
            dtFree(data);  // a tile that failed to load is not the mesh's to free
            release();
            return false;
        }
        // From here the tile data belongs to the mesh, so on failure release frees it too; a
        // dtFree of data would free it twice.
        query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
            release();
            return false;
        }
        return true;
    }
    int polygonCount() const {
        int n = 0;
        for (int i = 0; mesh && i < mesh->getMaxTiles(); ++i) {
            // The cast picks the public const overload of getTile; the other one is private to
            // Detour. Unused tile slots have a null header.
            const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh)->getTile(i);
            if (t && t->header) n += t->header->polyCount;
        }
        return n;
    }
};

NavMesh::NavMesh(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    impl_->sceneLoaded = world.onSceneLoaded.add([this](const std::string&) {
        if (impl_->sceneBakeHeld) {
            // The scene builds more in its first frame (a level) and bakes once that stands;
            // until then the last scene's mesh must not answer for this one.
            impl_->sceneBakeHeld = false;
            clear();
            return;
        }
        // A scene without static geometry (a menu) simply has no mesh: nothing to report.
        bake();
    });
    // Agents move after Update, routines and timed calls, so a destination set anywhere in the
    // frame is followed in that same frame, and LateUpdate (cameras) sees the moved pose.
    world.addSystem(FramePhase::Animate, [this] { updateAgents(); });
}

// The scene-loaded callback captures this, so it must be removed before the object goes.
NavMesh::~NavMesh() {
    world_.onSceneLoaded.remove(impl_->sceneLoaded);
}

// An empty path turns the file cache off. A change applies from the next bake; the current mesh
// stays.
void NavMesh::setCacheDirectory(std::string path) {
    impl_->cacheDir = std::move(path);
}

const std::string& NavMesh::cacheDirectory() const {
    return impl_->cacheDir;
}

// Null turns the in-memory cache off. The pointer is shared, so the tiles can outlive this NavMesh
// and serve another one.
void NavMesh::setTileCache(std::shared_ptr<NavTileCache> cache) {
    impl_->kept = std::move(cache);
}

bool NavMesh::isBaked() const {
    return impl_->query != nullptr;
}

const NavBakeInfo& NavMesh::lastBake() const {
    return impl_->info;
}

uint64_t NavMesh::version() const {
    return impl_->version;
}

// Drops everything that belongs to the last bake. Agents, cache directory, kept tiles and a held
// scene bake stay.
void NavMesh::clear() {
    impl_->release();
    impl_->info = {};
    impl_->inputVertices.clear();
    impl_->inputIndices.clear();
    // Raised even when no mesh was loaded, so a version equal to one seen earlier means the mesh
    // has not been replaced since.
    ++impl_->version;
}

// Holds back one scene load only: the next scene-loaded event uses the flag up, and a call of bake
// without arguments cancels it.
void NavMesh::holdSceneBake() {
    impl_->sceneBakeHeld = true;
}

// Gathers input from the world and hands it to the overload below. Colliders that are disabled,
// not static solids or under an agent are left out.
bool NavMesh::bake() {
    impl_->sceneBakeHeld = false;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (Collider* c : world_.FindObjectsOfType<Collider>()) {
        // An agent's own body is not part of the floor plan, even without a Rigidbody.
        if (!c->enabled() || !c->isStaticSolid() ||
            c->gameObject().GetComponentInParent<NavMeshAgent>())
            continue;
        // Remembers both lengths so that one collider's triangles can be taken back. If 120
        // vertices and 600 indices stood before a box added 8 and 36, refusing the box cuts the
        // lists back to 120 and 600.
        const size_t firstVertex = vertices.size();
        const size_t firstIndex = indices.size();
        c->appendTriangles(vertices, indices);
        // Tests only what this collider added; earlier vertices have already passed.
        if (!nav::InsideWorld(vertices, firstVertex)) {
            // One stray object must not take the whole level's mesh (or the cell grid) with it.
            Log::Error("NavMesh: " + c->gameObject().path() + ": its collider lies more than " +
                       std::to_string(static_cast<int>(nav::kWorldLimit)) +
                       " m from the origin; left out of the navigation mesh");
            vertices.resize(firstVertex);
            indices.resize(firstIndex);
        }
    }
    NavBuildSettings settings;
    // Without a NavMeshSettings component the defaults of NavBuildSettings are used.
    if (auto* s = world_.FindObjectOfType<NavMeshSettings>()) settings = s->settings();
    // Clears here because the other overload is not reached, and an earlier mesh would otherwise
    // go on answering.
    if (indices.empty()) {
        clear();
        return false;
    }
    return bake(vertices, indices, settings);
}

// False leaves no mesh loaded. lastBake then still tells the hash, settings and triangle count of
// the attempt, with baked false.
bool NavMesh::bake(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                   const NavBuildSettings& settings) {
    Impl& m = *impl_;
    clear();
    m.info.hash = HashInput(vertices, indices, settings);
    m.info.settings = settings;
    m.info.inputTriangles = static_cast<int>(indices.size() / 3);
    // Stored before anything can fail, so DumpObj can show the input of a failed bake as well.
    m.inputVertices = vertices;
    m.inputIndices = indices;

    std::vector<unsigned char> tile;
    const std::string file = m.cacheDir.empty() ? "" : CacheFile(m.cacheDir, m.info.hash);
    // Stays empty when there is no cache file, so a first bake gives no warning; it is filled when
    // a file exists but cannot be used.
    std::string damage;
    const std::vector<unsigned char>* kept = nullptr;
    if (m.kept)
        if (auto it = m.kept->tiles.find(m.info.hash); it != m.kept->tiles.end())
            kept = &it->second;
    // Memory comes first and spares the disk read. If Detour refuses the kept tile, the file is
    // tried next, and then a new bake.
    if (kept && m.load(*kept)) {
        m.info.fromCache = true;
    } else if (!file.empty() && nav::ReadNavCache(file, m.info.hash, tile, damage)) {
        if (m.load(tile)) {
            m.info.fromCache = true;
            // A tile read from disk is also kept in memory, so the next bake of the same input
            // does not open the file.
            if (m.kept) m.kept->tiles[m.info.hash] = tile;
        } else {
            damage = "Detour refused its mesh";
        }
    }
    if (!damage.empty())
        Log::Warning("NavMesh: the cache file " + file + " is damaged (" + damage +
                     "); baking again");
    if (!m.info.fromCache) {
        std::string error;
        if (!nav::BakeTile(vertices, indices, settings, tile, error)) {
            Log::Error("NavMesh: bake failed: " + error);
            return false;
        }
        if (!m.load(tile)) {
            Log::Error("NavMesh: Detour rejected the baked mesh");
            return false;
        }
        // Stored only after Detour has loaded it, so a refused tile never reaches either cache.
        // The move has to come last because the file is written from the same bytes.
        if (!file.empty()) nav::WriteNavCache(file, m.info.hash, tile);
        if (m.kept) m.kept->tiles[m.info.hash] = std::move(tile);
    }
    m.info.baked = true;
    m.info.polygons = m.polygonCount();
    world_.trace()
        .event("navmesh")
        .integer("triangles", m.info.inputTriangles)
        .integer("polygons", m.info.polygons);
    return true;
}

// On false, hit is left as it was.
bool NavMesh::nearestPoint(Vec3 point, Vec3 halfExtents, Vec3& hit) const {
    if (!impl_->query) return false;
    const float center[3] = {point.x, point.y, point.z};
    const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    // Detour reports success even when nothing lies in the box, and then the reference stays 0 and
    // nearest has no usable value; hence the second test below.
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(center, ext, &impl_->filter, &ref, nearest)) ||
        ref == 0)
        return false;
    hit = {nearest[0], nearest[1], nearest[2]};
    return true;
}

bool NavMesh::samplePosition(Vec3 point, Vec3& hit, float maxDistance) const {
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0.0f)) return false;
    Vec3 found;
    if (!nearestPoint(point, {maxDistance, maxDistance, maxDistance}, found)) return false;
    // With a distance of 1, a point 0.9 m away along both x and z is in the box but about 1.27 m
    // off, so it is refused.
    if (Distance(found, point) > maxDistance) return false;  // inside the box, not the sphere
    hit = found;
    return true;
}

// The answer is also false when there is no current world or it has no NavMesh.
bool NavMesh::SamplePosition(Vec3 point, Vec3& hit, float maxDistance) {
    World* w = World::current();
    const NavMesh* mesh = w ? w->findSubsystem<NavMesh>() : nullptr;
    return mesh && mesh->samplePosition(point, hit, maxDistance);
}

// Runs in three stages: snap both ends, find the chain of polygons between them, then pull a
// straight line through it. corners stays empty unless the result is Complete.
NavPathStatus NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    const dtNavMeshQuery* q = impl_->query;
    if (!q) return NavPathStatus::OffMesh;
    const dtQueryFilter* filter = &impl_->filter;
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    float start[3], end[3];
    dtPolyRef startRef = 0, endRef = 0;
    // The status need not be looked at: on failure the reference keeps its 0, which the test below
    // catches.
    q->findNearestPoly(a, kSnapExtents, filter, &startRef, start);
    q->findNearestPoly(b, kSnapExtents, filter, &endRef, end);
    if (!startRef || !endRef) return NavPathStatus::OffMesh;

    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = q->findPath(startRef, endRef, start, end, filter, polys, &npolys, kMaxPathPolys);
    // A partial path stops at the polygon nearest the goal, and a path cut off by the array stops
    // before it; neither may pass for a whole route.
    if (dtStatusFailed(st) || npolys == 0 || (st & DT_PARTIAL_RESULT) ||
        polys[npolys - 1] != endRef)
        return NavPathStatus::Unreachable;

    float points[kMaxCorners * 3];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    st = q->findStraightPath(start, end, polys, npolys, points, nullptr, refs, &n, kMaxCorners);
    if (dtStatusFailed(st) || n == 0) return NavPathStatus::Unreachable;
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Vec3 p{points[3 * i], points[3 * i + 1], points[3 * i + 2]};
        // Portal corners carry the coarse polygon height; the detail mesh knows the surface.
        float h = 0;
        // The first and last corners are the snapped ends and already have surface height, and
        // Detour gives no polygon for the last. If the lookup fails, the portal height stays.
        if (i > 0 && i + 1 < n && dtStatusSucceed(q->getPolyHeight(refs[i], &points[3 * i], &h)))
            p.y = h;
        corners.push_back(p);
    }
    return NavPathStatus::Complete;
}

// Tells how far a walk could get instead of giving a route. The start is snapped with the fixed
// box, the goal with the caller's extents. reached is set unless the result is OffMesh, so an
// Unreachable answer still gives a point to walk to.
NavPathStatus NavMesh::walkToward(Vec3 from, Vec3 to, Vec3 extents, Vec3& reached) const {
    const dtNavMeshQuery* q = impl_->query;
    if (!q) return NavPathStatus::OffMesh;
    const dtQueryFilter* filter = &impl_->filter;
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    const float ext[3] = {extents.x, extents.y, extents.z};
    float start[3], end[3];
    dtPolyRef startRef = 0, endRef = 0;
    q->findNearestPoly(a, kSnapExtents, filter, &startRef, start);
    q->findNearestPoly(b, ext, filter, &endRef, end);
    if (!startRef || !endRef) return NavPathStatus::OffMesh;

    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const dtStatus st =
        q->findPath(startRef, endRef, start, end, filter, polys, &npolys, kMaxPathPolys);
    // With no polygon to walk along, the snapped start is as far as the walk gets.
    if (dtStatusFailed(st) || npolys == 0) {
        reached = {start[0], start[1], start[2]};
        return NavPathStatus::Unreachable;
    }
    if (!(st & DT_PARTIAL_RESULT) && polys[npolys - 1] == endRef) {
        reached = {end[0], end[1], end[2]};
        return NavPathStatus::Complete;
    }
    // A partial path ends on the polygon nearest the goal that the search could walk to.
    float nearest[3];
    // If the closest point cannot be found, the start stands in, so reached never takes an unset
    // value.
    if (dtStatusFailed(q->closestPointOnPoly(polys[npolys - 1], end, nearest, nullptr)))
        std::copy(start, start + 3, nearest);
    reached = {nearest[0], nearest[1], nearest[2]};
    return NavPathStatus::Unreachable;
}

// For callers that need only yes or no: being off the mesh and having no route both give false and
// no corners.
bool NavMesh::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    if (findPath(from, to, corners) == NavPathStatus::Complete) return true;
    corners.clear();
    return false;
}

// Works without a mesh too; the navmesh group is then empty and the collider triangles still
// follow.
bool NavMesh::DumpObj(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        Log::Error("NavMesh: cannot write " + path);
        return false;
    }
    char line[128];
    auto vertex = [&](float x, float y, float z) {
        std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", static_cast<double>(x),
                      static_cast<double>(y), static_cast<double>(z));
        out << line;
    };
    out << "# Prank House navigation mesh: walkable polygons and the collider triangles\n";
    // If the mesh has 40 vertices, they are numbered 1 to 40 and the first collider vertex is 41,
    // so index 0 of the collider list is written as 41.
    size_t base = 1;  // OBJ indices count from 1 across the whole file
    out << "g navmesh\n";
    const dtNavMesh* mesh = impl_->mesh;
    for (int t = 0; mesh && t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->vertCount; ++i)
            vertex(tile->verts[3 * i], tile->verts[3 * i + 1], tile->verts[3 * i + 2]);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            out << 'f';
            for (int k = 0; k < poly.vertCount; ++k) out << ' ' << base + poly.verts[k];
            out << '\n';
        }
        // Moves on only after the tile's faces are written, since they count from its own first
        // vertex.
        base += static_cast<size_t>(tile->header->vertCount);
    }
    out << "g colliders\n";
    for (const Vec3& v : impl_->inputVertices) vertex(v.x, v.y, v.z);
    const auto& idx = impl_->inputIndices;
    // Takes whole triangles only: of 8 indices the first 6 make two faces and the last 2 are left
    // out.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        out << "f " << base + idx[i] << ' ' << base + idx[i + 1] << ' ' << base + idx[i + 2]
            << '\n';
    // The flush brings write errors to light before the stream is tested; the destructor would
    // drop them.
    out.flush();
    if (!out) {
        Log::Error("NavMesh: writing " + path + " failed");
        return false;
    }
    return true;
}

// An agent added twice is listed once, so it does not move twice in a frame.
void NavMesh::addAgent(NavMeshAgent* agent) {
    auto& list = impl_->agents;
    if (std::find(list.begin(), list.end(), agent) == list.end()) list.push_back(agent);
}

// Removing an agent that is not listed does nothing.
void NavMesh::removeAgent(NavMeshAgent* agent) {
    std::erase(impl_->agents, agent);
}

size_t NavMesh::agentCount() const {
    return impl_->agents.size();
}

void NavMesh::updateAgents() {
    const auto dt = static_cast<float>(world_.deltaTime());
    auto& list = impl_->agents;
    // Goes by index and reads the size again each time, because navUpdate may lead to addAgent,
    // and a growing vector would invalidate iterators. An agent added that way is stepped in the
    // same frame.
    for (size_t i = 0; i < list.size(); ++i) list[i]->navUpdate(dt);
}

}  // namespace ph
