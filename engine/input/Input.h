// Taps on objects in the 3D view: what a tap on a collider (or the simulator's "tap" step) does.
#pragma once

#include <string>
#include <string_view>

namespace ph {

class GameObject;
class World;

struct Input {
    // Calls OnMouseDown on every component of `target` when it is active in the hierarchy and
    // has an enabled collider; otherwise refuses with a logged warning. Traced as "tap".
    static bool Tap(GameObject& target);
    // The same, on the active object of that name; `error` says why a tap was refused.
    static bool Tap(World& world, std::string_view objectName, std::string& error);
};

}  // namespace ph
