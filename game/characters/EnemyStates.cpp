// Names of the adults' animation states.
#include "game/characters/EnemyStates.h"

#include "engine/core/EnumNames.h"

// Supplies the text form of the adults' animation states and detection modes. Both lists are
// positional: entry n belongs to the enumerator of value n, so VampireSlip, value 28, is the 29th
// of the 34 strings. A new enumerator needs its string at the same place, spelled as in the enum.
// Each list is built on its first call and then shared by reference, and EnemyStateName does its
// lookup in the first of them.
const std::vector<std::string>& EnemyStatesNames() {
    static const std::vector<std::string> names = {"IDLE",
                                                   "Walk",
                                                   "Run",
                                                   "Work",
                                                   "Attack",
                                                   "Sit",
                                                   "InstrcutionTokid",
                                                   "GetThingsFromFridge",
                                                   "PinReaction",
                                                   "GetInCar",
                                                   "Sleep",
                                                   "RunningUp",
                                                   "RunningDown",
                                                   "ShoutInFear",
                                                   "ShoutBeforeLeave",
                                                   "WalkingUp",
                                                   "WalkingDown",
                                                   "StormAround",
                                                   "BreakingThings",
                                                   "DishWashing",
                                                   "AnimalTrap",
                                                   "PutKeyUnderMat",
                                                   "DozingInChair",
                                                   "FingerTrapped",
                                                   "PickingChocolate",
                                                   "Cooking",
                                                   "Dusting",
                                                   "Crying",
                                                   "VampireSlip",
                                                   "ThornReaction",
                                                   "BurnReaction",
                                                   "StandingReaction",
                                                   "Screaming",
                                                   "LevelEndYelling"};
    return names;
}

// The order follows Enemy_States_Detection, with detect as 0 and notDetect as 1. Swapping the two
// strings would make each mode go by the other's name.
const std::vector<std::string>& EnemyStatesDetectionNames() {
    static const std::vector<std::string> names = {"detect", "notDetect"};
    return names;
}

// The list and the value go to ph::EnumName together. PinReaction, value 8, belongs to names[8]; a
// string missing before it would put "GetInCar" there instead.
const char* EnemyStateName(Enemy_States state) {
    return ph::EnumName(EnemyStatesNames(), state);
}
