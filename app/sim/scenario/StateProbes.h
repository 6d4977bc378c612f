// State probes: what an expect_state step compares, read from the running game.
#pragma once

#include <string>

#include "app/sim/scenario/ScenarioJson.h"

namespace ph {
class GameObject;
class World;
}  // namespace ph

namespace phsim {

// Finds an object by name, inactive ones included (the first in creation order).
ph::GameObject* AnyObject(ph::World& world, const std::string& name);

// Compares each value of `want` ("scene", "prefs.KEY", "object.NAME.active", ".position",
// ".localEulerAngles", "object.NAME.Component.field", or a game-wide value) with the game's;
// returns the first difference, or empty.
std::string CheckState(ph::World& world, const json& want);

}  // namespace phsim
