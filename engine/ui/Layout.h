// Screen-space layout of UI objects: the Canvas that roots a UI and the UIRect that places an
// element inside its parent's rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Screen.h"

namespace ph {

class GameObject;

// Roots a screen-space UI: its object covers the whole screen and every active element below it
// is drawn and can be pressed while the canvas is enabled. Disabling it hides its whole UI.
//
// The UI draws in layers: every root canvas is one, and so is a canvas nested in another one
// when it sets overrideSorting (a result screen or a pop-up inside the HUD); any other nested
// canvas draws in place with its parent's layer. Layers draw in sortingOrder, equal orders in the
// order they were found (root canvases by creation, then nested layers as the hierarchy meets
// them). A modal layer, while it is drawn, takes every press: nothing below it can be hit or
// pressed by name, and a press beside its elements is still the UI's (no tap in the 3D view).
class Canvas : public Behaviour {
    PH_COMPONENT(Canvas, Behaviour)
  public:
    int sortingOrder = 0;          // layers with a higher order draw above (and take presses first)
    bool overrideSorting = false;  // a nested canvas: draws as its own layer at sortingOrder
    bool modal = false;  // its layer takes every press while drawn (a root or overriding canvas)
    bool fitSafeArea = false;  // it and the canvases below it cover the screen's safe area only

    void OnEnable() override;
    void OnDisable() override;
};

// Scales the UI below its object with the screen: the layout is written for a reference screen
// and every element's size and offset (and the size of its text) is multiplied by one factor, the
// smaller of width / reference width and height / reference height (of its canvas's safe area
// when the canvas fits that). The reference layout then
// always fits on the screen, whatever its shape: a wide window or a phone held upright gives the
// spare room to the side it is longer in, and the anchors share it out. Without one, one layout
// unit is one pixel. The nearest scaler on an element or above it is the one that counts.
class CanvasScaler : public Behaviour {
    PH_COMPONENT(CanvasScaler, Behaviour)
  public:
    Vec3 referenceResolution{1280, 720, 0};  // px, the screen the layout is written for (x, y)

    // px per layout unit on a screen of that size (1 when the reference is not positive).
    float scaleFactor(int screenWidth, int screenHeight) const;
};

// Where an element sits inside its parent's rectangle. Anchors and pivot are fractions (x of the
// width, y of the height, 0,0 = top-left; z unused). The object's local position (x, y, in px,
// y down) moves the pivot away from the anchor point; its local scale (x, y) scales the element
// about its pivot. An element without a UIRect fills its parent's rectangle.
class UIRect : public Component {
    PH_COMPONENT(UIRect, Component)
  public:
    Vec3 anchorMin{0.5f, 0.5f, 0};  // fraction of the parent rect, top-left corner of the anchors
    Vec3 anchorMax{0.5f, 0.5f, 0};  // fraction of the parent rect, bottom-right corner
    Vec3 pivot{0.5f, 0.5f, 0};      // fraction of the own rect that the position places
    Vec3 size{100, 100, 0};  // px, added to the anchors' span (the whole size when they meet)

    // The element's rectangle on a screen of the current size / of the given size.
    Rect screenRect() const;
    Rect screenRect(int screenWidth, int screenHeight) const;
    // The rectangle inside an already computed parent rectangle, sizes and offsets multiplied by
    // `scale` (px per layout unit).
    Rect rectIn(const Rect& parent, float scale = 1) const;
    // Moves the element so that its pivot sits on a screen point (px); dragging uses this.
    void setScreenPosition(float x, float y);
};

// The screen rectangle of any UI object: its UIRect inside its parents' rectangles, the whole
// screen at a Canvas or at the root.
Rect ScreenRectOf(const GameObject& object, int screenWidth, int screenHeight);
Rect ScreenRectOf(const GameObject& object);
// Whether the object lays out inside the screen's safe area: a canvas on it or above it fits that.
bool FitsSafeArea(const GameObject& object);
// px per layout unit of an object: its nearest enabled CanvasScaler's factor, else 1.
float LayoutScaleOf(const GameObject& object, int screenWidth, int screenHeight);

}  // namespace ph
