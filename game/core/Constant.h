// Game-wide values that carry the episode, level and outcome from scene to scene, the tag and
// scene name tables, and the analytics helpers every behaviour uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Constant {
  public:
    static int CurrLevel;  // level being played, from 1 (0 before the menu sets one)
    static int CurrEP;     // current episode, 1 to 3
    static int
        ReplayLevel;  // level to build at the next gameplay load instead of the stored one; 0: none
    static bool LevelWinFailDone;  // the current level has been won or failed
    static int HintCount;          // hints revealed in this attempt; -1 until the default one shows
    static int Count;              // assistant start counter
    static int levelValue;         // working copy of the level-locking index
    static int playIteration;      // plays counted at start-up; nothing reads it
    // The game's first level, the one that teaches walking, looking and doors: level 1 of episode
    // 1 (or of no episode yet, a scene started without the menu). The first levels of the other
    // episodes play as any other level.
    static bool IsTutorialLevel() { return CurrLevel == 1 && CurrEP < 2; }

    static constexpr const char* World = "Neighbour";
    static constexpr const char* Point = "Episode";
    static constexpr const char* Phase = "Level";
    static constexpr const char* doorLockTrigger_Hint = "Door is locked";

    // One design event to both analytics services (the social one with ':' turned into '_').
    static void LogDesignEvent(const std::string& eventName);
    // One progression event: status "Start", "Complete" or "Fail"; point gets CurrEP appended.
    static void LogProgressionEvent(const std::string& status, const std::string& world,
                                    const std::string& point, const std::string& phase, int prize);
    // Only a log line ("event Is:: " + name).
    static void LogProgressionEvent(const std::string& eventName);

    struct TAG {
        static constexpr const char* PLAYER = "Player";
        static constexpr const char* DISABLESIGHT = "DisableSight";
        static constexpr const char* ENEMY = "Enemy";
        static constexpr const char* POOL_HANDLER = "PoolHandler";
        static constexpr const char* HUD = "HUD";
        static constexpr const char* WAY_POINT = "WayPoint";
        static constexpr const char* CineCam = "CineCam";
        static constexpr const char* COLLECTABLE = "Collectable";
        static constexpr const char* DOOR = "Door";
        static constexpr const char* HIDE_COl = "HideCollider";
        static constexpr const char* PLAYER_CAM = "PlayerCam";
        static constexpr const char* DESTRUCTABLE = "Destructable";
        static constexpr const char* MANAGER = "Manager";
        static constexpr const char* HINT = "Hint";
        static constexpr const char* NPC = "NPC";
        static constexpr const char* Penelope = "Penelope";
        static constexpr const char* Manager = "Manager";
    };

    // Every tag an object may carry: the engine's own ("Untagged", "MainCamera"), the ones above,
    // those behaviours look up or compare by name, and the labels content gives its objects
    // (reaction cameras, the adults' heads). The content checker refuses any other.
    static const std::vector<std::string_view>& KnownTags();

    struct SCENE {
        static constexpr const char* MAIN_MENU = "Menu";
        static constexpr const char* GAME_PLAY = "GamePlay";
        static constexpr const char* GAME_PLAY_SCIENTIST = "CrazyScientistGamePlay";
    };
};
