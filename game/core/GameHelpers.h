// Small helpers many behaviours share: switching a held object on or off, the scene's HUD, and
// the player's walking speed.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

class HUD;

// The player's walking speed (m/s): what the mover is set back to after a run, a door or a
// prank spot that held him.
inline constexpr float kWalkSpeed = 3.0f;

// Activates or deactivates a held object; a missing one is skipped.
void SetActive(const ph::Ref<ph::GameObject>& object, bool active);

// The gameplay scene's HUD: the registry's, else the last HUD to wake; none when there is none.
HUD* TheHud();

// The trace of a prank set at a spot: {"kind":"prank","op":"place","spot":NAME,"class":CLASS}.
void TracePrankPlaced(const ph::Component& spot);
// The trace of an adult falling for a prank: {"kind":"prank","op":"react","by":NAME,"class":CLASS}.
void TracePrankReaction(const ph::Component& reaction);

// Every active object tagged `tag`, as handles (the background sounds a screen silences).
std::vector<ph::Ref<ph::GameObject>> TaggedObjects(const ph::World& world, std::string_view tag);

// A service that lives once for the whole run: the first copy becomes `instance` and survives
// scene loads; a later copy (a scene that brings its own) removes itself. False for that copy.
template <class T>
bool ClaimServiceInstance(T& self, ph::Ref<T>& instance) {
    T* live = instance.get();
    if (live && live != &self) {
        ph::Destroy(&self.gameObject());
        return false;
    }
    instance = &self;
    ph::DontDestroyOnLoad(&self.gameObject());
    return true;
}

// Clears `instance` when the copy going away is the live one.
template <class T>
void ReleaseServiceInstance(const T& self, ph::Ref<T>& instance) {
    if (instance.get() == &self) instance.reset();
}
