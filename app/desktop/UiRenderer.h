// Draws the world's UI model with Dear ImGui: images as coloured rectangles (with their fill),
// texts, buttons, on-screen joysticks as circles with their knob, the toast and the textures
// components draw from OnGUI.
#pragma once

#include <memory>

namespace ph {
class World;
}

namespace phdesk {

class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Adds this frame's UI to ImGui's background draw list (call between ImGui::NewFrame and
    // ImGui::Render, with the GL context current for the textures).
    void draw(ph::World& world);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace phdesk
