// Matching trace events against a step's pattern of fields, and the trace lines of a run read
// back as JSON once each.
#pragma once

#include <cstddef>
#include <vector>

#include "app/sim/scenario/ScenarioJson.h"

namespace ph {
class World;
}

namespace phsim {

// Numbers match within 1e-4; anything else must be equal.
bool Same(const json& want, const json& got);
// Every field of the pattern is on the event with a matching value.
bool Matches(const json& pattern, const json& event);

// The world's kept trace lines, parsed on first use.
class TraceEvents {
  public:
    // `first`: the first line this run looks at (a scenario played inside another sees only
    // what happened since it began).
    explicit TraceEvents(ph::World& world, size_t first = 0) : world_(world), first_(first) {}
    size_t count() const;
    size_t first() const { return first_; }
    const json& event(size_t i);
    // Whether any event from line `from` on matches.
    bool anyMatch(const json& pattern, size_t from);

  private:
    ph::World& world_;
    size_t first_;
    std::vector<json> parsed_;
};

}  // namespace phsim
