// The assistant: at a level's start its panel types the level's objective one character at a
// time; the close button (or the opening camera tour) hides it and raises `Active`, which hands
// the player the controls. The HUD's objective button shows it again with the whole text. Also
// the three small spoken-line components.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "engine/ui/Graphics.h"

class CameraWayPointMovement;

class Assistant : public ph::Behaviour {
    PH_COMPONENT(Assistant, ph::Behaviour)
  public:
    static constexpr float kTypeInterval = 0.05f;  // s of game time per typed character

    static ph::BasicCallBack Active;  // the panel closed: the level's controls may come on

    ph::Ref<CameraWayPointMovement> CineCam;  // found by tag when unset
    ph::Ref<ph::Text> instruction;
    ph::Ref<ph::GameObject> Panel;
    ph::Ref<ph::Text> timer;
    bool startMovement = false;
    ph::Ref<ph::GameObject> pauseObject;
    ph::Ref<ph::GameObject> skipBtn;
    ph::Ref<ph::GameObject> joyStick;
    ph::Ref<ph::GameObject> mainCameraObject;
    ph::Ref<ph::GameObject> closeBtn;
    int gameValue = 0;

    // The objective of the current episode and level: the objective table's text, else the
    // built level's own line; empty when neither has one.
    std::string CurrentObjective() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void ShowAssistant();
    void onCloseTap();
    void Skip();
    void showPanel();
    void hidePanel();
    void OnMoveStart();
    void OnStop();

  private:
    ph::Routine showTextTypewriter();
    // The scene's spawner has not built its level yet (it builds on its first frame too).
    bool levelPending() const;
};

class AsisstantDialogue : public ph::Behaviour {
    PH_COMPONENT(AsisstantDialogue, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> assistantSound;
    void OnDisable() override;
};

class DialogueWaterfall : public ph::Behaviour {
    PH_COMPONENT(DialogueWaterfall, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> waterDialogue;
    void Enable();  // bound by scene data: the line plays 1 s later
    void CallDialogue();
};

class SelfTalkOnStart : public ph::Behaviour {
    PH_COMPONENT(SelfTalkOnStart, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> selfTalkDialogue;
    void OnTriggerExit(ph::Collider& other) override;  // the player leaves: spoken once
};
