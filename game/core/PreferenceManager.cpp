// The settings-store keys of the game's progress and options.
#include "game/core/PreferenceManager.h"

#include <algorithm>

#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "game/core/Constant.h"
#include "game/core/GameStore.h"
#include "game/core/UserPrefs.h"

using game::Store;

// The accessors below read and write only the store, not these working copies, so code that
// changes a charge has to keep the two in step.
int PreferenceManager::stunCounter = 2;
int PreferenceManager::invisibleCounter = 2;
bool PreferenceManager::paintSpray = false;

namespace {
// The episode is part of the key, so episode 2 uses "Level2". Constant::CurrEP must be set before
// the current level is read or written; StartLevelIn assigns it first for that reason, or the
// level would land under the previous episode.
std::string LevelKey() {
    return "Level" + std::to_string(Constant::CurrEP);
}
}  // namespace

int PreferenceManager::getCurrentLevel() {
    return Store().GetInt(LevelKey(), 1);
}

// A level above the total leaves the stored one untouched. There is no lower bound here;
// StartLevelIn rejects levels below 1 before calling.
void PreferenceManager::setCurrentLevel(int currLevel) {
    if (currLevel <= UserPrefs::totalLevels) Store().SetInt(LevelKey(), currLevel);
}

int PreferenceManager::getLevelLockingIndex() {
    return Store().GetInt("LevelLocked", 1);
}

// A value above the total is stored as the total instead of being ignored as in setCurrentLevel.
// The key carries no episode, so one index serves them all.
void PreferenceManager::setLevelLockingIndex(int value) {
    Store().SetInt("LevelLocked", std::min(value, UserPrefs::totalLevels));
}

void PreferenceManager::setHideTutorialPlayed() {
    Store().SetInt("HIDE_TUTORIAL_PLAYER", 1);
}
int PreferenceManager::getHideTutorialPlayed() {
    return Store().GetInt("HIDE_TUTORIAL_PLAYER", 0);
}
void PreferenceManager::setRotateTutorialValue(int value) {
    Store().SetInt("RotateTutorial", value);
}
int PreferenceManager::getRotateTutorialValue() {
    return Store().GetInt("RotateTutorial", 0);
}
void PreferenceManager::setForwardTutorialValue(int value) {
    Store().SetInt("ForwardTutorial", value);
}
int PreferenceManager::getForwardTutorialValue() {
    return Store().GetInt("ForwardTutorial", 0);
}
void PreferenceManager::setHasRated() {
    Store().SetInt("HAS_RATED", 1);
}
bool PreferenceManager::getHasRated() {
    return Store().GetInt("HAS_RATED", 0) == 1;
}
void PreferenceManager::setKeyTutorialValue(int value) {
    Store().SetInt("KEYTUTORIAL", value);
}
int PreferenceManager::getKeyTutorialValue() {
    return Store().GetInt("KEYTUTORIAL", 0);
}
void PreferenceManager::setDoorUnlockTutorial(int value) {
    Store().SetInt("DOORUNLOCK", value);
}
// Reads 1 until something is stored, unlike the other tutorial values, which start at 0.
int PreferenceManager::getDoorUnlockTutorial() {
    return Store().GetInt("DOORUNLOCK", 1);
}

void PreferenceManager::SetStunCounter(int val) {
    Store().SetInt("StunGun_TUTORIAL", 1);
    Store().SetInt("STUNCOUNTER", val);
}
int PreferenceManager::GetStunCounter() {
    return Store().GetInt("STUNCOUNTER", 2);
}
void PreferenceManager::setStunGunTutorial() {
    Store().SetInt("StunGun_TUTORIAL", 1);
}
void PreferenceManager::SetInvisibleCounter(int val) {
    Store().SetInt("INVISIBLECOUNTER", val);
}
int PreferenceManager::GetInvisibleCounter() {
    return Store().GetInt("INVISIBLECOUNTER", 100);
}

void PreferenceManager::setAdsCounter(int value) {
    Store().SetInt("ADSCOUNTER", value);
}
int PreferenceManager::getAdsCounter() {
    return Store().GetInt("ADSCOUNTER", 0);
}
void PreferenceManager::setRewardedVideoPlayed(int value) {
    Store().SetInt("REWARDED_VIDEO_PLAYED", value);
}
int PreferenceManager::getRewardedVideoPlayed() {
    return Store().GetInt("REWARDED_VIDEO_PLAYED", 0);
}

void PreferenceManager::setGroundedTime(ph::DateTime value) {
    Store().SetString("GroundedTime", ph::FormatGeneral(value, ph::AppInfo::culture));
}

bool PreferenceManager::hasGroundedTime() {
    return Store().HasKey("GroundedTime");
}

// The clock is read once, so the fallback time and the offset used for parsing come from the same
// moment.
ph::DateTime PreferenceManager::getGroundedTime() {
    ph::DateTime now = game::Now();
    // Now, written and read back through the general form: whole seconds, as stored values are.
    auto nowThroughText = [&] {
        auto parsed = ph::ParseGeneral(ph::FormatGeneral(now, ph::AppInfo::culture),
                                       ph::AppInfo::culture, now.offsetMinutes);
        // If even the freshly written text cannot be read back, the unrounded time is returned, so
        // the caller still gets a valid value.
        return parsed ? *parsed : now;
    };
    std::string text = Store().GetString("GroundedTime", "");
    // The key itself is tested, not the text: a missing key is normal and returns quietly, while a
    // stored text that cannot be read goes on to the warning.
    if (!Store().HasKey("GroundedTime")) return nowThroughText();
    auto parsed = ph::ParseGeneral(text, ph::AppInfo::culture, now.offsetMinutes);
    if (!parsed) {
        ph::Log::Warning("GroundedTime '" + text + "' cannot be read in culture " +
                         ph::AppInfo::culture + "; the grounding is taken as over");
        return nowThroughText();
    }
    return *parsed;
}
