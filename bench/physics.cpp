// Physics costs in a 30 m x 30 m house: 200 static boxes (floor, walls, furniture), 200 trigger
// volumes (180 waypoint and hiding boxes in free floor space, 20 sight cones) and 200 capsules
// moved by their transforms every frame, each casting a sight ray every 0.4 s. Reports the cost
// of one frame (World::step at 60 frames per second, moves and rays included) and ray casts per
// second against the house.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/Physics.h"

namespace {

using namespace ph;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kHalf = 15;          // m, half the house's side
constexpr int kRayEveryFrames = 24;  // 0.4 s

struct House {
    World world;
    std::mt19937 rng{7};
    std::vector<Transform*> movers;
    std::vector<Vec3> velocity;

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    // `kinematicBodies`: the capsules carry kinematic Rigidbodies, so the dynamics world runs.
    explicit House(bool kinematicBodies) {
        auto floor = world.CreateGameObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {2 * kHalf, 1, 2 * kHalf};
        for (int i = 0; i < 199; ++i) {  // walls and furniture
            GameObject* g = world.CreateGameObject("Box");
            bool wall = i < 60;
            Vec3 size = wall ? Vec3{uniform(2, 8), 3, 0.2f}
                             : Vec3{uniform(0.4f, 2), uniform(0.4f, 1.5f), uniform(0.4f, 2)};
            g->transform().setPosition(
                {uniform(-kHalf, kHalf), size.y / 2, uniform(-kHalf, kHalf)});
            g->transform().setEulerAngles({0, wall ? (i % 2) * 90.0f : uniform(0, 360), 0});
            g->setLayer(8);
            g->AddComponent<BoxCollider>()->size = size;
        }
        // Waypoint and hiding volumes stand in free floor space; sight cones look anywhere.
        for (int i = 0; i < 200; ++i) {
            GameObject* g = world.CreateGameObject("Volume");
            Vec3 at;
            for (int tries = 0; tries < 50; ++tries) {
                at = {uniform(-kHalf, kHalf), 1, uniform(-kHalf, kHalf)};
                if (i % 10 == 0 || Physics::OverlapBox(at, {0.8f, 0.9f, 0.8f}).empty()) break;
            }
            g->transform().setPosition(at);
            g->transform().setEulerAngles({0, uniform(0, 360), 0});
            if (i % 10 == 0) {
                auto* cone = g->AddComponent<MeshCollider>();
                cone->points = MeshCollider::Cone(4, 50);
                cone->isTrigger = true;
            } else {
                auto* box = g->AddComponent<BoxCollider>();
                box->size = {uniform(0.6f, 1.5f), 2, uniform(0.6f, 1.5f)};
                box->isTrigger = true;
            }
        }
        for (int i = 0; i < 200; ++i) {
            GameObject* g = world.CreateGameObject("Walker");
            g->transform().setPosition({uniform(-kHalf, kHalf), 1, uniform(-kHalf, kHalf)});
            auto* capsule = g->AddComponent<CapsuleCollider>();
            capsule->radius = 0.3f;
            capsule->height = 1.8f;
            if (kinematicBodies) g->AddComponent<Rigidbody>()->isKinematic = true;
            movers.push_back(&g->transform());
            float a = uniform(0, 2 * kPi);
            velocity.push_back(Vec3{std::cos(a), 0, std::sin(a)} * 1.5f);
        }
        world.step(kFrame);
    }

    // Moves every capsule by its transform; the due ones cast their sight ray.
    void frame(uint64_t n) {
        const float dt = static_cast<float>(kFrame);
        for (size_t i = 0; i < movers.size(); ++i) {
            Vec3 p = movers[i]->position() + velocity[i] * dt;
            if (std::fabs(p.x) > kHalf) velocity[i].x = -velocity[i].x;
            if (std::fabs(p.z) > kHalf) velocity[i].z = -velocity[i].z;
            movers[i]->setPosition(p);
            if ((n + i) % kRayEveryFrames == 0) {
                Vec3 target = movers[(i + 7) % movers.size()]->position();
                RaycastHit hit;
                benchmark::DoNotOptimize(
                    Physics::Raycast(p + Vec3{0, 0.6f, 0}, target - p, hit, 100));
            }
        }
        world.step(kFrame);
    }
};

void BM_HouseFrame(benchmark::State& state) {
    House house(state.range(0) != 0);
    uint64_t n = 0;
    for (auto _ : state) house.frame(++n);
    state.SetItemsProcessed(state.iterations());
    state.counters["trigger_pairs"] =
        static_cast<double>(house.world.subsystem<PhysicsWorld>().overlappingTriggerPairs());
    state.SetLabel(state.range(0) ? "kinematic rigidbodies" : "colliders moved by transform");
}
BENCHMARK(BM_HouseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RaycastHouse(benchmark::State& state) {
    House house(false);
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 4096; ++i) {
        Vec3 o{house.uniform(-kHalf, kHalf), house.uniform(0.3f, 2), house.uniform(-kHalf, kHalf)};
        float a = house.uniform(0, 2 * kPi);
        rays.push_back({o, Vec3{std::cos(a), house.uniform(-0.2f, 0.2f), std::sin(a)}});
    }
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        auto& r = rays[i++ & 4095];
        hits += Physics::Raycast(r.first, r.second, hit, 30) ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastHouse);

}  // namespace

BENCHMARK_MAIN();
