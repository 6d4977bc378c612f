// The three screens that end or interrupt a level: level complete, level failed, and pause. Each
// is a component on its panel that does its work when the panel becomes active; every button
// that leaves the level shows an interstitial first and navigates once it is done.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

class LevelComplete : public ph::Behaviour {
    PH_COMPONENT(LevelComplete, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> waitBG;    // waiting overlay before the gameplay scene reloads
    ph::Ref<ph::GameObject> nextBtn;   // hidden when there is no next level
    ph::Ref<ph::GameObject> waitHome;  // waiting overlay before the menu loads
    std::vector<ph::Ref<ph::GameObject>> BGsound;  // every object tagged "BGsound", on enable

    void OnEnable() override;
    void OnDisable() override;

    void OnHomePressed();
    void OnNextPressed();
    void OnRetryPressed();
    void LoadMenu();
    void LoadGamePlay();
};

class LevelFail : public ph::Behaviour {
    PH_COMPONENT(LevelFail, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> waitBG;
    ph::Ref<ph::GameObject> SimpleUI;  // overlay shown while the retry reloads
    std::vector<ph::Ref<ph::GameObject>> BGsound;
    ph::Ref<ph::Image> messageImage;  // the picture that tells why the level was lost
    std::string defaultSprite;
    std::string drownedSprite;
    std::string dogHungrySprite;

    void OnEnable() override;
    void OnDisable() override;

    void OnHomePressed();
    void OnRetryPressed();
    void LoadMenu();
};

class PauseScreen : public ph::Behaviour {
    PH_COMPONENT(PauseScreen, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> hintObj;  // the overlay's hint module
    ph::Ref<ph::GameObject> hudItem;  // the gameplay buttons
    ph::Ref<ph::GameObject> waitBG;
    ph::Ref<ph::GameObject> joystick;
    std::vector<ph::Ref<ph::GameObject>> BGsound;

    void OnEnable() override;
    void OnDisable() override;

    void OnResumePressed();
    void OnHomePressed();
    void LoadMenu();
};

// A switch of the pause screen: music or sound effects on and off, its label saying which.
class SoundSwitch : public ph::Behaviour {
    PH_COMPONENT(SoundSwitch, ph::Behaviour)
  public:
    bool music = true;        // false: the sound effects
    ph::Ref<ph::Text> label;  // "Music: On"
    void OnEnable() override;
    void Toggle();

  private:
    void show();
};
