// The build's assets as the checks see them: the clip table through the engine's audio library,
// the atlas's sprite names, and every animator controller and clip set through the engine's
// parsers. What they refuse is reported; what they accept is what names are checked against.
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/sim/check/CheckContext.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"

namespace phcheck {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// A file read whole, refused without reading when it is not a regular file (a FIFO would block).
bool ReadText(const fs::path& path, std::string& out, std::string& why) {
    return ph::ReadRegularFile(path.string(), out, why);
}

}  // namespace

void LoadClipTable(CheckContext& ctx) {
    ph::World world;  // the clip table is a world's; this one only holds it
    auto& library = world.subsystem<ph::AudioLibrary>();
    for (Finding& e : library.load(ctx.dir())) ctx.report(std::move(e));
    for (const std::string& name : library.names()) ctx.assets.clips.insert(name);
}

// The atlas image itself is the desktop game's to decode; the checks need the sprite names and
// that the image the atlas names is there.
void LoadSpriteAtlas(CheckContext& ctx) {
    const fs::path file = fs::path(ctx.dir()) / "sprites" / "atlas.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return;  // no atlas: every named sprite is reported where used
    const std::string where = file.string();
    std::string text, why;
    if (!ReadText(file, text, why)) {
        ctx.report(where, "", "", "cannot read the atlas: " + why);
        return;
    }
    json doc;
    if (std::string problem = ph::ParseJson(text, doc); !problem.empty()) {
        ctx.report(where, "", "", problem);
        return;
    }
    if (!doc.is_object()) {
        ctx.report(where, "", "", "not a JSON object");
        return;
    }
    auto image = doc.find("image");
    if (image == doc.end() || !image->is_string()) {
        ctx.report(where, "", "image", "expected the atlas image's file name");
    } else if (!fs::exists(file.parent_path() / image->get<std::string>(), ec)) {
        ctx.report(where, "", "image", "no file '" + image->get<std::string>() + "' beside it");
    }
    auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_object()) {
        ctx.report(where, "", "sprites", "expected an object of sprite rectangles");
        return;
    }
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        const json& r = it.value();
        static constexpr const char* kKeys[] = {"x", "y", "w", "h"};
        const bool rect =
            r.is_object() && std::all_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) {
                return r.contains(k) && r[k].is_number_integer();
            });
        if (!rect) {
            ctx.report(where, "", "sprites." + it.key(),
                       "expected {\"x\", \"y\", \"w\", \"h\"} in whole pixels");
            continue;
        }
        ctx.assets.sprites.insert(it.key());
    }
}

// A file with "clips" is a legacy clip set, any other a state machine: the engine reads each
// by what names it (Animator.controller, Animation.clipSet), and the checks report a mismatch.
void LoadAnimators(CheckContext& ctx) {
    const fs::path dir = fs::path(ctx.dir()) / "animators";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string text, why;
        if (!ReadText(p, text, why)) {
            ctx.report(p.string(), "", "", "cannot read the file: " + why);
            continue;
        }
        const std::string name = p.stem().string();
        json peek;
        (void)ph::ParseJson(text, peek);  // the parser below reports what is wrong
        std::vector<Finding> errors;
        if (peek.is_object() && peek.contains("clips")) {
            if (auto set = ph::ParseAnimationClipSet(name, text, p.string(), errors))
                ctx.assets.clipSets[name] = std::move(set);
        } else if (auto c = ph::ParseAnimatorController(name, text, p.string(), errors)) {
            ctx.assets.controllers[name] = std::move(c);
        }
        for (Finding& e : errors) ctx.report(std::move(e));
    }
}

}  // namespace phcheck
