// A test helper shared by the suites: how many trace lines hold every one of some pieces.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace phtest {

inline int CountTraceLines(ph::World& world, std::initializer_list<std::string_view> pieces) {
    int n = 0;
    for (const std::string& line : world.trace().lines()) {
        bool all = true;
        for (std::string_view p : pieces) all = all && line.find(p) != std::string::npos;
        n += all;
    }
    return n;
}

}  // namespace phtest
