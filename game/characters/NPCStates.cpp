// Names of the other characters' animation states.
#include "game/characters/NPCStates.h"

#include "engine/core/EnumNames.h"

// Pairs the other characters' animation states and detection modes with their names by position:
// SIT_TALK, value 7, is the eighth string. A new enumerator needs its string at the matching
// place, or later names shift.
const std::vector<std::string>& AnimationStatesNames() {
    static const std::vector<std::string> names = {"IDLE",     "WALK",      "RUN",
                                                   "SIT_WORK", "SIT_LAUGH", "STAND_LAUGHT",
                                                   "SIT",      "SIT_TALK",  "Take_Flower"};
    return names;
}

const std::vector<std::string>& AnimationStatesDetectionNames() {
    static const std::vector<std::string> names = {"DETECT", "NONDETECT"};
    return names;
}

const char* AnimationStateName(ANIMATION_STATES state) {
    return ph::EnumName(AnimationStatesNames(), state);
}
