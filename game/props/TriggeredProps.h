// The props that answer the player's or the adult's presence or their own activation: the light
// switch, the fridge door with the cake, the box with the crowbar and the window the adult shouts
// from.
#pragma once

#include "engine/core/World.h"
#include "game/characters/DoorManual.h"
#include "game/player/Interactable.h"

// A light switch: its button shows while the player's camera is near; lightOnOff (wired to the
// button) toggles the lights and flips the switch.
class LightInteraction : public Collectable {
    PH_COMPONENT(LightInteraction, Collectable)
  public:
    static constexpr float kOnPitch = -38;  // degrees, the switch's local pitch with the lights on
    static constexpr float kOffPitch = 30;  // degrees, with the lights off

    ph::Ref<ph::GameObject> interactionBtn;
    ph::Ref<ph::GameObject> lights;
    ph::Ref<ph::GameObject> panel;  // the switch itself
    bool isOn = false;

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void onCollection() override;
    void lightOnOff();
};

// The fridge door that holds the cake: opening it shows the cake and takes the door buttons away.
class OpenFridge : public DoorManual {
    PH_COMPONENT(OpenFridge, DoorManual)
  public:
    ph::Ref<ph::GameObject> cake;

    void OpenDoor(bool openedWithKey) override;
};

// A box with the crowbar inside: its prompt shows while the player's camera is near; Open (from
// scene wiring) plays the lid's animation and shows the crowbar.
class OpenBox : public ph::Behaviour {
    PH_COMPONENT(OpenBox, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> Canvas;  // the prompt
    ph::Ref<ph::GameObject> Crowbar;
    ph::Ref<ph::GameObject> particle;  // the highlight, put out on opening

    void OnTriggerEnter(ph::Collider& other) override;
    void OnTriggerExit(ph::Collider& other) override;
    void Open();
};

// The window the adult shouts from: switched on, it makes the adult see farther and plays its
// own animation; shout (from scene wiring) sets off her burn reaction and the win 14 s later.
class OpenWindow : public ph::Behaviour {
    PH_COMPONENT(OpenWindow, ph::Behaviour)
  public:
    static constexpr float kSightDistance = 15;  // m, the alert component's distance
    static constexpr float kWinDelay = 14;       // s
    ph::Ref<ph::GameObject> particle;

    void OnEnable() override;
    void shout();
    void LevelEnd();
};
