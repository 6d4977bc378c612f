// The headless simulator: loads content, builds the start scene in a world with a seeded random,
// an injected clock and a settings store, runs fixed-time frames and writes the trace.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/common/StartOptions.h"
#include "app/common/Startup.h"

namespace ph {
class World;
}

namespace phsim {

// 3: the run itself went through but its trace or state dump did not all reach the file or
// stdout (a full disk, a closed pipe).
enum ExitCode { kOk = 0, kExpectationFailed = 1, kBadInput = 2, kOutputLost = 3 };

// Empty dataDir: a fresh temporary folder, removed at the end; frameTime is real time.
struct SimOptions : phapp::StartOptions {
    double seconds = 0;       // s of real time to run after start-up
    std::string tracePath;    // "-" for stdout, empty for none
    std::string dumpPath;     // "-" for stdout, empty for none
    std::string objectsPath;  // --dump-objects: "-" for stdout, empty for none
    std::string classesPath;  // --dump-classes: write the component classes instead of running
    std::string clockStart = "2026-01-01T09:00:00.0000000+00:00";  // the injected wall clock
    std::vector<std::string> set;                                  // "Name=V": game-wide values
    std::string navmeshPath;       // write the baked navmesh and its colliders (OBJ)
    bool checkContent = false;     // check the content's wiring instead of running (main.cpp)
    std::vector<std::string> ads;  // the ad network's script: "KEY=VALUE" or a JSON file each
};

// Starts the gameplay scene on an episode and level, as the menu would; filled in by the game.
using LevelStarter = phapp::LevelStarter;
LevelStarter& GameLevelStarter();

// Parses the command line; returns an exit code when the run should stop now (help, bad input).
int ParseCommandLine(int argc, char** argv, SimOptions& options, std::ostream& out,
                     std::ostream& err, bool& stop);

int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace phsim
