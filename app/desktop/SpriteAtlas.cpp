// Loading the sprite atlas: its JSON index with nlohmann::json, its PNG with stb_image.
#include "app/desktop/SpriteAtlas.h"

#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace phdesk {

namespace fs = std::filesystem;
using json = nlohmann::json;

const SpriteRect* SpriteAtlas::find(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

namespace {

bool ReadFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ParseRect(const json& v, SpriteRect& r) {
    auto field = [&](const char* key, int& out) {
        auto it = v.find(key);
        if (it == v.end() || !it->is_number_integer()) return false;
        out = it->get<int>();
        return true;
    };
    return v.is_object() && field("x", r.x) && field("y", r.y) && field("w", r.width) &&
           field("h", r.height);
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
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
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
        atlas.sprites[name] = r;
    }
    return true;
}

}  // namespace phdesk
