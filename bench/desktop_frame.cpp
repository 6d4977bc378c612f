// The desktop game's frame at each shipped level's busiest view: the game started on the level's
// walkthrough scenario, simulated undrawn up to the moment its view holds the most of the house,
// then 300 frames drawn at 1280 x 720 with shadows, uncapped, on two rendering threads of Mesa's
// llvmpipe (LP_NUM_THREADS=2, unless it is already set). Prints the median and the 95th
// percentile frame time and frames per second of each view, and names the worst. Needs a display
// (it runs the desktop game in a window): without one it says it skipped and exits with 0.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 300;
constexpr double kFrameAim = 1000.0 / 60.0;  // ms: 60 frames per second

// The views: a scenario from content/scenarios and the game time (s) into it. For levels 1 to 12
// it is when the view holds the most of the house (the most opaque items the main view does not
// leave out, over the walkthrough past its first 1.5 s); for levels 13 to 25, halfway to the
// walkthrough's win, until their views are picked the same way. A new level adds its line.
struct View {
    const char* name;
    const char* scenario;
    double at;
};
const View kViews[] = {
    {"level 1", "level1_walkthrough.json", 1.5},    {"level 2", "level2_walkthrough.json", 6.0},
    {"level 3", "level3_walkthrough.json", 37.2},   {"level 4", "level4_walkthrough.json", 7.1},
    {"level 5", "level5_walkthrough.json", 6.9},    {"level 6", "level6_walkthrough.json", 4.0},
    {"level 7", "level7_walkthrough.json", 2.0},    {"level 8", "level8_walkthrough.json", 1.5},
    {"level 9", "level9_walkthrough.json", 26.8},   {"level 10", "level10_walkthrough.json", 29.8},
    {"level 11", "level11_walkthrough.json", 27.1}, {"level 12", "level12_walkthrough.json", 6.1},
    {"level 13", "level13_walkthrough.json", 14.9}, {"level 14", "level14_walkthrough.json", 34.8},
    {"level 15", "level15_walkthrough.json", 33.5}, {"level 16", "level16_walkthrough.json", 37.0},
    {"level 17", "level17_walkthrough.json", 21.6}, {"level 18", "level18_walkthrough.json", 25.3},
    {"level 19", "level19_walkthrough.json", 22.9}, {"level 20", "level20_walkthrough.json", 33.7},
    {"level 21", "level21_walkthrough.json", 21.0}, {"level 22", "level22_walkthrough.json", 24.3},
    {"level 23", "level23_walkthrough.json", 18.4}, {"level 24", "level24_walkthrough.json", 36.5},
    {"level 25", "level25_walkthrough.json", 23.8},
};

struct Figures {
    double median = 0, p95 = 0;  // ms
};

// Runs the game on one view; its report line's median and 95th percentile, or nothing (with the
// game's output kept in `output`) when it did not report.
std::optional<Figures> Measure(const std::string& game, const View& view,
                               const std::string& dataDir, std::string& output, bool& noDisplay) {
    const std::string command =
        "'" + game + "' --mute --data-dir '" + dataDir + "' --scenario '" + PH_SOURCE_CONTENT_DIR +
        "/scenarios/" + view.scenario + "' --draw-from " + std::to_string(view.at) + " --frames " +
        std::to_string(kFrames) + " --width 1280 --height 720 --fps 0 --report 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::array<char, 4096> buffer{};
    output.clear();
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    pclose(pipe);
    noDisplay = output.find("no display available") != std::string::npos;
    const size_t at = output.find("; median ");
    if (at == std::string::npos) return std::nullopt;
    Figures f;
    if (std::sscanf(output.c_str() + at, "; median %lf ms, 95th percentile %lf ms", &f.median,
                    &f.p95) != 2)
        return std::nullopt;
    return f;
}

}  // namespace

// The game measured is the one built beside it, or the program given as the first argument (to
// compare another build on the same views).
int main(int argc, char** argv) {
    const std::string game = argc > 1 ? argv[1] : PH_DESKTOP_PATH;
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

    std::printf("desktop frame at 1280x720, shadows on, LP_NUM_THREADS=%s, %d frames a view\n",
                std::getenv("LP_NUM_THREADS"), kFrames);
    std::printf("%-10s %-26s %6s %11s %11s %9s\n", "view", "scenario", "at s", "median ms",
                "p95 ms", "fps (p95)");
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
        std::printf("%-10s %-26s %6.1f %11.2f %11.2f %9.1f%s\n", view.name, view.scenario, view.at,
                    f->median, f->p95, 1000.0 / f->p95, f->p95 > kFrameAim ? "  below 60" : "");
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
