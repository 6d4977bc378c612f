// The scenario runner: each step through the step table, the first failure reported.
#include "app/sim/scenario/Runner.h"

#include <ostream>

#include "app/sim/scenario/Steps.h"
#include "engine/core/World.h"

namespace phsim {

// Walks a scenario's steps in order against a world and stops at the first failure. The run method
// reports it on the trace and the error stream, while play takes a nested scenario through a
// second Runner on the same world and returns the failure as text. A Runner keeps trace lines on
// while it lives and then restores the earlier setting, so a nested one leaves the outer one's
// lines in place.
Runner::Runner(ph::World& world, const Scenario& sc, const std::function<void()>& frame,
               size_t firstLine)
    : world_(world),
      sc_(sc),
      frame_(frame),
      events_(world, firstLine),
      keptLines_(world.trace().keepsLines()) {
    world_.trace().setKeepLines(true);
}

Runner::~Runner() {
    world_.trace().setKeepLines(keptLines_);
    if (!keptLines_) world_.trace().clearLines();
}

std::string Runner::runSteps(size_t& failed) {
    const auto& steps = sc_.steps->steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string failure = RunStep(*this, steps[i]);
        if (!failure.empty()) {
            failed = i;
            return failure;
        }
    }
    return {};
}

int Runner::run(std::ostream& err) {
    size_t i = 0;
    std::string failure = runSteps(i);
    if (failure.empty()) return 0;
    const Step& s = sc_.steps->steps[i];
    world_.trace()
        .event("scenario")
        .integer("step", static_cast<int64_t>(i))
        .str("result", "fail")
        .str("message", failure);
    err << "prankhouse-sim: " << sc_.file << ": " << s.where << " (" << s.kind << "): " << failure
        << "\n";
    return 1;
}

std::string Runner::play(const Scenario& sc) {
    Runner inner(world_, sc, frame_, events_.count());
    size_t i = 0;
    std::string failure = inner.runSteps(i);
    if (failure.empty()) return {};
    const Step& s = sc.steps->steps[i];
    return sc.file + ": " + s.where + " (" + s.kind + "): " + failure;
}

bool Runner::runGameSeconds(double seconds, const std::function<bool()>& stop,
                            const std::function<void()>& beforeFrame) {
    const double target = world_.time() + seconds;
    // A wait of 3 game seconds gives up after 3 * 20 + 60 = 120 real seconds.
    const double realLimit = world_.unscaledTime() + seconds * 20 + 60;
    // The small margin absorbs rounding in the summed time, which could cost an extra frame.
    while (world_.time() + 1e-9 < target) {
        if (world_.unscaledTime() > realLimit) return false;
        if (beforeFrame) beforeFrame();
        frame_();
        // Stopping early also counts as success; false means the real-time limit was passed.
        if (stop && stop()) return true;
    }
    return true;
}

int RunScenario(ph::World& world, const Scenario& scenario, const std::function<void()>& frame,
                std::ostream& err) {
    Runner runner(world, scenario, frame);
    return runner.run(err);
}

}  // namespace phsim
