// JSON helpers shared by the scenario runner's parts: values printed for messages, and the
// number-array check of vector fields.
#pragma once

#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace phsim {

using nlohmann::json;

constexpr double kFloatMax = std::numeric_limits<float>::max();

// JSON text for messages. Values read back from the game (stored settings, text fields) may hold
// bytes that are not UTF-8; they print as U+FFFD instead of throwing.
std::string Text(const json& v);
// The same, cut to 40 characters.
std::string Describe(const json& v);
// An array of n numbers, each within [-limit, limit].
bool IsVec(const json& v, size_t n, double limit = std::numeric_limits<double>::max());

}  // namespace phsim
