// The splash scene's start-up and the small components of the menu's level screen: the tiles'
// lock, current and done marks, the episode groups, the objective panels, the paged views and
// the menu's little animations.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Pointer.h"

// The splash scene: clears what has expired and goes on to the menu.
class Splash : public ph::Behaviour {
    PH_COMPONENT(Splash, ph::Behaviour)
  public:
    bool deletePref = false;  // erase the whole settings store at start

    void Awake() override;
    void Start() override;
};

// A level tile's lock and current-level marks, from the stored level-locking index.
class LevelScreen : public ph::Behaviour {
    PH_COMPONENT(LevelScreen, ph::Behaviour)
  public:
    int index = 0;  // the tile's level number
    ph::Ref<ph::GameObject> LockedObj, currentObj;

    void OnEnable() override;
    // The tile's button: the menu's BtnPressed with this tile's level.
    void OnTilePressed();
};

// A level tile's number and done mark.
class ButtonLocStateManagement : public ph::Behaviour {
    PH_COMPONENT(ButtonLocStateManagement, ph::Behaviour)
  public:
    int index = 0;
    ph::Ref<ph::Text> label;
    ph::Ref<ph::GameObject> unlockedState;  // the done mark

    void OnEnable() override;
};

// Three groups of episodes, the harder ones opening with progress.
class EpisodeManager : public ph::Behaviour {
    PH_COMPONENT(EpisodeManager, ph::Behaviour)
  public:
    std::vector<ph::Ref<ph::GameObject>> episodes;  // easy, medium, hard
    ph::Ref<ph::GameObject> episodeMenu;

    void ShowEasyEpisodes();
    void ShowMediumEpisodes();  // from a level-locking index of 6
    void ShowHardEpisodes();    // from 11
    void BackButtonEasyEpisodes();
    void BackButtonMediumEpisodes();
    void BackButtonHardEpisodes();

  private:
    void showOnly(size_t group);
    void back(size_t group);
};

// The objective of the level about to be built, on a loading panel.
class LevelDescription : public ph::Behaviour {
    PH_COMPONENT(LevelDescription, ph::Behaviour)
  public:
    ph::Ref<ph::Text> DescriptionText;  // may be unset

    void OnEnable() override;
};

// The gameplay scene's objective panel: the game waits while it is shown.
class RetainDescription : public ph::Behaviour {
    PH_COMPONENT(RetainDescription, ph::Behaviour)
  public:
    ph::Ref<ph::Text> DescriptionText;

    void Start() override;
    void OnEnable() override;
    void ContinueBtnPressed();

  private:
    ph::Routine showObjective();
};

// Turns a horizontal drag (or a mouse-wheel turn) over a paged view into one page back or on.
class DragScrollRect : public ph::Behaviour, public ph::PointerHandler, public ph::ScrollHandler {
    PH_COMPONENT(DragScrollRect, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> _paing;  // holds the PagingView
    float startPoint = 0, endPoint = 0;

    void OnBeginDrag(const ph::PointerEventData& event) override;
    void OnEndDrag(const ph::PointerEventData& event) override;
    void OnScroll(const ph::PointerEventData& event) override;

  private:
    void turn(float from, float to);
};

// A page button of a paged view: shows the page named like its own object.
class ButtonAction : public ph::Behaviour {
    PH_COMPONENT(ButtonAction, ph::Behaviour)
  public:
    void CallParentFunction();
};

// A selected button breathing in and out.
class SelectedButtonAnimation : public ph::Behaviour {
    PH_COMPONENT(SelectedButtonAnimation, ph::Behaviour)
  public:
    void Start() override;
};

// A map marker: stands over its target, turned with the target's yaw.
class MapPosition : public ph::Behaviour {
    PH_COMPONENT(MapPosition, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> target;

    void LateUpdate() override;
};

// A button that brings up a copy of a panel.
class LoadTestPanel : public ph::Behaviour {
    PH_COMPONENT(LoadTestPanel, ph::Behaviour)
  public:
    ph::TemplateRef panel;

    void InstantaitePanel();
};
