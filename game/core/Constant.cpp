// Game-wide values, named for the simulator's --set and state dumps.
#include "game/core/Constant.h"

#include <algorithm>

#include "engine/core/Globals.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/services/FBAnalyticsManager.h"

int Constant::CurrLevel = 0;
int Constant::CurrEP = 0;
int Constant::ReplayLevel = 0;
bool Constant::LevelWinFailDone = false;
int Constant::HintCount = -1;
int Constant::Count = 1;
int Constant::levelValue = 1;
int Constant::playIteration = 0;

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

const std::vector<std::string_view>& Constant::KnownTags() {
    static const std::vector<std::string_view> tags = {
        // the engine's
        "Untagged", "MainCamera",
        // the table above
        TAG::PLAYER, TAG::DISABLESIGHT, TAG::ENEMY, TAG::POOL_HANDLER, TAG::HUD, TAG::WAY_POINT,
        TAG::CineCam, TAG::COLLECTABLE, TAG::DOOR, TAG::HIDE_COl, TAG::PLAYER_CAM,
        TAG::DESTRUCTABLE, TAG::MANAGER, TAG::HINT, TAG::NPC, TAG::Penelope,
        // looked up or compared by name in the behaviours
        "AssistantPanel", "BGsound", "DadHead", "EnemyRedirectPos", "ForwardTutorial",
        "HideBackwardTutorial", "HideForwardTutorial", "HideTutorial", "MainDoor", "MeetingChair",
        "MomHead", "RotateTutorial", "SearchingObject", "SecondaryCamera", "alert", "door", "key",
        "keyDoor", "kitchen", "pinObject", "KeyUnlockDoor", "DOOR", "DRAWER",
        // found by tag by the level scripts
        "Assistant", "Chandler",
        // labels of the content's own (the radar shows the items and the prank spots)
        "Finish", "ReactionCamera", "Item", "PrankSpot"};
    return tags;
}

namespace {
// The social logger, when the scene has one; its absence loses only the social copy.
void ToSocial(const std::string& name) {
    if (FBAnalyticsManager* fb = FBAnalyticsManager::Instance.get()) {
        fb->LogDesignEvent(name);
    } else {
        ph::Log::Warning("No social logger in the scene; not sent to it: " + name);
    }
}
}  // namespace

void Constant::LogDesignEvent(const std::string& eventName) {
    std::string social = eventName;
    std::replace(social.begin(), social.end(), ':', '_');
    ToSocial(social);
    ph::GameAnalytics::NewDesignEvent(eventName);
}

void Constant::LogProgressionEvent(const std::string& status, const std::string& world,
                                   const std::string& point, const std::string& phase, int prize) {
    ToSocial(status + "_" + phase);
    const ph::GAProgressionStatus code = ph::GAProgressionStatusNamed(status);
    const std::string episodePoint = point + std::to_string(CurrEP);
    ph::Log::Info("Prog:: " + status + ":" + episodePoint + ":" + phase);
    ph::GameAnalytics::NewProgressionEvent(code, world, episodePoint, phase, prize);
}

void Constant::LogProgressionEvent(const std::string& eventName) {
    ph::Log::Info("event Is:: " + eventName);
}
