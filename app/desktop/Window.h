// The game's window: SDL video started, the window with its OpenGL context (3.3 core, or ES 3.0),
// swap interval, fullscreen, and Dear ImGui's SDL and OpenGL back ends bound to both. Everything
// that draws needs it open; it closes last.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace phdesk {

struct WindowSettings {
    int width = 1280, height = 720;  // px
    bool fullscreen = false;
    bool vsync = true;     // wait for the display at each swap
    std::string fontPath;  // the UI's TrueType font
};

class Window {
  public:
    Window() = default;
    ~Window() { close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL (video, events, game controllers), opens the window and makes its GL context
    // current. False, with one line on `err`, when there is no display.
    bool open(const WindowSettings& settings, std::ostream& err);
    // Shuts ImGui's back ends down, drops the context, destroys the window and quits SDL.
    void close();

    // px, the window (the UI's screen); follows resizes reported to noteResize.
    int width() const { return width_; }
    int height() const { return height_; }
    void noteResize(int width, int height);
    // px, what GL draws into (larger than the window on a high-density screen).
    void drawableSize(int& width, int& height) const;
    uint32_t id() const;
    // The OpenGL renderer's name, for the frame-time report.
    const std::string& glRenderer() const { return glRenderer_; }
    void toggleFullscreen();

    // Lets ImGui see an event (it tracks the mouse and keys for its own frame).
    void feedUi(const SDL_Event& e);
    // Starts ImGui's frame; everything the overlay draws goes between this and drawUi.
    void beginUi();
    // Ends ImGui's frame and draws it over the scene.
    void drawUi();
    void swap();

  private:
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;  // SDL_GLContext
    bool sdl_ = false, imgui_ = false;
    int width_ = 0, height_ = 0;
    std::string glRenderer_;
};

}  // namespace phdesk
