// Fuzz target: one scenario file through the scenario parser (the file is written to a scratch
// folder first: the parser reads files, as the simulator does).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/sim/Scenario.h"

namespace {

const std::string& ScratchFile() {
    static const std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "ph-fuzz-scn-XXXXXX").string();
        if (!::mkdtemp(dir.data())) ::abort();
        return dir + "/scenario.json";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ScratchFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    auto scenario = phsim::LoadScenario(path, error);
    (void)scenario;
    return 0;
}
