// The HUD's sprite atlas: one RGBA image and the pixel rectangle of each named sprite in it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphics.h"
#include "engine/ui/Screen.h"

namespace phdesk {

struct SpriteRect {
    int x = 0, y = 0;           // px, top-left corner in the atlas image
    int width = 0, height = 0;  // px
    // px kept unscaled at each edge when the sprite is sliced (its corners and frame); the
    // middle stretches (sliced) or repeats (tiled).
    int left = 0, top = 0, right = 0, bottom = 0;
    // px, the smallest rectangle of the atlas holding every pixel of the sprite that is not
    // fully transparent, measured by the loader; a negative width means not measured (the
    // whole sprite counts as drawn), zero a sprite with nothing to show.
    int inkX = 0, inkY = 0, inkWidth = -1, inkHeight = 0;
};

struct SpriteAtlas {
    int width = 0, height = 0;  // px
    std::vector<uint8_t> rgba;  // width*height*4 bytes, rows from the top
    std::map<std::string, SpriteRect> sprites;

    // The sprite's rectangle, or nullptr for a name the atlas does not have.
    const SpriteRect* find(const std::string& name) const;
};

// Reads DIR/atlas.json ({"image": "atlas.png", "sprites": {"name": {"x", "y", "w", "h"}}}, with
// an optional "border": [left, top, right, bottom] in px per sprite) and the PNG it names. False,
// with `error` naming the file and the field, when either is missing or malformed or a rectangle
// leaves the image. Each sprite's ink rectangle is measured from the image's alpha.
bool LoadSpriteAtlas(const std::string& dir, SpriteAtlas& atlas, std::string& error);

// One piece of a drawn sprite: where on screen, and which atlas pixels fill it.
struct SpriteQuad {
    ph::Rect screen;                       // px
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas px: left, top, right, bottom
};

// How an image of that type covers `rect` with the sprite: Simple and Filled stretch the whole
// sprite (one quad); Sliced keeps the borders at their size and stretches the edges and the
// middle between them (borders wider than the rect shrink in proportion); Tiled keeps the
// borders the same way and repeats the edges and the middle at the sprite's own pixel size from
// the top-left, the last row and column cut. Empty for an empty rect.
std::vector<SpriteQuad> LayoutSprite(const ph::Rect& rect, const SpriteRect& sprite,
                                     ph::ImageType type);

// The part of `quad` (a piece of `sprite` drawn with linear filtering) that can change a
// pixel: the quad cut down to the atlas pixels within one pixel of the sprite's ink, with the
// same mapping from screen to atlas. Blending a fully transparent texel changes nothing, so
// drawing the trimmed quad gives the same picture for less fill. Nothing when the quad shows
// only transparent pixels; the quad itself when the ink was never measured.
std::optional<SpriteQuad> TrimToInk(const SpriteQuad& quad, const SpriteRect& sprite);

}  // namespace phdesk
