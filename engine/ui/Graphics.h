// The drawable UI elements: images (sprite, colour, fill) and texts.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Screen.h"

namespace ph {

// Anything the desktop game draws for an element; it also catches presses when raycastTarget.
class Graphic : public Behaviour {
    PH_COMPONENT(Graphic, Behaviour)
  public:
    Color color;                // tint, with alpha (0..1)
    bool raycastTarget = true;  // presses and drags on its rectangle stop here

  protected:
    Graphic() = default;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// The names of the image types and fill methods, by value.
const std::vector<std::string>& ImageTypeNames();
const std::vector<std::string>& FillMethodNames();

class Image : public Graphic {
    PH_COMPONENT(Image, Graphic)
  public:
    std::string sprite;  // sprite name, as the content lists it; empty draws a plain rectangle
    ImageType imageType = ImageType::Simple;  // ("type" names the component in data)
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: the starting corner/edge.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial fills only

    // Shown fraction for a Filled image, always 0..1 (data and code values are clamped).
    float fillAmount() const;
    void setFillAmount(float amount);
    // The part of `rect` a Filled Horizontal/Vertical image shows; the whole rect otherwise.
    Rect visibleRect(const Rect& rect) const;

    // Declares the data fields, the private fill storage included.
    static void declareFields(ClassBuilder<Image>& c);

  private:
    float fillAmount_ = 1;  // as loaded or set; fillAmount() clamps it
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// The names of the font styles and text anchors, by value.
const std::vector<std::string>& FontStyleNames();
const std::vector<std::string>& TextAnchorNames();

class Text : public Graphic {
    PH_COMPONENT(Text, Graphic)
  public:
    std::string text;   // content, as shown
    int fontSize = 14;  // px
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool outline = false;  // drawn with a dark edge, readable over any picture
};

}  // namespace ph
