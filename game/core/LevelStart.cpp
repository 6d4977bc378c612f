// The menu's way into a level, for front ends that start straight in the gameplay scene.
#include "game/core/LevelStart.h"

#include "engine/core/World.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/PreferenceManager.h"
#include "game/core/UserPrefs.h"

namespace game {

bool StartLevel(ph::World& world, int episode, int level, std::string& error) {
    return StartLevelIn(world, "", episode, level, error);
}

bool StartLevelIn(ph::World& world, const std::string& scene, int episode, int level,
                  std::string& error) {
    if (episode < 1 || episode > 3) {
        error = "episode " + std::to_string(episode) + " does not exist (1 to 3)";
        return false;
    }
    if (level < 1 || level > UserPrefs::totalLevels) {
        error = "level " + std::to_string(level) + " does not exist (1 to " +
                std::to_string(UserPrefs::totalLevels) + ")";
        return false;
    }
    // The services the start-up scene leaves running: the game manager and the social logger.
    if (!GameManager::Instance.get()) {
        if (!world.Instantiate(ph::TemplateRef{kServicesTemplate})) {
            error = std::string("the content has no template '") + kServicesTemplate + "'";
            return false;
        }
    }
    Constant::CurrEP = episode;
    Constant::CurrLevel = level;
    PreferenceManager::setCurrentLevel(level);
    const std::string name = scene.empty() ? Constant::SCENE::GAME_PLAY : scene;
    if (!world.loadSceneNow(name)) {
        error = "the content has no scene '" + name + "'";
        return false;
    }
    return true;
}

}  // namespace game
