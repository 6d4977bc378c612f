// The UI model of a world: the per-frame list of elements to draw, hit tests, pointer input,
// button presses by object name, and the state behind Screen, Toast, Application and GUI.
#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Texture.h"

namespace ph {

class Canvas;
class Graphic;
class GuiDrawer;

enum class UiElementKind { Image, Text };

// One element to draw this frame, in draw order (later ones on top).
struct UiElement {
    UiElementKind kind = UiElementKind::Image;
    Ref<Graphic> graphic;  // the Image or Text; reads empty once it is destroyed
    Rect rect;             // px, origin top-left (before any image fill)
    float scale = 1;       // px per layout unit (CanvasScaler): text sizes are multiplied by it
};

// One layer of the UI (a root canvas, or a nested one that overrides sorting; see Canvas) and
// the run of elements it draws.
struct UiLayer {
    Ref<Canvas> canvas;
    size_t begin = 0, end = 0;  // its elements: [begin, end) of the element list
    bool modal = false;         // takes every press while drawn
};

// The UI laid out: every element in draw order, and the layers they draw in, bottom first.
struct UiLayout {
    std::vector<UiElement> elements;
    std::vector<UiLayer> layers;
    // The lowest layer presses can reach: the topmost modal one (0 when none is drawn).
    size_t firstPressableLayer() const;
    // The first element presses can reach (0 when no modal layer is drawn).
    size_t firstPressableElement() const;
    bool modalOpen() const;
};

// Created on first use (any canvas, element, OnGUI drawer or facade call): adds an Input pass
// (toast expiry) and a Draw pass (element list, then every OnGUI) to the world's frame.
class UiSystem final : public WorldSubsystem {
  public:
    explicit UiSystem(World& world);

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);
    // px kept clear at each edge of the screen (a phone's notch, rounded corners, system bars):
    // canvases that fit the safe area lay their elements out inside what is left. Negative
    // insets, or insets that leave less than a pixel, are refused with a logged error.
    void setSafeInsets(float left, float top, float right, float bottom);
    // The screen of the given size without the insets (the current size when none is given).
    Rect safeArea(int width, int height) const;
    Rect safeArea() const { return safeArea(screenWidth_, screenHeight_); }

    // Elements of every enabled canvas and the layers they draw in, as of this frame's draw
    // pass (or the last rebuild). Laid out on first use after each frame's draw pass (a
    // headless run never asks).
    const std::vector<UiElement>& elements() const { return layout().elements; }
    const std::vector<UiLayer>& layers() const { return layout().layers; }
    const UiLayout& layout() const {
        if (elementsStale_) rebuildElements();
        return layout_;
    }
    // Lays out every canvas now into `out` (cleared first).
    void layOut(UiLayout& out) const;
    void rebuildElements() const {
        layOut(layout_);
        elementsStale_ = false;
    }
    // The topmost raycast target under a screen point that presses can reach, laid out now;
    // nullptr when none (below a modal layer nothing is hit).
    Graphic* hitTest(float x, float y) const;
    // Whether a modal layer is drawn now (it takes every press).
    bool modalOpen() const;

    const std::vector<GuiTextureDraw>& guiDraws() const { return guiDraws_; }
    void addGuiDraw(const Rect& rect, const Texture2D& texture);

    // Toast and links (see Toast and Application).
    void showToast(std::string_view text, float seconds);
    const std::string& toastText() const { return toastText_; }
    bool toastShowing() const { return toastShowing_; }
    void openLink(std::string_view url);
    const std::vector<std::string>& links() const { return links_; }
    std::vector<std::string> takeLinks();

    // Pointer input (see UI::PointerDown and friends); `pointer` tells fingers apart.
    bool pointerDown(float x, float y, int pointer = 0);
    bool pointerMove(float x, float y, int pointer = 0);
    bool pointerUp(float x, float y, int pointer = 0);
    // Lifts a pointer where it last was; false when it is not down.
    bool pointerRelease(int pointer);
    bool wheel(float x, float y, float stepsX, float stepsY);

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

  private:
    void drawPass();
    void expireToast();

    World& world_;
    int screenWidth_ = Screen::kDefaultWidth;
    int screenHeight_ = Screen::kDefaultHeight;
    float safeLeft_ = 0, safeTop_ = 0, safeRight_ = 0, safeBottom_ = 0;  // px
    std::vector<Ref<Canvas>> canvases_;
    mutable UiLayout layout_;
    mutable bool elementsStale_ = true;
    std::vector<GuiTextureDraw> guiDraws_;
    std::vector<ObjectId> drawerIds_;  // scratch list of this frame's OnGUI pass

    std::string toastText_;
    double toastEnds_ = 0;  // s of unscaled time
    bool toastShowing_ = false;
    std::vector<std::string> links_;

    struct PointerState {
        int id = 0;
        bool down = false;
        bool dragging = false;
        Ref<GameObject> target;      // the object that takes this press's events
        Ref<GameObject> dragTarget;  // and its drag's: the nearest with a pointer handler
        float pressX = 0, pressY = 0, lastX = 0, lastY = 0;
    };
    PointerState& pointer(int id);
    std::vector<PointerState> pointers_;  // one per pointer id seen
};

// What the simulator's scenario steps, the desktop game and tests call.
struct UI {
    // The world's UI model (created on first use).
    static UiSystem& System(World& world);
    // Presses the button on the active object of that name, running its handlers exactly as a
    // click would. False, with `error` set, when there is no such active object, it has no
    // Button, the button is disabled or not interactable, its canvas is disabled, or it lies
    // below a modal layer.
    static bool Press(World& world, std::string_view objectName, std::string& error);
    // Pointer (mouse or a finger) in screen pixels. Each returns true when the UI took it (the
    // press landed on a raycast target, or a modal layer is drawn); a press the UI did not take
    // belongs to the 3D view. Pointers with different ids press, drag and lift apart (0: the
    // mouse or the first finger).
    static bool PointerDown(World& world, float x, float y, int pointer = 0);
    static bool PointerMove(World& world, float x, float y, int pointer = 0);
    static bool PointerUp(World& world, float x, float y, int pointer = 0);
    // A mouse-wheel turn at (x, y), in steps (see ScrollHandler); true when a handler took it.
    static bool Wheel(World& world, float x, float y, float stepsX, float stepsY);
    // Puts a pointer down on the middle of the active element of that name and keeps it there
    // until Release (a finger held on the run button: the scenario step "hold_button", a held
    // key). False, with `error` set, when there is no such element or the press there reaches
    // no handler of it (something above it, or a modal layer, takes the press).
    static bool PressAndHold(World& world, std::string_view objectName, int pointer,
                             std::string& error);
    // Lifts the pointer where it is; false when it is not down.
    static bool Release(World& world, int pointer);
    // The screen rectangle of the active object of that name; false when there is none.
    static bool ScreenRect(World& world, std::string_view objectName, Rect& out);
};

}  // namespace ph
