// The scenario runner: walks a scenario's steps against a world, frame by frame, and what the
// steps' run functions use (the world, one frame, game-time waits, the trace read back).
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/sim/Scenario.h"
#include "app/sim/scenario/TraceMatch.h"

namespace phsim {

class Runner {
  public:
    // `firstLine`: the first trace line the steps' expectations look at.
    Runner(ph::World& world, const Scenario& sc, const std::function<void()>& frame,
           size_t firstLine = 0);
    // The lines were kept for the steps' expectations only: a run that goes on after the scenario
    // must not keep growing them.
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // 0 when every step passed, 1 at the first that failed (reported on `err` and the trace).
    int run(std::ostream& err);
    // Runs another scenario's steps here and now, its expectations over what happens from now
    // on; returns its first failure ("file: steps[2] (until): ..."), or empty.
    std::string play(const Scenario& sc);

    ph::World& world() { return world_; }
    void frame() { frame_(); }
    TraceEvents& events() { return events_; }

    // Game seconds pass at the time scale; a frozen game would never finish a wait, so every wait
    // also gives up after a generous amount of real time.
    bool runGameSeconds(double seconds, const std::function<bool()>& stop = {},
                        const std::function<void()>& beforeFrame = {});

  private:
    // Runs every step; at the first failure returns it with the step's index in `failed`.
    std::string runSteps(size_t& failed);

    ph::World& world_;
    const Scenario& sc_;
    const std::function<void()>& frame_;
    TraceEvents events_;
    bool keptLines_;
};

}  // namespace phsim
