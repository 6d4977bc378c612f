// The scenario steps: one table of step kinds, each with the check of its fields (when the file
// is read) and its run (against the world).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/Scenario.h"
#include "app/sim/scenario/ScenarioJson.h"

namespace ph {
class World;
}

namespace phsim {

class Runner;

// Shows an advertisement for a `show_ad` step: format "interstitial" or "rewarded" and the
// reward's name. The game fills it in (the runner itself knows only the engine); it returns why
// it could not, or empty.
using AdShower = std::function<std::string(ph::World& world, const std::string& format,
                                           const std::string& reward)>;
AdShower& ScenarioAdShower();

struct Step {
    std::string kind;
    json args;
    std::string where;  // "steps[3]"
    // A `play` step's scenario, read with the file that names it.
    std::shared_ptr<const Scenario> played;
};

struct ScenarioSteps {
    std::vector<Step> steps;
};

// A step object being checked: the whole object, its kind's value, and the other keys allowed.
struct StepFields {
    const json& s;
    const json& v;
    const std::string& kind;
    // Empty when every key is the kind or one of `keys`; else names the first other key.
    std::string allowed(std::initializer_list<const char*> keys) const;
};

struct StepKind {
    const char* name;
    std::string (*check)(const StepFields& f);  // an error naming the field, or empty
    std::string (*run)(Runner& r, const Step& s, const json& v);  // a failure, or empty
};

// Every step kind; a step object holding more than one kind's key is the last of them here.
const std::vector<StepKind>& StepKinds();

// Checks one step's fields into `out`; returns an error message naming the field, or empty.
std::string CheckStep(const json& s, Step& out);
// Runs one checked step; returns why it failed, or empty.
std::string RunStep(Runner& r, const Step& s);

}  // namespace phsim
