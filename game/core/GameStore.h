// The settings store of the running world, for the game's static accessors.
#pragma once

#include "engine/core/Clock.h"
#include "engine/store/SettingsStore.h"

namespace game {

// The world's store; a throwaway in-memory one (with a logged error) when no world runs, so a
// call made at the wrong moment loses its write instead of crashing.
ph::SettingsStore& Store();
// The world's clock (the system clock when no world runs).
ph::DateTime Now();

}  // namespace game
