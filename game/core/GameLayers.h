// The game's physics layers: walls and furniture that block sight, the adults' sight volumes,
// and the player. Set up once per process, before any scene is built.
#pragma once

namespace game {

constexpr int kOccluderLayer = 8;  // walls and furniture: block the adults' sight rays
constexpr int kSightLayer = 9;     // the adults' sight volumes: they touch only the player
constexpr int kPlayerLayer = 10;   // the player's body

// Names the layers and lets sight volumes pair with the player's layer alone. Runs on its own at
// start-up; calling it again does no harm.
void SetUpLayers();

}  // namespace game
