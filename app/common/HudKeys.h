// The HUD buttons the desktop game's keys press by default, by object name. Kept apart from the
// key table (which needs SDL) so that the content checker can make sure each one is a button of
// the gameplay HUD.
#pragma once

#include <array>
#include <string_view>

namespace phapp {

struct HudKeyButton {
    std::string_view action;  // the settings-file name of the action ("pause", "interact", ...)
    std::string_view button;  // the HUD object the key presses
};

inline constexpr std::array<HudKeyButton, 4> kHudKeyButtons = {{
    {"pause", "pauseBtn"},
    {"interact", "interactButton"},
    {"run", "RunButton"},
    {"hint", "hintButton"},
}};

// While a screen shows over the game (pause, a level's result, a tutorial card), its buttons
// answer the keys first: pause resumes, confirm takes the screen's main button (next, else retry,
// else resume, else the card's own button). Each is pressed only when it shows; the first that
// does is pressed.
inline constexpr std::array<HudKeyButton, 10> kScreenKeyButtons = {{
    {"pause", "resumeBtn"},
    {"confirm", "nextBtn"},
    {"confirm", "retryBtn"},
    {"confirm", "resumeBtn"},
    {"confirm", "CollectButton"},
    {"confirm", "dooropenTutorialBtn"},
    {"confirm", "tutorialHideButton"},
    {"confirm", "RadarOk"},
    {"confirm", "StunGunOk"},
    {"confirm", "MapOk"},
}};

// The scene whose HUD the keys press into.
inline constexpr std::string_view kHudKeyScene = "GamePlay";

}  // namespace phapp
