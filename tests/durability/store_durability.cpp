// Runs the settings store's crash-durability trials and prints what they found
// (tools/store-durability).
//   store_durability [--trials N] [--seed S] [--dir DIR] [--writer PATH]
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/durability/Durability.h"

namespace fs = std::filesystem;

// Turns the command line into TrialSettings, hands them to RunTrials and reports through text and
// exit code: 0 when no trial failed, 1 when one did, 2 for bad arguments or when no temporary
// directory can be made. Options are checked before any directory is created, so a usage error
// leaves nothing on disk. Progress goes to stderr and the result to stdout, so the two can be
// redirected apart.
int main(int argc, char** argv) {
    ph::durability::TrialSettings settings;
    settings.trials = 1000;
    std::string dir;
    std::error_code ec;
    // Looks beside this executable, whatever the current directory is. If the link cannot be read
    // the path is empty and this falls back to the bare relative name.
    settings.writer =
        (fs::read_symlink("/proc/self/exe", ec).parent_path() / "store_burst_writer").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so a last argument with nothing after it is refused before
        // its name is even looked at.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr) {
            std::fprintf(stderr, "store_durability: %s needs a value\n", arg.c_str());
            return 2;
        }
        ++i;
        if (arg == "--trials") {
            settings.trials = std::atoi(value);
        } else if (arg == "--seed") {
            settings.seed = std::strtoull(value, nullptr, 10);
        } else if (arg == "--dir") {
            dir = value;
        } else if (arg == "--writer") {
            settings.writer = value;
        } else {
            std::fprintf(
                stderr,
                "usage: store_durability [--trials N] [--seed S] [--dir DIR] [--writer PATH]\n");
            return 2;
        }
    }
    // atoi gives 0 for text that is not a number, so "--trials abc" ends here too.
    if (settings.trials <= 0) {
        std::fprintf(stderr, "store_durability: --trials must be a positive number\n");
        return 2;
    }
    bool temporary = false;
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "ph-durability-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so afterwards pattern holds the real directory
        // name.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("store_durability: mkdtemp");
            return 2;
        }
        dir = pattern;
        temporary = true;
    }
    fs::create_directories(dir, ec);
    settings.file = (fs::path(dir) / "settings.db").string();
    settings.onTrial = [&](int t) {
        if ((t + 1) % 100 == 0) std::fprintf(stderr, "  %d trials\n", t + 1);
    };

    std::printf("settings store durability: %d SIGKILL trials on %s (seed %llu)\n", settings.trials,
                settings.file.c_str(), static_cast<unsigned long long>(settings.seed));
    // Flushed so that the header shows before a long run even when stdout is a pipe or a file.
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    const ph::durability::TrialReport report = ph::durability::RunTrials(settings);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s", ph::durability::Summary(report).c_str());
    std::printf("%.1f s in all; %s\n", seconds,
                report.ok() ? "every file intact, nothing lost" : "FAILED");
    // A directory given with --dir stays even on success; a temporary one stays only when a trial
    // failed, for inspection.
    if (temporary && report.ok()) fs::remove_all(dir, ec);
    if (!report.ok()) std::printf("the files are kept in %s\n", dir.c_str());
    return report.ok() ? 0 : 1;
}
