// Method look-ups on an object's component classes.
#include "app/sim/check/Receivers.h"

#include <algorithm>

namespace phcheck {

// Looks a method name up on a list of component classes and returns either nothing or the sentence
// for the finding. The component names are gathered only once the look-up has failed.
std::string MissingMethod(const std::vector<const ph::ClassInfo*>& classes, std::string_view method,
                          std::string_view objectPath) {
    if (std::any_of(classes.begin(), classes.end(),
                    [&](const ph::ClassInfo* c) { return c->findMethod(method) != nullptr; }))
        return {};
    const std::string name(method);
    std::string components;
    for (const ph::ClassInfo* c : classes)
        components += (components.empty() ? "" : ", ") + c->name();
    if (components.empty()) components = "none";
    // A method of that name taking a float gets its own message, naming the first class that has
    // one.
    for (const ph::ClassInfo* c : classes)
        if (c->findFloatMethod(method))
            return "'" + name + "' of " + c->name() + " on '" + std::string(objectPath) +
                   "' takes a number, and a call by name passes none";
    return "no component on '" + std::string(objectPath) + "' has a method '" + name +
           "' (its components: " + components + ")";
}

}  // namespace phcheck
