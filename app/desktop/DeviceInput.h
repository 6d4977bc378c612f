// The player's devices fed to the engine's input: keys, mouse, touches and a gamepad, through the
// input mapping, to the HUD's buttons, its on-screen joysticks and taps on the 3D view.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "app/desktop/InputMapping.h"
#include "engine/core/Object.h"

namespace ph {
class Joystick;
class World;
}  // namespace ph

namespace phdesk {

class Window;

// One joystick role driven by keys, mouse and gamepad; it lets go when the devices go idle.
struct StickDriver {
    const char* role;
    ph::Ref<ph::Joystick> stick;
    bool driving = false;

    void drive(ph::World& world, float h, float v);
};

class DeviceInput {
  public:
    // A press the UI does not take taps the 3D view at that window point (px, top-left).
    using TapAt = std::function<void(float x, float y)>;

    DeviceInput(const InputMapping& mapping, Window& window, TapAt tapAt)
        : mapping_(mapping), window_(window), tapAt_(std::move(tapAt)) {}
    ~DeviceInput() { closePad(); }
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // The world the devices drive, from start-up on.
    void attach(ph::World& world) { world_ = &world; }
    // Handles a device event (keys, buttons, pointer, touches, gamepads coming and going).
    // Presses count only while `live` (no scenario runs, the game is not paused); releases always
    // let go, so a key held into a pause or a scenario does not stay down.
    void handle(const SDL_Event& e, bool live);
    // Drives the joysticks from held keys, the gamepad's sticks and the look drag; once per
    // simulation frame, while live.
    void apply();
    // Lets go of every key, shoulder and drag (the game pauses).
    void releaseAll();
    void closePad();

  private:
    void pressHud(Action a);
    void updateRunHold();

    const InputMapping& mapping_;
    Window& window_;
    TapAt tapAt_;
    ph::World* world_ = nullptr;

    std::set<int32_t> keysDown_;
    bool uiPointer_ = false;               // the left button's press went to the UI
    bool lookDrag_ = false;                // the right button is held
    float lookDragX_ = 0, lookDragY_ = 0;  // px moved this frame with the right button
    std::optional<SDL_FingerID> finger_;
    SDL_GameController* pad_ = nullptr;
    bool padRun_ = false;   // the gamepad's run shoulder is held
    bool runHeld_ = false;  // a finger is on the run button for the run key or shoulder
    StickDriver move_{"move", {}, false};
    StickDriver look_{"look", {}, false};
};

}  // namespace phdesk
