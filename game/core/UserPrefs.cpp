// Sound switches, level-end flags and stored points in time.
#include "game/core/UserPrefs.h"

#include "engine/core/Globals.h"
#include "engine/core/Log.h"
#include "game/core/Constant.h"
#include "game/core/GameStore.h"

// Keeps the sound and level-end switches as static fields, forwards the level number to
// Constant::CurrLevel so that no second copy can drift, and measures elapsed real time.
// SetGameTime writes a time stamp to the settings store as text, and GetGameTime parses it again
// and subtracts.
bool UserPrefs::isMusic = true;
bool UserPrefs::isSound = true;
int UserPrefs::totalLevels = 25;
bool UserPrefs::isLevelEnd = false;
bool UserPrefs::isLevelEndCutSceneStarted = false;

int UserPrefs::levelNo() {
    return Constant::CurrLevel;
}
void UserPrefs::setLevelNo(int level) {
    Constant::CurrLevel = level;
}

namespace {
// Runs once during static initialization; the pointers stay valid because the flags are static
// members.
[[maybe_unused]] const bool kBound = [] {
    ph::Globals::bindBool("UserPrefs.isMusic", &UserPrefs::isMusic);
    ph::Globals::bindBool("UserPrefs.isSound", &UserPrefs::isSound);
    ph::Globals::bindBool("UserPrefs.isLevelEnd", &UserPrefs::isLevelEnd);
    ph::Globals::bindBool("UserPrefs.isLevelEndCutSceneStarted",
                          &UserPrefs::isLevelEndCutSceneStarted);
    return true;
}();
}  // namespace

void Userprefs::SetGameTime(const std::string& key) {
    game::Store().SetString(key, ph::FormatRoundTrip(game::Now()));
}

ph::TimeSpan Userprefs::GetGameTime(const std::string& key, bool setIfNull, bool isInverse) {
    std::string text = game::Store().GetString(key, "");
    if (text.empty()) {
        if (setIfNull) SetGameTime(key);
        return ph::TimeSpan{0};
    }
    auto stored = ph::ParseRoundTrip(text);
    if (!stored) {
        ph::Log::Warning("Stored time '" + key + "' is not a round-trip date and time: " + text);
        return ph::TimeSpan{0};
    }
    ph::DateTime now = game::Now();
    // A stamp of 10:00 read at 10:05 gives five minutes, or minus five with isInverse, which suits
    // a stored time that lies ahead.
    return isInverse ? *stored - now : now - *stored;
}
