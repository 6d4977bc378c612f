// The adults' cost per frame in the shipped house: two adults chasing the player (sight, chase
// passes with path updates, the second camera's view check), and a hundred adults patrolling
// with their sight volumes and animators while the player stands where walls hide him.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/WayPoint.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/GameLayers.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<ph::ContentLibrary> Content() {
    static std::shared_ptr<ph::ContentLibrary> lib = [] {
        auto l = std::make_shared<ph::ContentLibrary>();
        l->load(PH_SOURCE_CONTENT_DIR);
        return l;
    }();
    return lib;
}

// The house alone (its tour scene), the navigation mesh baked, and a player object.
struct House {
    explicit House(uint64_t seed) : world(Settings(seed)) {
        world.setContent(Content());
        world.loadSceneNow("HouseTour");
        player = world.CreateGameObject("Player");
        player->setTag("Player");
        player->setLayer(game::kPlayerLayer);
        auto* body = player->AddComponent<ph::CharacterController>();
        body->radius = 0.3f;
        body->height = 1.5f;
        body->center = {0, 0.75f, 0};
        world.subsystem<ph::NavMesh>().bake();
    }
    static ph::WorldSettings Settings(uint64_t seed) {
        ph::WorldSettings s;
        s.seed = seed;
        return s;
    }
    ph::GameObject* adult(const std::string& tmpl, ph::Vec3 at) {
        ph::GameObject* a = world.Instantiate(ph::TemplateRef{tmpl});
        a->transform().setPosition(at);
        return a;
    }
    std::vector<ph::Vec3> markers() {
        std::vector<ph::Vec3> out;
        for (ph::GameObject* g : world.FindGameObjectsWithTag("WayPoint"))
            out.push_back(g->transform().position());
        return out;
    }
    // A route of waypoint objects (trigger volumes off, as the levels ship them).
    std::vector<ph::Ref<WayPoint>> route(const std::vector<ph::Vec3>& at) {
        std::vector<ph::Ref<WayPoint>> out;
        for (ph::Vec3 p : at) {
            ph::GameObject* g = world.CreateGameObject("BenchWP");
            g->setTag("WayPoint");
            g->transform().setPosition(p);
            auto* box = g->AddComponent<ph::BoxCollider>();
            box->isTrigger = true;
            box->size = {0.8f, 2, 0.8f};
            box->center = {0, 1, 0};
            box->setEnabled(false);
            auto* wp = g->AddComponent<WayPoint>();
            wp->waitTime = 2;
            out.push_back(wp);
        }
        return out;
    }
    ph::World world;
    ph::GameObject* player = nullptr;
};

// One frame of the world; its wall time in seconds.
double TimedStep(ph::World& world) {
    const auto t0 = Clock::now();
    world.step(kFrame);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The average frame and whether it stays under the aim.
void Report(benchmark::State& state, double seconds, long frames, double aimMs) {
    const double ms = seconds * 1e3 / static_cast<double>(frames);
    state.counters["ms_per_frame"] = ms;
    char label[48];
    std::snprintf(label, sizeof label, "aim %.1f ms %s", aimMs, ms < aimMs ? "met" : "NOT met");
    state.SetLabel(label);
}

// Mom and Dad chase a player who keeps 4 m ahead of each in turn, out of reach of a catch.
void BM_TwoAdultsChasing(benchmark::State& state) {
    Constant::LevelWinFailDone = false;
    House h(1);
    ph::GameObject* mom = h.adult("Mom", {-0.8f, 0, -2});
    ph::GameObject* dad = h.adult("Dad", {-4, 0, 0});
    ph::GameObject* adults[] = {mom, dad};
    for (int i = 0; i < 30; ++i) h.world.step(kFrame);
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        ph::GameObject* lead = adults[frames++ / 120 % 2];
        const float a = static_cast<float>(frames) * 0.02f;
        ph::Vec3 at = lead->transform().position() + ph::Vec3{4 * std::cos(a), 0, 4 * std::sin(a)};
        at.y = lead->transform().position().y;
        h.player->transform().setPosition(at);
        for (ph::GameObject* adult : adults)
            if (auto* brain = adult->GetComponent<NeighbourController>(); !brain->isAlert())
                brain->Alert(h.player);
        seconds += TimedStep(h.world);
    }
    Report(state, seconds, frames, 0.1);
}
BENCHMARK(BM_TwoAdultsChasing)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// A hundred adults on three-waypoint routes through the house; the player stands in the shed,
// inside some sight volumes but behind its walls.
void BM_HundredAdultsPatrolling(benchmark::State& state) {
    Constant::LevelWinFailDone = false;
    House h(2);
    h.player->transform().setPosition({-11, 0, 10.5f});
    const std::vector<ph::Vec3> markers = h.markers();
    ph::Random& random = h.world.random();
    for (int i = 0; i < 100; ++i) {
        std::vector<ph::Vec3> at;
        for (int k = 0; k < 3; ++k)
            at.push_back(markers[static_cast<size_t>(random.Range(0, int(markers.size())))]);
        ph::GameObject* adult = h.adult(i % 2 ? "Dad" : "Mom", at[0]);
        adult->GetComponent<WayPointMovement>()->Init(h.route(at), 0, true, i % 3 == 0);
    }
    for (int i = 0; i < 60; ++i) h.world.step(kFrame);
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        seconds += TimedStep(h.world);
        ++frames;
    }
    Report(state, seconds, frames, 1.0);
}
BENCHMARK(BM_HundredAdultsPatrolling)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
