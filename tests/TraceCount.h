// Test helpers shared by the suites, for a world that keeps its trace lines: how many lines hold
// every one of some pieces, whether one does, the game time of the first, and logged messages.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace phtest {

inline bool LineHasAll(std::string_view line, std::initializer_list<std::string_view> pieces) {
    for (std::string_view p : pieces)
        if (line.find(p) == std::string_view::npos) return false;
    return true;
}

inline int CountTraceLines(ph::World& world, std::initializer_list<std::string_view> pieces) {
    int n = 0;
    for (const std::string& line : world.trace().lines()) n += LineHasAll(line, pieces);
    return n;
}

inline bool TraceHas(ph::World& world, std::initializer_list<std::string_view> pieces) {
    for (const std::string& line : world.trace().lines())
        if (LineHasAll(line, pieces)) return true;
    return false;
}

// Game time ("t") of the first trace line holding every piece; -1 when none does.
inline double TraceTime(ph::World& world, std::initializer_list<std::string_view> pieces) {
    for (const std::string& line : world.trace().lines())
        if (LineHasAll(line, pieces)) return nlohmann::json::parse(line)["t"].get<double>();
    return -1;
}

// Whether a message of `level` ("error", "warning", ...) whose text holds `fragment` was logged.
// The text is compared as logged, not as escaped in the trace line.
inline bool Logged(ph::World& world, std::string_view level, std::string_view fragment) {
    for (const std::string& line : world.trace().lines()) {
        const auto j = nlohmann::json::parse(line);
        if (j["kind"] == "log" && j["level"] == level &&
            j["text"].get<std::string>().find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace phtest
