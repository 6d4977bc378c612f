// Names in content and in code that must lead to an asset of the build: clips of the clip table,
// sprites of the atlas, animator controllers and clip sets (and a clip of its set), scenes of the
// build list, timelines, tags and layers, models (read whole, as the desktop game reads them) and
// material textures.
#include "app/sim/check/NamedAssets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "app/sim/check/CheckContext.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Layers.h"
#include "engine/render/Model.h"
#include "game/core/Constant.h"
#include "game/core/LevelStart.h"
#include "game/player/Interactable.h"

namespace phcheck {

// Resolves names held as text, in component fields and in a few code constants, to the clip,
// sprite, scene, layer or file they must lead to, and reports each one that leads nowhere.
// CheckNamedAssets turns the table into pairs of field pointer and kind, matches the settings of
// each content file against them and passes every non-empty value to Problem, whose text becomes
// the finding. An Animation's default clip depends on two settings of one component, so it has its
// own pass per file. The constants are looked up once, after the files.
const std::vector<NamedField>& NamedFields() {
    static const std::vector<NamedField> table = {
        {"AudioSource", "clip", NameKind::Clip},
        {"ExitCollider", "exitSound", NameKind::Clip},
        {"LevelSpawner", "momCatchClip", NameKind::Clip},
        {"LevelSpawner", "dadCatchClip", NameKind::Clip},
        {"SoundManager", "clipFiles", NameKind::Clip},
        {"VoiceOver", "clip", NameKind::Clip},
        {"VoiceoversController", "startChasingClip", NameKind::Clip},
        {"VoiceoversController", "endChasingClip", NameKind::Clip},
        {"VoiceoversController", "defaultClip", NameKind::Clip},
        {"SituationSounds", "pinReaction", NameKind::Clip},
        {"SituationSounds", "shoutBeforeLeave", NameKind::Clip},
        {"SituationSounds", "shoutInFear", NameKind::Clip},
        {"SituationSounds", "snoring", NameKind::Clip},
        {"SituationSounds", "missTScreem", NameKind::Clip},
        {"SituationSounds", "animalTrap", NameKind::Clip},
        {"SituationSounds", "animalTrapAfter", NameKind::Clip},
        {"SituationSounds", "mouseTrap", NameKind::Clip},
        {"SituationSounds", "mouseTrapAfter", NameKind::Clip},
        {"RandomSounds", "duringPatroling", NameKind::Clip},
        {"SoundChange", "internalSound", NameKind::Clip},
        {"Image", "sprite", NameKind::Sprite},
        {"Draggable", "defaultSprite", NameKind::Sprite},
        {"Inventory", "iconSprites", NameKind::Sprite},
        {"InventoryUI", "hideSprite", NameKind::Sprite},
        {"InventoryUI", "showSprite", NameKind::Sprite},
        {"Animator", "controller", NameKind::Controller},
        {"Animation", "clipSet", NameKind::ClipSet},
        {"SceneHopper", "nextScene", NameKind::Scene},
        {"PlayableDirector", "timeline", NameKind::Timeline},
        {"DebugFindObjectWithTag", "_myTag", NameKind::Tag},
        {"DebugFindObjectWithTag", "layer", NameKind::Layer},
        {"LineOfSight", "layerMask", NameKind::LayerMask},
        {"SecondaryCam", "layerContainingObjects", NameKind::LayerMask},
        {"MeshRenderer", "model", NameKind::Model},
        {"Renderer", "mainTexture", NameKind::Texture},
    };
    return table;
}

std::vector<std::string> UnknownNamedFields() {
    std::vector<std::string> unknown;
    for (const NamedField& row : NamedFields()) {
        const ph::ClassInfo* cls = ph::ClassRegistry::find(row.cls);
        // A row can fail at either half, an unregistered class or a class without that field, and
        // both give the same "Class.field" text. The null test has to come first, since the field
        // is looked up through the class.
        if (!cls || !cls->findField(row.field))
            unknown.push_back(std::string(row.cls) + "." + row.field);
    }
    return unknown;
}

bool IsKnownTag(std::string_view tag) {
    // The comparison is exact, case included: a tag that differs only in a capital letter is
    // unknown.
    const auto& tags = Constant::KnownTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

namespace {

// What is wrong with the model file `value` names (empty when it reads).
std::string ModelProblem(const CheckContext& ctx, const std::string& value) {
    ph::Model model;
    std::string error;
    // The two dots are refused anywhere in the text, so a name like "a..b" fails too, before a
    // file is opened.
    if (value.find("..") != std::string::npos)
        return "'" + value + "' leads out of the content folder";
    // Only the error text decides. It starts empty, whatever the loader leaves in it becomes the
    // finding, and the model itself is dropped on return.
    ph::LoadModel(ctx.contentPath(value), model, error);
    return error;
}

// Empty when `value` names something of its kind; otherwise what is wrong.
std::string Problem(const CheckContext& ctx, NameKind kind, const std::string& value) {
    const Assets& a = ctx.assets;
    switch (kind) {
        case NameKind::Model:
            return ModelProblem(ctx, value);
        case NameKind::Texture: {
            // With an error_code the query does not throw. A filesystem error gives false, and is
            // then reported like an absent texture.
            std::error_code ec;
            return std::filesystem::is_regular_file(ctx.contentPath("textures/" + value + ".png"),
                                                    ec)
                       ? ""
                       : "no texture textures/" + value + ".png";
        }
        case NameKind::Clip:
            return a.clips.count(value) ? "" : "no clip '" + value + "' in audio/clips.json";
        case NameKind::Sprite:
            return a.sprites.count(value) ? "" : "no sprite '" + value + "' in sprites/atlas.json";
        case NameKind::Controller:
            // Controllers and clip sets are both animators/NAME.json, so a name found among the
            // other kind gets a message saying which one it is. It fails either way.
            if (a.controllers.count(value)) return {};
            return a.clipSets.count(value)
                       ? "animators/" + value + ".json is a clip set, not a " + "state machine"
                       : "no animator controller animators/" + value + ".json";
        case NameKind::ClipSet:
            if (a.clipSets.count(value)) return {};
            return a.controllers.count(value)
                       ? "animators/" + value + ".json is a state machine, not a clip set"
                       : "no clip set animators/" + value + ".json";
        case NameKind::Scene:
            return ctx.inBuild(value) ? "" : "no scene '" + value + "' in build.json";
        case NameKind::Timeline: {
            // Only presence is tested here; the timeline is not opened or parsed.
            std::error_code ec;
            return std::filesystem::exists(ctx.contentPath("timelines/" + value + ".json"), ec)
                       ? ""
                       : "no timeline timelines/" + value + ".json";
        }
        case NameKind::Tag:
            return IsKnownTag(value) ? "" : "'" + value + "' is not one of the game's tags";
        case NameKind::Layer: {
            // The range is tested on the wide value before the cast to int, so 4294967296 is
            // refused instead of wrapping round to layer 0.
            const long long layer = std::strtoll(value.c_str(), nullptr, 10);
            if (layer >= 0 && layer < 32 && !ph::Layers::name(static_cast<int>(layer)).empty())
                return {};
            return "layer " + value +
                   " has no name (the named layers are defined in engine/physics/Layers.h and "
                   "game/core/GameLayers.h)";
        }
        case NameKind::LayerMask: {
            // A mask with its top bit set can be written as a negative number, and the cast keeps
            // its low 32 bits: "-1" becomes 0xffffffff and is accepted by the next line.
            const auto bits = static_cast<uint32_t>(std::strtoll(value.c_str(), nullptr, 10));
            if (bits == 0xffffffffu) return {};  // every layer
            std::string unnamed;
            // Bit n stands for layer n. Mask 9 is binary 1001, so layers 0 and 3 are looked up,
            // and if neither has a name the list reads "0, 3". Mask 0 selects no layer and passes.
            for (int layer = 0; layer < 32; ++layer)
                if ((bits >> layer & 1u) && ph::Layers::name(layer).empty())
                    unnamed += (unnamed.empty() ? "" : ", ") + std::to_string(layer);
            return unnamed.empty() ? "" : "the mask has layers without a name: " + unnamed;
        }
    }
    // Each case above returns, so only a kind without a case gets here, and its names would pass
    // unchecked. A new NameKind needs its own case.
    return {};
}

// Animation.clip: a clip of the clip set the same component names.
void CheckDefaultClips(CheckContext& ctx, const ph::ContentFileInfo& file) {
    // A setting points at the FieldInfo of its field, so the two fields are recognised by pointer,
    // not by name.
    const ph::FieldInfo* clipSet = ph::Animation::StaticClass().findField("clipSet");
    const ph::FieldInfo* clip = ph::Animation::StaticClass().findField("clip");
    // The component number is part of the key so that two Animations on one object stay apart. In
    // each pair the first is the clip set setting and the second the clip; either stays null until
    // its setting is met, so their order in the file does not matter. The pointers lead into
    // file.settings, which must not change meanwhile.
    std::map<std::tuple<std::string, int>,
             std::pair<const ph::ContentSettingInfo*, const ph::ContentSettingInfo*>>
        components;
    for (const ph::ContentSettingInfo& s : file.settings) {
        if (s.field == clipSet) components[{s.objectPath, s.component}].first = &s;
        if (s.field == clip) components[{s.objectPath, s.component}].second = &s;
    }
    for (const auto& [key, pair] : components) {
        const ph::ContentSettingInfo* set = pair.first;
        const ph::ContentSettingInfo* named = pair.second;
        // Without both settings there is nothing to compare, and an empty clip names none. The
        // at(0) calls throw if a setting holds no value at all.
        if (!set || !named || named->values.at(0).empty()) continue;
        auto it = ctx.assets.clipSets.find(set->values.at(0));
        if (it == ctx.assets.clipSets.end()) continue;  // reported as an unknown clip set
        const auto& clips = it->second->clips;
        if (std::none_of(clips.begin(), clips.end(),
                         [&](const auto& c) { return c.name == named->values[0]; }))
            ctx.report(file.file, named->objectPath, named->label,
                       "no clip '" + named->values[0] + "' in " + it->second->file);
    }
}

// Names the game's code uses with no content field in between.
void CheckCodeNames(CheckContext& ctx) {
    // These names come from the constants the game declares, so changing a constant changes what
    // is looked for. No setting holds them, so each finding is placed on the file where the name
    // was expected.
    if (!ctx.library()->hasTemplate(game::kServicesTemplate))
        ctx.report(ctx.contentPath(std::string("templates/") + game::kServicesTemplate + ".json"),
                   "", "", "missing: starting a level builds this template by name");
    if (!ctx.inBuild(Constant::SCENE::GAME_PLAY))
        ctx.report(
            ctx.contentPath("build.json"), "", "scenes",
            std::string("no scene '") + Constant::SCENE::GAME_PLAY + "': levels are played in it");
    if (!ctx.assets.clips.count(Interactable::kCollectSound))
        ctx.report(ctx.contentPath("audio/clips.json"), "",
                   std::string("clips.") + Interactable::kCollectSound,
                   "missing: every pick-up plays it");
}

}  // namespace

void CheckNamedAssets(CheckContext& ctx) {
    // Rows are resolved once, so that settings can be matched by pointer. A row with an
    // unregistered class or field is left out without a finding here; UnknownNamedFields is what
    // lists it.
    std::vector<std::pair<const ph::FieldInfo*, NameKind>> fields;
    for (const NamedField& row : NamedFields())
        if (const ph::ClassInfo* cls = ph::ClassRegistry::find(row.cls))
            if (const ph::FieldInfo* f = cls->findField(row.field))
                fields.emplace_back(f, row.kind);
    for (const ph::ContentFileInfo& file : ctx.files()) {
        for (const ph::ContentSettingInfo& s : file.settings) {
            // The first match wins: if two rows led to the same field, the kind of the second
            // would never be applied.
            auto row = std::find_if(fields.begin(), fields.end(),
                                    [&](const auto& f) { return f.first == s.field; });
            if (row == fields.end()) continue;
            // List elements are checked one by one, and the index goes into the label: a bad third
            // element of "clipFiles" is reported as "clipFiles[2]".
            for (size_t i = 0; i < s.values.size(); ++i) {
                if (s.values[i].empty()) continue;  // none named
                const std::string why = Problem(ctx, row->second, s.values[i]);
                if (why.empty()) continue;
                ctx.report(file.file, s.objectPath,
                           s.field->isList ? s.label + "[" + std::to_string(i) + "]" : s.label,
                           why);
            }
        }
        CheckDefaultClips(ctx, file);
    }
    CheckCodeNames(ctx);
}

}  // namespace phcheck
