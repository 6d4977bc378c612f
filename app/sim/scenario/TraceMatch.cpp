// Trace matching: field patterns against the run's trace events.
#include "app/sim/scenario/TraceMatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace phsim {

bool Same(const json& want, const json& got) {
    if (want.is_number() && got.is_number())
        return std::fabs(want.get<double>() - got.get<double>()) < 1e-4;
    return want == got;
}

bool Matches(const json& pattern, const json& event) {
    for (auto it = pattern.begin(); it != pattern.end(); ++it) {
        auto f = event.find(it.key());
        if (f == event.end() || !Same(it.value(), *f)) return false;
    }
    return true;
}

size_t TraceEvents::count() const {
    return world_.trace().lines().size();
}

const json& TraceEvents::event(size_t i) {
    // Lines before the run's first are never read: parsed_[k] is line first_ + k.
    static const json kNone = json::object();
    if (i < first_) return kNone;
    while (first_ + parsed_.size() <= i)
        parsed_.push_back(json::parse(world_.trace().lines()[first_ + parsed_.size()]));
    return parsed_[i - first_];
}

bool TraceEvents::anyMatch(const json& pattern, size_t from) {
    for (size_t i = std::max(from, first_); i < world_.trace().lines().size(); ++i)
        if (Matches(pattern, event(i))) return true;
    return false;
}

}  // namespace phsim
