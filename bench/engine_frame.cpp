// Engine frame costs at 10,000 of each: per active component Update, per resumed routine (next-
// frame and timed waits), per due timed call. Items per second are per Update, resume or call.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

using namespace ph;

constexpr double kFrame = 1.0 / 60.0;

class Ticker : public Behaviour {
    PH_COMPONENT(Ticker, Behaviour)
  public:
    void Update() override { ++ticks; }
    void Tick() {
        ++ticks;
        Invoke("Tick", delay);  // due again on the next frame
    }
    int ticks = 0;
    float delay = 0;  // s
};
PH_DEFINE_COMPONENT(Ticker) {
    c.method("Tick", &Ticker::Tick);
}

// Owns routines; no per-frame hook of its own.
class Host : public Component {
    PH_COMPONENT(Host, Component)
};
PH_DEFINE_COMPONENT(Host) {}

Routine EveryFrame(int* counter) {
    for (;;) {
        co_await NextFrame();
        ++*counter;
    }
}

Routine EveryTick(int* counter) {
    for (;;) {
        co_await Wait(static_cast<float>(kFrame));
        ++*counter;
    }
}

void BM_ComponentUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < n; ++i) world.CreateGameObject("T")->AddComponent<Ticker>();
    world.step(kFrame);  // Start
    for (auto _ : state) world.step(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000);

void RunRoutines(benchmark::State& state, Routine (*body)(int*)) {
    const int n = static_cast<int>(state.range(0));
    World world;
    int counter = 0;
    std::vector<Host*> hosts;
    for (int i = 0; i < 100; ++i)
        hosts.push_back(world.CreateGameObject("H")->AddComponent<Host>());
    for (int i = 0; i < n; ++i) hosts[static_cast<size_t>(i % 100)]->StartCoroutine(body(&counter));
    world.step(kFrame);
    world.step(kFrame);
    int before = counter;
    for (auto _ : state) world.step(kFrame);
    state.SetItemsProcessed(counter - before);
    if (counter - before < state.iterations() * n) state.SkipWithError("not every routine resumed");
}

void BM_RoutineResumeNextFrame(benchmark::State& state) {
    RunRoutines(state, &EveryFrame);
}
BENCHMARK(BM_RoutineResumeNextFrame)->Arg(10000);

void BM_RoutineResumeTimedWait(benchmark::State& state) {
    RunRoutines(state, &EveryTick);
}
BENCHMARK(BM_RoutineResumeTimedWait)->Arg(10000);

// range(1): 0 for calls made with no delay, 1 for calls one frame ahead (through the heap).
void BM_DueTimedCall(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const float delay = state.range(1) ? static_cast<float>(kFrame) : 0.0f;
    World world;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < n; ++i) {
        GameObject* g = world.CreateGameObject("T", nullptr);
        auto* t = g->AddComponent<Ticker>();
        t->setEnabled(false);  // no Update: only the timed calls are measured
        t->delay = delay;
        t->Invoke("Tick", delay);
        tickers.push_back(t);
    }
    world.step(kFrame);
    long before = 0;
    for (auto* t : tickers) before += t->ticks;
    for (auto _ : state) world.step(kFrame);
    long after = 0;
    for (auto* t : tickers) after += t->ticks;
    state.SetItemsProcessed(after - before);
}
BENCHMARK(BM_DueTimedCall)->Args({10000, 0})->Args({10000, 1});

}  // namespace

BENCHMARK_MAIN();
