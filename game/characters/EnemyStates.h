// The adults' animation states, written to the animator's integer parameter "State", and whether
// an adult looks for the player while it stands at a waypoint.
#pragma once

#include <string>
#include <vector>

enum class Enemy_States : int {
    IDLE = 0,
    Walk = 1,
    Run = 2,
    Work = 3,
    Attack = 4,
    Sit = 5,
    InstrcutionTokid = 6,
    GetThingsFromFridge = 7,
    PinReaction = 8,
    GetInCar = 9,
    Sleep = 10,
    RunningUp = 11,
    RunningDown = 12,
    ShoutInFear = 13,
    ShoutBeforeLeave = 14,
    WalkingUp = 15,
    WalkingDown = 16,
    StormAround = 17,
    BreakingThings = 18,
    DishWashing = 19,
    AnimalTrap = 20,
    PutKeyUnderMat = 21,
    DozingInChair = 22,
    FingerTrapped = 23,
    PickingChocolate = 24,
    Cooking = 25,
    Dusting = 26,
    Crying = 27,
    VampireSlip = 28,
    ThornReaction = 29,
    BurnReaction = 30,
    StandingReaction = 31,
    Screaming = 32,
    LevelEndYelling = 33,
};

enum class Enemy_States_Detection : int { detect = 0, notDetect = 1 };

// Member names in value order, for data files and the trace.
const std::vector<std::string>& EnemyStatesNames();
const std::vector<std::string>& EnemyStatesDetectionNames();
const char* EnemyStateName(Enemy_States state);
