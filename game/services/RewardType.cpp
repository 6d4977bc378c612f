// Reward type names.
#include "game/services/RewardType.h"

#include "engine/core/EnumNames.h"

const std::vector<std::string>& RewardTypeNames() {
    // The position is the enum value, so entry 6 has to be "Episode2"; a new RewardType needs its
    // name at the same place.
    static const std::vector<std::string> names{"NONE", "GetHint", "UnlockLevel", "one",
                                                "two",  "three",   "Episode2"};
    return names;
}

const char* RewardTypeName(RewardType type) {
    return ph::EnumName(RewardTypeNames(), type);
}
