// Game-wide values, named for the simulator's --set and state dumps.
#include "game/core/Constant.h"

#include "engine/core/Globals.h"

int Constant::CurrLevel = 0;
int Constant::CurrEP = 0;
int Constant::ReplayLevel = 0;
bool Constant::LevelWinFailDone = false;
int Constant::HintCount = -1;
int Constant::Count = 1;
int Constant::levelValue = 1;

namespace {
[[maybe_unused]] const bool kBound = [] {
    ph::Globals::bindInt("Constant.CurrLevel", &Constant::CurrLevel);
    ph::Globals::bindInt("Constant.CurrEP", &Constant::CurrEP);
    ph::Globals::bindInt("Constant.ReplayLevel", &Constant::ReplayLevel);
    ph::Globals::bindBool("Constant.LevelWinFailDone", &Constant::LevelWinFailDone);
    ph::Globals::bindInt("Constant.HintCount", &Constant::HintCount);
    ph::Globals::bindInt("Constant.Count", &Constant::Count);
    ph::Globals::bindInt("Constant.levelValue", &Constant::levelValue);
    return true;
}();
}  // namespace
