// The headless simulator: loads content, builds the start scene in a world with a seeded random,
// an injected clock and a settings store, runs fixed-time frames and writes the trace.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace ph {
class World;
}

namespace phsim {

enum ExitCode { kOk = 0, kExpectationFailed = 1, kBadInput = 2 };

struct SimOptions {
    std::string contentDir;  // empty: the default content folder
    std::string dataDir;     // empty: a fresh temporary folder, removed at the end
    uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;   // s of real time per frame
    std::string scene;               // empty: the first scene of the build list
    std::vector<std::string> prefs;  // "KEY=int:V", "KEY=float:V", "KEY=str:V" (or "KEY=5")
    double seconds = 0;              // s of real time to run after start-up
    std::string tracePath;           // "-" for stdout, empty for none
    std::string dumpPath;            // "-" for stdout, empty for none
    std::string clockStart = "2026-01-01T09:00:00.0000000+00:00";  // the injected wall clock
    std::string level;                           // "EP:N": start the gameplay on that level
    std::vector<std::string> set;                // "Name=V": game-wide values
    std::string scenarioPath;                    // a scenario to run before --seconds
    std::string navmeshPath;                     // write the baked navmesh and its colliders (OBJ)
    bool seedGiven = false, sceneGiven = false;  // given on the command line
};

// Starts the gameplay scene on an episode and level, as the menu would; filled in by the game.
using LevelStarter = std::function<bool(ph::World&, int episode, int level, std::string& error)>;
LevelStarter& GameLevelStarter();

// Parses the command line; returns an exit code when the run should stop now (help, bad input).
int ParseCommandLine(int argc, char** argv, SimOptions& options, std::ostream& out,
                     std::ostream& err, bool& stop);

int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace phsim
