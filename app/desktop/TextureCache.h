// The textures the frame draws, in GL: the sprite atlas, the textures components paint pixel by
// pixel (uploaded again when their pixels change, dropped after a frame that draws without them),
// and the surfaces' image files (PNG, read once, repeating, mipmapped).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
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

    // The image file's texture; a plain white one when `file` is empty or cannot be read (the
    // second reported once in the log, with the file and why).
    GLuint surface(std::string_view file);
    // A 1 x 1 white texture: a surface without an image.
    GLuint white();
    // Materials name their texture: NAME is the file `dir`/NAME.png.
    void setMaterialTextureDir(std::string dir) { materialDir_ = std::move(dir); }
    // The texture a material names (white for none, or an unreadable one).
    GLuint named(std::string_view name);

  private:
    struct Entry {
        GlTexture texture;
        uint64_t version = 0;
        bool used = false;
    };
    // By the texture's pixel store (copies of one texture share it).
    std::unordered_map<const void*, Entry> textures_;
    GlTexture atlas_;
    std::map<std::string, GlTexture, std::less<>> surfaces_;  // an empty handle: unreadable
    GlTexture white_;
    std::string materialDir_;
};

}  // namespace phdesk
