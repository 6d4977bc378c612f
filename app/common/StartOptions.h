// The start-up options both front ends take: content, data folder, seed, frame time, start scene
// or level, prefs and a scenario.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace phapp {

struct StartOptions {
    std::string contentDir;          // empty: the source content/ folder
    std::string dataDir;             // empty: the front end's default (see its --help)
    uint64_t seed = 1;               // random seed
    bool seedGiven = false;          // --seed was on the command line
    double frameTime = 1.0 / 60.0;   // s per simulation frame
    std::string scene;               // empty: the first scene of the build list
    bool sceneGiven = false;         // --scene was on the command line
    std::string level;               // "EP:N": start the gameplay on that level, as the menu would
    std::vector<std::string> prefs;  // "KEY=int:V", "KEY=float:V", "KEY=str:V" (or "KEY=5")
    std::string scenarioPath;        // a scenario file to run
};

}  // namespace phapp
