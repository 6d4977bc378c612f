// The textures the overlay draws, in GL: the sprite atlas, and the textures components paint
// pixel by pixel (uploaded again when their pixels change, dropped after a frame that draws
// without them).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "app/desktop/GlHandles.h"

namespace ph {
class Texture2D;
}

namespace phdesk {

class TextureCache {
  public:
    // Uploads the atlas image (RGBA rows from the top) as the atlas texture.
    void setAtlas(int width, int height, const uint8_t* rgba);
    // The atlas texture, 0 before one is set.
    GLuint atlas() const { return atlas_.get(); }
    // The texture's GL copy, uploaded when it is new or has changed since; kept this frame.
    GLuint texture(const ph::Texture2D& texture);
    // Frees the textures not asked for since the last call.
    void endFrame();

  private:
    struct Entry {
        GlTexture texture;
        uint64_t version = 0;
        bool used = false;
    };
    // By the texture's pixel store (copies of one texture share it).
    std::unordered_map<const void*, Entry> textures_;
    GlTexture atlas_;
};

}  // namespace phdesk
