// PreferenceManager: one accessor pair per settings-store key of the game's progress, tutorials,
// power-up charges and rating prompt. Every call reads or writes the store at once.
#pragma once

#include <string>

#include "engine/core/Clock.h"

class PreferenceManager {
  public:
    static int stunCounter;       // working copy of "STUNCOUNTER"
    static int invisibleCounter;  // working copy of "INVISIBLECOUNTER"
    static bool paintSpray;       // the paint spray has been taken

    static int getCurrentLevel();                // "Level" + Constant::CurrEP, default 1
    static void setCurrentLevel(int currLevel);  // ignored above UserPrefs::totalLevels
    static int getLevelLockingIndex();
    static void setLevelLockingIndex(int value);  // capped at UserPrefs::totalLevels

    static void setHideTutorialPlayed();
    static int getHideTutorialPlayed();
    static void setRotateTutorialValue(int value);
    static int getRotateTutorialValue();
    static void setForwardTutorialValue(int value);
    static int getForwardTutorialValue();
    static void setHasRated();
    static bool getHasRated();  // stored value exactly 1
    static void setKeyTutorialValue(int value);
    static int getKeyTutorialValue();
    static void setDoorUnlockTutorial(int value);
    static int getDoorUnlockTutorial();

    static void SetStunCounter(int val);  // also marks the stun-gun tutorial as shown
    static int GetStunCounter();
    static void setStunGunTutorial();
    static void SetInvisibleCounter(int val);
    static int GetInvisibleCounter();

    static void setAdsCounter(int value);
    static int getAdsCounter();
    static void setRewardedVideoPlayed(int value);
    static int getRewardedVideoPlayed();

    // The end of the grounded period, in the device culture's general date and time form.
    static void setGroundedTime(ph::DateTime value);
    // Missing: now, through the same text form (whole seconds). Unreadable text (the device's
    // culture changed, say) also reads as now, so the grounding is over, with a logged warning.
    static ph::DateTime getGroundedTime();
    static bool hasGroundedTime();  // a grounded time has been stored
};
