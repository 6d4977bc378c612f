// Scenario files: reading and checking one (errors name the file, the step and the field), and
// the scenes it names checked against the build list.
#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/sim/Scenario.h"
#include "app/sim/scenario/ScenarioJson.h"
#include "app/sim/scenario/Steps.h"
#include "engine/core/Files.h"

namespace phsim {

// Turns a scenario's JSON text into a checked Scenario, or into one error line that starts with
// the file. LoadScenario begins with an empty chain; LoadScenarioFile parses the text and checks
// each key and step, then keeps its own path on the chain while LoadPlayed loads the files its
// play steps name, which leads back into LoadScenarioFile. CheckScenarioScenes is a separate pass
// over the loaded result, for when the build list is known.
std::optional<std::pair<int, int>> ParseLevel(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    try {
        size_t a = 0, b = 0;
        int ep = std::stoi(text.substr(0, colon), &a);
        int lv = std::stoi(text.substr(colon + 1), &b);
        // stoi stops at the first character it cannot use, so the counts must cover both halves:
        // "1:2x" gives b = 1 where 2 characters follow the colon, and is refused. Episodes and
        // levels count from 1.
        if (a != colon || b != text.size() - colon - 1 || ep < 1 || lv < 1) return std::nullopt;
        return std::make_pair(ep, lv);
    } catch (...) {
        // stoi throws when a half has no number, as in ":3", or one too large for an int. Both
        // simply mean that the text is no level.
        return std::nullopt;
    }
}

namespace {

// Thrown out of the parse callback to end the parse. Being a type of its own, it is caught apart
// from the library's exceptions and gets its own message.
struct TooDeep {};

// `chain`: the files playing this one, outermost first (a file may not play itself, even
// through others).
std::optional<Scenario> LoadScenarioFile(const std::string& path, std::string& error,
                                         std::vector<std::string>& chain);

// Reads the scenario each `play` step names, from the folder of the file that names it.
bool LoadPlayed(const std::string& path, ScenarioSteps& steps, std::string& error,
                std::vector<std::string>& chain) {
    for (Step& step : steps.steps) {
        if (step.kind != "play") continue;
        const std::string where = path + ": " + step.where + ": play: ";
        // The name is relative to the folder of the file that plays it. Normalising makes
        // "x/../b.json" and "b.json" the same text, which the search of the chain relies on.
        const std::string played =
            (std::filesystem::path(path).parent_path() / step.args["play"].get<std::string>())
                .lexically_normal()
                .string();
        if (std::find(chain.begin(), chain.end(), played) != chain.end()) {
            error = where + "'" + played + "' is already playing (a scenario may not play itself)";
            return false;
        }
        // The chain already holds the file at `path`. With a limit of 3, A may play B and B may
        // play C, but a play step in C is refused.
        if (chain.size() >= static_cast<size_t>(kMaxPlayDepth)) {
            error = where + "scenarios played more than " + std::to_string(kMaxPlayDepth) +
                    " deep inside one another";
            return false;
        }
        std::string why;
        auto inner = LoadScenarioFile(played, why, chain);
        if (!inner) {
            error = where + why;
            return false;
        }
        // Two steps naming the same file each load their own copy; the chain forbids nesting, not
        // repetition.
        step.played = std::make_shared<const Scenario>(std::move(*inner));
    }
    return true;
}

}  // namespace

std::optional<Scenario> LoadScenario(const std::string& path, std::string& error) {
    std::vector<std::string> chain;
    return LoadScenarioFile(path, error, chain);
}

namespace {

std::optional<Scenario> LoadScenarioFile(const std::string& path, std::string& error,
                                         std::vector<std::string>& chain) {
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
            // True keeps the parsed value; the callback is there for the depth limit and filters
            // nothing out.
            return true;
        });
    } catch (const TooDeep&) {
        error = path + ": invalid JSON: arrays and objects nested more than " +
                std::to_string(kMaxScenarioDepth) + " deep";
        return std::nullopt;
    } catch (const json::exception& e) {
        // Syntax errors and numbers out of a double's range (1e999).
        std::string msg = e.what();
        // The library's messages open with a bracketed identifier; the text after "] " is the part
        // worth showing.
        if (auto p = msg.find("] "); p != std::string::npos) msg = msg.substr(p + 2);
        error = path + ": invalid JSON: " + msg;
        return std::nullopt;
    }
    // Returns nullopt so that a check can set the error and leave in one statement.
    auto fail = [&](const std::string& field, const std::string& msg) {
        error = path + ": " + field + ": " + msg;
        return std::nullopt;
    };
    if (!doc.is_object()) return fail("", "a scenario is a JSON object");
    Scenario sc;
    sc.file = path;
    auto steps = std::make_shared<ScenarioSteps>();
    // No key is required: an empty object loads as a scenario with an empty step list, not a null
    // one, because the list is made before the loop.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "name") {
            if (!v.is_string()) return fail("name", "expected a string");
            sc.name = v.get<std::string>();
        } else if (key == "seed") {
            // The parser stores a whole number without a minus sign as unsigned, so -1 and 1.0
            // both fail here.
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
                    // The range check above makes this conversion exact: 2147483647 becomes
                    // "KEY=int:2147483647", while 2147483648 has already been refused.
                    sc.prefs.push_back(p.key() +
                                       "=int:" + std::to_string(p.value().get<int64_t>()));
                } else if (p.value().is_string()) {
                    // The string goes through as written; a type prefix in it is not checked here.
                    sc.prefs.push_back(p.key() + "=" + p.value().get<std::string>());
                } else {
                    return fail("prefs." + p.key(),
                                "expected an integer or \"int:V\", \"float:V\", \"str:V\"");
                }
            }
        } else if (key == "set") {
            if (!v.is_object()) return fail("set", "expected an object of name: value");
            // A string is stored without its JSON quotes and other values go through Text, so what
            // is kept is text in both cases.
            for (auto p = v.begin(); p != v.end(); ++p)
                sc.set.emplace_back(p.key(), p.value().is_string() ? p.value().get<std::string>()
                                                                   : Text(p.value()));
        } else if (key == "steps") {
            if (!v.is_array()) return fail("steps", "expected an array of steps");
            for (size_t i = 0; i < v.size(); ++i) {
                Step step;
                step.where = "steps[" + std::to_string(i) + "]";
                // CheckStep also fills in the step, whose kind and arguments LoadPlayed reads
                // later, so the step joins the list only once its message is empty.
                std::string msg = CheckStep(v[i], step);
                if (!msg.empty()) return fail(step.where, msg);
                steps->steps.push_back(std::move(step));
            }
        } else {
            // Refusing unknown keys keeps a misspelt "steps" from loading as a scenario that does
            // nothing.
            return fail(key, "unknown key (expected name, seed, start, prefs, set, steps)");
        }
    }
    // The path is on the chain only while its own play steps load, and it is taken off on failure
    // too. Otherwise a second step playing the same file would be taken for a scenario playing
    // itself. It must be normalised the same way as in LoadPlayed.
    chain.push_back(std::filesystem::path(path).lexically_normal().string());
    const bool played = LoadPlayed(path, *steps, error, chain);
    chain.pop_back();
    if (!played) return std::nullopt;
    sc.steps = steps;
    return sc;
}

}  // namespace

// Returns the first scene name missing from the build list, or empty. It expects a loaded
// scenario, since the step list is used without a null test.
std::string CheckScenarioScenes(const Scenario& sc, const std::vector<std::string>& buildList) {
    auto known = [&](const std::string& name) {
        return std::find(buildList.begin(), buildList.end(), name) != buildList.end();
    };
    // An empty start scene means that none was given, which is allowed.
    if (!sc.startScene.empty() && !known(sc.startScene))
        return sc.file + ": start.scene: no scene '" + sc.startScene + "' in the build list";
    for (const Step& step : sc.steps->steps) {
        // Each level puts its own file and step in front of the message, so the error reads from
        // the outermost scenario inwards. The loader's depth limit also bounds this recursion.
        if (step.played) {
            if (std::string e = CheckScenarioScenes(*step.played, buildList); !e.empty())
                return sc.file + ": " + step.where + ": play: " + e;
            continue;
        }
        if (step.kind != "load") continue;
        const std::string name = step.args["load"].get<std::string>();
        if (!known(name))
            return sc.file + ": " + step.where + ": load: no scene '" + name +
                   "' in the build list";
    }
    return {};
}

}  // namespace phsim
