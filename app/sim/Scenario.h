// Scenarios: a JSON file of timed steps (waits, button presses, joystick holds, taps, placing
// objects, scene loads) and expectations on the trace, run against a world frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ph {
class World;
}

namespace phsim {

struct ScenarioSteps;  // parsed steps (opaque)

// What a scenario file may ask for (README, "Scenarios"), so that any file runs in bounded time.
constexpr double kMaxStepSeconds = 3600;      // s: a wait, hold, timeout or `for`, an hour
constexpr uint64_t kMaxStepFrames = 1000000;  // frames of one wait_frames
constexpr int kMaxScenarioDepth = 64;         // arrays and objects inside one another
constexpr double kMaxPlaceDistance = 1e5;     // m from the origin for a `place` step
constexpr int kMaxPlayDepth = 8;              // scenarios played inside one another

struct Scenario {
    std::string file;
    std::string name;
    std::optional<uint64_t> seed;
    std::string startScene;                                // empty: the build list's first
    std::optional<std::pair<int, int>> startLevel;         // episode, level, in startScene if set
    std::vector<std::string> prefs;                        // "KEY=int:V" and friends
    std::vector<std::pair<std::string, std::string>> set;  // game-wide value name, text
    std::shared_ptr<const ScenarioSteps> steps;
};

// Reads and checks a scenario file; on failure `error` names the file, the step and the field.
std::optional<Scenario> LoadScenario(const std::string& path, std::string& error);

// Checks the scenes the file names (its start scene, its `load` steps) against the content's
// build list; returns an error naming the file and the field, or empty.
std::string CheckScenarioScenes(const Scenario& scenario,
                                const std::vector<std::string>& buildList);

// Runs the steps; `frame` advances the world by one frame. Returns 0 when every expectation
// held, 1 at the first that failed (reported on `err` and on the trace).
int RunScenario(ph::World& world, const Scenario& scenario, const std::function<void()>& frame,
                std::ostream& err);

// "1:3" -> {1, 3}.
std::optional<std::pair<int, int>> ParseLevel(const std::string& text);

}  // namespace phsim
