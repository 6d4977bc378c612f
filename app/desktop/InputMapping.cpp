// The desktop game's input mapping: defaults and the JSON settings file.
#include "app/desktop/InputMapping.h"

#include <SDL_keyboard.h>

#include "app/common/HudKeys.h"
#include "engine/core/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/data/Json.h"

namespace phdesk {

namespace {

// Must stay in the order of Action, since the position in this table is the action's value. The
// settings file and the HUD key table are both matched against these names.
constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "moveForward", "moveBack", "moveLeft", "moveRight", "lookUp", "lookDown",   "lookLeft",
    "lookRight",   "pause",    "interact", "run",       "hint",   "fullscreen", "confirm"};

bool IsHudAction(Action a) {
    return a == Action::Pause || a == Action::Interact || a == Action::Run || a == Action::Hint;
}

std::string Describe(const nlohmann::json& v) {
    return ph::JsonPreview(v);
}

}  // namespace

std::string_view ActionName(Action action) {
    // Action::Count and anything beyond it give "?" instead of reading past the table.
    auto i = static_cast<size_t>(action);
    return i < kActionCount ? kActionNames[i] : std::string_view("?");
}

// Searches in Action order, so a key bound twice goes to the earlier action. If a file sets
// interact to W and leaves moveForward alone, W still moves forward.
Action InputMapping::actionOfKey(int32_t key) const {
    for (size_t a = 0; a < kActionCount; ++a)
        for (int32_t k : keys[a])
            if (k == key) return static_cast<Action>(a);
    return Action::Count;
}

InputMapping DefaultInputMapping() {
    InputMapping m;
    auto bind = [&](Action a, std::vector<int32_t> keys) { m.keys[static_cast<size_t>(a)] = keys; };
    bind(Action::MoveForward, {SDLK_w, SDLK_UP});
    bind(Action::MoveBack, {SDLK_s, SDLK_DOWN});
    bind(Action::MoveLeft, {SDLK_a, SDLK_LEFT});
    bind(Action::MoveRight, {SDLK_d, SDLK_RIGHT});
    bind(Action::LookUp, {SDLK_i});
    bind(Action::LookDown, {SDLK_k});
    bind(Action::LookLeft, {SDLK_j});
    bind(Action::LookRight, {SDLK_l});
    bind(Action::Pause, {SDLK_ESCAPE});
    bind(Action::Interact, {SDLK_e});
    bind(Action::Run, {SDLK_LSHIFT, SDLK_RSHIFT});
    bind(Action::Hint, {SDLK_h});
    bind(Action::Fullscreen, {SDLK_F11});
    bind(Action::Confirm, {SDLK_RETURN, SDLK_KP_ENTER});
    // The button names come from the shared HUD key table, joined by action name. A row whose
    // action matches no name here is skipped, and actions without a row keep an empty button name.
    for (const phapp::HudKeyButton& b : phapp::kHudKeyButtons)
        for (size_t a = 0; a < kActionCount; ++a)
            if (kActionNames[a] == b.action) m.buttons[a] = std::string(b.button);
    return m;
}

// Starts from the full defaults and overwrites one field at a time, only after its value has
// passed its checks. A bad entry adds an error and the loop goes on, so the rest of the file still
// counts and the result is usable whatever the text holds.
InputMapping ParseInputMapping(std::string_view json, const std::string& file,
                               std::vector<std::string>& errors) {
    InputMapping m = DefaultInputMapping();
    nlohmann::json root;
    if (std::string problem = ph::ParseJson(json, root); !problem.empty()) {
        errors.push_back(file + ": " + problem + "; using the default settings");
        return m;
    }
    if (!root.is_object()) {
        errors.push_back(file + ": not a JSON object; using the default settings");
        return m;
    }
    auto fail = [&](const std::string& field, const std::string& why) {
        errors.push_back(file + ": " + field + ": " + why + "; using the default");
    };
    // Action::Count serves as "not found"; it must be ruled out before the result indexes keys or
    // buttons.
    auto findAction = [](const std::string& name) {
        for (size_t a = 0; a < kActionCount; ++a)
            if (kActionNames[a] == name) return static_cast<Action>(a);
        return Action::Count;
    };
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "keys" || key == "buttons") {
            if (!v.is_object()) {
                fail(key, "expected an object, got " + Describe(v));
                continue;
            }
            for (auto e = v.begin(); e != v.end(); ++e) {
                std::string field = key + "." + e.key();
                Action a = findAction(e.key());
                // Both sections share this lookup, but buttons takes only the four HUD actions:
                // "buttons.moveForward" is refused although "keys.moveForward" is fine.
                if (a == Action::Count || (key == "buttons" && !IsHudAction(a))) {
                    fail(field, key == "keys" ? "no such action"
                                              : "no such HUD action (pause, interact, run, hint)");
                    continue;
                }
                if (key == "buttons") {
                    if (!e->is_string()) {
                        fail(field, "expected an object name, got " + Describe(*e));
                        continue;
                    }
                    m.buttons[static_cast<size_t>(a)] = e->get<std::string>();
                    continue;
                }
                // A lone name is wrapped into a list of one, so "e" and ["e"] read the same. An
                // empty list passes too and leaves the action with no key.
                nlohmann::json list = e->is_string() ? nlohmann::json::array({*e}) : *e;
                if (!list.is_array()) {
                    fail(field, "expected a key name or a list of them, got " + Describe(*e));
                    continue;
                }
                // Codes are gathered aside so that one bad name rejects the whole list: ["w",
                // "nosuchkey"] keeps the default keys instead of binding W alone.
                std::vector<int32_t> codes;
                bool ok = true;
                for (const auto& k : list) {
                    // SDL gives SDLK_UNKNOWN for a name it does not know, and an entry that is not
                    // a string is given the same code, so one check covers both.
                    SDL_Keycode code =
                        k.is_string() ? SDL_GetKeyFromName(k.get_ref<const std::string&>().c_str())
                                      : SDLK_UNKNOWN;
                    if (code == SDLK_UNKNOWN) {
                        fail(field, "unknown key " + Describe(k));
                        ok = false;
                        break;
                    }
                    codes.push_back(code);
                }
                // Replaces the default keys, not adds to them: moveForward set to "w" loses the Up
                // arrow. Other actions' bindings are not touched, so a key can end up under two
                // actions.
                if (ok) m.keys[static_cast<size_t>(a)] = std::move(codes);
            }
        } else if (key == "mouseLookSensitivity" || key == "gamepadDeadZone") {
            // The dead zone stops at 0.95 and the sensitivity at 1; both ends of the range are
            // accepted. A value out of range is refused, not clamped, so a dead zone of 0.97
            // leaves the default 0.2.
            float limit = key == "gamepadDeadZone" ? 0.95f : 1.0f;
            const auto value = ph::JsonFloat(v);
            if (!value || *value < 0 || *value > limit) {
                std::ostringstream why;
                why << "expected a number from 0 to " << limit << ", got " << Describe(v);
                fail(key, why.str());
                continue;
            }
            (key == "gamepadDeadZone" ? m.gamepadDeadZone : m.mouseLookSensitivity) = *value;
        } else if (key == "frameCap") {
            const auto cap = ph::JsonInteger(v, 0, 1000);
            if (!cap) {
                fail(key, "expected a whole number from 0 to 1000, got " + Describe(v));
                continue;
            }
            m.frameCap = static_cast<int>(*cap);
        } else if (key == "vsync" || key == "openLinks") {
            if (!v.is_boolean()) {
                fail(key, "expected true or false, got " + Describe(v));
                continue;
            }
            (key == "vsync" ? m.vsync : m.openLinks) = v.get<bool>();
        } else {
            // Reported but harmless: a misspelt setting name changes nothing, and the other
            // settings still apply.
            errors.push_back(file + ": " + key + ": unknown setting (ignored)");
        }
    }
    return m;
}

// A file that cannot be read adds an error and yields the defaults, so the caller has to look at
// `errors` to tell that from a file that changes nothing.
InputMapping LoadInputMapping(const std::string& path, std::vector<std::string>& errors) {
    std::string text, why;
    if (!ph::ReadRegularFile(path, text, why)) {
        errors.push_back(path + ": cannot read the settings file (" + why +
                         "); using the default settings");
        return DefaultInputMapping();
    }
    return ParseInputMapping(text, path, errors);
}

std::string DefaultSettingsPath() {
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset, so an empty XDG_CONFIG_HOME falls through
    // to HOME instead of giving a path relative to the working directory.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "prankhouse" / "settings.json").string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (fs::path(home) / ".config" / "prankhouse" / "settings.json").string();
    return {};
}

}  // namespace phdesk
