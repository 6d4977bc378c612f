// Device input: SDL's keyboard, mouse, touch and gamepad events turned into HUD presses, joystick
// axes and taps, through the input mapping.
#include "app/desktop/DeviceInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/common/HudKeys.h"
#include "app/desktop/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/ui/UI.h"

namespace phdesk {

namespace {

// Turns SDL events into UI presses, taps on the world and axes for the engine's joysticks.
// handle() takes one event at a time: buttons, pointers and the wheel act at once, while held keys
// and mouse-look motion only change state. apply() then reads that state together with the
// gamepad's sticks and passes the sums to two StickDrivers, which press, move and release the
// joysticks. The run button follows the same held keys through updateRunHold(), which has to be
// called after a change to the keys or the shoulder button for the hold to follow it.
float DeadZone(float v, float zone) {
    float a = std::abs(v);
    if (a < zone) return 0;
    // Rescales what lies beyond the zone so that the output starts from 0 at its edge instead of
    // jumping: with a zone of 0.2, -0.6 gives -(0.4 / 0.8) = -0.5. The zone has to be below 1
    // because of the division.
    return std::copysign((a - zone) / (1 - zone), v);
}

}  // namespace

// Acts as a finger on the joystick: the first vector that isn't zero presses it, later ones move
// it, and the return to zero releases it once.
void StickDriver::drive(ph::World& world, float h, float v) {
    ph::Joystick* s = stick.get();
    if (!s || !s->isActiveAndEnabled()) {
        // This driver has not pressed the joystick found here, so driving is reset and the next
        // push goes through press() and not setAxes().
        s = ph::Joystick::Find(world, role);
        stick = s;
        driving = false;
    }
    if (!s) return;
    float length = std::sqrt(h * h + v * v);
    // Right and forward together give (1, 1), of length 1.41, which becomes about (0.71, 0.71): a
    // diagonal is no stronger than a straight push. Shorter vectors keep their length.
    if (length > 1) {
        h /= length;
        v /= length;
    }
    if (length > 1e-4f) {
        if (driving)
            s->setAxes(h, v);
        else
            s->press(h, v);
        driving = true;
    } else if (driving) {
        s->release();
        driving = false;
    }
}

// Tries the screen buttons listed for the action in order and stops at the first press that
// succeeds; only when none does is the HUD button mapped to the action pressed.
void DeviceInput::pressHud(Action a) {
    // A screen over the game answers first: pause resumes it, confirm takes its main button.
    for (const phapp::HudKeyButton& b : phapp::kScreenKeyButtons) {
        if (b.action != ActionName(a)) continue;
        std::string error;
        // A failure here only means going on to the next entry, so its error is dropped.
        if (ph::UI::Press(*world_, std::string(b.button), error)) return;
    }
    const std::string& name = mapping_.buttonOf(a);
    // A HUD the scene does not have is not an error: the key does nothing.
    if (name.empty() || !world_->Find(name)) return;
    std::string error;
    if (!ph::UI::Press(*world_, name, error)) ph::Log::Debug("desktop: " + error);
}

// The run key and the gamepad's shoulder hold the run button as a finger does: down while any
// of them is held, lifted when the last one is let go. The finger is a pointer of its own, so
// the mouse and touches keep theirs.
void DeviceInput::updateRunHold() {
    // The press and the release have to name the same pointer, or the button would stay held.
    constexpr int kRunPointer = 1;
    bool held = padRun_;
    for (int32_t k : mapping_.keysOf(Action::Run)) held = held || keysDown_.count(k) > 0;
    // Only a change acts. With the run key and the shoulder both down, letting go of one leaves
    // held true and nothing is sent.
    if (held == runHeld_) return;
    // Recorded before the press is tried, so a press that fails is not tried again until the
    // sources are let go and one goes down anew.
    runHeld_ = held;
    if (!held) {
        ph::UI::Release(*world_, kRunPointer);
        return;
    }
    const std::string& name = mapping_.buttonOf(Action::Run);
    if (name.empty() || !world_->Find(name)) return;
    std::string error;
    if (!ph::UI::PressAndHold(*world_, name, kRunPointer, error))
        ph::Log::Debug("desktop: " + error);
}

void DeviceInput::handle(const SDL_Event& e, bool live) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // The first gamepad is kept while it is open; others added meanwhile are ignored.
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            // SDL gives a device index when a controller is added but an instance id when one is
            // removed, so the open pad's instance id is looked up to compare.
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            return;
        default:
            break;
    }
    // A release always lets go, so a key held into a pause or a scenario does not stay down.
    if (e.type == SDL_KEYUP) {
        keysDown_.erase(static_cast<int32_t>(e.key.keysym.sym));
        updateRunHold();
        return;
    }
    if (e.type == SDL_CONTROLLERBUTTONUP) {
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) padRun_ = false;
        updateRunHold();
        return;
    }
    // Device changes and the key and button releases above are handled even when live is false;
    // new presses, taps and wheel turns are not.
    if (!live) return;
    switch (e.type) {
        case SDL_KEYDOWN: {
            auto key = static_cast<int32_t>(e.key.keysym.sym);
            // Inserted before the repeat test, so a key still held after releaseAll() counts again
            // for apply() at its next repeat. The repeat itself presses nothing, or holding a key
            // would press its button over and over.
            keysDown_.insert(key);
            if (e.key.repeat) return;
            Action a = mapping_.actionOfKey(key);
            if (a == Action::Fullscreen) {
                window_.toggleFullscreen();
            } else if (a == Action::Run) {
                // Move and look keys match no branch here: they act through keysDown_ when apply()
                // runs.
                updateRunHold();
            } else if (a == Action::Pause || a == Action::Interact || a == Action::Hint ||
                       a == Action::Confirm) {
                pressHud(a);
            }
            return;
        }
        // The gamepad's buttons are fixed to their actions here; the mapping decides only which
        // HUD button an action presses.
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_START:
                    pressHud(Action::Pause);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    pressHud(Action::Interact);
                    break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    padRun_ = true;
                    updateRunHold();
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    pressHud(Action::Hint);
                    break;
                default:
                    break;
            }
            return;
        default:
            break;
    }
    // Mouse events SDL makes up from touches are handled as the touches themselves.
    const bool fromTouch = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                            e.type == SDL_MOUSEMOTION) &&
                           e.button.which == SDL_TOUCH_MOUSEID;
    // SDL's button and motion events have the which field at the same place, so the one read above
    // serves both.
    if (fromTouch) return;
    // SDL gives touch positions as shares of the window, 0 to 1, and mouse positions in pixels:
    // 0.5 across a width of 1280 becomes 640.
    const auto fx = [&](float nx) { return nx * static_cast<float>(window_.width()); };
    const auto fy = [&](float ny) { return ny * static_cast<float>(window_.height()); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            auto x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                // The UI has first claim on a click, and only one it does not take becomes a tap
                // on the world. uiPointer_ remembers the claim, so moves and the release reach the
                // UI only for a press it took.
                uiPointer_ = ph::UI::PointerDown(*world_, x, y);
                if (!uiPointer_) tapAt_(x, y);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                lookDrag_ = true;
            }
            return;
        }
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && uiPointer_) {
                ph::UI::PointerUp(*world_, static_cast<float>(e.button.x),
                                  static_cast<float>(e.button.y));
                uiPointer_ = false;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                lookDrag_ = false;
            }
            return;
        case SDL_MOUSEMOTION:
            if (uiPointer_)
                ph::UI::PointerMove(*world_, static_cast<float>(e.motion.x),
                                    static_cast<float>(e.motion.y));
            if (lookDrag_) {
                // Summed, since several motion events can arrive before the next apply().
                lookDragX_ += static_cast<float>(e.motion.xrel);
                lookDragY_ += static_cast<float>(e.motion.yrel);
            }
            return;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            // A flipped wheel reports its amounts with the sign reversed; this turns them back.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ph::UI::Wheel(*world_, static_cast<float>(mx), static_cast<float>(my),
                          flip * static_cast<float>(e.wheel.x),
                          flip * static_cast<float>(e.wheel.y));
            return;
        }
        // The UI model has one pointer: the first finger down owns it until it lifts.
        case SDL_FINGERDOWN:
            if (finger_) return;
            finger_ = e.tfinger.fingerId;
            // The finger stays the owner even when its press became a tap, so a second finger is
            // ignored until it lifts.
            if (!ph::UI::PointerDown(*world_, fx(e.tfinger.x), fy(e.tfinger.y)))
                tapAt_(fx(e.tfinger.x), fy(e.tfinger.y));
            return;
        case SDL_FINGERMOTION:
            if (finger_ && *finger_ == e.tfinger.fingerId)
                ph::UI::PointerMove(*world_, fx(e.tfinger.x), fy(e.tfinger.y));
            return;
        case SDL_FINGERUP:
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                ph::UI::PointerUp(*world_, fx(e.tfinger.x), fy(e.tfinger.y));
                finger_.reset();
            }
            return;
        default:
            return;
    }
}

// Adds up keys, sticks and mouse drag for each axis. Opposite keys cancel to 0, and sums above 1
// are left for drive() to scale down.
void DeviceInput::apply() {
    auto held = [&](Action a) {
        for (int32_t k : mapping_.keysOf(a))
            if (keysDown_.count(k)) return 1.0f;
        return 0.0f;
    };
    float mh = held(Action::MoveRight) - held(Action::MoveLeft);
    float mv = held(Action::MoveForward) - held(Action::MoveBack);
    float lh = held(Action::LookRight) - held(Action::LookLeft);
    float lv = held(Action::LookUp) - held(Action::LookDown);
    if (pad_) {
        auto axis = [&](SDL_GameControllerAxis a) {
            return DeadZone(static_cast<float>(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f,
                            mapping_.gamepadDeadZone);
        };
        mh += axis(SDL_CONTROLLER_AXIS_LEFTX);
        mv -= axis(SDL_CONTROLLER_AXIS_LEFTY);  // stick y grows downward
        lh += axis(SDL_CONTROLLER_AXIS_RIGHTX);
        lv -= axis(SDL_CONTROLLER_AXIS_RIGHTY);
    }
    if (lookDrag_) {
        // The pixels moved since the last call, times the sensitivity, act as a stick's
        // deflection: 10 px at 0.05 would give 0.5.
        lh += std::clamp(lookDragX_ * mapping_.mouseLookSensitivity, -1.0f, 1.0f);
        lv -= std::clamp(lookDragY_ * mapping_.mouseLookSensitivity, -1.0f, 1.0f);
    }
    // Cleared on each call, dragging or not, so motion counts once and a drag held still turns
    // nothing.
    lookDragX_ = lookDragY_ = 0;
    move_.drive(*world_, mh, mv);
    look_.drive(*world_, lh, lv);
}

void DeviceInput::releaseAll() {
    keysDown_.clear();
    padRun_ = false;
    lookDrag_ = false;
    // Has to come after the clearing above, or it would still find the run key or shoulder held
    // and keep the button down.
    updateRunHold();
}

void DeviceInput::closePad() {
    if (pad_) SDL_GameControllerClose(pad_);
    // With the pointer null a second call does nothing, apply() skips the sticks, and a gamepad
    // added later can be opened.
    pad_ = nullptr;
}

}  // namespace phdesk
