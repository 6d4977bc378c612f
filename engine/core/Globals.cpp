// Registry of named game-wide values.
#include "engine/core/Globals.h"

#include <charconv>
#include <cmath>

#include "engine/core/Trace.h"

namespace ph {
namespace {
// Maps names to pairs of closures that read and write a game-wide variable as text. The bind
// functions build such a pair around a pointer and pass it to define; set finds the entry by name
// and hands it the text. The variables are not owned, so each must outlive the use of its entry.
// The table is created on first use, so values can be bound during static initialisation. An empty
// result from set means success, otherwise it holds the error.
std::map<std::string, Globals::Entry, std::less<>>& Table() {
    static std::map<std::string, Globals::Entry, std::less<>> table;
    return table;
}
}  // namespace

// Defining a name again replaces its earlier entry.
void Globals::define(std::string name, Entry entry) {
    Table()[std::move(name)] = std::move(entry);
}

const std::map<std::string, Globals::Entry, std::less<>>& Globals::all() {
    return Table();
}

std::string Globals::set(std::string_view name, std::string_view text) {
    // std::less<> lets the map compare a string_view directly, without building a string.
    auto it = Table().find(name);
    if (it == Table().end()) return "unknown game-wide value '" + std::string(name) + "'";
    return it->second.set(text);
}

void Globals::bindInt(std::string name, int* value) {
    define(std::move(name), {[value] { return std::to_string(*value); },
                             [value](std::string_view t) -> std::string {
                                 // Parsed into a local, so refused text leaves the variable
                                 // unchanged. The end check rejects trailing characters: "12x"
                                 // parses as 12 but stops before the x. Empty text and numbers
                                 // outside int's range are refused too.
                                 int v = 0;
                                 auto r = std::from_chars(t.data(), t.data() + t.size(), v);
                                 if (r.ec != std::errc() || r.ptr != t.data() + t.size())
                                     return "expected an integer, got '" + std::string(t) + "'";
                                 *value = v;
                                 return {};
                             }});
}

void Globals::bindFloat(std::string name, float* value) {
    define(std::move(name),
           {[value] {
                std::string s;
                AppendJsonNumber(s, *value);
                return s;
            },
            [value](std::string_view t) -> std::string {
                float v = 0;
                auto r = std::from_chars(t.data(), t.data() + t.size(), v);
                // from_chars accepts "inf" and "nan", hence the separate finite check.
                if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
                    return "expected a number, got '" + std::string(t) + "'";
                *value = v;
                return {};
            }});
}

void Globals::bindBool(std::string name, bool* value) {
    define(std::move(name), {[value] { return std::string(*value ? "true" : "false"); },
                             [value](std::string_view t) -> std::string {
                                 // The match is exact and case-sensitive, so "True" is refused.
                                 if (t == "true" || t == "1")
                                     *value = true;
                                 else if (t == "false" || t == "0")
                                     *value = false;
                                 else
                                     return "expected true or false, got '" + std::string(t) + "'";
                                 return {};
                             }});
}

void Globals::bindString(std::string name, std::string* value) {
    define(std::move(name), {[value] {
                                 std::string s;
                                 // Reading gives a quoted JSON string, while writing stores the
                                 // text exactly as given, without unquoting it.
                                 AppendJsonString(s, *value);
                                 return s;
                             },
                             [value](std::string_view t) -> std::string {
                                 *value = std::string(t);
                                 return {};
                             }});
}

}  // namespace ph
