// Images and texts: their data fields and the image fill.
#include "engine/ui/Graphics.h"

#include <algorithm>

#include "engine/ui/UI.h"

namespace ph {

namespace {
float ClampFill(float v) {
    // Written as a negated test because NaN fails every comparison; with v < 0 it would slip
    // through and std::min would return it.
    if (!(v >= 0.0f)) return 0.0f;  // negative and NaN
    return std::min(v, 1.0f);
}
}  // namespace

PH_DEFINE_COMPONENT(Graphic) {
    c.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

PH_DEFINE_COMPONENT(Image) {
    Image::declareFields(c);
}

void Image::declareFields(ClassBuilder<Image>& c) {
    // fillAmount binds straight to the storage, bypassing setFillAmount, so out-of-range data
    // stays as loaded until fillAmount() reads it.
    c.field("sprite", &Image::sprite)
        .enumField("imageType", &Image::imageType, ImageTypeNames())
        .enumField("fillMethod", &Image::fillMethod, FillMethodNames())
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount_);
}

PH_DEFINE_COMPONENT(Text) {
    c.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .enumField("fontStyle", &Text::fontStyle, FontStyleNames())
        .enumField("alignment", &Text::alignment, TextAnchorNames())
        .field("outline", &Text::outline);
}

const std::vector<std::string>& ImageTypeNames() {
    // Order must match the ImageType enum, as names are listed by value: "Filled" is entry 3. The
    // static is built on the first call, so the returned reference stays valid.
    static const std::vector<std::string> names{"Simple", "Sliced", "Tiled", "Filled"};
    return names;
}

const std::vector<std::string>& FillMethodNames() {
    static const std::vector<std::string> names{"Horizontal", "Vertical", "Radial90", "Radial180",
                                                "Radial360"};
    return names;
}

const std::vector<std::string>& FontStyleNames() {
    static const std::vector<std::string> names{"Normal", "Bold", "Italic", "BoldAndItalic"};
    return names;
}

const std::vector<std::string>& TextAnchorNames() {
    // Three columns per row, in TextAnchor order: MiddleCenter is 1 * 3 + 1 = 4. A new anchor
    // needs its name at the same position.
    static const std::vector<std::string> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                "LowerLeft",  "LowerCenter",  "LowerRight"};
    return names;
}

float Image::fillAmount() const {
    // Clamped on reading too, since loading skips the setter: a stored 1.7 reads as 1.
    return ClampFill(fillAmount_);
}

void Image::setFillAmount(float amount) {
    fillAmount_ = ClampFill(amount);
}

Rect Image::visibleRect(const Rect& rect) const {
    if (imageType != ImageType::Filled) return rect;
    const float f = fillAmount();
    Rect r = rect;
    if (fillMethod == FillMethod::Horizontal) {
        r.width = rect.width * f;
        // At a fill of 0.25, a rectangle at x 100 that is 200 wide shrinks to 50 and moves to x
        // 250, keeping its right edge at 300. Any other origin keeps the left edge.
        if (fillOrigin == 1) r.x = rect.x + rect.width - r.width;  // fills from the right
    } else if (fillMethod == FillMethod::Vertical) {
        r.height = rect.height * f;
        // Screen y grows downward, so keeping the bottom edge means moving y: at y 40, height 80
        // and fill 0.5, the result is y 80, height 40. Radial methods match neither branch and
        // return the whole rectangle.
        if (fillOrigin == 0) r.y = rect.y + rect.height - r.height;  // fills from the bottom
    }
    return r;
}

}  // namespace ph
