// Scenario files: reading and checking one (errors name the file, the step and the field), and
// the scenes it names checked against the build list.
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/sim/Scenario.h"
#include "app/sim/scenario/ScenarioJson.h"
#include "app/sim/scenario/Steps.h"
#include "engine/core/Files.h"

namespace phsim {

std::optional<std::pair<int, int>> ParseLevel(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    try {
        size_t a = 0, b = 0;
        int ep = std::stoi(text.substr(0, colon), &a);
        int lv = std::stoi(text.substr(colon + 1), &b);
        if (a != colon || b != text.size() - colon - 1 || ep < 1 || lv < 1) return std::nullopt;
        return std::make_pair(ep, lv);
    } catch (...) {
        return std::nullopt;
    }
}

namespace {

struct TooDeep {};

}  // namespace

std::optional<Scenario> LoadScenario(const std::string& path, std::string& error) {
    std::string text, why;
    if (!ph::ReadRegularFile(path, text, why)) {
        error = path + ": cannot read the scenario: " + why;
        return std::nullopt;
    }
    json doc;
    try {
        // Deeper nesting than any scenario needs is refused while parsing: copying, comparing or
        // printing such a value would recurse that deep.
        doc = json::parse(text, [](int depth, json::parse_event_t event, json&) {
            // `depth` counts the arrays and objects already open around this one.
            if ((event == json::parse_event_t::object_start ||
                 event == json::parse_event_t::array_start) &&
                depth >= kMaxScenarioDepth)
                throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        error = path + ": invalid JSON: arrays and objects nested more than " +
                std::to_string(kMaxScenarioDepth) + " deep";
        return std::nullopt;
    } catch (const json::exception& e) {
        // Syntax errors and numbers out of a double's range (1e999).
        std::string msg = e.what();
        if (auto p = msg.find("] "); p != std::string::npos) msg = msg.substr(p + 2);
        error = path + ": invalid JSON: " + msg;
        return std::nullopt;
    }
    auto fail = [&](const std::string& field, const std::string& msg) {
        error = path + ": " + field + ": " + msg;
        return std::nullopt;
    };
    if (!doc.is_object()) return fail("", "a scenario is a JSON object");
    Scenario sc;
    sc.file = path;
    auto steps = std::make_shared<ScenarioSteps>();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "name") {
            if (!v.is_string()) return fail("name", "expected a string");
            sc.name = v.get<std::string>();
        } else if (key == "seed") {
            if (!v.is_number_unsigned()) return fail("seed", "expected a whole number >= 0");
            sc.seed = v.get<uint64_t>();
        } else if (key == "start") {
            if (!v.is_object())
                return fail("start",
                            "expected {\"scene\": NAME} or {\"level\": \"EP:N\"} (or both: "
                            "the level in that scene)");
            for (auto s = v.begin(); s != v.end(); ++s) {
                if (s.key() == "scene" && s.value().is_string()) {
                    sc.startScene = s.value().get<std::string>();
                } else if (s.key() == "level" && s.value().is_string()) {
                    sc.startLevel = ParseLevel(s.value().get<std::string>());
                    if (!sc.startLevel)
                        return fail("start.level", "expected \"EP:N\", e.g. \"1:1\"");
                } else {
                    return fail("start." + s.key(),
                                "expected \"scene\": NAME or \"level\": \"EP:N\"");
                }
            }
        } else if (key == "prefs") {
            if (!v.is_object()) return fail("prefs", "expected an object of key: value");
            for (auto p = v.begin(); p != v.end(); ++p) {
                if (p.value().is_number_integer()) {
                    // The store's ints are 32-bit; a wider number must not wrap into one.
                    if (p.value().is_number_unsigned()
                            ? p.value().get<uint64_t>() > std::numeric_limits<int>::max()
                            : p.value().get<int64_t>() < std::numeric_limits<int>::min())
                        return fail("prefs." + p.key(), "integer out of range (32-bit)");
                    sc.prefs.push_back(p.key() +
                                       "=int:" + std::to_string(p.value().get<int64_t>()));
                } else if (p.value().is_string()) {
                    sc.prefs.push_back(p.key() + "=" + p.value().get<std::string>());
                } else {
                    return fail("prefs." + p.key(),
                                "expected an integer or \"int:V\", \"float:V\", \"str:V\"");
                }
            }
        } else if (key == "set") {
            if (!v.is_object()) return fail("set", "expected an object of name: value");
            for (auto p = v.begin(); p != v.end(); ++p)
                sc.set.emplace_back(p.key(), p.value().is_string() ? p.value().get<std::string>()
                                                                   : Text(p.value()));
        } else if (key == "steps") {
            if (!v.is_array()) return fail("steps", "expected an array of steps");
            for (size_t i = 0; i < v.size(); ++i) {
                Step step;
                step.where = "steps[" + std::to_string(i) + "]";
                std::string msg = CheckStep(v[i], step);
                if (!msg.empty()) return fail(step.where, msg);
                steps->steps.push_back(std::move(step));
            }
        } else {
            return fail(key, "unknown key (expected name, seed, start, prefs, set, steps)");
        }
    }
    sc.steps = steps;
    return sc;
}

std::string CheckScenarioScenes(const Scenario& sc, const std::vector<std::string>& buildList) {
    auto known = [&](const std::string& name) {
        return std::find(buildList.begin(), buildList.end(), name) != buildList.end();
    };
    if (!sc.startScene.empty() && !known(sc.startScene))
        return sc.file + ": start.scene: no scene '" + sc.startScene + "' in the build list";
    for (const Step& step : sc.steps->steps) {
        if (step.kind != "load") continue;
        const std::string name = step.args["load"].get<std::string>();
        if (!known(name))
            return sc.file + ": " + step.where + ": load: no scene '" + name +
                   "' in the build list";
    }
    return {};
}

}  // namespace phsim
