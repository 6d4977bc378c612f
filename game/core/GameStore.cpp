// Access to the running world's store and clock.
#include "game/core/GameStore.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

// Gives static code the running world's store and clock; with no world, each accessor falls back
// to one function-local static that its later calls share.
ph::SettingsStore& Store() {
    if (ph::World* w = ph::World::current()) return w->store();
    static ph::MemoryStore orphan;
    ph::Log::Error("Settings store used with no world running; the value is not kept");
    return orphan;
}

ph::DateTime Now() {
    if (ph::World* w = ph::World::current()) return w->clock().Now();
    static ph::SystemClock system;
    return system.Now();
}

}  // namespace game
