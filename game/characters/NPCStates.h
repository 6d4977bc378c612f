// The other characters' animation states, written to the animator's integer parameter "State",
// and whether a character looks for the player at a waypoint.
#pragma once

#include <string>
#include <vector>

enum class ANIMATION_STATES : int {
    IDLE = 0,
    WALK = 1,
    RUN = 2,
    SIT_WORK = 3,
    SIT_LAUGH = 4,
    STAND_LAUGHT = 5,
    SIT = 6,
    SIT_TALK = 7,
    Take_Flower = 8,
};

enum class ANIMATION_STATES_DETECTION : int { DETECT = 0, NONDETECT = 1 };

// Member names in value order, for data files, log lines and the trace.
const std::vector<std::string>& AnimationStatesNames();
const std::vector<std::string>& AnimationStatesDetectionNames();
const char* AnimationStateName(ANIMATION_STATES state);
