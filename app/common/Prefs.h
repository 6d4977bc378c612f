// Settings-store values given on the command line ("KEY=int:V", "KEY=float:V", "KEY=str:V").
#pragma once

#include <string>

namespace ph {
class SettingsStore;
}

namespace phapp {

// Writes one "KEY=int:5" (or float:, str:, or a bare integer) into the store; false with a
// message naming the argument when it is malformed.
bool ApplyPref(ph::SettingsStore& store, const std::string& arg, std::string& error);

}  // namespace phapp
