// What a rewarded advertisement pays for. It travels with the show request and comes back as the
// argument of the reward callback list.
#pragma once

#include <string>
#include <vector>

enum class RewardType : int {
    NONE = 0,         // interstitials between screens: never paid
    GetHint = 1,      // the hint panel reveals the next hint
    UnlockLevel = 2,  // the HUD opens its locked door; the menu unlocks the next level
    one = 3,          // the HUD's stealth offer
    two = 4,          // the HUD's stun offer
    three = 5,        // the HUD's game-over offer
    Episode2 = 6,     // the menu starts episode 2
};

// The names by value, as log lines and the trace write them.
const std::vector<std::string>& RewardTypeNames();
const char* RewardTypeName(RewardType type);
