// Every shipped level as the simulator plays it: started as the menu would from a fresh data
// folder, won by its walkthrough scenario (content/scenarios/levelN_walkthrough.json), then left
// running to at least 60 s of game time at 60 frames per second. Measures the wall time of each
// run (level start and navmesh bake included, the bake also on its own), its speed-up over real
// time and its peak memory, against the aims, and names the slowest level. Each level runs in a
// process of its own (the game keeps its game-wide values in statics, and a level's peak memory
// is its own), forked from this one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include <vector>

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

const char* const kScenarios = PH_SOURCE_CONTENT_DIR "/scenarios";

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

// What one level's run measured, sent from its process to this one.
struct RunFigures {
    double runSeconds = 0, startSeconds = 0, bakeSeconds = 0, peakMb = 0;
    long frames = 0;
    bool baked = false;
    char error[512] = {};
};

// The level's walkthrough, then the rest of the game time, in this process.
RunFigures RunLevel(const std::string& path) {
    RunFigures out;
    const auto fail = [&](const std::string& why) {
        std::snprintf(out.error, sizeof out.error, "%s", why.c_str());
        return out;
    };
    std::string error;
    std::optional<phsim::Scenario> scenario = phsim::LoadScenario(path, error);
    if (!scenario || !scenario->startLevel)
        return fail(scenario ? path + ": the walkthrough starts no level" : error);
    std::ostringstream problems;
    phapp::StartContent start;
    if (!phapp::LoadStartContent(PH_SOURCE_CONTENT_DIR, "", "level_run", problems, start))
        return fail(problems.str());
    for (auto& [name, value] : scenario->set) {
        std::string problem = ph::Globals::set(name, value);
        if (!problem.empty()) return fail(problem);
    }
    TempDir data;
    if (data.path.empty()) return fail("cannot create a temporary data folder");
    ph::WorldSettings settings;
    settings.seed = scenario->seed.value_or(1);
    ph::World world(settings);
    world.setClock(std::make_unique<ph::ManualClock>(
        ph::ParseRoundTrip("2026-01-01T09:00:00.0000000+00:00").value()));
    phapp::InstallStore(world, phapp::OpenStore(data.path), data.path);
    if (!phapp::ApplyPrefs(world.store(), scenario->prefs, "level_run", problems))
        return fail(problems.str());
    world.setContent(start.library);
    auto& clock = static_cast<ph::ManualClock&>(world.clock());
    auto& nav = world.subsystem<ph::NavMesh>();
    const auto gameFrames = static_cast<long>(std::lround(kGameSeconds / kFrame));
    const auto frame = [&] {
        clock.advance(kFrame);
        world.step(kFrame);
        ++out.frames;
    };

    // Timed: the level start (scene build and navmesh bake), the walkthrough, the rest.
    const auto t0 = Clock::now();
    if (!game::StartLevel(world, scenario->startLevel->first, scenario->startLevel->second, error))
        return fail(error);
    const auto t1 = Clock::now();
    out.baked = nav.isBaked() && !nav.lastBake().fromCache;
    if (phsim::RunScenario(world, *scenario, frame, problems) != 0) return fail(problems.str());
    while (out.frames < gameFrames) frame();
    const auto t2 = Clock::now();
    out.runSeconds = Seconds(t0, t2);
    out.startSeconds = Seconds(t0, t1);
    out.peakMb = PeakMemoryMb();

    // The level's mesh once more, uncached: the bake's own share of the start.
    if (out.baked) {
        nav.setCacheDirectory("");
        const auto b0 = Clock::now();
        nav.bake();
        out.bakeSeconds = Seconds(b0, Clock::now());
    }
    return out;
}

// RunLevel in a child process; its figures come back through a pipe.
RunFigures RunLevelApart(const std::string& path) {
    RunFigures out;
    int fds[2];
    if (pipe(fds) != 0) {
        std::snprintf(out.error, sizeof out.error, "cannot make a pipe");
        return out;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const RunFigures figures = RunLevel(path);
        const char* bytes = reinterpret_cast<const char*>(&figures);
        for (size_t sent = 0; sent < sizeof figures;) {
            const ssize_t n = write(fds[1], bytes + sent, sizeof figures - sent);
            if (n <= 0) _exit(1);
            sent += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    size_t got = 0;
    if (child > 0) {
        char* bytes = reinterpret_cast<char*>(&out);
        while (got < sizeof out) {
            const ssize_t n = read(fds[0], bytes + got, sizeof out - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(fds[0]);
    if (got != sizeof out) {
        out = RunFigures{};
        std::snprintf(out.error, sizeof out.error, "%s",
                      child < 0 ? "cannot fork" : "the level's process ended without its figures");
    }
    return out;
}

struct LevelResult {
    std::string level;
    double speedUp = 0, peakMb = 0;
};
std::vector<LevelResult> gResults;

void BM_LevelRun(benchmark::State& state, const std::string& level, const std::string& path) {
    RunFigures f;
    for (auto _ : state) {
        f = RunLevelApart(path);
        if (f.error[0]) {
            state.SkipWithError(f.error);
            return;
        }
        state.SetIterationTime(f.runSeconds);
    }
    if (f.runSeconds <= 0) return;
    const double gameSeconds = static_cast<double>(f.frames) * kFrame;
    const double speedUp = gameSeconds / f.runSeconds;
    state.counters["game_s"] = gameSeconds;
    state.counters["start_ms"] = f.startSeconds * 1e3;  // level start, bake included
    state.counters["bake_ms"] = f.bakeSeconds * 1e3;    // 0: the level baked no mesh
    state.counters["frames_ms"] = (f.runSeconds - f.startSeconds) * 1e3;  // the frames alone
    state.counters["x_realtime"] = speedUp;
    state.counters["peak_MB"] = f.peakMb;
    char label[160];
    std::snprintf(label, sizeof label, "%s; aims: %.0fx real time %s, under %.0f MB %s",
                  f.baked ? "navmesh baked at start" : "no navmesh bake", kSpeedAim,
                  speedUp >= kSpeedAim ? "met" : "NOT met", kMemoryAim,
                  f.peakMb < kMemoryAim ? "met" : "NOT met");
    state.SetLabel(label);
    gResults.push_back({level, speedUp, f.peakMb});
}

// The shipped walkthroughs in level order: level1_walkthrough.json, level2_..., level10_...
std::vector<std::pair<int, std::string>> Walkthroughs() {
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kScenarios, ec)) {
        const std::string name = entry.path().filename().string();
        int level = 0;
        char rest[32] = {};
        if (std::sscanf(name.c_str(), "level%d_%31s", &level, rest) == 2 &&
            std::string(rest) == "walkthrough.json")
            found.emplace_back(level, entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    for (const auto& [level, path] : Walkthroughs()) {
        const std::string name = "Level" + std::to_string(level);
        benchmark::RegisterBenchmark(("BM_LevelRun/" + name).c_str(), BM_LevelRun, name, path)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gResults.empty()) return 0;
    const auto slowest = std::min_element(gResults.begin(), gResults.end(),
                                          [](auto& a, auto& b) { return a.speedUp < b.speedUp; });
    const auto biggest = std::max_element(gResults.begin(), gResults.end(),
                                          [](auto& a, auto& b) { return a.peakMb < b.peakMb; });
    std::printf("%zu levels; slowest: %s at %.0fx real time; largest: %s at %.1f MB peak\n",
                gResults.size(), slowest->level.c_str(), slowest->speedUp, biggest->level.c_str(),
                biggest->peakMb);
    return 0;
}
