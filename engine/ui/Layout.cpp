// Canvas registration and the rectangle arithmetic of UIRect.
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"

namespace ph {

// Turns anchors, pivots, sizes and local transforms into pixel rectangles, and a pixel point back
// into a local position. ScreenRectOf climbs the parents until it meets a Canvas or runs out of
// them; on the way back down, the UIRects place themselves in their parent's result through
// rectIn. LayoutScaleOf supplies the pixels per layout unit, and FitsSafeArea picks the screen or
// its safe area as the base. No result is kept between calls, so a changed hierarchy shows at
// once. Canvases also join and leave their world's UiSystem as they are enabled and disabled.
PH_DEFINE_COMPONENT(Canvas) {
    c.field("sortingOrder", &Canvas::sortingOrder)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("modal", &Canvas::modal)
        .field("fitSafeArea", &Canvas::fitSafeArea);
}

PH_DEFINE_COMPONENT(CanvasScaler) {
    c.field("referenceResolution", &CanvasScaler::referenceResolution);
}

PH_DEFINE_COMPONENT(UIRect) {
    c.field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("size", &UIRect::size);
}

void Canvas::OnEnable() {
    UI::System(gameObject().world()).addCanvas(*this);
}

void Canvas::OnDisable() {
    UI::System(gameObject().world()).removeCanvas(*this);
}

float CanvasScaler::scaleFactor(int screenWidth, int screenHeight) const {
    // Guards the divisions below: a zero reference would give an infinite factor, a negative one a
    // mirrored layout.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // With the 1280 x 720 reference, a 1920 x 720 screen gives min(1.5, 1) = 1.
    return std::min(static_cast<float>(screenWidth) / referenceResolution.x,
                    static_cast<float>(screenHeight) / referenceResolution.y);
}

// Default anchors, pivot and size in a 1280 px wide parent, at scale 2 and local x 10: w = 200, px
// = 640 + 20 = 660, left edge 660 - 100 = 560.
Rect UIRect::rectIn(const Rect& parent, float scale) const {
    const float ax0 = parent.x + anchorMin.x * parent.width;
    const float ay0 = parent.y + anchorMin.y * parent.height;
    const float spanX = (anchorMax.x - anchorMin.x) * parent.width;
    const float spanY = (anchorMax.y - anchorMin.y) * parent.height;
    const Transform& t = transform();
    const Vec3 lp = t.localPosition();
    const Vec3 ls = t.localScale();
    // The span is already in pixels, so the layout scale applies to size alone.
    const float w = (spanX + size.x * scale) * ls.x;
    const float h = (spanY + size.y * scale) * ls.y;
    const float px = ax0 + spanX * pivot.x + lp.x * scale;
    const float py = ay0 + spanY * pivot.y + lp.y * scale;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect UIRect::screenRect(int screenWidth, int screenHeight) const {
    return ScreenRectOf(gameObject(), screenWidth, screenHeight);
}

Rect UIRect::screenRect() const {
    return ScreenRectOf(gameObject());
}

void UIRect::setScreenPosition(float x, float y) {
    const GameObject& go = gameObject();
    if (go.GetComponent<Canvas>()) return;  // a canvas always covers the screen
    const UiSystem& ui = UI::System(go.world());
    Rect parent{0, 0, static_cast<float>(ui.screenWidth()), static_cast<float>(ui.screenHeight())};
    if (const Transform* p = go.transform().parent())
        parent = ScreenRectOf(p->gameObject(), ui.screenWidth(), ui.screenHeight());
    // The pivot's place at local position zero, the same sum as px in rectIn; the two must change
    // together or a dragged element jumps.
    const float refX =
        parent.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * parent.width;
    const float refY =
        parent.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * parent.height;
    const float scale = LayoutScaleOf(go, ui.screenWidth(), ui.screenHeight());
    Transform& t = transform();
    // Undoes rectIn's lp * scale: 30 px from the reference point at scale 2 is stored as 15. Depth
    // is kept.
    t.setLocalPosition({(x - refX) / scale, (y - refY) / scale, t.localPosition().z});
}

Rect ScreenRectOf(const GameObject& object, int screenWidth, int screenHeight) {
    const Rect screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    if (object.GetComponent<Canvas>())
        return FitsSafeArea(object) ? UI::System(object.world()).safeArea(screenWidth, screenHeight)
                                    : screen;
    const Transform* p = object.transform().parent();
    const Rect parent = p ? ScreenRectOf(p->gameObject(), screenWidth, screenHeight) : screen;
    const UIRect* own = object.GetComponent<UIRect>();
    return own ? own->rectIn(parent, LayoutScaleOf(object, screenWidth, screenHeight)) : parent;
}

bool FitsSafeArea(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const Canvas* c : t->gameObject().GetComponents<Canvas>())
            if (c->fitSafeArea) return true;
    return false;
}

float LayoutScaleOf(const GameObject& object, int screenWidth, int screenHeight) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (const auto* scaler = t->gameObject().GetComponent<CanvasScaler>();
            scaler && scaler->enabled()) {
            // Asked of the scaler's object, not the element's, so a safe-area canvas further down
            // does not change the factor.
            if (!FitsSafeArea(t->gameObject()))
                return scaler->scaleFactor(screenWidth, screenHeight);
            const Rect safe =
                UI::System(t->gameObject().world()).safeArea(screenWidth, screenHeight);
            return scaler->scaleFactor(static_cast<int>(safe.width), static_cast<int>(safe.height));
        }
    return 1;
}

Rect ScreenRectOf(const GameObject& object) {
    const UiSystem& ui = UI::System(object.world());
    return ScreenRectOf(object, ui.screenWidth(), ui.screenHeight());
}

}  // namespace ph
