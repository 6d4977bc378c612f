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
};

// Created on first use (any canvas, element, OnGUI drawer or facade call): adds an Input pass
// (toast expiry) and a Draw pass (element list, then every OnGUI) to the world's frame.
class UiSystem final : public WorldSubsystem {
  public:
    explicit UiSystem(World& world);

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);

    // Elements of every enabled canvas, as of this frame's draw pass (or the last rebuild).
    // Laid out on first use after each frame's draw pass (a headless run never asks).
    const std::vector<UiElement>& elements() const {
        if (elementsStale_) rebuildElements();
        return elements_;
    }
    // Lays out every canvas now into `out` (cleared first).
    void collectElements(std::vector<UiElement>& out) const;
    void rebuildElements() const {
        collectElements(elements_);
        elementsStale_ = false;
    }
    // The topmost raycast target under a screen point, laid out now; nullptr when none.
    Graphic* hitTest(float x, float y) const;

    const std::vector<GuiTextureDraw>& guiDraws() const { return guiDraws_; }
    void addGuiDraw(const Rect& rect, const Texture2D& texture);

    // Toast and links (see Toast and Application).
    void showToast(std::string_view text, float seconds);
    const std::string& toastText() const { return toastText_; }
    bool toastShowing() const { return toastShowing_; }
    void openLink(std::string_view url);
    const std::vector<std::string>& links() const { return links_; }
    std::vector<std::string> takeLinks();

    // Pointer input (see UI::PointerDown and friends).
    bool pointerDown(float x, float y);
    bool pointerMove(float x, float y);
    bool pointerUp(float x, float y);

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

  private:
    void drawPass();
    void expireToast();

    World& world_;
    int screenWidth_ = Screen::kDefaultWidth;
    int screenHeight_ = Screen::kDefaultHeight;
    std::vector<Ref<Canvas>> canvases_;
    mutable std::vector<UiElement> elements_;
    mutable bool elementsStale_ = true;
    std::vector<GuiTextureDraw> guiDraws_;
    std::vector<ObjectId> drawerIds_;  // scratch list of this frame's OnGUI pass
    // Whether a component type draws in OnGUI, by dynamic type (one cast per type, not per frame).
    std::unordered_map<const ClassInfo*, bool> drawerTypes_;  // class -> is a GuiDrawer

    std::string toastText_;
    double toastEnds_ = 0;  // s of unscaled time
    bool toastShowing_ = false;
    std::vector<std::string> links_;

    struct PointerState {
        bool down = false;
        bool dragging = false;
        Ref<GameObject> target;  // the object that takes this press's events
        float pressX = 0, pressY = 0, lastX = 0, lastY = 0;
    } pointer_;
};

// What the simulator's scenario steps, the desktop game and tests call.
struct UI {
    // The world's UI model (created on first use).
    static UiSystem& System(World& world);
    // Presses the button on the active object of that name, running its handlers exactly as a
    // click would. False, with `error` set, when there is no such active object, it has no
    // Button, the button is disabled or not interactable, or its canvas is disabled.
    static bool Press(World& world, std::string_view objectName, std::string& error);
    // Pointer (mouse or one finger) in screen pixels. Each returns true when the UI took it (the
    // press landed on a raycast target); a press the UI did not take belongs to the 3D view.
    static bool PointerDown(World& world, float x, float y);
    static bool PointerMove(World& world, float x, float y);
    static bool PointerUp(World& world, float x, float y);
    // The screen rectangle of the active object of that name; false when there is none.
    static bool ScreenRect(World& world, std::string_view objectName, Rect& out);
};

}  // namespace ph
