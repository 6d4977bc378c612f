// References by scene path ("/HUD/HUDITems/interactButton"): a template copy built at run time
// (a level) reaches an object of the scene it is built into. The path must name an object, with
// the referenced component where the field wants one, in every scene that builds the template.
#include <algorithm>

#include "app/sim/check/CheckContext.h"

namespace phcheck {

namespace {

void CheckPath(CheckContext& ctx, const ph::ContentFileInfo& file, const ph::ContentSettingInfo& s,
               const std::string& label, const std::string& path) {
    if (!file.isTemplate) {
        ctx.report(file.file, s.objectPath, label,
                   "'" + path +
                       "' is a scene path, which only a template copy built at run time "
                       "resolves; in a scene, name the object without the leading '/'");
        return;
    }
    const std::string inScene = path.substr(1);
    for (const ph::ContentFileInfo* scene : ctx.scenesBuilding(file)) {
        const auto* classes = ctx.classesAt(*scene, inScene);
        const std::string where = " in scene " + scene->name + " (" + scene->file + ")";
        if (!classes) {
            ctx.report(file.file, s.objectPath, label,
                       "dangling reference: no object '" + inScene + "'" + where);
            continue;
        }
        const ph::ClassInfo* wanted = s.field->refClass;
        if (wanted && std::none_of(classes->begin(), classes->end(),
                                   [&](const ph::ClassInfo* c) { return c->isA(*wanted); }))
            ctx.report(file.file, s.objectPath, label,
                       "dangling reference: '" + inScene + "'" + where + " has no " +
                           wanted->name() + " component");
    }
}

}  // namespace

void CheckScenePaths(CheckContext& ctx) {
    for (const ph::ContentFileInfo& file : ctx.files())
        for (const ph::ContentSettingInfo& s : file.settings) {
            if (s.field->kind != ph::FieldKind::ObjectRef &&
                s.field->kind != ph::FieldKind::ComponentRef)
                continue;
            for (size_t i = 0; i < s.values.size(); ++i) {
                if (s.values[i].empty() || s.values[i][0] != '/') continue;
                CheckPath(ctx, file, s,
                          s.field->isList ? s.label + "[" + std::to_string(i) + "]" : s.label,
                          s.values[i]);
            }
        }
}

}  // namespace phcheck
