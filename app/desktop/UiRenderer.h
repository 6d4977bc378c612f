// Draws the world's UI model with Dear ImGui: images as their atlas sprite tinted by their colour
// (or a coloured rectangle when they name none), cut by their fill, texts, buttons, on-screen
// joysticks with their knob, the toast and the textures components draw from OnGUI; modal layers
// (result and pause screens, pop-ups) last, over all of it.
#pragma once

#include <memory>
#include <string>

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

    // Loads the sprite atlas from DIR (atlas.json and its PNG); with none, or a bad one (logged),
    // every image draws as a plain coloured rectangle. Needs the GL context current.
    void loadAtlas(const std::string& dir);

    // Adds this frame's UI to ImGui's background draw list (call between ImGui::NewFrame and
    // ImGui::Render, with the GL context current for the textures).
    void draw(ph::World& world);
    // Over everything: the advertisement card while the ad network shows one (AdCard.h);
    // `frameSeconds` is the game's frame time, for its countdown.
    void drawAdCard(ph::World& world, double frameSeconds);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace phdesk
