// A test helper shared by the app suites: prankhouse-sim run as a program, its exit code and what
// it wrote, with a scratch folder of its own for the output and whatever the test puts there.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/ScratchDir.h"

namespace phtest {

struct SimRun {
    int code = -1;
    std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the simulator with `args` (shell words), its stdout and stderr going to files in `scratch`.
inline SimRun RunSim(const std::string& args, const std::filesystem::path& scratch) {
    const std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
    const std::string cmd =
        std::string(PH_SIM_PATH) + " " + args + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    SimRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}
inline SimRun RunSim(const std::string& args, const ScratchDir& scratch) {
    return RunSim(args, scratch.path());
}

}  // namespace phtest
