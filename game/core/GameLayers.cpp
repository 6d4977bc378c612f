// The game's layer names and collision matrix.
#include "game/core/GameLayers.h"

#include "engine/physics/Layers.h"

namespace game {

void SetUpLayers() {
    ph::Layers::define("Occluder", kOccluderLayer);
    ph::Layers::define("Sight", kSightLayer);
    ph::Layers::define("Player", kPlayerLayer);
    // A sight volume only has to notice the player: pairing it with every wall, waypoint and
    // door it sweeps over would cost a narrow-phase test each physics step for nothing.
    for (int layer = 0; layer < 32; ++layer)
        ph::Layers::IgnoreLayerCollision(kSightLayer, layer, layer != kPlayerLayer);
}

namespace {
[[maybe_unused]] const bool kLayersSet = (SetUpLayers(), true);
}  // namespace

}  // namespace game
