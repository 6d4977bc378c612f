// A whole house at play: 30 m x 30 m, 200 static boxes, 200 trigger volumes and 200 agents
// patrolling between waypoints, each casting a ray every 0.4 s. Measures the cost of one frame
// (World::step) and of baking the house's navigation mesh, uncached and from the cache.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"

namespace {

using namespace ph;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBoxes = 200, kTriggers = 200, kAgents = 200, kWaypoints = 4;
constexpr float kHalf = 15.0f;     // m, half the house's width
constexpr float kRayEvery = 0.4f;  // s

// Walks its agent round its waypoints and looks ahead with one ray every 0.4 s.
class Patroller : public Behaviour {
    PH_COMPONENT(Patroller, Behaviour)
  public:
    void Start() override { agent = GetComponent<NavMeshAgent>(); }
    void Update() override {
        if (!agent) return;
        if (!agent->hasPath() || agent->remainingDistance() <= agent->stoppingDistance + 0.05f) {
            next = (next + 1) % static_cast<int>(waypoints.size());
            agent->SetDestination(waypoints[static_cast<size_t>(next)]);
        }
        rayClock += Time::deltaTime();
        if (castRays && rayClock >= kRayEvery) {
            rayClock -= kRayEvery;
            Transform& t = transform();
            hits += Physics::Raycast(t.position() + Vec3{0, 1.2f, 0}, t.forward(), 8.0f);
        }
    }
    std::vector<Vec3> waypoints;
    NavMeshAgent* agent = nullptr;
    int next = -1;
    bool castRays = true;
    float rayClock = 0;  // s since the last ray
    int hits = 0;
};
PH_DEFINE_COMPONENT(Patroller) {}

GameObject* AddBox(World& w, const std::string& name, Vec3 center, Vec3 size, bool trigger) {
    GameObject* go = w.CreateGameObject(name);
    go->transform().setPosition(center);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
}

// The house: a floor, outer walls, 200 boxes (inner walls and furniture) on a jittered grid so
// the rooms stay connected, and 200 trigger volumes scattered over the floor.
void BuildHouse(World& w) {
    Random& r = w.random();
    w.beginBuild();
    AddBox(w, "Floor", {0, -0.1f, 0}, {2 * kHalf, 0.2f, 2 * kHalf}, false);
    int n = 0;
    for (int gx = 0; gx < 15 && n < kBoxes; ++gx) {
        for (int gz = 0; gz < 14 && n < kBoxes; ++gz, ++n) {
            Vec3 c{-kHalf + 1.0f + gx * 2.0f + r.Range(-0.3f, 0.3f), 0,
                   -kHalf + 1.5f + gz * 2.0f + r.Range(-0.3f, 0.3f)};
            bool wall = n % 5 == 0;
            Vec3 size = wall ? Vec3{r.Range(1.0f, 1.6f), 2.5f, 0.2f}
                             : Vec3{r.Range(0.4f, 1.0f), r.Range(0.5f, 1.2f), r.Range(0.4f, 1.0f)};
            c.y = size.y * 0.5f;
            AddBox(w, "Box" + std::to_string(n), c, size, false);
        }
    }
    for (int i = 0; i < kTriggers; ++i) {
        Vec3 c{r.Range(-kHalf + 1, kHalf - 1), 1.0f, r.Range(-kHalf + 1, kHalf - 1)};
        AddBox(w, "Volume" + std::to_string(i), c, {1, 2, 1}, true);
    }
    w.endBuild();
}

Vec3 RandomMeshPoint(World& w) {
    Random& r = w.random();
    for (;;) {
        Vec3 hit;
        Vec3 p{r.Range(-kHalf, kHalf), 0, r.Range(-kHalf, kHalf)};
        if (NavMesh::SamplePosition(p, hit, 1.0f)) return hit;
    }
}

// Agents with a capsule body and a ray each, or (withPhysics false) bare agents: their own cost.
void AddAgents(World& w, bool withPhysics) {
    for (int i = 0; i < kAgents; ++i) {
        GameObject* go = w.CreateGameObject("Agent" + std::to_string(i));
        go->transform().setPosition(RandomMeshPoint(w));
        if (withPhysics) {
            auto* body = go->AddComponent<CapsuleCollider>();
            body->center = {0, 0.9f, 0};
            body->radius = 0.3f;
            body->height = 1.8f;
        }
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = 1.5f;
        auto* p = go->AddComponent<Patroller>();
        p->castRays = withPhysics;
        for (int k = 0; k < kWaypoints; ++k) p->waypoints.push_back(RandomMeshPoint(w));
    }
}

void BM_HouseFrame(benchmark::State& state) {
    const bool withPhysics = state.range(0) != 0;
    World w;
    BuildHouse(w);
    NavMesh& mesh = w.subsystem<NavMesh>();
    if (!mesh.bake()) {
        state.SkipWithError("the house did not bake");
        return;
    }
    AddAgents(w, withPhysics);
    for (int i = 0; i < 60; ++i) w.step(kFrame);  // starts, first paths, physics warm
    for (auto _ : state) w.step(kFrame);
    int moving = 0;
    for (NavMeshAgent* a : w.FindObjectsOfType<NavMeshAgent>())
        moving += a->velocity().sqrMagnitude() > 0.01f;
    state.counters["agents"] = static_cast<double>(mesh.agentCount());
    state.counters["moving"] = moving;  // agents walking when the run ended
}
// bodies:1 is the whole workload; bodies:0 leaves out the agents' capsules and rays, which
// isolates what walking 200 agents costs (the house's boxes and volumes stay in both).
BENCHMARK(BM_HouseFrame)->ArgName("bodies")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BakeHouse(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    World w;
    BuildHouse(w);
    NavMesh& mesh = w.subsystem<NavMesh>();
    const auto dir =
        std::filesystem::temp_directory_path() / ("ph_bench_navmesh_" + std::to_string(::getpid()));
    if (cached) {
        mesh.setCacheDirectory(dir.string());
        mesh.bake();  // fills the cache
    }
    for (auto _ : state) {
        if (!mesh.bake() || mesh.lastBake().fromCache != cached) {
            state.SkipWithError("unexpected bake result");
            break;
        }
    }
    state.counters["polygons"] = mesh.lastBake().polygons;
    state.counters["triangles"] = mesh.lastBake().inputTriangles;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BakeHouse)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
