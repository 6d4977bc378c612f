// Scripted clicks and keys: their option texts, and their SDL events when they fall due.
#include "app/desktop/ScriptedInput.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <ostream>

namespace phdesk {

// Turns option texts into pending clicks and keys, then replays them as SDL events. parse runs
// each text through ParseClick or ParseKey and appends the result to clicks_ or keys_, stopping at
// the first bad text with the earlier ones still queued. pushDue is meant to be called repeatedly
// with the advancing game time; it walks both lists, clicks first, and drops an entry once its
// last event is pushed.
bool ParseClick(const std::string& text, ScriptedClick& click, std::string& error) {
    float x = 0, y = 0;
    double after = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "5,6,1x" converts four fields instead of three and is
    // refused.
    if (std::sscanf(text.c_str(), "%f,%f,%lf%c", &x, &y, &after, &tail) != 3 || x < 0 || y < 0 ||
        after < 0) {
        error = "'" + text + "': expected X,Y,AFTER (pixels and seconds, not negative)";
        return false;
    }
    click = {x, y, after};
    return true;
}

bool ParseKey(const std::string& text, ScriptedKey& key, std::string& error) {
    // Set up front so that the early returns below all carry it; success clears it.
    error = "'" + text + "': expected KEY,AFTER,HOLD (a key name as SDL spells it, seconds not " +
            "negative)";
    // Split from the right, so a key name may itself hold a comma: ",,1,0.5" gives the name ",",
    // after 1 and hold 0.5. With `second` at 0, `second - 1` would wrap round and search the whole
    // text again.
    const size_t second = text.rfind(',');
    const size_t first = second == std::string::npos || second == 0 ? std::string::npos
                                                                    : text.rfind(',', second - 1);
    if (first == std::string::npos || first == 0) return false;
    double after = 0, hold = 0;
    char tail = 0;
    if (std::sscanf(text.c_str() + first + 1, "%lf,%lf%c", &after, &hold, &tail) != 2 ||
        after < 0 || hold < 0)
        return false;
    const std::string name = text.substr(0, first);
    const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) {
        error = "'" + text + "': no key named '" + name + "'";
        return false;
    }
    error.clear();
    key = {static_cast<int32_t>(code), after, hold};
    return true;
}

bool ScriptedInput::parse(const std::vector<std::string>& clicks,
                          const std::vector<std::string>& keys, std::ostream& err) {
    for (const std::string& text : clicks) {
        ScriptedClick click;
        std::string error;
        if (!ParseClick(text, click, error)) {
            err << "prankhouse: --click " << error << "\n";
            return false;
        }
        clicks_.push_back(click);
    }
    for (const std::string& text : keys) {
        ScriptedKey key;
        std::string error;
        if (!ParseKey(text, key, error)) {
            err << "prankhouse: --key " << error << "\n";
            return false;
        }
        keys_.push_back({key, false});
    }
    return true;
}

void ScriptedInput::pushDue(double gameSeconds, uint32_t windowId) {
    for (auto it = clicks_.begin(); it != clicks_.end();) {
        // The small tolerance lets a time that rounding left just short of the mark still count as
        // due.
        if (gameSeconds < it->after - 1e-9) {
            ++it;
            continue;
        }
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = windowId;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(std::lround(it->x));
        e.button.y = static_cast<Sint32>(std::lround(it->y));
        SDL_PushEvent(&e);
        // SDL_PushEvent copies the event, so the same one can be altered and pushed again as the
        // release.
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        it = clicks_.erase(it);
    }
    for (auto it = keys_.begin(); it != keys_.end();) {
        // The release counts from the scheduled press, not the actual one: after 2 and hold 0.5
        // fall due at 2.5.
        const double due = it->down ? it->key.after + it->key.hold : it->key.after;
        if (gameSeconds < due - 1e-9) {
            ++it;
            continue;
        }
        SDL_Event e{};
        e.type = it->down ? SDL_KEYUP : SDL_KEYDOWN;
        e.key.windowID = windowId;
        e.key.state = it->down ? SDL_RELEASED : SDL_PRESSED;
        e.key.keysym.sym = it->key.key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(it->key.key);
        SDL_PushEvent(&e);
        if (it->down) {
            it = keys_.erase(it);
        } else {
            // Stepping on here leaves the release to a later call, even with a hold of 0, so press
            // and release never go out in the same call.
            it->down = true;
            ++it;
        }
    }
}

}  // namespace phdesk
