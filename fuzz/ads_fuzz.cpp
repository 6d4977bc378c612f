// Fuzz target: an ad settings file (--ads FILE, the scenario step "ads") of arbitrary bytes.
// Whatever it holds, reading it never crashes; a refused file leaves the script as it was, and an
// accepted one leaves every value in its range.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/services/AdNetwork.h"

namespace fs = std::filesystem;

// With PH_FUZZ_SEED_DIR set, writes seed settings files there and exits.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* seedDir = std::getenv("PH_FUZZ_SEED_DIR");
    if (!seedDir) return 0;
    const fs::path dir(seedDir);
    fs::create_directories(dir);
    std::ofstream(dir / "all.json")
        << R"({"fill": 0.5, "show_fail": 0.25, "init": "not_ready", "network": false,
               "init_frames": 3, "load_frames": 10, "show_frames": 1, "watch_frames": 90,
               "close_frames": "never", "next_interstitial": ["no_fill", "fill"],
               "next_rewarded": "network_error", "next_show": ["fail", "never_close"]})";
    std::ofstream(dir / "one.json") << R"({"next_rewarded": "no_fill"})";
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ph::AdScript script;
    const std::string error = ph::ApplyAdSettings(script, text);
    const ph::AdScript fresh;
    if (!error.empty()) {
        if (script.fill != fresh.fill || script.loadFrames != fresh.loadFrames ||
            !script.nextShow.empty() || !script.nextRewarded.empty())
            abort();  // a refused file changed the script
        return 0;
    }
    if (!(script.fill >= 0 && script.fill <= 1) ||
        !(script.showFail >= 0 && script.showFail <= 1) || script.loadFrames < 0 ||
        script.initFrames < 0 || script.showFrames < 0 || script.watchFrames < 0 ||
        script.closeFrames < -1)
        abort();
    return 0;
}
