// Navigation: paths and nearest points on a baked house, the bake cache and damaged cache files,
// geometry beyond the world, the OBJ dump, and agents walking through World::step (around walls,
// stopping, refusing, halting, warping).
#include <gtest/gtest.h>

#include <unistd.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/data/Content.h"
#include "engine/nav/NavCache.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/ScratchDir.h"
#include "tests/TraceCount.h"

using namespace ph;
using phtest::TraceHas;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Box {
    // The size is the full edge length, not half of it, the same measure BoxJson writes into a
    // collider.
    Vec3 center, size;
};

// A 20 m x 20 m floor (top at y = 0) cut by a 12 m wall along x at z = 0, and a closed room
// (the vault, inside x and z 5..9) that no path enters.
const std::vector<Box> kHouse = {
    {{0, -0.1f, 0}, {20, 0.2f, 20}},      // floor
    {{0, 1.25f, 0}, {12, 2.5f, 0.4f}},    // wall, x -6..6
    {{7, 1.25f, 9}, {4.4f, 2.5f, 0.4f}},  // vault, north
    {{7, 1.25f, 5}, {4.4f, 2.5f, 0.4f}},  // south
    {{5, 1.25f, 7}, {0.4f, 2.5f, 4.4f}},  // west
    {{9, 1.25f, 7}, {0.4f, 2.5f, 4.4f}},  // east
};
// The floor inside the vault is baked as well, so this point lies on the mesh but on an island of
// its own. Queries to it must end as unreachable, not as off the mesh.
const Vec3 kVault{7, 0, 7};

// Adds the box's 8 corners and 12 triangles to arrays that may already hold other boxes.
void AppendBox(const Box& b, std::vector<Vec3>& v, std::vector<int>& idx) {
    // Taken before the corners are added: the face table counts from 0 for each box, and this
    // shifts it to where the box's own corners begin.
    const int base = static_cast<int>(v.size());
    const Vec3 h = b.size * 0.5f;
    // The bits of i choose the corner's side: 1 for +x, 2 for +y, 4 for +z. Corner 5 is therefore
    // at +x, -y, +z. The face table depends on this numbering.
    for (int i = 0; i < 8; ++i)
        v.push_back(b.center + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    // Two triangles per face, wound counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // Each face is split along the line from its first to its third corner. The top {2, 6, 7, 3}
    // gives 2, 6, 7 and 2, 7, 3, both facing +y.
    for (auto& f : faces)
        for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) idx.push_back(base + t);
}

// Bakes straight from triangles, with no scene or colliders involved. The input is identical on
// each call with equal settings, which the cache tests need to get the same key twice.
bool BakeHouse(NavMesh& mesh, const NavBuildSettings& settings = {}) {
    std::vector<Vec3> v;
    std::vector<int> idx;
    for (const Box& b : kHouse) AppendBox(b, v, idx);
    return mesh.bake(v, idx, settings);
}

float PathLength(const std::vector<Vec3>& corners) {
    float len = 0;
    // Starting at 1 makes the length of an empty path, or of a single corner, 0.
    for (size_t i = 1; i < corners.size(); ++i) len += Distance(corners[i - 1], corners[i]);
    return len;
}

// `extra` lands inside the collider's own braces, right after its size, so it must bring its
// leading comma, as in `, "isTrigger": true`. Fields of the object itself cannot be passed this
// way.
std::string BoxJson(const std::string& name, const Box& b, const std::string& extra = "") {
    std::ostringstream s;
    s << R"({"name": ")" << name << R"(", "position": [)" << b.center.x << ", " << b.center.y
      << ", " << b.center.z << R"(], "components": [{"type": "BoxCollider", "size": [)" << b.size.x
      << ", " << b.size.y << ", " << b.size.z << "]" << extra << "}]}";
    return s.str();
}

// The house as a scene of box colliders plus the given objects, loaded (and so baked).
class NavWorld {
  public:
    // The given objects come first, then the boxes as Box0, Box1 and so on. The separator is left
    // out while the list is still empty, since a leading comma would not be valid JSON.
    explicit NavWorld(const std::string& objectsJson, const std::vector<Box>& boxes = kHouse) {
        std::string objects = objectsJson;
        for (size_t i = 0; i < boxes.size(); ++i)
            objects += (objects.empty() ? "" : ", ") + BoxJson("Box" + std::to_string(i), boxes[i]);
        load(objects);
    }
    NavMesh& mesh() { return w.subsystem<NavMesh>(); }
    NavMeshAgent& agent(const std::string& name = "Adult") {
        GameObject* go = w.Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->GetComponent<NavMeshAgent>();
    }
    Vec3 position(const std::string& name = "Adult") {
        return w.Find(name)->transform().position();
    }
    // Rounds to the nearest whole frame: 0.1 s makes 6 steps even when the division lands just
    // under 6, where plain truncation would give 5.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) w.step(kFrame);
    }
    World w;

  private:
    void load(const std::string& objects) {
        // Switched on before anything is loaded, so that TraceHas can also find what the load and
        // its bake wrote.
        w.trace().setKeepLines(true);
        w.subsystem<NavMesh>();  // listens for the scene load
        auto lib = std::make_shared<ContentLibrary>();
        auto errors = lib->addScene("House", "{\"objects\": [" + objects + "]}");
        // gtest evaluates the streamed text only when the check fails, so errors[0] is not read
        // from an empty list.
        EXPECT_TRUE(errors.empty()) << errors[0].text();
        lib->setBuildList({"House"});
        w.setContent(lib);
        EXPECT_TRUE(w.loadSceneNow("House"));
    }
};

// `fields` follows the type inside the component. The comma before it is added here, so unlike
// BoxJson's `extra` it must start without one.
std::string AgentJson(const std::string& name, Vec3 at, const std::string& fields = "") {
    std::ostringstream s;
    s << R"({"name": ")" << name << R"(", "position": [)" << at.x << ", " << at.y << ", " << at.z
      << R"(], "components": [{"type": "NavMeshAgent")" << (fields.empty() ? "" : ", ") << fields
      << "}]}";
    return s.str();
}

// ---------------------------------------------------------------- paths and nearest points

struct PathCase {
    const char* name;
    Vec3 from, to;
    // When false, the corners must come back empty and the two lengths are not looked at.
    bool complete;
    float minLength, maxLength;  // m, of the corner path
};

class Paths : public ::testing::TestWithParam<PathCase> {};

TEST_P(Paths, CornerPathOrNone) {
    const PathCase& c = GetParam();
    NavWorld nw("");
    NavMesh& mesh = nw.mesh();
    ASSERT_TRUE(mesh.isBaked()) << "baked when the scene loaded";
    // Starts with a stray point in it: a failed query has to clear the list, and a found path has
    // to replace it instead of being added behind.
    std::vector<Vec3> corners{{1, 2, 3}};
    ASSERT_EQ(mesh.CalculatePath(c.from, c.to, corners), c.complete);
    if (!c.complete) {
        EXPECT_TRUE(corners.empty());
        return;
    }
    // A path holds at least its start and its end.
    ASSERT_GE(corners.size(), 2u);
    EXPECT_NEAR(corners.front().y, 0.0f, 0.06f) << "the start is snapped onto the floor";
    EXPECT_NEAR(corners.back().x, c.to.x, 0.05f);
    EXPECT_NEAR(corners.back().z, c.to.z, 0.05f);
    EXPECT_GE(PathLength(corners), c.minLength);
    EXPECT_LE(PathLength(corners), c.maxLength);
}

// The wall ends at x = 6 and the mesh keeps an agent radius of 0.3 m from it, hence 6.3. Each leg
// is about 6.98 m and both together 13.96 m, inside the 13.5 to 15 allowed.
const PathCase kPathCases[] = {
    // Around either end of the wall: two legs of about sqrt(6.3² + 3²) each, not 6 m straight.
    {"AroundTheWall", {0, 0, -3}, {0, 0, 3}, true, 13.5f, 15.0f},
    {"StraightOverOpenFloor", {-8, 0, -5}, {8, 0, -5}, true, 15.9f, 16.1f},
    {"SnappedFromAboveTheFloor", {-8, 0.9f, -5}, {-4, 0, -5}, true, 3.9f, 4.1f},
    {"IntoTheClosedRoom", {0, 0, -3}, kVault, false, 0, 0},
    {"FromInsideTheClosedRoom", kVault, {0, 0, -3}, false, 0, 0},
    {"FarOffTheMesh", {0, 0, -3}, {0, 0, 30}, false, 0, 0},
};
// The case's name becomes part of the test's name. gtest accepts only letters, digits and
// underscores there and wants each name once per suite, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Nav, Paths, ::testing::ValuesIn(kPathCases),
                         [](const auto& p) { return std::string(p.param.name); });

// How near a walk gets to a region: the whole way, up to the closed room's wall, or not at all.
struct TowardCase {
    const char* name;
    Vec3 to, extents;
    // For OffMesh the gaps below are not read, as there is no walk whose end could be measured.
    NavPathStatus status;
    float minGap, maxGap;  // m, horizontally from where the walk ends to `to`
};

class WalkToward : public ::testing::TestWithParam<TowardCase> {};

TEST_P(WalkToward, EndsAsNearAsTheMeshAllows) {
    const TowardCase& c = GetParam();
    World w;
    NavMesh& mesh = w.subsystem<NavMesh>();
    ASSERT_TRUE(BakeHouse(mesh));
    // Set far from the house, so a walk that succeeds without filling in the point fails the gap
    // check.
    Vec3 reached{-100, -100, -100};
    ASSERT_EQ(mesh.walkToward({0, 0, -3}, c.to, c.extents, reached), c.status);
    if (c.status == NavPathStatus::OffMesh) return;
    // Both heights are set to 0 so that only the distance along the ground counts; the height is
    // checked on its own below.
    const float gap = Distance(Vec3{reached.x, 0, reached.z}, Vec3{c.to.x, 0, c.to.z});
    EXPECT_GE(gap, c.minGap);
    EXPECT_LE(gap, c.maxGap);
    EXPECT_NEAR(reached.y, 0.0f, 0.06f);
}

// The vault's outer wall faces lie 2.2 m from its middle, and the agent radius makes it 2.5 m.
// That is the nearest a walk can end, straight in front of a wall. Around a corner it is at most
// about 2.5 * 1.41 = 3.54 m, hence the range of 2.4 to 3.6.
const TowardCase kTowardCases[] = {
    {"AroundTheWallIntoTheRegion", {0, 0, 3}, {0.5f, 1, 0.5f}, NavPathStatus::Complete, 0, 0.05f},
    // Outside the room: its walls stand 2 m from its middle, the mesh an agent radius beyond.
    {"UpToTheClosedRoom", kVault, {0.5f, 1, 0.5f}, NavPathStatus::Unreachable, 2.4f, 3.6f},
    {"ARegionWithoutFloor", {0, 0, 30}, {1, 1, 1}, NavPathStatus::OffMesh, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Nav, WalkToward, ::testing::ValuesIn(kTowardCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct SampleCase {
    const char* name;
    Vec3 point;
    float maxDistance;  // m
    bool found;
    // Read only when a point is expected.
    Vec3 hit;
};

class Sampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(Sampling, NearestPointWithinTheDistance) {
    const SampleCase& c = GetParam();
    // SamplePosition is static and is given no mesh, so this world has to stay alive, with its
    // mesh baked, while the query runs.
    NavWorld nw("");
    // A value no case expects as its hit, so the check below can tell whether a failed query wrote
    // to it.
    Vec3 hit{-1, -1, -1};
    ASSERT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance), c.found);
    if (!c.found) {
        EXPECT_EQ(hit, (Vec3{-1, -1, -1})) << "left untouched";
        return;
    }
    EXPECT_NEAR(hit.x, c.hit.x, 0.1f);
    EXPECT_NEAR(hit.y, c.hit.y, 0.06f);
    EXPECT_NEAR(hit.z, c.hit.z, 0.1f);
}

// The floor's walkable edge lies one agent radius (0.3 m) inside its 10 m border.
const SampleCase kSampleCases[] = {
    {"OnTheFloor", {2, 0, -2}, 1.0f, true, {2, 0, -2}},
    {"AboveTheFloorWithinReach", {2, 0.9f, -2}, 1.0f, true, {2, 0, -2}},
    {"AboveTheFloorOutOfReach", {2, 1.5f, -2}, 1.0f, false, {}},
    {"BesideTheEdgeWithinReach", {10.5f, 0, -2}, 1.0f, true, {9.7f, 0, -2}},
    {"BesideTheEdgeOutOfReach", {11.5f, 0, -2}, 1.0f, false, {}},
    {"ZeroDistance", {2, 0, -2}, 0.0f, false, {}},
};
INSTANTIATE_TEST_SUITE_P(Nav, Sampling, ::testing::ValuesIn(kSampleCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NavQueries, FailWithoutABakedMesh) {
    World w;
    Vec3 hit;
    // Has to come before the subsystem call below, while the world has no NavMesh at all.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5.0f)) << "no mesh in this world";
    NavMesh& mesh = w.subsystem<NavMesh>();
    std::vector<Vec3> corners;
    EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 0}, corners));
    EXPECT_FALSE(mesh.bake({}, {})) << "nothing to bake";
    // Index 7 with only three vertices: a bake that trusted it would read past the end of the
    // array.
    EXPECT_FALSE(mesh.bake({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7})) << "bad index";
    EXPECT_FALSE(mesh.bake({{0, 0, 0}, {1e30f, 0, 0}, {0, 0, 1}}, {0, 1, 2})) << "beyond the world";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(mesh.bake({{0, 0, 0}, {1, nan, 0}, {0, 0, 1}}, {0, 1, 2})) << "not a number";
    NavBuildSettings noCells;
    noCells.cellSize = 0;
    EXPECT_FALSE(BakeHouse(mesh, noCells)) << "a zero cell size";
    // Checked last, so none of the refused bakes above may have left a mesh behind.
    EXPECT_FALSE(mesh.isBaked());
}

// ---------------------------------------------------------------- what the scene bake takes

struct GatherCase {
    const char* name;
    std::string object;  // one more object in the house
    // 12 when the object's box is taken, two triangles for each of six faces, and 0 when it is
    // left out.
    int extraTriangles;  // that it adds to the bake
};

class Gathering : public ::testing::TestWithParam<GatherCase> {};

TEST_P(Gathering, OnlyStaticSolidCollidersAreBaked) {
    const GatherCase& c = GetParam();
    NavWorld nw(c.object);
    ASSERT_TRUE(nw.mesh().isBaked());
    // The house's six boxes give 72 triangles. With the solid crate it must be exactly 84, and
    // with any of the objects to be left out still 72.
    EXPECT_EQ(nw.mesh().lastBake().inputTriangles,
              12 * static_cast<int>(kHouse.size()) + c.extraTriangles);
    EXPECT_TRUE(TraceHas(nw.w, {"\"kind\":\"navmesh\""}));
}

// A cube resting on the open floor, away from the walls, so that no other box hides it.
const Box kCrate{{-3, 0.5f, -6}, {1, 1, 1}};
// The inactive object is spelled out because BoxJson's extra fields go into the collider, while
// `active` belongs to the object. The agent's body is a solid collider like the crate, left out
// only because its object also carries a NavMeshAgent; baked in, it would block the floor the
// agent stands on.
const GatherCase kGatherCases[] = {
    {"SolidCrate", BoxJson("Crate", kCrate), 12},
    {"TriggerVolume", BoxJson("Crate", kCrate, R"(, "isTrigger": true)"), 0},
    {"MovableDoor", BoxJson("Crate", kCrate, R"(, "movable": true)"), 0},
    {"SwitchedOffCollider", BoxJson("Crate", kCrate, R"(, "enabled": false)"), 0},
    {"InactiveObject", R"({"name": "Crate", "active": false, "components": [
        {"type": "BoxCollider"}]})",
     0},
    {"AgentBody", R"({"name": "Adult", "position": [-3, 0, -6], "components": [
        {"type": "BoxCollider", "center": [0, 1, 0], "size": [0.6, 2, 0.6]},
        {"type": "NavMeshAgent"}]})",
     0},
};
INSTANTIATE_TEST_SUITE_P(Nav, Gathering, ::testing::ValuesIn(kGatherCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct DoorCase {
    const char* name;
    // Passed on as BoxJson's extra collider fields, so it is either empty or starts with a comma.
    const char* doorFields;
    bool passable;
};

class Doors : public ::testing::TestWithParam<DoorCase> {};

// A wall across the whole floor with a 1.2 m doorway at x = 0, a door leaf standing in it.
TEST_P(Doors, OnlyAFixedLeafClosesTheDoorway) {
    const DoorCase& c = GetParam();
    // The left wall covers x -10 to -0.6 and the right one 0.6 to 10, so the 1.2 m gap between
    // them is the only way across. These boxes replace the house, of which only the floor is kept.
    const std::vector<Box> walls = {
        kHouse[0], {{-5.3f, 1.25f, 0}, {9.4f, 2.5f, 0.2f}}, {{5.3f, 1.25f, 0}, {9.4f, 2.5f, 0.2f}}};
    NavWorld nw(BoxJson("Door", {{0, 1.1f, 0}, {1.2f, 2.2f, 0.1f}}, c.doorFields), walls);
    std::vector<Vec3> corners;
    ASSERT_EQ(nw.mesh().CalculatePath({0, 0, -3}, {0, 0, 3}, corners), c.passable);
    // The leaf is as wide as the doorway, so if it is baked in there is no room to pass beside it.
    if (c.passable) {
        EXPECT_NEAR(PathLength(corners), 6.0f, 0.1f) << "straight through";
    }
}

const DoorCase kDoorCases[] = {
    {"MovableDoor", R"(, "movable": true)", true},
    {"FixedLeaf", "", false},
};
INSTANTIATE_TEST_SUITE_P(Nav, Doors, ::testing::ValuesIn(kDoorCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A collider placed absurdly far away (a typo in a level file) is left out with an error naming
// it; the rest of the level still gets its mesh.
struct StrayCase {
    const char* name;
    Vec3 position;
};

class StrayColliders : public ::testing::TestWithParam<StrayCase> {};

TEST_P(StrayColliders, AreLeftOutOfTheBakeByName) {
    std::vector<Box> boxes = kHouse;
    NavWorld nw(BoxJson("Stray", {GetParam().position, {1, 1, 1}}), boxes);
    ASSERT_TRUE(nw.mesh().isBaked());
    // Still 72 triangles: the stray box adds none, not even cut down to the world's edge.
    EXPECT_EQ(nw.mesh().lastBake().inputTriangles, 12 * static_cast<int>(kHouse.size()));
    EXPECT_TRUE(TraceHas(nw.w, {"\"level\":\"error\"", "Stray"}));
    std::vector<Vec3> corners;
    // Bounds stretched out to the stray box would spoil the mesh for the house, so a path around
    // the wall must still be found.
    EXPECT_TRUE(nw.mesh().CalculatePath({0, 0, -3}, {0, 0, 3}, corners));
}

// A float ends near 3.4e38, so -3e38 is almost at the limit, and 1e20 already overflows once
// squared.
const StrayCase kStrayCases[] = {
    {"JustBeyondTheWorld", {5001, 0, 0}},
    {"FarAlongX", {1e9f, 0, 0}},
    {"FarBelow", {0, -1e30f, 0}},
    {"FarBehind", {0, 0, -3e38f}},
    {"FarOnEveryAxis", {1e20f, 1e20f, 1e20f}},
};
INSTANTIATE_TEST_SUITE_P(Nav, StrayColliders, ::testing::ValuesIn(kStrayCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NavBake, ASceneWithoutSolidGeometryHasNoMeshAndNoError) {
    // The empty list takes the place of the house's boxes, which leaves a trigger volume as the
    // only collider.
    NavWorld nw(BoxJson("Volume", kCrate, R"(, "isTrigger": true)"), {});
    EXPECT_FALSE(nw.mesh().isBaked());
    EXPECT_FALSE(TraceHas(nw.w, {"\"level\":\"error\""}));
    Vec3 hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5.0f));
}

// ---------------------------------------------------------------- cache, settings and dump

TEST(NavBake, SecondBakeOfTheSameInputComesFromTheCache) {
    const phtest::ScratchDir scratch{"ph-nav-cache"};
    const auto dir = scratch / "navmesh";
    World w;
    NavMesh& mesh = w.subsystem<NavMesh>();
    mesh.setCacheDirectory(dir.string());
    ASSERT_TRUE(BakeHouse(mesh));
    EXPECT_FALSE(mesh.lastBake().fromCache);
    // Kept as a copy, because each later bake changes what lastBake() reports.
    const NavBakeInfo first = mesh.lastBake();
    EXPECT_GT(first.polygons, 0);

    ASSERT_TRUE(BakeHouse(mesh));
    EXPECT_TRUE(mesh.lastBake().fromCache);
    EXPECT_EQ(mesh.lastBake().polygons, first.polygons);
    std::vector<Vec3> corners;
    EXPECT_TRUE(mesh.CalculatePath({0, 0, -3}, {0, 0, 3}, corners)) << "the cached mesh works";

    // A wider agent gives a different mesh from the same triangles, so the settings have to be
    // part of the key; otherwise the mesh for the narrow agent would be loaded here.
    NavBuildSettings wider;
    wider.agentRadius = 0.5f;
    ASSERT_TRUE(BakeHouse(mesh, wider));
    EXPECT_FALSE(mesh.lastBake().fromCache) << "other settings, other key";
    EXPECT_NE(mesh.lastBake().hash, first.hash);

    // Overwrites the files of both settings, so the next bake cannot find a good one whichever it
    // opens.
    for (auto& f : std::filesystem::directory_iterator(dir))
        std::ofstream(f.path(), std::ios::trunc) << "not a navmesh";
    ASSERT_TRUE(BakeHouse(mesh)) << "a damaged cache file is rebuilt";
    EXPECT_FALSE(mesh.lastBake().fromCache);
    // A second bake shows that the rebuild also replaced the damaged file; the rebuild's own
    // success does not prove that.
    ASSERT_TRUE(BakeHouse(mesh));
    EXPECT_TRUE(mesh.lastBake().fromCache) << "and written again";
}

TEST(NavBake, AnotherWorldLoadsABakeKeptInTheTileCache) {
    // Held by the test itself, so it outlives the first world and can be handed to the second.
    const auto kept = std::make_shared<NavTileCache>();
    {
        // This world and its mesh are destroyed at the end of the block, before the second is
        // created, so the second bake can only take its tile from the shared cache.
        World first;
        NavMesh& mesh = first.subsystem<NavMesh>();
        mesh.setTileCache(kept);
        ASSERT_TRUE(BakeHouse(mesh));
        EXPECT_FALSE(mesh.lastBake().fromCache);
    }
    World second;
    NavMesh& mesh = second.subsystem<NavMesh>();
    mesh.setTileCache(kept);
    ASSERT_TRUE(BakeHouse(mesh));
    EXPECT_TRUE(mesh.lastBake().fromCache);
    std::vector<Vec3> corners;
    EXPECT_TRUE(mesh.CalculatePath({0, 0, -3}, {0, 0, 3}, corners)) << "the kept mesh works";
    NavBuildSettings wider;
    wider.agentRadius = 0.5f;
    ASSERT_TRUE(BakeHouse(mesh, wider));
    EXPECT_FALSE(mesh.lastBake().fromCache) << "other input, other key";
    // One tile for each distinct input. The second world's first bake was a hit and must not have
    // added another.
    EXPECT_EQ(kept->tiles.size(), 2u);
}

// ---- damaged cache files: every one is baked again, rewritten, and never reaches Detour

using Bytes = std::vector<unsigned char>;

// Copies the bytes out instead of casting the pointer, since an offset in a file need not be
// aligned for T. The offset is not checked, so the caller has to stay inside the buffer.
template <class T>
T Get(const Bytes& b, size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}
// Overwrites in place and does not grow the buffer. The width follows from T, so cases that pass a
// plain number for a header field name the type, as in Put<uint32_t>.
template <class T>
void Put(Bytes& b, size_t at, const T& v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Where Detour's sections start in a tile, from its header's counts.
struct TileLayout {
    dtMeshHeader header;
    size_t verts, polys, detailMeshes, detailTris, bvTree;
    // Believes the counts in the header, so it must be built from a tile whose counts are still
    // intact, before any edit to them.
    explicit TileLayout(const Bytes& tile) : header(Get<dtMeshHeader>(tile, 0)) {
        // Rounds up to a multiple of 4, as Detour pads its sections: 13 becomes 16, and 16 stays
        // 16.
        auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
        const dtMeshHeader& h = header;
        verts = align(sizeof(dtMeshHeader));
        // A vertex is three floats, 12 bytes.
        polys = verts + align(12 * size_t(h.vertCount));
        // The links lie between the polygons and the detail meshes, so their room has to be added
        // even though no case edits them.
        detailMeshes = polys + align(sizeof(dtPoly) * size_t(h.polyCount)) +
                       align(sizeof(dtLink) * size_t(h.maxLinkCount));
        const size_t detailVerts =
            detailMeshes + align(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
        detailTris = detailVerts + align(12 * size_t(h.detailVertCount));
        // A detail triangle takes four bytes: three corner numbers and one byte of edge flags.
        bvTree = detailTris + align(4 * size_t(h.detailTriCount));
    }
};

void EditHeader(Bytes& tile, const std::function<void(dtMeshHeader&)>& edit) {
    auto h = Get<dtMeshHeader>(tile, 0);
    edit(h);
    Put(tile, 0, h);
}

// Edits the tile's first polygon only. The header is passed along so that an edit can pick a
// number just past the real counts.
void EditPoly(Bytes& tile, const std::function<void(dtPoly&, const dtMeshHeader&)>& edit) {
    const TileLayout at(tile);
    auto poly = Get<dtPoly>(tile, at.polys);
    edit(poly, at.header);
    Put(tile, at.polys, poly);
}

struct DamageCase {
    const char* name;
    // Damages the whole file, or (when `tile` is set) the Detour tile inside it, after which the
    // file is sealed again with a matching checksum: only the tile check can catch those.
    std::function<void(Bytes&)> file;
    // A case sets one of the two functions and leaves the other empty; the test skips an empty
    // one.
    std::function<void(Bytes&)> tile;
};

class DamagedCaches : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCaches, AreBakedAgainAndRewritten) {
    const DamageCase& c = GetParam();
    const phtest::ScratchDir scratch{"ph-nav-damage"};
    const std::filesystem::path& dir = scratch.path();
    World w;
    w.trace().setKeepLines(true);
    NavMesh& mesh = w.subsystem<NavMesh>();
    mesh.setCacheDirectory(dir.string());
    ASSERT_TRUE(BakeHouse(mesh));
    // Kept from the undamaged bake, as the rebuilt mesh must come out with the same number of
    // polygons.
    const int polygons = mesh.lastBake().polygons;
    std::filesystem::path file;
    // The folder is new and has seen one bake, so the loop ends with the one file written there.
    for (auto& f : std::filesystem::directory_iterator(dir)) file = f.path();
    ASSERT_FALSE(file.empty());

    std::ifstream in(file, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Closed before the same file is opened again for writing.
    in.close();
    if (c.file) c.file(bytes);
    if (c.tile) {
        // The key is carried over unchanged, so the resealed file still belongs to this input and
        // cannot be turned away for a wrong hash.
        const uint64_t hash = Get<uint64_t>(bytes, 12);
        Bytes tile(bytes.begin() + nav::kNavCacheHeaderSize, bytes.end());
        c.tile(tile);
        // Builds a new file header around the edited tile, with a checksum that fits it.
        bytes = nav::EncodeNavCache(hash, tile);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    ASSERT_TRUE(BakeHouse(mesh));
    // The bake succeeds with or without the cache, so this is what shows that the damaged file was
    // not used.
    EXPECT_FALSE(mesh.lastBake().fromCache);
    EXPECT_EQ(mesh.lastBake().polygons, polygons);
    EXPECT_TRUE(TraceHas(w, {file.filename().string(), "damaged"}));
    std::vector<Vec3> corners;
    EXPECT_TRUE(mesh.CalculatePath({0, 0, -3}, {0, 0, 3}, corners));
    ASSERT_TRUE(BakeHouse(mesh));
    EXPECT_TRUE(mesh.lastBake().fromCache) << "the rebuilt mesh was written over it";
    std::filesystem::remove_all(dir);
}

// Together with the hash read above, the edits show three fields of the file header: the format at
// byte 8, the hash at 12 and the size at 20. A change to that layout means changing these offsets
// as well.
const DamageCase kDamageCases[] = {
    {"Empty", [](Bytes& b) { b.clear(); }, {}},
    {"Truncated", [](Bytes& b) { b.resize(b.size() / 2); }, {}},
    {"TrailingBytes", [](Bytes& b) { b.insert(b.end(), 16, 0); }, {}},
    {"FlippedByteInTheMesh", [](Bytes& b) { b[b.size() / 2] ^= 0x10; }, {}},
    {"LastByteOfTheMesh", [](Bytes& b) { b.back() ^= 1; }, {}},
    {"OlderFormat", [](Bytes& b) { Put<uint32_t>(b, 8, 1); }, {}},
    {"SizeBeyondTheFile", [](Bytes& b) { Put<uint32_t>(b, 20, Get<uint32_t>(b, 20) + 64); }, {}},
    {"NotADetourTile", {}, [](Bytes& t) { t[0] ^= 0xff; }},
    {"PolygonCountInflated",
     {},
     [](Bytes& t) { EditHeader(t, [](auto& h) { h.polyCount += 1000; }); }},
    {"VertexCountInflated",
     {},
     [](Bytes& t) { EditHeader(t, [](auto& h) { h.vertCount = 1 << 20; }); }},
    {"NegativeLinkCount",
     {},
     [](Bytes& t) { EditHeader(t, [](auto& h) { h.maxLinkCount = -5; }); }},
    {"TreeNodesInflated", {}, [](Bytes& t) { EditHeader(t, [](auto& h) { h.bvNodeCount *= 3; }); }},
    {"OffMeshLinks", {}, [](Bytes& t) { EditHeader(t, [](auto& h) { h.offMeshBase = 0; }); }},
    {"FlatBounds", {}, [](Bytes& t) { EditHeader(t, [](auto& h) { h.bmax[0] = h.bmin[0]; }); }},
    {"HugeQuantisation",
     {},
     [](Bytes& t) { EditHeader(t, [](auto& h) { h.bvQuantFactor = 1e30f; }); }},
    {"PolygonNamesAMissingVertex",
     {},
     [](Bytes& t) { EditPoly(t, [](dtPoly& p, auto& h) { p.verts[1] = h.vertCount + 5; }); }},
    {"PolygonNamesAMissingNeighbour",
     {},
     [](Bytes& t) {
         // Detour stores a neighbour as its polygon index plus one, with 0 for an edge that has
         // none. The highest value that names a polygon is therefore polyCount, and polyCount + 7
         // is past it.
         EditPoly(t, [](dtPoly& p, auto& h) {
             p.neis[0] = static_cast<unsigned short>(h.polyCount + 7);
         });
     }},
    {"PolygonWithTooManyCorners",
     {},
     [](Bytes& t) {
         // A polygon has room for DT_VERTS_PER_POLYGON corners, so one more would be read from
         // beyond its array.
         EditPoly(t, [](dtPoly& p, auto&) { p.vertCount = DT_VERTS_PER_POLYGON + 1; });
     }},
    {"VertexNotANumber",
     {},
     [](Bytes& t) { Put(t, TileLayout(t).verts, std::numeric_limits<float>::quiet_NaN()); }},
    // Finite, but so far out that the distances to it overflow.
    {"VertexFarOutsideTheTile", {}, [](Bytes& t) { Put(t, TileLayout(t).verts, 2.7e23f); }},
    {"BoundsBeyondTheWorld",
     {},
     [](Bytes& t) { EditHeader(t, [](auto& h) { h.bmax[0] = 1e9f; }); }},
    {"DetailMeshOutsideTheTile",
     {},
     [](Bytes& t) {
         const TileLayout at(t);
         auto d = Get<dtPolyDetail>(t, at.detailMeshes);
         d.vertBase = static_cast<unsigned>(at.header.detailVertCount) + 100;
         // At least one vertex has to be claimed; with a count of 0 the bad base would not lead to
         // any vertex being read.
         d.vertCount = 1;
         Put(t, at.detailMeshes, d);
     }},
    {"DetailTriangleNamesAMissingVertex", {}, [](Bytes& t) { t[TileLayout(t).detailTris] = 250; }},
    // Detour's nearest-point query would read through a null edge for these three.
    {"PolygonWithoutDetailTriangles",
     {},
     [](Bytes& t) {
         const TileLayout at(t);
         auto d = Get<dtPolyDetail>(t, at.detailMeshes);
         d.triCount = 0;
         Put(t, at.detailMeshes, d);
     }},
    {"DetailTriangleOnOneCorner",
     {},
     [](Bytes& t) {
         // All three corners become the same one, which leaves a triangle without area or real
         // edges.
         const size_t tri = TileLayout(t).detailTris;
         t[tri + 1] = t[tri];
         t[tri + 2] = t[tri];
     }},
    {"DetailTriangleOffTheOutline",
     {},
     [](Bytes& t) {
         // The first polygon's detail triangles lose the marks of their outline edges.
         const TileLayout at(t);
         const auto d = Get<dtPolyDetail>(t, at.detailMeshes);
         // Triangles are 4 bytes each and the flags are the last, hence the + 3. triBase is where
         // this polygon's triangles start in the list shared by the whole tile.
         for (unsigned i = 0; i < d.triCount; ++i) t[at.detailTris + 4 * (d.triBase + i) + 3] = 0;
     }},
    {"TreeSkipsPastItsEnd",
     {},
     [](Bytes& t) {
         const TileLayout at(t);
         auto node = Get<dtBVNode>(t, at.bvTree);
         // A negative value in a tree node tells the search how many nodes to skip when the box
         // does not match. This one leads 1000 nodes past the end.
         node.i = -(at.header.bvNodeCount + 1000);
         Put(t, at.bvTree, node);
     }},
    {"TreeLeafNamesAMissingPolygon",
     {},
     [](Bytes& t) {
         const TileLayout at(t);
         for (int n = 0; n < at.header.bvNodeCount; ++n) {
             const size_t where = at.bvTree + sizeof(dtBVNode) * size_t(n);
             auto node = Get<dtBVNode>(t, where);
             // Negative values mark inner nodes; only leaves hold a polygon index. Every leaf is
             // changed while the skips stay valid, so the leaf check alone can refuse the tile.
             if (node.i < 0) continue;
             node.i = at.header.polyCount + 3;
             Put(t, where, node);
         }
     }},
};
INSTANTIATE_TEST_SUITE_P(Nav, DamagedCaches, ::testing::ValuesIn(kDamageCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NavBake, SettingsComeFromDataAndBadValuesFallBackToDefaults) {
    World w;
    w.trace().setKeepLines(true);
    auto lib = std::make_shared<ContentLibrary>();
    // One good value, one bad and the rest absent: the radius of 0.5 must be kept, the cell size
    // of -1 replaced by 0.1, and the height left at its default of 1.8. One bad field must not
    // throw away the others.
    ASSERT_TRUE(lib->addScene("S", R"({"objects": [{"name": "Nav", "components": [
        {"type": "NavMeshSettings", "agentRadius": 0.5, "cellSize": -1}]}]})")
                    .empty());
    lib->setBuildList({"S"});
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("S"));
    EXPECT_NE(w.findSubsystem<NavMesh>(), nullptr) << "the settings bring the mesh along";
    NavBuildSettings s = w.Find("Nav")->GetComponent<NavMeshSettings>()->settings();
    EXPECT_EQ(s.agentRadius, 0.5f);
    EXPECT_EQ(s.cellSize, 0.1f);
    EXPECT_EQ(s.agentHeight, 1.8f);
    // The error has to name the object, the component and the field, so that the value can be
    // found in the scene file.
    EXPECT_TRUE(TraceHas(w, {"Nav: NavMeshSettings.cellSize", "\"level\":\"error\""}));
}

// A held scene bake: what stands after each step of loads, holds and bakes.
struct HoldCase {
    const char* name;
    const char* steps;  // h: hold, l: load the scene, b: bake
    bool baked;         // a mesh after the last step
};
// In "hll" the first load uses up the hold and the second bakes. In "lhl" the held load removes
// the mesh of the first and puts none in its place. In "hbl" a hold that outlasted the bake would
// leave the last load without a mesh.
constexpr HoldCase kHoldCases[] = {
    {"ALoadBakes", "l", true},
    {"AHeldLoadDropsTheLastMesh", "lhl", false},
    {"TheBuilderBakesAfterAHeldLoad", "hlb", true},
    {"TheHoldLastsOneLoad", "hll", true},
    {"ABakeEndsTheHold", "hbl", true},
};

class SceneBakeHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(SceneBakeHold, SkipsOneLoadsBakeUntilTheBuilderBakes) {
    World w;
    NavMesh& mesh = w.subsystem<NavMesh>();
    auto lib = std::make_shared<ContentLibrary>();
    ASSERT_TRUE(lib->addScene("S", R"({"objects": [{"name": "Floor", "position": [0, -0.1, 0],
        "scale": [6, 0.2, 6], "components": [{"type": "BoxCollider"}]}]})")
                    .empty());
    lib->setBuildList({"S"});
    w.setContent(lib);
    // Plays the letters in order in one world, so holds and meshes carry over from step to step;
    // only the state after the last letter is checked.
    for (const char* step = GetParam().steps; *step; ++step) {
        if (*step == 'h') mesh.holdSceneBake();
        if (*step == 'l') {
            ASSERT_TRUE(w.loadSceneNow("S"));
        }
        if (*step == 'b') mesh.bake();
    }
    EXPECT_EQ(mesh.isBaked(), GetParam().baked);
}
INSTANTIATE_TEST_SUITE_P(Nav, SceneBakeHold, ::testing::ValuesIn(kHoldCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NavBake, DumpWritesBothGroupsAsObj) {
    World w;
    NavMesh& mesh = w.subsystem<NavMesh>();
    ASSERT_TRUE(BakeHouse(mesh));
    const phtest::ScratchDir scratch{"ph-nav-dump"};
    const std::string file = scratch.file("mesh.obj");
    ASSERT_TRUE(mesh.DumpObj(file));

    std::ifstream in(file);
    std::string line, group;
    int vertices = 0, maxIndex = 0;
    // Counts faces by the group line last read before them, as OBJ has a group apply to the lines
    // that follow it.
    std::map<std::string, int> faces;
    std::vector<std::string> groups;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        // Stays empty on a blank line, which the last branch accepts along with comments. Any
        // other tag fails the test.
        s >> tag;
        if (tag == "v") {
            float x, y, z;
            ASSERT_TRUE(s >> x >> y >> z) << line;
            ++vertices;
        } else if (tag == "g") {
            s >> group;
            groups.push_back(group);
        } else if (tag == "f") {
            int n = 0, i = 0;
            // Reads whole numbers until the line ends, so a face has to be written as plain vertex
            // indices; reading would stop at a slash.
            while (s >> i) {
                // OBJ counts vertices from 1, so an index of 0 would mean the writer forgot to
                // shift its own.
                ASSERT_GE(i, 1) << line;
                maxIndex = std::max(maxIndex, i);
                ++n;
            }
            ASSERT_GE(n, 3) << line;
            ++faces[group];
        } else {
            ASSERT_TRUE(tag.empty() || tag[0] == '#') << line;
        }
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"navmesh", "colliders"}));
    // The mesh is written with one face per polygon, whatever its number of corners, and the
    // colliders with one face per triangle.
    EXPECT_EQ(faces["navmesh"], mesh.lastBake().polygons);
    EXPECT_EQ(faces["colliders"], mesh.lastBake().inputTriangles);
    EXPECT_LE(maxIndex, vertices) << "every face names a written vertex";
    EXPECT_FALSE(mesh.DumpObj("/nonexistent-dir/navmesh.obj"));
}

// ---------------------------------------------------------------- agents

struct WalkCase {
    const char* name;
    Vec3 start, target;
    float stoppingDistance;  // m
    bool autoBraking;
    float baseOffset;    // m
    // The straight line around the wall case is only 6 m, so a least distance of 13.5 shows that
    // the corners are measured.
    float minRemaining;  // m, at the start
};

class Walks : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walks, FollowTheCornersAndStopWithinTheStoppingDistance) {
    const WalkCase& c = GetParam();
    char fields[160];
    std::snprintf(fields, sizeof fields,
                  R"("stoppingDistance": %g, "autoBraking": %s, "baseOffset": %g)",
                  static_cast<double>(c.stoppingDistance), c.autoBraking ? "true" : "false",
                  static_cast<double>(c.baseOffset));
    NavWorld nw(AgentJson("Adult", c.start, fields));
    NavMeshAgent& agent = nw.agent();
    ASSERT_TRUE(agent.SetDestination(c.target));
    // Compared before the first step, while the agent still has the whole path ahead of it.
    EXPECT_NEAR(agent.remainingDistance(), PathLength(agent.pathCorners()), 1e-3f);
    EXPECT_GE(agent.remainingDistance(), c.minRemaining) << "along the corners, not straight";
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(TraceHas(nw.w, {"\"op\":\"destination\"", "\"reachable\":true"}));

    float topSpeed = 0, lastRemaining = agent.remainingDistance();
    Vec3 last = nw.position();
    // Runs until the trace reports the arrival, for at most 20 s of game time, so an agent that
    // gets stuck fails below instead of looping forever.
    for (int frame = 0; frame < 20 * 60 && !TraceHas(nw.w, {"\"op\":\"arrived\""}); ++frame) {
        nw.w.step(kFrame);
        Vec3 now = nw.position();
        ASSERT_NEAR(now.y, c.baseOffset, 0.06f) << "on the floor plus the base offset";
        // A change of sign in z means the wall's line was crossed. Going around its end happens
        // near x = 6.3, so a crossing inside 6.2 went through the wall.
        bool crossedWall = (last.z < 0) != (now.z < 0) && std::fabs(now.x) < 6.2f;
        ASSERT_FALSE(crossedWall) << "walked through the wall at x " << now.x;
        // The distance left may not grow from frame to frame, apart from a little rounding.
        ASSERT_LE(agent.remainingDistance(), lastRemaining + 1e-4f);
        topSpeed = std::max(topSpeed, agent.velocity().magnitude());
        lastRemaining = agent.remainingDistance();
        last = now;
    }
    ASSERT_TRUE(TraceHas(nw.w, {"\"op\":\"arrived\""}));
    EXPECT_LE(agent.remainingDistance(), c.stoppingDistance + 0.01f);
    // With a stopping distance of 1.5 the agent must come to rest with 1.3 to 1.51 m left; walking
    // on to the goal would fail here.
    EXPECT_GE(agent.remainingDistance(), c.stoppingDistance - 0.2f) << "stopped short, not at it";
    // Holds from both sides: the agent has to reach its full speed on the way and may not go
    // beyond it.
    EXPECT_NEAR(topSpeed, agent.speed, 0.01f);
    EXPECT_EQ(agent.velocity(), Vec3{});
    nw.run(1.0);
    EXPECT_EQ(nw.position(), last) << "it stays put once there";
}

const WalkCase kWalkCases[] = {
    {"AroundTheWallToTheGoal", {0, 0, -3}, {0, 0, 3}, 0.0f, true, 0.0f, 13.5f},
    {"AroundTheWallToTheStoppingDistance", {0, 0, -3}, {0, 0, 3}, 1.5f, true, 0.0f, 13.5f},
    {"WithoutBraking", {-8, 0, -5}, {8, 0, -5}, 0.5f, false, 0.0f, 15.9f},
    {"WithABaseOffset", {-8, 1.0f, -5}, {8, 0, -5}, 0.0f, true, 1.0f, 15.9f},
};
INSTANTIATE_TEST_SUITE_P(Nav, Walks, ::testing::ValuesIn(kWalkCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NavAgent, UnreachableDestinationIsInfinitelyFarAndTheAgentStays) {
    NavWorld nw(AgentJson("Adult", {0, 0, -3}));
    NavMeshAgent& agent = nw.agent();
    // A few steps first, so that any settling onto the floor is over before the position to
    // compare with is taken.
    nw.run(0.1);
    const Vec3 start = nw.position();
    EXPECT_FALSE(agent.SetDestination(kVault));
    // Infinity, not 0, keeps a goal that cannot be reached apart from one already reached.
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(TraceHas(nw.w, {"\"op\":\"destination\"", "\"reachable\":false"}));
    nw.run(1.0);
    EXPECT_EQ(nw.position(), start);

    EXPECT_TRUE(agent.SetDestination({0, 0, -6})) << "a reachable goal afterwards works";
    EXPECT_LT(agent.remainingDistance(), 3.1f);
}

struct RefusalCase {
    const char* name;
    // Plain function pointers, so the cases can use only lambdas that capture nothing.
    void (*makeUnfit)(GameObject&);
    void (*makeFit)(GameObject&);
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, DestinationIsRefusedWithAWarning) {
    const RefusalCase& c = GetParam();
    NavWorld nw(AgentJson("Adult", {0, 0, -3}));
    GameObject& go = *nw.w.Find("Adult");
    NavMeshAgent* agent = go.GetComponent<NavMeshAgent>();
    // The agent needs a path first, or the check that it gets dropped would prove nothing.
    ASSERT_TRUE(agent->SetDestination({0, 0, 3}));
    c.makeUnfit(go);
    EXPECT_FALSE(agent->hasPath()) << "leaving the mesh drops the path";
    EXPECT_FALSE(agent->SetDestination({0, 0, 3}));
    EXPECT_FALSE(agent->hasPath());
    // Trace lines are JSON, so a quote inside the message is written there with a backslash; the
    // text searched for has to contain that backslash as well.
    EXPECT_TRUE(TraceHas(nw.w, {"SetDestination\\\" can only be called on an active agent",
                                "\"level\":\"warning\""}));
    nw.run(0.5);
    EXPECT_NEAR(go.transform().position().z, -3.0f, 1e-4f) << "a switched-off agent stays";
    c.makeFit(go);
    // Once switched on again, the agent must be back on the mesh without a Warp or a new agent.
    EXPECT_TRUE(agent->SetDestination({0, 0, 3}));
}

const RefusalCase kRefusalCases[] = {
    {"DisabledAgent", [](GameObject& g) { g.GetComponent<NavMeshAgent>()->setEnabled(false); },
     [](GameObject& g) { g.GetComponent<NavMeshAgent>()->setEnabled(true); }},
    {"InactiveObject", [](GameObject& g) { g.SetActive(false); },
     [](GameObject& g) { g.SetActive(true); }},
};
INSTANTIATE_TEST_SUITE_P(Nav, Refusals, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NavAgent, IsStoppedHaltsButKeepsThePath) {
    NavWorld nw(AgentJson("Adult", {-8, 0, -5}));
    NavMeshAgent& agent = nw.agent();
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    nw.run(1.0);
    agent.setIsStopped(true);
    const Vec3 held = nw.position();
    // The exact distance is compared after the halt, so a path that was dropped or found anew
    // would show.
    const float remaining = agent.remainingDistance();
    nw.run(1.0);
    EXPECT_EQ(nw.position(), held);
    EXPECT_EQ(agent.velocity(), Vec3{});
    EXPECT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), remaining);
    agent.setIsStopped(false);
    nw.run(1.0);
    EXPECT_GT(nw.position().x, held.x + 0.5f) << "walks on once released";
}

TEST(NavAgent, WarpPlacesOnTheMeshAndDropsThePath) {
    NavWorld nw(AgentJson("Adult", {-8, 0, -5}));
    NavMeshAgent& agent = nw.agent();
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    // Half a metre above the floor: the warp has to bring the agent down onto the mesh, which the
    // next check measures.
    ASSERT_TRUE(agent.Warp({3, 0.5f, 4}));
    EXPECT_NEAR(Distance(nw.position(), {3, 0, 4}), 0.0f, 0.06f);
    EXPECT_FALSE(agent.hasPath());
    // Without a path the distance is 0, unlike the infinity of a destination that cannot be
    // reached.
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    nw.run(0.5);
    EXPECT_NEAR(Distance(nw.position(), {3, 0, 4}), 0.0f, 0.06f) << "no path, no walk";

    EXPECT_FALSE(agent.Warp({40, 0, 40})) << "nowhere near the mesh";
    // A refused warp leaves the agent where it was instead of moving it to the nearest edge.
    EXPECT_NEAR(Distance(nw.position(), {3, 0, 4}), 0.0f, 0.06f);
    EXPECT_TRUE(agent.SetDestination({3, 0, 6})) << "paths now start from the warped point";
    EXPECT_NEAR(agent.remainingDistance(), 2.0f, 0.05f);
}

TEST(NavAgent, MovedByGameCodeItFindsTheWayFromThere) {
    NavWorld nw(AgentJson("Adult", {0, 0, -3}));
    NavMeshAgent& agent = nw.agent();
    ASSERT_TRUE(agent.SetDestination({0, 0, 3}));
    ASSERT_GT(agent.remainingDistance(), 13.0f);
    // Sets the transform directly, without Warp, and puts the agent on the far side of the wall.
    // The old path of over 13 m no longer fits; from here the goal is 2 m away.
    nw.w.Find("Adult")->transform().setPosition({0, 0, 5});
    // One step is enough: the agent notices the move during the step and not when the position is
    // set.
    nw.w.step(kFrame);
    EXPECT_LT(agent.remainingDistance(), 2.1f) << "the path was found again from the new place";
}

TEST(NavAgent, TurnsTowardItsMotionAtTheAngularSpeed) {
    // Facing +z, sent toward +x: a quarter turn at 120 degrees/s takes 0.75 s.
    NavWorld nw(AgentJson("Adult", {-8, 0, -5}, R"("angularSpeed": 120)"));
    NavMeshAgent& agent = nw.agent();
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    // 15 frames of 2 degrees each make 30; the tolerance of 1.5 is less than one frame's turn.
    nw.run(0.25);
    Transform& t = nw.w.Find("Adult")->transform();
    EXPECT_NEAR(t.eulerAngles().y, 30.0f, 1.5f);
    // 1.25 s in all, more than the 0.75 s the turn needs, so this also checks that it stops at +x
    // and does not turn past it.
    nw.run(1.0);
    EXPECT_NEAR(Dot(t.forward(), Vec3::right()), 1.0f, 1e-3f);
}

}  // namespace
