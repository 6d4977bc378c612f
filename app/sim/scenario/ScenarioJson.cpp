// JSON helpers shared by the scenario runner's parts.
#include "app/sim/scenario/ScenarioJson.h"

#include <cmath>

namespace phsim {

// Prints JSON values as one-line message text, and tests number arrays so that callers can convert
// their elements without further checks.
std::string Text(const json& v) {
    return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Describe(const json& v) {
    std::string s = Text(v);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

bool IsVec(const json& v, size_t n, double limit) {
    if (!v.is_array() || v.size() != n) return false;
    // Written as a negated comparison, so NaN is refused too.
    for (auto& e : v)
        if (!e.is_number() || !(std::fabs(e.get<double>()) <= limit)) return false;
    return true;
}

}  // namespace phsim
