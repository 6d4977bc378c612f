// Game-wide values by name ("Constant.CurrLevel"): read for state dumps, written by tools
// (the simulator's --set) before a run starts. The game defines them; the engine only lists them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ph {

class Globals {
  public:
    // `get` returns the value as JSON text; `set` parses text and returns an error message, or
    // an empty string when it took the value.
    struct Entry {
        std::function<std::string()> get;
        std::function<std::string(std::string_view)> set;
    };
    static void define(std::string name, Entry entry);
    // Binds an int, float, bool or string variable under a name.
    static void bindInt(std::string name, int* value);
    static void bindFloat(std::string name, float* value);
    static void bindBool(std::string name, bool* value);
    static void bindString(std::string name, std::string* value);
    static const std::map<std::string, Entry, std::less<>>& all();
    // Sets by name; the error names the value ("unknown game-wide value 'X'").
    static std::string set(std::string_view name, std::string_view text);
};

}  // namespace ph
