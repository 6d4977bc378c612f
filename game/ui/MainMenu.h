// The menu scene's buttons.
#pragma once

#include "engine/core/World.h"

class MainMenu : public ph::Behaviour {
    PH_COMPONENT(MainMenu, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> waitingBG;  // the loading overlay shown while a level loads

    // Episode 1: the gameplay scene builds the stored current level of the episode.
    void Episode1Tap();
};
