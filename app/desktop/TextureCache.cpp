// Uploading overlay textures and keeping them while they are drawn.
#include "app/desktop/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Texture.h"

namespace phdesk {

namespace {

// Fills texture `id` with RGBA rows from the top, smoothly filtered and clamped at its edges.
void UploadRgba(GLuint id, int width, int height, const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace

void TextureCache::setAtlas(int width, int height, const uint8_t* rgba) {
    if (!atlas_) atlas_ = GlTexture::create();
    UploadRgba(atlas_.get(), width, height, rgba);
}

GLuint TextureCache::texture(const ph::Texture2D& texture) {
    Entry& e = textures_[&texture.appliedPixels()];
    e.used = true;
    if (e.texture && e.version == texture.version()) return e.texture.get();
    if (!e.texture) e.texture = GlTexture::create();
    e.version = texture.version();
    std::vector<uint8_t> bytes;
    bytes.reserve(texture.appliedPixels().size() * 4);
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (const ph::Color& c : texture.appliedPixels())
        bytes.insert(bytes.end(), {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    if (bytes.size() != static_cast<size_t>(texture.width() * texture.height() * 4))
        bytes.assign(static_cast<size_t>(texture.width() * texture.height() * 4), 0);
    UploadRgba(e.texture.get(), texture.width(), texture.height(), bytes.data());
    return e.texture.get();
}

void TextureCache::endFrame() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.used) {
            it = textures_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace phdesk
