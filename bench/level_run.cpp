// Level 1 as the simulator plays it: started as the menu would, won by its walkthrough scenario,
// then left running to 60 s of game time at 60 frames per second, all in this process. Measures
// the wall time of that run (level start and navmesh bake included, the bake also on its own),
// its speed-up over real time and the process's peak memory, against the aims.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/common/Startup.h"
#include "app/sim/Scenario.h"
#include "engine/core/Clock.h"
#include "engine/core/Globals.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/nav/NavMesh.h"
#include "game/core/LevelStart.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;  // s
constexpr double kGameSeconds = 60.0;  // s of game time the run lasts
constexpr double kSpeedAim = 1000.0;   // times faster than real time
constexpr double kMemoryAim = 64.0;    // MB of peak resident memory

const char* const kScenario = PH_SOURCE_CONTENT_DIR "/scenarios/level1_walkthrough.json";

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The process's peak resident set in MB: VmHWM, or getrusage where /proc is missing.
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        double kb = 0;
        if (fields >> kb) return kb / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

// A fresh data folder for the settings store and the navmesh cache, removed at the end.
struct TempDir {
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "ph_bench_level_XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

// One run per process: the game keeps its game-wide values in statics, so a second level start
// in the same process would not begin where the menu leaves the game.
void BM_Level1Run(benchmark::State& state) {
    std::string error;
    std::optional<phsim::Scenario> scenario = phsim::LoadScenario(kScenario, error);
    if (!scenario || !scenario->startLevel) {
        state.SkipWithError(scenario ? "the walkthrough starts no level" : error.c_str());
        return;
    }
    std::ostringstream problems;
    phapp::StartContent start;
    if (!phapp::LoadStartContent(PH_SOURCE_CONTENT_DIR, "", "level_run", problems, start)) {
        state.SkipWithError(problems.str().c_str());
        return;
    }
    for (auto& [name, value] : scenario->set) {
        std::string problem = ph::Globals::set(name, value);
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
    }
    const auto gameFrames = static_cast<long>(std::lround(kGameSeconds / kFrame));
    double runSeconds = 0, startSeconds = 0, bakeSeconds = 0;
    long frames = 0;
    bool baked = false;
    for (auto _ : state) {
        TempDir data;
        if (data.path.empty()) {
            state.SkipWithError("cannot create a temporary data folder");
            break;
        }
        ph::WorldSettings settings;
        settings.seed = scenario->seed.value_or(1);
        ph::World world(settings);
        world.setClock(std::make_unique<ph::ManualClock>(
            ph::ParseRoundTrip("2026-01-01T09:00:00.0000000+00:00").value()));
        phapp::InstallStore(world, phapp::OpenStore(data.path), data.path);
        if (!phapp::ApplyPrefs(world.store(), scenario->prefs, "level_run", problems)) {
            state.SkipWithError(problems.str().c_str());
            break;
        }
        world.setContent(start.library);
        auto& clock = static_cast<ph::ManualClock&>(world.clock());
        auto& nav = world.subsystem<ph::NavMesh>();
        frames = 0;
        const auto frame = [&] {
            clock.advance(kFrame);
            world.step(kFrame);
            ++frames;
        };

        // Timed: the level start (scene build and navmesh bake), the walkthrough, the rest.
        const auto t0 = Clock::now();
        if (!game::StartLevel(world, scenario->startLevel->first, scenario->startLevel->second,
                              error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const auto t1 = Clock::now();
        baked = nav.isBaked() && !nav.lastBake().fromCache;
        if (phsim::RunScenario(world, *scenario, frame, problems) != 0) {
            state.SkipWithError(problems.str().c_str());
            break;
        }
        while (frames < gameFrames) frame();
        const auto t2 = Clock::now();
        runSeconds = Seconds(t0, t2);
        startSeconds = Seconds(t0, t1);
        state.SetIterationTime(runSeconds);

        // The level's mesh once more, uncached: the bake's own share of the start.
        if (baked) {
            nav.setCacheDirectory("");
            const auto b0 = Clock::now();
            nav.bake();
            bakeSeconds = Seconds(b0, Clock::now());
        }
    }
    if (frames < gameFrames || runSeconds <= 0) return;  // skipped with an error above

    const double speedUp = kGameSeconds / runSeconds;
    const double peak = PeakMemoryMb();
    state.counters["game_s"] = static_cast<double>(frames) * kFrame;
    state.counters["start_ms"] = startSeconds * 1e3;                  // level start, bake included
    state.counters["bake_ms"] = bakeSeconds * 1e3;                    // 0: the level baked no mesh
    state.counters["frames_ms"] = (runSeconds - startSeconds) * 1e3;  // the 3,600 frames alone
    state.counters["x_realtime"] = speedUp;
    state.counters["peak_MB"] = peak;
    char label[160];
    std::snprintf(label, sizeof label, "%s; aims: %.0fx real time %s, under %.0f MB %s",
                  baked ? "navmesh baked at start" : "no navmesh bake", kSpeedAim,
                  speedUp >= kSpeedAim ? "met" : "NOT met", kMemoryAim,
                  peak < kMemoryAim ? "met" : "NOT met");
    state.SetLabel(label);
}
BENCHMARK(BM_Level1Run)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
