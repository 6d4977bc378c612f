// The overlay pass: the world's UI model drawn with Dear ImGui's draw lists over every view of the
// scene; the sprite atlas and the textures components paint come from the texture cache. The
// advertisement card goes over all of it.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "app/desktop/AdCard.h"
#include "app/desktop/OutlinedText.h"
#include "app/desktop/ScenePasses.h"
#include "app/desktop/SpriteAtlas.h"
#include "app/desktop/TextureCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UI.h"

namespace phdesk {

namespace {

ImU32 ToImColor(const ph::Color& c, float alphaScale = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

ImVec2 Min(const ph::Rect& r) {
    return {r.x, r.y};
}
ImVec2 Max(const ph::Rect& r) {
    return {r.xMax(), r.yMax()};
}

// Where a sprite sits in the atlas texture, as texture coordinates.
struct SpriteUv {
    ImTextureID texture = nullptr;
    ImVec2 uv0, uv1;                     // top-left, bottom-right
    const SpriteRect* pixels = nullptr;  // in atlas px, with its borders
    ImVec2 atlasSize;                    // px
    // The texture coordinate of a screen point of `rect`, the sprite stretched over it.
    ImVec2 at(const ph::Rect& rect, float x, float y) const {
        float fx = rect.width > 0 ? (x - rect.x) / rect.width : 0;
        float fy = rect.height > 0 ? (y - rect.y) / rect.height : 0;
        return {uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy};
    }
};

// Adds the sprite's pixels between texture coordinates uv0 and uv1 over the screen rectangle
// p0-p1, cut down to the part that shows any ink (the transparent margin costs fill for
// nothing).
void AddSprite(ImDrawList& list, const SpriteUv& sprite, ImVec2 p0, ImVec2 p1, ImVec2 uv0,
               ImVec2 uv1, ImU32 colour) {
    const ImVec2 size = sprite.atlasSize;
    const SpriteQuad quad{{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y},
                          uv0.x * size.x,
                          uv0.y * size.y,
                          uv1.x * size.x,
                          uv1.y * size.y};
    const std::optional<SpriteQuad> shown = TrimToInk(quad, *sprite.pixels);
    if (!shown) return;
    list.AddImage(sprite.texture, Min(shown->screen), Max(shown->screen),
                  ImVec2(shown->u0 / size.x, shown->v0 / size.y),
                  ImVec2(shown->u1 / size.x, shown->v1 / size.y), colour);
}

// A radial fill as a pie from the top, `amount` of a full turn (or of the method's span); with a
// sprite, the pie shows the sprite's pixels under it.
void DrawRadial(ImDrawList& list, const ph::Image& image, const ph::Rect& rect, ImU32 colour,
                const SpriteUv* sprite) {
    float span = image.fillMethod == ph::FillMethod::Radial90    ? 0.5f
                 : image.fillMethod == ph::FillMethod::Radial180 ? 1.0f
                                                                 : 2.0f;
    float sweep = span * 3.14159265f * image.fillAmount();
    if (sweep <= 0) return;
    ImVec2 centre(rect.centerX(), rect.centerY());
    float radius = std::sqrt(rect.width * rect.width + rect.height * rect.height) * 0.5f;
    float start = -3.14159265f / 2;
    float end = image.fillClockwise ? start + sweep : start - sweep;
    list.PushClipRect(Min(rect), Max(rect), true);
    if (!sprite) {
        list.PathLineTo(centre);
        list.PathArcTo(centre, radius, std::min(start, end), std::max(start, end), 32);
        list.PathFillConvex(colour);
    } else {
        // A textured fan: the clip rectangle keeps the arc's overshoot off the neighbours.
        constexpr int kSegments = 32;
        list.PushTextureID(sprite->texture);
        list.PrimReserve(kSegments * 3, kSegments + 2);
        const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        list.PrimWriteVtx(centre, sprite->at(rect, centre.x, centre.y), colour);
        for (int k = 0; k <= kSegments; ++k) {
            float a = start + (end - start) * static_cast<float>(k) / kSegments;
            ImVec2 p(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius);
            list.PrimWriteVtx(p, sprite->at(rect, p.x, p.y), colour);
        }
        for (int k = 0; k < kSegments; ++k) {
            list.PrimWriteIdx(base);
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + k + 1));
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + k + 2));
        }
        list.PopTextureID();
    }
    list.PopClipRect();
}

// The stick's base and knob: the atlas's sprites when given, else a ring and a disc.
void DrawJoystick(ImDrawList& list, const ph::Joystick& stick, const ph::Rect& rect,
                  const ph::Color& colour, const SpriteUv* base = nullptr,
                  const SpriteUv* knobSprite = nullptr) {
    ImVec2 centre(rect.centerX(), rect.centerY());
    float radius = std::max(4.0f, std::min(rect.width, rect.height) * 0.5f);
    if (base) {
        AddSprite(list, *base, ImVec2(centre.x - radius, centre.y - radius),
                  ImVec2(centre.x + radius, centre.y + radius), base->uv0, base->uv1,
                  ToImColor(colour));
    } else {
        list.AddCircleFilled(centre, radius, ToImColor(colour, 0.35f), 48);
        list.AddCircle(centre, radius, ToImColor(colour), 48, 3);
    }
    // The knob sits where the stick is deflected; screen y grows downward.
    ImVec2 knob(centre.x + stick.horizontal() * radius * 0.6f,
                centre.y - stick.vertical() * radius * 0.6f);
    ph::Color knobColour = stick.isFingerDown() ? ph::Color{1, 0.85f, 0.3f, 1} : colour;
    const float k = radius * 0.4f;
    if (knobSprite)
        AddSprite(list, *knobSprite, ImVec2(knob.x - k, knob.y - k), ImVec2(knob.x + k, knob.y + k),
                  knobSprite->uv0, knobSprite->uv1, ToImColor(knobColour));
    else
        list.AddCircleFilled(knob, k, ToImColor(knobColour), 32);
}

ImVec2 AlignText(const ph::Text& text, const ph::Rect& rect, ImVec2 size) {
    const int a = static_cast<int>(text.alignment);
    const float fx = static_cast<float>(a % 3) * 0.5f;  // left, centre, right
    const float fy = static_cast<float>(a / 3) * 0.5f;  // upper, middle, lower
    return {rect.x + (rect.width - size.x) * fx, rect.y + (rect.height - size.y) * fy};
}

// The overlay's sprites, looked up in the atlas with one warning per unknown name.
struct Overlay {
    const OverlayPassInput& in;

    // The sprite's place in the atlas texture; nullopt (and one warning per name) when the
    // atlas does not have it.
    std::optional<SpriteUv> sprite(const std::string& name) const {
        if (name.empty()) return std::nullopt;
        const SpriteRect* r = in.textures.atlas() ? in.atlas.find(name) : nullptr;
        if (!r) {
            if (in.warnedSprites.insert(name).second)
                ph::Log::Warning("desktop: no sprite '" + name +
                                 "' in the atlas; drawing a plain rectangle");
            return std::nullopt;
        }
        const auto w = static_cast<float>(in.atlas.width), h = static_cast<float>(in.atlas.height);
        return SpriteUv{reinterpret_cast<ImTextureID>(static_cast<intptr_t>(in.textures.atlas())),
                        ImVec2(static_cast<float>(r->x) / w, static_cast<float>(r->y) / h),
                        ImVec2(static_cast<float>(r->x + r->width) / w,
                               static_cast<float>(r->y + r->height) / h),
                        r, ImVec2(w, h)};
    }

    // Draws elements[from, to) in order; joysticks drawn with their image are noted.
    void drawElements(ImDrawList& list, const std::vector<ph::UiElement>& elements, size_t from,
                      size_t to, std::vector<const ph::Joystick*>& drawnSticks) const;
};

void Overlay::drawElements(ImDrawList& list, const std::vector<ph::UiElement>& elements,
                           size_t from, size_t to,
                           std::vector<const ph::Joystick*>& drawnSticks) const {
    for (size_t i = from; i < to; ++i) {
        const ph::UiElement& e = elements[i];
        ph::Graphic* graphic = e.graphic.get();
        if (!graphic) continue;
        ph::GameObject& object = graphic->gameObject();
        auto* image = dynamic_cast<ph::Image*>(graphic);
        std::optional<SpriteUv> sprite = image ? this->sprite(image->sprite) : std::nullopt;
        if (auto* stick = object.GetComponent<ph::Joystick>();
            stick && e.kind == ph::UiElementKind::Image) {
            std::optional<SpriteUv> knob;
            if (sprite) knob = this->sprite(image->sprite + "_knob");
            DrawJoystick(list, *stick, e.rect, graphic->color, sprite ? &*sprite : nullptr,
                         knob ? &*knob : nullptr);
            drawnSticks.push_back(stick);
            continue;
        }
        auto* text = dynamic_cast<ph::Text*>(graphic);
        if (!text) {
            // Images with their fill; any other graphic as its whole rectangle.
            ImU32 colour = ToImColor(graphic->color);
            bool radial = image && image->imageType == ph::ImageType::Filled &&
                          image->fillMethod != ph::FillMethod::Horizontal &&
                          image->fillMethod != ph::FillMethod::Vertical;
            const bool laidOut = image && sprite &&
                                 (image->imageType == ph::ImageType::Sliced ||
                                  image->imageType == ph::ImageType::Tiled);
            if (radial) {
                DrawRadial(list, *image, e.rect, colour, sprite ? &*sprite : nullptr);
            } else if (laidOut) {
                // Borders kept, the middle stretched or repeated, piece by piece.
                const ImVec2 size = sprite->atlasSize;
                for (const SpriteQuad& q : LayoutSprite(e.rect, *sprite->pixels, image->imageType))
                    AddSprite(list, *sprite, Min(q.screen), Max(q.screen),
                              ImVec2(q.u0 / size.x, q.v0 / size.y),
                              ImVec2(q.u1 / size.x, q.v1 / size.y), colour);
            } else {
                ph::Rect shown = image ? image->visibleRect(e.rect) : e.rect;
                if (shown.width > 0 && shown.height > 0 && sprite)
                    // The cut keeps the sprite in place: only the shown part's pixels are drawn.
                    AddSprite(list, *sprite, Min(shown), Max(shown),
                              sprite->at(e.rect, shown.x, shown.y),
                              sprite->at(e.rect, shown.xMax(), shown.yMax()), colour);
                else if (shown.width > 0 && shown.height > 0)
                    list.AddRectFilled(Min(shown), Max(shown), colour);
            }
            // A pressable button gets an outline, darker when it cannot be pressed.
            if (auto* button = object.GetComponent<ph::Button>()) {
                ph::Color edge = button->canBePressed() ? ph::Color{1, 1, 1, 0.9f}
                                                        : ph::Color{0.3f, 0.3f, 0.3f, 0.9f};
                list.AddRect(Min(e.rect), Max(e.rect), ToImColor(edge), 6, 0, 2);
            }
            continue;
        }
        if (text->text.empty()) continue;
        ImFont* font = ImGui::GetFont();
        const float size = static_cast<float>(std::max(text->fontSize, 1)) * e.scale;
        const float wrap = std::max(e.rect.width, 1.0f);
        const char* begin = text->text.c_str();
        const char* end = begin + text->text.size();
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
        ImVec4 clip(e.rect.x, e.rect.y, e.rect.xMax(), e.rect.yMax());
        const ImVec2 at = AlignText(*text, e.rect, extent);
        if (text->outline)
            // A dark edge two pixels wide, fading with the text.
            in.outlinedText.add(list, *font, size, at, ToImColor(text->color),
                                text->color.a * 0.85f, begin, end, wrap, clip);
        else
            list.AddText(font, size, at, ToImColor(text->color), begin, end, wrap, &clip);
    }
}

}  // namespace

namespace {

// Whether the nearest canvas above the object (its own included) is switched off.
bool UnderDisabledCanvas(ph::GameObject& object) {
    for (ph::Transform* t = &object.transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<ph::Canvas>()) return !canvas->enabled();
    return false;
}

}  // namespace

void DrawOverlayPass(const OverlayPassInput& in) {
    ph::World& world = in.world;
    const Overlay overlay{in};
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    in.outlinedText.beginFrame();
    ph::UiSystem& ui = ph::UI::System(world);
    std::vector<const ph::Joystick*> drawnSticks;

    // Modal layers (result screens, pop-ups) come last, over everything else drawn here.
    const std::vector<ph::UiElement>& elements = ui.elements();
    size_t modalFrom = elements.size();
    for (const ph::UiLayer& layer : ui.layers())
        if (layer.modal) {
            modalFrom = layer.begin;
            break;
        }
    overlay.drawElements(list, elements, 0, modalFrom, drawnSticks);

    // Joysticks without an image of their own (a bare touch area) still show where they are.
    for (ph::Joystick* stick : world.FindObjectsOfType<ph::Joystick>()) {
        if (!stick->isActiveAndEnabled()) continue;
        if (std::find(drawnSticks.begin(), drawnSticks.end(), stick) != drawnSticks.end()) continue;
        if (UnderDisabledCanvas(stick->gameObject())) continue;  // its UI is switched off
        DrawJoystick(list, *stick, ph::ScreenRectOf(stick->gameObject()), ph::Color{1, 1, 1, 0.8f});
    }

    for (const ph::GuiTextureDraw& d : ui.guiDraws()) {
        if (d.texture.empty()) continue;
        GLuint id = in.textures.texture(d.texture);
        // ImGui carries GL texture names in its opaque texture id.
        list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), Min(d.rect),
                      Max(d.rect));
    }
    in.textures.endFrame();

    if (ui.toastShowing() && !ui.toastText().empty()) {
        const float size = 22;
        ImFont* font = ImGui::GetFont();
        const std::string& t = ui.toastText();
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, t.c_str(), t.c_str() + t.size());
        float w = static_cast<float>(ui.screenWidth());
        float h = static_cast<float>(ui.screenHeight());
        ImVec2 at((w - extent.x) * 0.5f, h * 0.82f);
        list.AddRectFilled(ImVec2(at.x - 16, at.y - 10),
                           ImVec2(at.x + extent.x + 16, at.y + extent.y + 10),
                           IM_COL32(20, 20, 20, 200), 12);
        list.AddText(font, size, at, IM_COL32(255, 255, 255, 255), t.c_str(), t.c_str() + t.size());
    }

    overlay.drawElements(list, elements, modalFrom, elements.size(), drawnSticks);
}

// The advertisement card, over everything while the ad network shows an advertisement.
void DrawAdCardPass(ph::World& world, double frameSeconds) {
    const AdCardView view = ViewAdCard(world, frameSeconds);
    if (!view.showing) return;
    ph::UiSystem& ui = ph::UI::System(world);
    const AdCardLayout l = LayoutAdCard(ui.screenWidth(), ui.screenHeight());
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();
    list.AddRectFilled(ImVec2(l.card.x, l.card.y), ImVec2(l.card.x + l.card.w, l.card.y + l.card.h),
                       IM_COL32(24, 32, 72, 255));
    const auto centred = [&](const std::string& text, float size, float y) {
        ImVec2 extent =
            font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str(), text.c_str() + text.size());
        list.AddText(font, size, ImVec2((l.card.w - extent.x) * 0.5f, y),
                     IM_COL32(255, 255, 255, 255), text.c_str(), text.c_str() + text.size());
    };
    centred(view.title, 48, l.card.h * 0.38f);
    centred(view.countdown, 28, l.card.h * 0.52f);
    const ImVec2 a(l.close.x, l.close.y), b(l.close.x + l.close.w, l.close.y + l.close.h);
    list.AddRectFilled(a, b, IM_COL32(230, 230, 230, 255), 6);
    const float inset = l.close.w * 0.28f;
    list.AddLine(ImVec2(a.x + inset, a.y + inset), ImVec2(b.x - inset, b.y - inset),
                 IM_COL32(30, 30, 30, 255), 4);
    list.AddLine(ImVec2(b.x - inset, a.y + inset), ImVec2(a.x + inset, b.y - inset),
                 IM_COL32(30, 30, 30, 255), 4);
}

}  // namespace phdesk
