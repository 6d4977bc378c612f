// What the house's screens and highlighted objects show: the television's flip-book, stepping a
// frame sheet through the screen's texture offset, and the pulsing highlight outline.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace ph {
class Renderer;
}

// Shows a sheet of size.x columns by size.y rows one frame after another, every `delay` s. A
// sheet with less than one column or one row has no frames and is left as it is.
class PlayTVTexture : public ph::Behaviour {
    PH_COMPONENT(PlayTVTexture, ph::Behaviour)
  public:
    ph::Ref<ph::Renderer> targetRender;  // the screen
    ph::Vec3 size;                       // x columns, y rows of the sheet (z unused)
    float delay = 0.1f;                  // s between frames
    ph::MaterialPtr _material;           // the screen's own material, taken on enable
    int index = 0;                       // frames shown since enabling (0 again at each wrap)

    void OnEnable() override;
    void Update() override;
    void UpdateTexture();

  private:
    float currentDelay = 1;  // s since the last frame; above `delay` at first, so it starts at once
};

// Pulses the "_Outline" float of its own renderer between 0 and `limit` while shouldAnimate.
class ChangeOutlineScript : public ph::Behaviour {
    PH_COMPONENT(ChangeOutlineScript, ph::Behaviour)
  public:
    bool shouldAnimate = false;
    float magnitude = 0;  // grows by `speed` a second; the outline is its ping-pong
    float speed = 0;      // per second
    float limit = 0.1f;   // the widest outline

    void Update() override;
};
