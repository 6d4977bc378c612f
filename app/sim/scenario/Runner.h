// The scenario runner: walks a scenario's steps against a world, frame by frame, and what the
// steps' run functions use (the world, one frame, game-time waits, the trace read back).
#pragma once

#include <functional>
#include <iosfwd>

#include "app/sim/Scenario.h"
#include "app/sim/scenario/TraceMatch.h"

namespace phsim {

class Runner {
  public:
    Runner(ph::World& world, const Scenario& sc, const std::function<void()>& frame);
    // The lines were kept for the steps' expectations only: a run that goes on after the scenario
    // must not keep growing them.
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // 0 when every step passed, 1 at the first that failed (reported on `err` and the trace).
    int run(std::ostream& err);

    ph::World& world() { return world_; }
    void frame() { frame_(); }
    TraceEvents& events() { return events_; }

    // Game seconds pass at the time scale; a frozen game would never finish a wait, so every wait
    // also gives up after a generous amount of real time.
    bool runGameSeconds(double seconds, const std::function<bool()>& stop = {},
                        const std::function<void()>& beforeFrame = {});

  private:
    ph::World& world_;
    const Scenario& sc_;
    const std::function<void()>& frame_;
    TraceEvents events_;
    bool keptLines_;
};

}  // namespace phsim
