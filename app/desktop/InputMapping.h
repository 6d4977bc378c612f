// The desktop game's input mapping and window settings, with their defaults and the JSON settings
// file that changes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace phdesk {

// What a key can do. The first eight drive the two on-screen joysticks; the HUD actions press a
// button by object name (Run holds its button while the key is down); Fullscreen toggles the
// window.
enum class Action {
    MoveForward,
    MoveBack,
    MoveLeft,
    MoveRight,
    LookUp,
    LookDown,
    LookLeft,
    LookRight,
    Pause,
    Interact,
    Run,
    Hint,
    Fullscreen,
    Confirm,  // a screen's main button (next, retry, resume)
    Count
};
inline constexpr size_t kActionCount = static_cast<size_t>(Action::Count);

// The settings-file name of an action ("moveForward", "pause", ...).
std::string_view ActionName(Action action);

struct InputMapping {
    // Keys (SDL key codes) for each action, in Action order.
    std::array<std::vector<int32_t>, kActionCount> keys;
    // The HUD button each HUD action presses, by object name (Pause, Interact, Run, Hint; the
    // other entries stay empty). A name missing from the scene is ignored.
    std::array<std::string, kActionCount> buttons;
    float mouseLookSensitivity = 0.02f;  // look deflection per px of right-button drag
    float gamepadDeadZone = 0.2f;        // stick deflection below this reads 0 (0..1)
    int frameCap = 60;                   // displayed frames per s, 0 for none
    bool vsync = true;                   // wait for the display's refresh where available
    bool openLinks = false;              // open links with xdg-open (else print them)

    const std::vector<int32_t>& keysOf(Action a) const { return keys[static_cast<size_t>(a)]; }
    const std::string& buttonOf(Action a) const { return buttons[static_cast<size_t>(a)]; }
    // The action a key is bound to; Action::Count when none.
    Action actionOfKey(int32_t key) const;
};

// WASD and arrows to move, IJKL to look, Escape/E/Shift/H for the HUD, F11 for fullscreen.
InputMapping DefaultInputMapping();

// Reads a settings file over the defaults. Every bad value is reported in `errors` (naming the
// file and the field) and leaves that field at its default; an unreadable or malformed file
// leaves every default.
InputMapping LoadInputMapping(const std::string& path, std::vector<std::string>& errors);
// The same, from JSON text; `file` names it in the errors.
InputMapping ParseInputMapping(std::string_view json, const std::string& file,
                               std::vector<std::string>& errors);

// $XDG_CONFIG_HOME/prankhouse/settings.json (or ~/.config/...); empty when neither is known.
std::string DefaultSettingsPath();

}  // namespace phdesk
