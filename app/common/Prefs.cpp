// Settings-store values given on the command line, shared by the front ends.
#include "app/common/Prefs.h"

#include <charconv>
#include <cmath>

#include "engine/core/Utf8.h"
#include "engine/store/SettingsStore.h"

namespace phapp {

bool ApplyPref(ph::SettingsStore& store, const std::string& arg, std::string& error) {
    // The game's keys and texts are UTF-8 (they come from JSON): other bytes could never be read
    // back by name, and a dump of the store would have to replace them.
    if (!ph::IsValidUtf8(arg)) {
        error = "--pref '" + ph::ReplaceInvalidUtf8(arg) + "': not valid UTF-8";
        return false;
    }
    auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--pref '" + arg + "': expected KEY=int:V, KEY=float:V or KEY=str:V";
        return false;
    }
    std::string key = arg.substr(0, eq);
    std::string value = arg.substr(eq + 1);
    if (value.rfind("str:", 0) == 0) {
        store.SetString(key, value.substr(4));
        return true;
    }
    if (value.rfind("float:", 0) == 0) {
        std::string t = value.substr(6);
        float f = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), f);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(f)) {
            error = "--pref '" + arg + "': '" + t + "' is not a number";
            return false;
        }
        store.SetFloat(key, f);
        return true;
    }
    std::string t = value.rfind("int:", 0) == 0 ? value.substr(4) : value;
    int i = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), i);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        error = "--pref '" + arg + "': '" + t +
                "' is not an integer (use int:, float: or str: before the value)";
        return false;
    }
    store.SetInt(key, i);
    return true;
}

}  // namespace phapp
