// The desktop game's key table (app/common/HudKeys.h): each key presses a HUD object by name, so
// each name must be an object of the gameplay scene that takes presses: a Button, or a component
// that handles the pointer itself (the run button's hold-to-run).
#include <algorithm>

#include "app/common/HudKeys.h"
#include "app/sim/check/CheckContext.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Pointer.h"

namespace phcheck {

namespace {

constexpr const char* kTableFile = "app/common/HudKeys.h";

bool TakesPresses(const ph::ClassInfo& cls) {
    if (cls.isA(ph::Button::StaticClass())) return true;
    // Whether a class handles the pointer is in its C++ type: ask an instance.
    const std::unique_ptr<ph::Component> probe = cls.create();
    return dynamic_cast<const ph::PointerHandler*>(probe.get()) != nullptr;
}

std::string LastName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CheckKeyTable(CheckContext& ctx) {
    const std::string sceneName(phapp::kHudKeyScene);
    const ph::ContentFileInfo* scene = ctx.scene(sceneName);
    if (!scene || !ctx.inBuild(sceneName)) {
        ctx.report(kTableFile, "", "kHudKeyScene",
                   "the keys press buttons of scene '" + sceneName + "', which " +
                       (ctx.inBuild(sceneName) ? "does not load" : "build.json does not list"));
        return;
    }
    const auto checkTable = [&](const char* table, const auto& buttons) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            const phapp::HudKeyButton& key = buttons[i];
            const std::string button(key.button);
            const std::string field = std::string(table) + "[" + std::to_string(i) + "] (" +
                                      std::string(key.action) + ")";
            auto named = [&](const ph::ContentObjectInfo& o) { return LastName(o.path) == button; };
            auto object = std::find_if(scene->objects.begin(), scene->objects.end(), named);
            if (object == scene->objects.end()) {
                ctx.report(kTableFile, button, field,
                           "no object '" + button + "' in scene " + sceneName + " (" + scene->file +
                               "): the key presses nothing");
                continue;
            }
            if (std::any_of(object->classes.begin(), object->classes.end(),
                            [](const ph::ClassInfo* c) { return TakesPresses(*c); }))
                continue;
            ctx.report(scene->file, object->path, "components",
                       "the " + std::string(key.action) + " key (" + kTableFile + " " + field +
                           ") presses this object, which has no Button nor any component that "
                           "takes presses");
        }
    };
    checkTable("kHudKeyButtons", phapp::kHudKeyButtons);
    checkTable("kScreenKeyButtons", phapp::kScreenKeyButtons);
}

}  // namespace phcheck
