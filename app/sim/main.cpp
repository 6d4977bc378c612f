// Entry point of prankhouse-sim.
#include <iostream>

#include "app/sim/ObjectDump.h"
#include "app/sim/Simulator.h"
#include "app/sim/check/ContentCheck.h"
#include "app/sim/game/AdProbe.h"
#include "app/sim/scenario/Steps.h"
#include "game/core/LevelStart.h"

// Installs the game's level starter and ad caller as hooks for the scenario code, parses the
// command line, then does one job: writing the classes comes before the content check, and a
// simulation runs when neither is asked for.
int main(int argc, char** argv) {
    phsim::GameLevelStarter() = game::StartLevelIn;
    phsim::ScenarioAdShower() = phsim::ShowAdForScenario;
    phsim::SimOptions options;
    bool stop = false;
    int code = phsim::ParseCommandLine(argc, argv, options, std::cout, std::cerr, stop);
    if (stop) return code;
    if (!options.classesPath.empty())
        return phsim::WriteClasses(options.classesPath, std::cout, std::cerr);
    if (options.checkContent)
        return phcheck::RunContentCheck(options.contentDir, std::cout, std::cerr);
    return phsim::RunSimulator(options, std::cout, std::cerr);
}
