// Loading the sprite atlas: its JSON index with nlohmann::json, its PNG with stb_image.
#include "app/desktop/SpriteAtlas.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/data/Json.h"

#include "engine/core/Files.h"

namespace phdesk {

namespace fs = std::filesystem;
using json = ph::Json;

const SpriteRect* SpriteAtlas::find(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

namespace {

bool ReadFile(const fs::path& path, std::string& bytes) {
    std::string why;
    return ph::ReadRegularFile(path.string(), bytes, why);
}

// Atlas coordinates in px: far more than any image has, small enough that sums of two stay ints.
constexpr int64_t kMaxPixel = std::numeric_limits<int>::max() / 4;

bool ParseRect(const json& v, SpriteRect& r) {
    auto field = [&](const char* key, int& out) {
        auto it = v.find(key);
        if (it == v.end()) return false;
        auto n = ph::JsonInteger(*it, -kMaxPixel, kMaxPixel);
        if (!n) return false;
        out = static_cast<int>(*n);
        return true;
    };
    return v.is_object() && field("x", r.x) && field("y", r.y) && field("w", r.width) &&
           field("h", r.height);
}

// The optional "border": [left, top, right, bottom], whole px, inside the sprite.
bool ParseBorder(const json& v, SpriteRect& r) {
    auto it = v.find("border");
    if (it == v.end()) return true;
    if (!it->is_array() || it->size() != 4) return false;
    int* sides[] = {&r.left, &r.top, &r.right, &r.bottom};
    for (size_t i = 0; i < 4; ++i) {
        auto n = ph::JsonInteger((*it)[i], 0, kMaxPixel);
        if (!n) return false;
        *sides[i] = static_cast<int>(*n);
    }
    return r.left + r.right <= r.width && r.top + r.bottom <= r.height;
}

}  // namespace

bool LoadSpriteAtlas(const std::string& dir, SpriteAtlas& atlas, std::string& error) {
    atlas = {};
    const fs::path indexPath = fs::path(dir) / "atlas.json";
    const std::string indexName = indexPath.string();
    std::string text;
    if (!ReadFile(indexPath, text)) {
        error = indexName + ": cannot read the file";
        return false;
    }
    json doc;
    if (std::string problem = ph::ParseJson(text, doc); !problem.empty()) {
        error = indexName + ": not a JSON object: " + problem;
        return false;
    }
    if (!doc.is_object()) {
        error = indexName + ": not a JSON object";
        return false;
    }
    auto image = doc.find("image");
    if (image == doc.end() || !image->is_string()) {
        error = indexName + ": image: expected the PNG's file name";
        return false;
    }
    auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_object()) {
        error = indexName + ": sprites: expected an object of name -> {x, y, w, h}";
        return false;
    }

    const fs::path pngPath = fs::path(dir) / image->get<std::string>();
    std::string bytes;
    if (!ReadFile(pngPath, bytes)) {
        error = pngPath.string() + ": cannot read the file";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = pngPath.string() + ": not a readable image (" + stbi_failure_reason() + ")";
        return false;
    }
    atlas.width = w;
    atlas.height = h;
    atlas.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);

    for (auto& [name, value] : sprites->items()) {
        SpriteRect r;
        if (!ParseRect(value, r)) {
            error =
                indexName + ": sprites." + name + ": expected {\"x\", \"y\", \"w\", \"h\"} in px";
            atlas = {};
            return false;
        }
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > w ||
            r.y + r.height > h) {
            error = indexName + ": sprites." + name + ": rectangle leaves the " +
                    std::to_string(w) + "x" + std::to_string(h) + " image";
            atlas = {};
            return false;
        }
        if (!ParseBorder(value, r)) {
            error = indexName + ": sprites." + name +
                    ".border: expected [left, top, right, bottom], whole px >= 0 that fit the "
                    "sprite";
            atlas = {};
            return false;
        }
        atlas.sprites[name] = r;
    }
    return true;
}

namespace {

// One axis of the layout: the destination and source spans of the three bands (first border,
// middle, last border).
struct Bands {
    float dst[4];  // px on screen: start, after the first border, before the last, end
    float src[4];  // atlas px, the same four edges
};

Bands Split(float start, float size, int srcStart, int srcSize, int first, int last) {
    // Borders that do not fit shrink in proportion, leaving no middle.
    float scale = first + last > size && first + last > 0 ? size / float(first + last) : 1.0f;
    Bands b;
    b.dst[0] = start;
    b.dst[1] = start + first * scale;
    b.dst[2] = start + size - last * scale;
    b.dst[3] = start + size;
    b.src[0] = float(srcStart);
    b.src[1] = float(srcStart + first);
    b.src[2] = float(srcStart + srcSize - last);
    b.src[3] = float(srcStart + srcSize);
    return b;
}

// Pieces of one band along an axis: the whole band stretched, or (tiling the middle band) copies
// at the source's own size, the last one cut.
struct Piece {
    float d0, d1, s0, s1;
};

std::vector<Piece> Pieces(const Bands& b, int band, bool tile) {
    const float d0 = b.dst[band], d1 = b.dst[band + 1];
    const float s0 = b.src[band], s1 = b.src[band + 1];
    if (d1 - d0 <= 0 || s1 - s0 <= 0) return {};
    if (!tile) return {{d0, d1, s0, s1}};
    std::vector<Piece> out;
    const float step = s1 - s0;
    for (float d = d0; d < d1 - 1e-3f; d += step) {
        const float end = std::min(d + step, d1);
        out.push_back({d, end, s0, s0 + (end - d)});
    }
    return out;
}

}  // namespace

std::vector<SpriteQuad> LayoutSprite(const ph::Rect& rect, const SpriteRect& sprite,
                                     ph::ImageType type) {
    if (rect.width <= 0 || rect.height <= 0) return {};
    if (type != ph::ImageType::Sliced && type != ph::ImageType::Tiled) {
        return {{rect, float(sprite.x), float(sprite.y), float(sprite.x + sprite.width),
                 float(sprite.y + sprite.height)}};
    }
    const bool tile = type == ph::ImageType::Tiled;
    const Bands h = Split(rect.x, rect.width, sprite.x, sprite.width, sprite.left, sprite.right);
    const Bands v = Split(rect.y, rect.height, sprite.y, sprite.height, sprite.top, sprite.bottom);
    std::vector<SpriteQuad> quads;
    for (int row = 0; row < 3; ++row) {
        // Only the middle bands repeat: the edges along their length, the centre both ways; the
        // corners scale like a sliced sprite's.
        for (const Piece& py : Pieces(v, row, tile && row == 1)) {
            for (int col = 0; col < 3; ++col) {
                for (const Piece& px : Pieces(h, col, tile && col == 1)) {
                    quads.push_back(
                        {{px.d0, py.d0, px.d1 - px.d0, py.d1 - py.d0}, px.s0, py.s0, px.s1, py.s1});
                }
            }
        }
    }
    return quads;
}

}  // namespace phdesk
