// Small self-running overlay widgets: a picture that swaps on a collection, a repeated call for
// help, the white flash, a blinking picture, pulsing buttons and pop-ups sized to the screen.
// Each starts itself from its object's hooks and needs nothing but its scene-set fields.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "engine/ui/Graphics.h"

// While enabled, shows its picture on its own image whenever an item's collection asks for it
// (the interactables' sprite-change list).
class SpriteChanger : public ph::Behaviour {
    PH_COMPONENT(SpriteChanger, ph::Behaviour)
  public:
    // The picture shown after a collection. Data calls it "enabledSprite": "enabled" is every
    // behaviour's own switch there.
    std::string enabledSprite;

    void OnEnable() override;
    void OnDisable() override;
    void ChangeSprite();

  private:
    ph::CallbackToken token_;
};

// A call for help played every 25 s of game time, from the first frame on.
class HelpMe : public ph::Behaviour {
    PH_COMPONENT(HelpMe, ph::Behaviour)
  public:
    ph::Ref<ph::AudioSource> helpMe;
    bool isEnable = false;  // set on the first frame; clearing it ends the calls

    void Start() override;

  private:
    ph::Routine CallForHelp();
};

// The white flash: 2 s after its first frame the border shows and the flash fades in to opaque
// white at 5 per second, holds 0.4 s and fades out again.
class FadeInOut : public ph::Behaviour {
    PH_COMPONENT(FadeInOut, ph::Behaviour)
  public:
    ph::Ref<ph::Image> flash;
    ph::Ref<ph::GameObject> Border;  // shown when the flash starts

    void Start() override;
    float opacity() const { return inc; }

  private:
    ph::Routine Flash();
    float inc = 0;         // current opacity
    float startDelay = 2;  // s before the flash
    float speed = 5;       // opacity per second
};

// Swaps its own image between two pictures, each shown `speed` seconds, while its object is on.
class Blink : public ph::Behaviour {
    PH_COMPONENT(Blink, ph::Behaviour)
  public:
    std::string One;     // the picture it comes back to
    std::string two;     // the other one
    float speed = 0.2f;  // s each picture stays

    void OnEnable() override;

  private:
    ph::Routine Blinking();
};

// A button that pulses to 1.2 times its size and back, 50 times, on real time (it keeps going
// while the game is paused); `btn` shows and hides with it.
class Scale : public ph::Behaviour {
    PH_COMPONENT(Scale, ph::Behaviour)
  public:
    ph::Ref<ph::GameObject> btn;  // may be unset

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

// A button that pulses for as long as it is enabled: to 1.05 times its size for the one named
// "Play", to 1.2 for any other, eased in and out.
class ScaleAnim : public ph::Behaviour {
    PH_COMPONENT(ScaleAnim, ph::Behaviour)
  public:
    void OnEnable() override;
    void OnDisable() override;
};

// Sizes a pop-up's card (its first child) to the screen's shape on the first frame: 0.8 on a
// 16:9 screen or a wider one, down to 0.7 on squarer ones.
class PopupScaleOnEnable : public ph::Behaviour {
    PH_COMPONENT(PopupScaleOnEnable, ph::Behaviour)
  public:
    void Start() override;
    // The card's scale on a screen of this size (px).
    static float ScaleFor(int screenWidth, int screenHeight);
};
