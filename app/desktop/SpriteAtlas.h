// The HUD's sprite atlas: one RGBA image and the pixel rectangle of each named sprite in it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace phdesk {

struct SpriteRect {
    int x = 0, y = 0;           // px, top-left corner in the atlas image
    int width = 0, height = 0;  // px
};

struct SpriteAtlas {
    int width = 0, height = 0;  // px
    std::vector<uint8_t> rgba;  // width*height*4 bytes, rows from the top
    std::map<std::string, SpriteRect> sprites;

    // The sprite's rectangle, or nullptr for a name the atlas does not have.
    const SpriteRect* find(const std::string& name) const;
};

// Reads DIR/atlas.json ({"image": "atlas.png", "sprites": {"name": {"x", "y", "w", "h"}}}) and
// the PNG it names. False, with `error` naming the file and the field, when either is missing or
// malformed or a rectangle leaves the image.
bool LoadSpriteAtlas(const std::string& dir, SpriteAtlas& atlas, std::string& error);

}  // namespace phdesk
