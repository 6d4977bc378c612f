// The level's start and end cinematics: the controller that hides the controls, fades the screen,
// switches the cinematic object on for its length (or until the skip button), and then wakes the
// adults or ends the level; the skip button's canvas; the screen fade's drawing; and the camera
// hook that lets a cinematic's own camera take the view.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "game/core/GameParts.h"

namespace ph {
class Animation;
class Camera;
class Image;
}  // namespace ph

class CinematicController : public ph::Behaviour, public LevelCinematics {
    PH_COMPONENT(CinematicController, ph::Behaviour)
  public:
    static ph::Ref<CinematicController> Instance;
    // Whether the end cinematic wins the level; set again on every controller's wake and cleared
    // by an end cut scene whose items the player lacks.
    static bool isWin;
    static constexpr float kControlsBackDelay = 1.5f;  // s from a start cinematic's end

    ph::Ref<ph::GameObject> levelStartCinematic;  // inactive until shown
    float startCinematicDelay = 0;                // s from the request; 0 or less: at once
    float startCinematicTime = 0;                 // s from activation to the end
    bool useStartFadeEffect = false;
    ph::Ref<ph::GameObject> levelEndCinematic;
    float endCinematicDelay = 0;  // s
    float endCinematicTime = 0;   // s
    bool useEndFadeEffect = false;
    // The end cinematic's end neither gives the controls back nor decides the level.
    bool customLevelCompletion = false;
    CinematicType type = CinematicType::Start;  // the last request
    std::function<void()> onComplete;           // the last request's; may be empty
    ph::Ref<ph::GameObject> MomObject;          // "Mom", looked up on enable and after a start
    ph::Ref<ph::GameObject> DadObject;          // "Dad"

    // The registry's screen fade; none without a registry or a fade.
    ph::Animation* fadeAnimation() const;

    void ShowCinematic(CinematicType type, std::function<void()> onComplete) override;
    void ShowStartCinematic();
    void ShowEndCinematic();
    void OnEndCinematic();
    void ActiveUI();
    void DeActiveUI();
    void PlayFadeEffect(std::string_view clip);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void findAdults();
    void traceStep(std::string_view op);
};

// The canvas over the cinematics: the skip button.
class CutsceneCanvas : public ph::Behaviour {
    PH_COMPONENT(CutsceneCanvas, ph::Behaviour)
  public:
    static ph::Ref<CutsceneCanvas> Instance;
    ph::Ref<ph::GameObject> skipButton;

    void SkipCutScene();
    void EnableSkipButton();
    void DisableSkipButton();

    void Awake() override;
    void OnDestroy() override;
};

// Draws the fade animation's clips on the full-screen image of its object: "FadeInLagacy" darkens
// to black, "FadeOutLagacy" clears from black, "FadeDisable" clears from where it is and then
// switches the object off. Between clips the image keeps the last clip's end.
class ScreenFade : public ph::Behaviour {
    PH_COMPONENT(ScreenFade, ph::Behaviour)
  public:
    ph::Ref<ph::Image> image;    // the full-screen cover; empty: the Image on this object
    float fadeLength = 1;        // s of "FadeInLagacy" and "FadeOutLagacy"
    float disableLength = 0.5f;  // s of "FadeDisable"

    float alpha() const { return alpha_; }
    void LateUpdate() override;

  private:
    float alpha_ = 0;
    float disableFrom_ = -1;  // the cover's alpha when "FadeDisable" began; -1: not running
};

// A cinematic's own camera: while it is on, the player's cameras (tagged "MainCamera") are
// switched off so that this one, tagged "MainCamera" too, gives the view; they come back when
// it goes off.
class CinematicCamera : public ph::Behaviour {
    PH_COMPONENT(CinematicCamera, ph::Behaviour)
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<ph::Ref<ph::Camera>> switchedOff_;
};
