// Opening and closing the window, its GL context and ImGui's back ends.
#include "app/desktop/Window.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>

#include "app/desktop/GlHandles.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiFont.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace phdesk {

namespace {

void NoDisplay(std::ostream& err) {
    err << "prankhouse: no display available (" << SDL_GetError()
        << "); run prankhouse-sim to play headless\n";
}

}  // namespace

// A failure can leave SDL or the window open. Each stage records itself as it succeeds, so
// close(), which the destructor also calls, undoes just what was reached.
bool Window::open(const WindowSettings& settings, std::ostream& err) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        NoDisplay(err);
        return false;
    }
    sdl_ = true;
    // SDL applies these attributes when it creates the window and context, so they have to be set
    // before both.
    if (kUseGles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Prank House", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
    if (window_) gl_ = SDL_GL_CreateContext(window_);
    if (!window_ || !gl_) {
        NoDisplay(err);
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // Needs the context made current above; a null answer leaves the name empty.
    if (const GLubyte* name = glGetString(GL_RENDERER))
        glRenderer_ = reinterpret_cast<const char*>(name);
    // The interval belongs to the current context, so this too must follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Stops ImGui from keeping its window layout in an ini file in the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    // Rasterised large, and at the drawable's density on a high-density screen, so that texts
    // scaled up with the UI stay sharp.
    int drawableWidth = 0, drawableHeight = 0, windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    // A drawable 2560 wide in a window 1280 wide gives 2, so the font is rasterised at 96 px; the
    // density never drops below 1.
    const float density =
        windowWidth > 0 ? std::max(1.0f, static_cast<float>(drawableWidth) / windowWidth) : 1.0f;
    // The result is ignored on purpose of carrying on: a missing font is reported on `err`, and
    // ImGui's own font is used.
    LoadUiFont(settings.fontPath, 48 * density, err);
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    // The shader version has to match the kind of context requested above.
    ImGui_ImplOpenGL3_Init(kUseGles ? "#version 300 es" : "#version 330 core");
    imgui_ = true;
    // Read back from SDL because the window may differ from the requested size, as in fullscreen.
    SDL_GetWindowSize(window_, &width_, &height_);
    return true;
}

// Undoes open() in reverse. Handles and flags are cleared on the way, so the destructor's call
// after an explicit close does nothing.
void Window::close() {
    if (imgui_) {
        // The back end deletes its GL objects here, so the context must still exist.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_) SDL_Quit();
    sdl_ = false;
}

void Window::noteResize(int width, int height) {
    // A size of at least 1 keeps layouts and aspect ratios from dividing by zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Window::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

uint32_t Window::id() const {
    return SDL_GetWindowID(window_);
}

void Window::toggleFullscreen() {
    // SDL's desktop fullscreen value includes the plain fullscreen bit, so this holds for either
    // kind of fullscreen.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::feedUi(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
}

void Window::beginUi() {
    // The back ends go first because ImGui::NewFrame uses the display size, time and input they
    // supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Window::drawUi() {
    // Render closes the frame and builds the draw data, which stays valid only until the next
    // NewFrame.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace phdesk
