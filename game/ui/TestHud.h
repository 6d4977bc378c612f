// A small helper beside the HUD: the interaction button that the pin-detection trigger shows and
// hides, and a bar that drains in about a second.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

class TestHud : public ph::Behaviour {
    PH_COMPONENT(TestHud, ph::Behaviour)
  public:
    static constexpr float kDrainStep = 0.01f;      // fill amount taken per step
    static constexpr float kDrainInterval = 0.01f;  // s between steps
    static constexpr float kEmpty = 0.001f;         // fill amount at which the bar counts as empty

    ph::Ref<ph::GameObject> interactionBtn;  // the interaction button
    ph::Ref<ph::Image> filledImage;          // the bar; its fill amount goes from 0 to 1

    void ShowInteractionBtn();
    void HideInteractionBtn();
    // Drains filledImage from where it is to empty, one step every kDrainInterval s.
    void ImageFilling();

  private:
    ph::Routine Drain();
};
