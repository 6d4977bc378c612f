// Each level's hint entry: a level that the gameplay scene builds finds its record in the hint
// manager's list of its episode (levelHints, levelHintsEp2, levelHintsEp3), or its hint panel
// shows nothing. A scene without a hint manager has no hint panel to fill and is left alone.
#include <string>

#include "app/sim/check/CheckContext.h"
#include "engine/core/World.h"
#include "game/core/Constant.h"
#include "game/guidance/HintsManager.h"

namespace phcheck {

namespace {

bool HoldsManager(const ph::ContentFileInfo& file, std::string* path) {
    for (const ph::ContentObjectInfo& object : file.objects)
        for (const ph::ClassInfo* cls : object.classes)
            if (cls && cls->isA(HintsManager::StaticClass())) {
                if (path) *path = object.path;
                return true;
            }
    return false;
}

// The file that gives the manager its lists: the template (copied in `scene`, or in a template
// it copies) whose own object carries it, else the scene itself.
const ph::ContentFileInfo* ManagerFile(const CheckContext& ctx, const ph::ContentFileInfo& scene,
                                       std::string& path) {
    const ph::ContentFileInfo* at = &scene;
    HoldsManager(scene, &path);
    for (int depth = 0; depth < 16; ++depth) {
        const ph::ContentFileInfo* deeper = nullptr;
        for (const std::string& name : at->templates)
            if (const ph::ContentFileInfo* t = ctx.templateFile(name);
                t && HoldsManager(*t, &path)) {
                deeper = t;
                break;
            }
        if (!deeper) break;
        at = deeper;
    }
    return at;
}

}  // namespace

void CheckLevelHints(CheckContext& ctx, const ph::World& world, const ph::ContentFileInfo& scene,
                     int episode, int level, const std::string& levelName) {
    const auto* manager = world.FindObjectOfType<HintsManager>();
    if (!manager) return;
    // The level was started on its episode: the manager answers for that episode's list.
    if (Constant::CurrEP != episode || Constant::CurrLevel != level) return;
    if (manager->GetLevelHintData()) return;
    std::string path;
    const ph::ContentFileInfo* file = ManagerFile(ctx, scene, path);
    const std::string field = std::string("HintsManager.") + HintsManager::HintsFieldOf(episode);
    const size_t entries = manager->episodeHints().size();
    const std::string where = std::to_string(episode) + ":" + std::to_string(level);
    ctx.report(file->file, path, field + "[" + std::to_string(level - 1) + "]",
               (level - 1 < int(entries) ? std::string("empty: level ")
                                         : std::string("no entry: the list has ") +
                                               std::to_string(entries) + ", so level ") +
                   where + " ('" + levelName + "') shows no hints");
}

}  // namespace phcheck
