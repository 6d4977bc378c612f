// Starting a level as the menu's level tile does: the episode and level become the game-wide
// values, the level is stored as the episode's current one, and the gameplay scene loads.
#pragma once

#include <string>

namespace ph {
class World;
}

namespace game {

// The template of the services the start-up scene leaves running (the game manager, the social
// logger, the sound manager), built by StartLevel when they are missing.
inline constexpr const char* kServicesTemplate = "GameServices";

// False, with `error` saying why, for an episode outside 1..3, a level outside 1..25, or a
// content without the gameplay scene.
bool StartLevel(ph::World& world, int episode, int level, std::string& error);

// The same start in another scene that builds levels with its own `LevelSpawner` (a test scene
// of levels kept out of the episodes); an empty `scene` is the gameplay scene.
bool StartLevelIn(ph::World& world, const std::string& scene, int episode, int level,
                  std::string& error);

}  // namespace game
