// Tags and layers: every tag content gives is one of the game's (a misspelt tag is found by no
// look-up), every layer it puts an object on has a name, and the gameplay scene carries the tags
// and the layer the game's code looks for.
#include <algorithm>

#include "app/sim/check/CheckContext.h"
#include "app/sim/check/NamedAssets.h"
#include "engine/physics/Layers.h"
#include "game/core/Constant.h"
#include "game/core/GameLayers.h"

namespace phcheck {

namespace {

struct RequiredTag {
    const char* tag;
    const char* why;
};

// Tags the game's code finds objects of the gameplay scene by.
const RequiredTag kGameplayTags[] = {
    {Constant::TAG::PLAYER,
     "the adults, the triggers and the level build look the player up by it"},
    {Constant::TAG::PLAYER_CAM, "pick-ups find the player's camera rig by it"},
    {"MainCamera", "the view is drawn from the camera carrying it"},
    {Constant::TAG::HUD, "the level-end triggers find the HUD by it"},
};

void CheckGameplayScene(CheckContext& ctx, const ph::ContentFileInfo& scene) {
    for (const RequiredTag& required : kGameplayTags) {
        const bool carried = std::any_of(scene.objects.begin(), scene.objects.end(),
                                         [&](const auto& o) { return o.tag == required.tag; });
        if (!carried)
            ctx.report(scene.file, "", "tag",
                       std::string("no object tagged '") + required.tag + "': " + required.why);
    }
    for (const ph::ContentObjectInfo& o : scene.objects)
        if (o.tag == Constant::TAG::PLAYER && o.layer != game::kPlayerLayer)
            ctx.report(scene.file, o.path, "layer",
                       "the player is on layer " + std::to_string(o.layer) +
                           "; the adults' sight volumes only meet layer " +
                           std::to_string(game::kPlayerLayer) + " (" +
                           ph::Layers::name(game::kPlayerLayer) + "), so they would never see him");
}

}  // namespace

void CheckTagsAndLayers(CheckContext& ctx) {
    for (const ph::ContentFileInfo& file : ctx.files())
        for (const ph::ContentObjectInfo& o : file.objects) {
            if (o.tagWritten && !IsKnownTag(o.tag))
                ctx.report(file.file, o.path, "tag",
                           "'" + o.tag +
                               "' is not one of the game's tags (Constant::KnownTags, "
                               "game/core/Constant.cpp)");
            if (o.layerWritten && ph::Layers::name(o.layer).empty())
                ctx.report(file.file, o.path, "layer",
                           "layer " + std::to_string(o.layer) +
                               " has no name (engine/physics/Layers.h, game/core/GameLayers.h)");
        }
    if (const ph::ContentFileInfo* gameplay = ctx.scene(Constant::SCENE::GAME_PLAY))
        CheckGameplayScene(ctx, *gameplay);
}

}  // namespace phcheck
