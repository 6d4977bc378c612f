// The desktop game's frame at each shipped level's busiest view: the game started on the level's
// walkthrough scenario, simulated undrawn up to the moment its drawn frame costs most, then 300
// frames drawn at 1280 x 720 with shadows and the skinned people, at the game's default render
// scale, uncapped, on two rendering threads of Mesa's llvmpipe (LP_NUM_THREADS=2, unless it is
// already set). Prints the median and the 95th percentile frame time and frames per second of
// each view, and the CPU time all the game's threads spend on a frame (which other work on the
// machine stretches far less than the wall time), and names the worst. Needs a display
// (it runs the desktop game in a window): without one it says it skipped and exits with 0.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 300;
constexpr double kFrameAim = 1000.0 / 60.0;  // ms: 60 frames per second

// The views: a scenario from content/scenarios and the game time (s) into it: for each level, the
// moment of its walkthrough whose drawn frame costs most, as `desktop_frame --pick` finds it
// (Pick: a scan of the whole walkthrough, from 1.5 s, at the bench's size). A new level adds its
// line; a change to the levels or the renderer is followed by a new pick.
struct View {
    const char* name;
    const char* scenario;
    double at;
};
const View kViews[] = {
    {"level 1", "level1_walkthrough.json", 1.5},    {"level 2", "level2_walkthrough.json", 43.5},
    {"level 3", "level3_walkthrough.json", 9.5},    {"level 4", "level4_walkthrough.json", 13.5},
    {"level 5", "level5_walkthrough.json", 10.5},   {"level 6", "level6_walkthrough.json", 15.5},
    {"level 7", "level7_walkthrough.json", 44.5},   {"level 8", "level8_walkthrough.json", 40.0},
    {"level 9", "level9_walkthrough.json", 1.5},    {"level 10", "level10_walkthrough.json", 45.0},
    {"level 11", "level11_walkthrough.json", 22.0}, {"level 12", "level12_walkthrough.json", 24.0},
    {"level 13", "level13_walkthrough.json", 23.0}, {"level 14", "level14_walkthrough.json", 26.5},
    {"level 15", "level15_walkthrough.json", 5.5},  {"level 16", "level16_walkthrough.json", 7.5},
    {"level 17", "level17_walkthrough.json", 4.0},  {"level 18", "level18_walkthrough.json", 17.0},
    {"level 19", "level19_walkthrough.json", 34.0}, {"level 20", "level20_walkthrough.json", 17.0},
    {"level 21", "level21_walkthrough.json", 7.0},  {"level 22", "level22_walkthrough.json", 5.5},
    {"level 23", "level23_walkthrough.json", 34.5}, {"level 24", "level24_walkthrough.json", 58.0},
    {"level 25", "level25_walkthrough.json", 24.5},
};

struct Figures {
    double median = 0, p95 = 0;  // ms
    double cpu = 0;  // ms of CPU time a frame, all the game's threads (-1: not reported)
};

// Runs the game's command line, its output (stdout and stderr) into `output`; false when it
// could not be started. `noDisplay`: the game found no display to open its window on.
bool RunCaptured(const std::string& command, std::string& output, bool& noDisplay) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::array<char, 4096> buffer{};
    output.clear();
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    pclose(pipe);
    noDisplay = output.find("no display available") != std::string::npos;
    return true;
}

// Runs the game on one view; its report line's median and 95th percentile, or nothing (with the
// game's output kept in `output`) when it did not report.
std::optional<Figures> Measure(const std::string& game, const View& view,
                               const std::string& dataDir, std::string& output, bool& noDisplay) {
    const std::string command =
        "'" + game + "' --mute --data-dir '" + dataDir + "' --scenario '" + PH_SOURCE_CONTENT_DIR +
        "/scenarios/" + view.scenario + "' --draw-from " + std::to_string(view.at) + " --frames " +
        std::to_string(kFrames) + " --width 1280 --height 720 --fps 0 --report 2>&1";
    if (!RunCaptured(command, output, noDisplay)) return std::nullopt;
    const size_t at = output.find("; median ");
    if (at == std::string::npos) return std::nullopt;
    Figures f;
    if (std::sscanf(output.c_str() + at, "; median %lf ms, 95th percentile %lf ms", &f.median,
                    &f.p95) != 2)
        return std::nullopt;
    const size_t cpuAt = output.find("; CPU ", at);
    if (cpuAt == std::string::npos ||
        std::sscanf(output.c_str() + cpuAt, "; CPU %lf ms", &f.cpu) != 1)
        f.cpu = -1;
    return f;
}

// The scan that picks a level's view: its walkthrough from kScanFrom s to its end, drawn at the
// bench's size in bursts of three frames every kScanEvery s of game time (--draw-every), the
// frames between undrawn. A frame costs the CPU time the game's threads spent on it (the
// software rasteriser's included), which other work on the machine stretches far less than the
// wall time; a burst costs its cheapest frame (so a one-off stall does not count); the busiest
// view starts at the costliest burst.
constexpr double kScanFrom = 1.5;   // s: the level's start, before its camera settles, is left out
constexpr double kScanEvery = 0.5;  // s

struct Busiest {
    double at = 0;    // s of game time
    double cost = 0;  // ms of CPU time
};

// Scans one view's walkthrough; nothing (with the game's output in `output`) when it drew nothing.
std::optional<Busiest> Scan(const std::string& game, const View& view, const std::string& dataDir,
                            std::string& output, bool& noDisplay) {
    const std::string log = dataDir + "/frames.log";
    const std::string command = "'" + game + "' --mute --data-dir '" + dataDir + "' --scenario '" +
                                PH_SOURCE_CONTENT_DIR + "/scenarios/" + view.scenario +
                                "' --draw-from " + std::to_string(kScanFrom) + " --draw-every " +
                                std::to_string(kScanEvery) + " --frame-log '" + log +
                                "' --width 1280 --height 720 --fps 0 2>&1";
    if (!RunCaptured(command, output, noDisplay)) return std::nullopt;
    FILE* frames = std::fopen(log.c_str(), "r");
    if (!frames) return std::nullopt;
    // Burst number -> its first frame's game time and its cheapest frame.
    std::vector<std::pair<long, Busiest>> bursts;
    double at = 0, wall = 0, ms = 0;
    while (std::fscanf(frames, "%lf %lf %lf", &at, &wall, &ms) == 3) {
        const long burst = std::lround(std::floor((at - kScanFrom) / kScanEvery + 1e-6));
        if (bursts.empty() || bursts.back().first != burst)
            bursts.push_back({burst, {at, ms}});
        else
            bursts.back().second.cost = std::min(bursts.back().second.cost, ms);
    }
    std::fclose(frames);
    fs::remove(log);
    if (bursts.empty()) return std::nullopt;
    Busiest busiest = bursts.front().second;
    for (const auto& [burst, b] : bursts)
        if (b.cost > busiest.cost) busiest = b;
    return busiest;
}

// --pick: scans every view's walkthrough and prints the table's lines with the times it found.
int Pick(const std::string& game, const std::string& dataDir) {
    std::printf(
        "desktop_frame --pick: each walkthrough's costliest moment, from %.1f s, a burst "
        "every %.1f s (LP_NUM_THREADS=%s)\n",
        kScanFrom, kScanEvery, std::getenv("LP_NUM_THREADS"));
    int failed = 0;
    for (const View& view : kViews) {
        std::string output;
        bool noDisplay = false;
        std::optional<Busiest> b = Scan(game, view, dataDir, output, noDisplay);
        if (noDisplay) {
            std::printf("desktop_frame: skipped: no display\n");
            return 0;
        }
        if (!b) {
            std::printf("%s: drew nothing:\n%s\n", view.name, output.c_str());
            ++failed;
            continue;
        }
        std::printf("    {\"%s\", \"%s\", %.1f},  // %.1f ms of CPU\n", view.name, view.scenario,
                    std::floor(b->at * 10) / 10, b->cost);
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}

}  // namespace

// The game measured is the one built beside it, or the program given as the last argument (to
// compare another build on the same views). With --pick first, it scans the walkthroughs for the
// views instead (Pick) and prints the table's new lines.
int main(int argc, char** argv) {
    const bool pick = argc > 1 && std::string(argv[1]) == "--pick";
    const int gameArg = pick ? 2 : 1;
    const std::string game = argc > gameArg ? argv[gameArg] : PH_DESKTOP_PATH;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("desktop_frame: skipped: no display (set DISPLAY, e.g. to an Xvfb server)\n");
        return 0;
    }
    setenv("LP_NUM_THREADS", "2", 0);
    std::string pattern = (fs::temp_directory_path() / "ph_bench_desktop_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "desktop_frame: cannot create a temporary data folder\n");
        return 1;
    }
    const std::string dataDir = pattern;
    if (pick) {
        const int code = Pick(game, dataDir);
        fs::remove_all(dataDir);
        return code;
    }

    std::printf("desktop frame at 1280x720, shadows on, LP_NUM_THREADS=%s, %d frames a view\n",
                std::getenv("LP_NUM_THREADS"), kFrames);
    std::printf("%-10s %-26s %6s %11s %11s %9s %9s\n", "view", "scenario", "at s", "median ms",
                "p95 ms", "fps (p95)", "CPU ms");
    const View* worst = nullptr;
    double worstP95 = 0;
    int failed = 0;
    for (const View& view : kViews) {
        std::string output;
        bool noDisplay = false;
        std::optional<Figures> f = Measure(game, view, dataDir, output, noDisplay);
        if (noDisplay) {
            std::printf("desktop_frame: skipped: no display (%s)\n", display);
            fs::remove_all(dataDir);
            return 0;
        }
        if (!f) {
            std::printf("%-10s %-26s %6.1f   did not report:\n%s\n", view.name, view.scenario,
                        view.at, output.c_str());
            ++failed;
            continue;
        }
        std::printf("%-10s %-26s %6.1f %11.2f %11.2f %9.1f %9.1f%s\n", view.name, view.scenario,
                    view.at, f->median, f->p95, 1000.0 / f->p95, f->cpu,
                    f->p95 > kFrameAim ? "  below 60" : "");
        std::fflush(stdout);
        if (!worst || f->p95 > worstP95) {
            worst = &view;
            worstP95 = f->p95;
        }
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    if (worst)
        std::printf("worst view: %s at %.1f s, 95th percentile %.2f ms (%.1f frames/s; aim 60)\n",
                    worst->name, worst->at, worstP95, 1000.0 / worstP95);
    return failed ? 1 : 0;
}
