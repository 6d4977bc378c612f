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

// The sprite's ink: the bounds of its pixels whose alpha is above zero.
void MeasureInk(const SpriteAtlas& atlas, SpriteRect& r) {
    int x0 = r.x + r.width, y0 = r.y + r.height, x1 = r.x, y1 = r.y;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (atlas.rgba[(static_cast<size_t>(y) * static_cast<size_t>(atlas.width) +
                            static_cast<size_t>(x)) *
                               4 +
                           3] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0 || y1 <= y0) {
        r.inkX = r.x;
        r.inkY = r.y;
        r.inkWidth = r.inkHeight = 0;
        return;
    }
    r.inkX = x0;
    r.inkY = y0;
    r.inkWidth = x1 - x0;
    r.inkHeight = y1 - y0;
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
        MeasureInk(atlas, r);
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

std::optional<SpriteQuad> TrimToInk(const SpriteQuad& quad, const SpriteRect& sprite) {
    if (sprite.inkWidth < 0) return quad;
    if (sprite.inkWidth == 0 || sprite.inkHeight == 0) return std::nullopt;
    // A linear sample reads the two texels whose centres lie either side of it, so a sample
    // half a texel or more outside the ink reads only transparent ones: one texel of margin.
    const float ix0 = float(sprite.inkX - 1), iy0 = float(sprite.inkY - 1);
    const float ix1 = float(sprite.inkX + sprite.inkWidth + 1);
    const float iy1 = float(sprite.inkY + sprite.inkHeight + 1);
    // One axis: the source span cut to the ink, and the screen span that shows it.
    struct Span {
        float d0, d1, s0, s1;
    };
    const auto cut = [](float d0, float d1, float s0, float s1, float lo,
                        float hi) -> std::optional<Span> {
        if (s1 == s0) return Span{d0, d1, s0, s1};
        const bool flipped = s1 < s0;
        const float a = std::max(std::min(s0, s1), lo), b = std::min(std::max(s0, s1), hi);
        if (b <= a) return std::nullopt;
        const float first = flipped ? b : a, last = flipped ? a : b;
        const float scale = (d1 - d0) / (s1 - s0);
        return Span{d0 + (first - s0) * scale, d0 + (last - s0) * scale, first, last};
    };
    const ph::Rect& r = quad.screen;
    const auto h = cut(r.x, r.xMax(), quad.u0, quad.u1, ix0, ix1);
    const auto v = cut(r.y, r.yMax(), quad.v0, quad.v1, iy0, iy1);
    if (!h || !v || h->d1 <= h->d0 || v->d1 <= v->d0) return std::nullopt;
    return SpriteQuad{{h->d0, v->d0, h->d1 - h->d0, v->d1 - v->d0}, h->s0, v->s0, h->s1, v->s1};
}

}  // namespace phdesk
