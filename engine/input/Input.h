// Taps on objects in the 3D view (what a tap on a collider or the simulator's "tap" step does), and
// the pointer's named axes and buttons for views that are dragged or zoomed.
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

    // Named axes of World::current(): "Mouse X", "Mouse Y" (pointer motion this frame, in view
    // units, right and up positive), "Mouse ScrollWheel" (wheel steps this frame, away from the
    // user positive) and any other name a front end sets. "Horizontal" and "Vertical" read the
    // value set under that name, or else the first active "move" joystick. Unset names read 0.
    static float GetAxis(std::string_view axis);
    // Front ends (and tests) set an axis; it keeps its value until set again, so a front end
    // writes the per-frame motion every frame, 0 when the pointer is still.
    static void SetAxis(World& world, std::string_view axis, float value);
    // Pointer button held: 0 primary, 1 secondary, 2 middle; other numbers read false.
    static bool GetMouseButton(int button);
    static void SetMouseButton(World& world, int button, bool held);
    // Where the pointer is, px from the top-left of the screen (set by the front end).
    static void SetMousePosition(World& world, float x, float y);
    // Whether the pointer is over a UI element that takes presses (a raycast target), or a
    // modal layer is drawn (it takes every press); false before any position was set.
    static bool IsPointerOverUI();
};

}  // namespace ph
