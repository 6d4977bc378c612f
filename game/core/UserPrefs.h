// UserPrefs: the sound switches and level-end flags of the running game (not stored), and
// Userprefs: points in time kept in the settings store in the round-trip text form.
#pragma once

#include <string>

#include "engine/core/Clock.h"

class UserPrefs {
  public:
    static bool isMusic;                    // music switched on
    static bool isSound;                    // sound effects switched on
    static int totalLevels;                 // levels of an episode: 25
    static bool isLevelEnd;                 // the level's end has been reached
    static bool isLevelEndCutSceneStarted;  // the level's end cinematic has started

    // Reads and writes Constant::CurrLevel.
    static int levelNo();
    static void setLevelNo(int level);
};

class Userprefs {
  public:
    // Stores the current local date and time under `key` as "O" round-trip text.
    static void SetGameTime(const std::string& key);
    // Missing or empty: stores now first when setIfNull, and returns zero. Otherwise now minus
    // the stored time (the stored time minus now when isInverse). Text that is not in the
    // round-trip form reads as zero, with a logged warning.
    static ph::TimeSpan GetGameTime(const std::string& key, bool setIfNull, bool isInverse);
};
