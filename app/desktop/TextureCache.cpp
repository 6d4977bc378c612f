// Uploading overlay textures and keeping them while they are drawn.
#include "app/desktop/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Texture.h"

#include <stb/stb_image.h>

namespace phdesk {

namespace {

// Fills texture `id` with RGBA rows from the top, smoothly filtered and clamped at its edges.
void UploadRgba(GLuint id, int width, int height, const uint8_t* rgba) {
    // The texture is still bound on return, and surface() relies on that to change its wrapping
    // and filter and build its mipmaps.
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace

GLuint TextureCache::white() {
    if (!white_) {
        white_ = GlTexture::create();
        const uint8_t pixel[4] = {255, 255, 255, 255};
        UploadRgba(white_.get(), 1, 1, pixel);
    }
    return white_.get();
}

GLuint TextureCache::surface(std::string_view file) {
    if (file.empty()) return white();
    // The map's transparent comparison takes the string_view as it is, so a hit builds no string.
    auto it = surfaces_.find(file);
    if (it == surfaces_.end()) {
        GlTexture texture;
        int width = 0, height = 0, channels = 0;
        const std::string path(file);
        // The last argument makes stb convert to four channels whatever the file holds, which is
        // the layout UploadRgba expects; `channels` receives the file's own count and is not used.
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (pixels) {
            texture = GlTexture::create();
            UploadRgba(texture.get(), width, height, pixels);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            // This filter samples mipmaps, so the texture is incomplete until glGenerateMipmap has
            // filled the smaller levels.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glGenerateMipmap(GL_TEXTURE_2D);
            stbi_image_free(pixels);
        } else {
            const char* why = stbi_failure_reason();
            ph::Log::Error("desktop: texture '" + path +
                           "': " + (why ? std::string(why) : std::string("cannot be read")) +
                           "; the surface is drawn plain");
        }
        // A failed load is stored too, with an empty handle, so an unreadable file is not opened
        // and logged again at each draw; it also means a file that appears later is not picked up.
        it = surfaces_.emplace(path, std::move(texture)).first;
    }
    return it->second ? it->second.get() : white();
}

GLuint TextureCache::named(std::string_view name) {
    if (name.empty()) return white();
    return surface(materialDir_ + "/" + std::string(name) + ".png");
}

void TextureCache::setAtlas(int width, int height, const uint8_t* rgba) {
    // A later atlas replaces the image under the same GL name, so a handle taken from atlas()
    // earlier stays valid.
    if (!atlas_) atlas_ = GlTexture::create();
    UploadRgba(atlas_.get(), width, height, rgba);
}

GLuint TextureCache::texture(const ph::Texture2D& texture) {
    // Creates a blank entry at first sight. Its empty handle, not its version of 0, marks it as
    // new, since a texture's own version could match that number.
    Entry& e = textures_[&texture.appliedPixels()];
    e.used = true;
    if (e.texture && e.version == texture.version()) return e.texture.get();
    if (!e.texture) e.texture = GlTexture::create();
    e.version = texture.version();
    std::vector<uint8_t> bytes;
    bytes.reserve(texture.appliedPixels().size() * 4);
    auto byte = [](float v) {
        // Clamping comes first because a value outside 0..1 would wrap when narrowed to a byte;
        // 0.5 gives 127.5, which rounds to 128.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (const ph::Color& c : texture.appliedPixels())
        bytes.insert(bytes.end(), {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    // GL reads width * height * 4 bytes whatever the buffer holds, so a pixel store of another
    // size is replaced by transparent black of the right length.
    if (bytes.size() != static_cast<size_t>(texture.width() * texture.height() * 4))
        bytes.assign(static_cast<size_t>(texture.width() * texture.height() * 4), 0);
    UploadRgba(e.texture.get(), texture.width(), texture.height(), bytes.data());
    return e.texture.get();
}

// Call once per frame, after drawing. A texture drawn in one frame but not in the next survives
// the first call, which clears its mark, and is dropped by the second.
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
