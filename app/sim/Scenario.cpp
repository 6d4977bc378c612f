// Scenario files: parsing with errors that name the step and field, and the step runner.
#include "app/sim/Scenario.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Globals.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"

namespace phsim {

using nlohmann::json;

// Turns a JSON scenario into a checked list of steps, then plays those steps in order against a
// live world. Loading refuses malformed steps up front, so the runner reads fields such as `for`
// or `at` without checking them again. The scene check comes between the two, once the content's
// build list is known. While running, steps that wait call the caller's frame function, and steps
// that expect something read the world's trace lines or its current state. The first step that
// returns a message ends the run, and an empty message means the step passed.
struct Step {
    std::string kind;
    json args;
    std::string where;  // "steps[3]"
};

// Kept behind a shared pointer to const in Scenario, so copies of a scenario share one list and
// the header needs no JSON types.
struct ScenarioSteps {
    std::vector<Step> steps;
};

// Runs a scenario step that needs the UI or input model; registered by the layer that has them.
using InputStep =
    std::function<bool(ph::World&, const std::string& kind, const json& args, std::string& error)>;

namespace {

// JSON text for messages. Values read back from the game (stored settings, text fields) may hold
// bytes that are not UTF-8; they print as U+FFFD instead of throwing.
std::string Text(const json& v) {
    // An indent of -1 keeps the value on one line, which suits the one-line messages it goes into.
    return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Shortens a value for an error message: 40 characters or fewer stay whole, and anything longer
// becomes its first 37 plus "...", again 40.
std::string Describe(const json& v) {
    std::string s = Text(v);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Numbers are parsed as doubles but handed to the game as floats. Converting a double beyond this
// range to float is undefined, so such values are refused before the cast.
constexpr double kFloatMax = std::numeric_limits<float>::max();

// An array of n numbers, each within [-limit, limit].
bool IsVec(const json& v, size_t n, double limit = std::numeric_limits<double>::max()) {
    // The size test comes first, so callers may index 0 to n-1 once this returns true. The
    // comparison is written as a negated <= so that a NaN fails it too.
    if (!v.is_array() || v.size() != n) return false;
    for (auto& e : v)
        if (!e.is_number() || !(std::fabs(e.get<double>()) <= limit)) return false;
    return true;
}

// A duration field of a step: seconds from 0 (above 0 when `positive`) to kMaxStepSeconds.
std::string CheckSeconds(const json& s, const std::string& field, bool positive = false) {
    // A missing field, a value of another type and a number out of range all end in the same
    // message, so a caller also uses this to require that the field is present.
    auto it = s.find(field);
    if (it != s.end() && it->is_number()) {
        const double v = it->get<double>();
        if ((positive ? v > 0 : v >= 0) && v <= kMaxStepSeconds) return {};
    }
    return field + ": expected seconds " + (positive ? "> 0" : ">= 0") + ", at most " +
           std::to_string(static_cast<int>(kMaxStepSeconds)) + " (an hour)";
}

// Checks one step's fields; returns an error message naming the field, or empty.
std::string CheckStep(const json& s, Step& out) {
    // Works in two stages: find which known key the step carries, then check that key's value and
    // its companion fields. `out` gets its kind and a full copy of the step's JSON; its `where` is
    // set by LoadScenario.
    if (!s.is_object() || s.empty()) return "expected a step object, got " + Describe(s);
    static const char* kinds[] = {"wait",        "wait_real",    "wait_frames", "press", "hold",
                                  "tap",         "place",        "load",        "until", "expect",
                                  "expect_none", "expect_state", "hold_button", "call"};
    // When a step holds two kinds, the later one in the table wins and the other is then refused
    // as an unknown key. For example {"press": "A", "tap": "B"} becomes a tap step and fails with
    // "press: unknown key for a tap step".
    for (const char* k : kinds)
        if (s.contains(k)) out.kind = k;
    if (out.kind.empty()) return "unknown step (keys: " + Describe(s) + ")";
    out.args = s;
    const json& v = s[out.kind];
    // Accepts the step's own key plus the listed ones and names the first other key it meets. Each
    // kind calls it last, so a misspelled optional field such as "yav" stops the load instead of
    // being ignored.
    auto allowed = [&](std::initializer_list<const char*> keys) -> std::string {
        for (auto it = s.begin(); it != s.end(); ++it) {
            bool ok = it.key() == out.kind;
            for (const char* k : keys) ok |= it.key() == k;
            if (!ok) return it.key() + ": unknown key for a " + out.kind + " step";
        }
        return {};
    };
    const std::string& k = out.kind;
    if (k == "wait" || k == "wait_real") {
        if (std::string e = CheckSeconds(s, k); !e.empty()) return e;
        return allowed({});
    }
    if (k == "wait_frames") {
        // Only a literal without sign or fraction parses as unsigned, so -1 and 5.0 are both
        // refused. The limit also keeps the later read as int64_t in range.
        if (!v.is_number_unsigned() || v.get<uint64_t>() > kMaxStepFrames)
            return k + ": expected frames >= 0, at most " + std::to_string(kMaxStepFrames);
        return allowed({});
    }
    if (k == "press" || k == "tap" || k == "load") {
        if (!v.is_string() || v.get<std::string>().empty()) return k + ": expected a name";
        return allowed({});
    }
    if (k == "hold") {
        if (!v.is_object() || v.empty())
            return "hold: expected {\"move\": [x, y], \"look\": [x, y]}";
        // The keys are joystick roles and any name is accepted here; whether such a joystick
        // exists can only be told when the step runs.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!IsVec(it.value(), 2, 1.0))
                return "hold." + it.key() + ": expected [x, y], each from -1 to 1";
        if (std::string e = CheckSeconds(s, "for"); !e.empty()) return e;
        return allowed({"for"});
    }
    if (k == "hold_button") {
        if (!v.is_string() || v.get<std::string>().empty())
            return "hold_button: expected a button's object name";
        if (std::string e = CheckSeconds(s, "for"); !e.empty()) return e;
        return allowed({"for"});
    }
    if (k == "call") {
        if (!v.is_string() || v.get<std::string>().empty()) return "call: expected an object name";
        if (!s.contains("method") || !s["method"].is_string()) return "method: expected a name";
        // The argument is optional, and its presence later selects which kind of method is looked
        // up, so "arg": 0 is not the same as leaving it out.
        if (s.contains("arg") &&
            (!s["arg"].is_number() || !(std::fabs(s["arg"].get<double>()) <= kFloatMax)))
            return "arg: expected a number";
        return allowed({"method", "arg"});
    }
    if (k == "place") {
        if (!v.is_string() || v.get<std::string>().empty()) return "place: expected an object name";
        if (!s.contains("at") || !IsVec(s["at"], 3, kMaxPlaceDistance))
            return "at: expected [x, y, z], each within " +
                   std::to_string(static_cast<int>(kMaxPlaceDistance)) + " m of 0";
        if (s.contains("yaw") &&
            (!s["yaw"].is_number() || !(std::fabs(s["yaw"].get<double>()) <= 360)))
            return "yaw: expected degrees from -360 to 360";
        return allowed({"at", "yaw"});
    }
    if (k == "until" || k == "expect" || k == "expect_none") {
        // An empty pattern is refused because Matches would accept every event for it.
        if (!v.is_object() || v.empty()) return k + ": expected an object of trace fields";
        if (k == "until") {
            // The timeout must be above 0: with 0 the wait would run no frame, so no new event
            // could ever be found.
            if (std::string e = CheckSeconds(s, "timeout", true); !e.empty()) return e;
            return allowed({"timeout"});
        }
        if (k == "expect_none") {
            if (std::string e = CheckSeconds(s, "for"); !e.empty()) return e;
            return allowed({"for"});
        }
        // `count` is an exact number, and 0 is allowed: it asserts that no such event has happened
        // so far.
        if (s.contains("count") && !s["count"].is_number_unsigned())
            return "count: expected a whole number >= 0";
        return allowed({"count"});
    }
    if (k == "expect_state") {
        // Only the shape is checked here. The keys name objects, stored settings and game-wide
        // values, which exist only in a running world, so checkState reports unknown ones.
        if (!v.is_object() || v.empty()) return "expect_state: expected an object of values";
        return allowed({});
    }
    return "unknown step";
}

// Numbers compare as doubles within 1e-4, so 1 matches 1.0 and a float field read back as
// 0.30000001 matches 0.3. Everything else must be equal in type and value: true does not match 1,
// and numbers inside arrays get no tolerance.
bool Same(const json& want, const json& got) {
    if (want.is_number() && got.is_number())
        return std::fabs(want.get<double>() - got.get<double>()) < 1e-4;
    return want == got;
}

// The pattern is a subset test: each of its fields must be in the event with the same value, while
// further fields of the event are ignored. {"step": 2} matches {"step": 2, "result": "fail"}.
bool Matches(const json& pattern, const json& event) {
    for (auto it = pattern.begin(); it != pattern.end(); ++it) {
        auto f = event.find(it.key());
        if (f == event.end() || !Same(it.value(), *f)) return false;
    }
    return true;
}

}  // namespace

// Both halves must be whole numbers from 1 up, with nothing after the digits.
std::optional<std::pair<int, int>> ParseLevel(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    try {
        size_t a = 0, b = 0;
        int ep = std::stoi(text.substr(0, colon), &a);
        int lv = std::stoi(text.substr(colon + 1), &b);
        // stoi stops at the first character it cannot use, so the consumed lengths are compared
        // with the halves. For "1:3x" the second half has 2 characters but only 1 is consumed, and
        // the text is refused.
        if (a != colon || b != text.size() - colon - 1 || ep < 1 || lv < 1) return std::nullopt;
        return std::make_pair(ep, lv);
    } catch (...) {
        // stoi throws when a half has no digits, as in "1:", or does not fit an int; both count as
        // a malformed level.
        return std::nullopt;
    }
}

namespace {

// Thrown from the parse callback to abandon the parse at once. It is not a json::exception, so it
// gets its own handler and message.
struct TooDeep {};

}  // namespace

// Parses the text, then walks the top-level keys and fills the Scenario. The first problem found
// sets `error` and returns nothing, so a caller never gets a partly filled scenario.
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
            // Returning true keeps the value; false would silently drop it from the document. With
            // a limit of 64, the outermost object is seen at depth 0 and the 65th nested level at
            // depth 64, which throws.
            return true;
        });
    } catch (const TooDeep&) {
        error = path + ": invalid JSON: arrays and objects nested more than " +
                std::to_string(kMaxScenarioDepth) + " deep";
        return std::nullopt;
    } catch (const json::exception& e) {
        // Syntax errors and numbers out of a double's range (1e999).
        std::string msg = e.what();
        // The library's messages start with a bracketed exception id; cutting after the first "] "
        // leaves the readable part.
        if (auto p = msg.find("] "); p != std::string::npos) msg = msg.substr(p + 2);
        error = path + ": invalid JSON: " + msg;
        return std::nullopt;
    }
    // Builds the "file: field: message" text and returns nullopt, so each check below can set the
    // error and leave in one statement.
    auto fail = [&](const std::string& field, const std::string& msg) {
        error = path + ": " + field + ": " + msg;
        return std::nullopt;
    };
    if (!doc.is_object()) return fail("", "a scenario is a JSON object");
    Scenario sc;
    sc.file = path;
    auto steps = std::make_shared<ScenarioSteps>();
    // The JSON object iterates its keys in sorted order, not in file order, so with several
    // mistakes the one reported may not be the first in the file. The steps are an array and keep
    // their order.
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
                return fail("start", "expected {\"scene\": NAME} or {\"level\": \"EP:N\"}");
            // Scene and level may both be given. Another key, or one of these with a value that is
            // not a string, is reported by name.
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
                // This test holds for signed and unsigned integers alike. Fractions fall through
                // to the error, since a float has to be written as a string such as "float:0.5".
                if (p.value().is_number_integer()) {
                    // The store's ints are 32-bit; a wider number must not wrap into one.
                    if (p.value().is_number_unsigned()
                            ? p.value().get<uint64_t>() > std::numeric_limits<int>::max()
                            : p.value().get<int64_t>() < std::numeric_limits<int>::min())
                        return fail("prefs." + p.key(), "integer out of range (32-bit)");
                    // Integers get their type tag here: "coins": 5 becomes "coins=int:5". String
                    // values are passed on as written, so they carry their own tag.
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
            // A string is taken without its JSON quotes and any other value as its JSON text, so
            // "abc" gives abc, 3 gives 3 and true gives true.
            for (auto p = v.begin(); p != v.end(); ++p)
                sc.set.emplace_back(p.key(), p.value().is_string() ? p.value().get<std::string>()
                                                                   : Text(p.value()));
        } else if (key == "steps") {
            if (!v.is_array()) return fail("steps", "expected an array of steps");
            for (size_t i = 0; i < v.size(); ++i) {
                Step step;
                // The index counts from 0, as does the step number that a failed run writes to the
                // trace.
                step.where = "steps[" + std::to_string(i) + "]";
                std::string msg = CheckStep(v[i], step);
                if (!msg.empty()) return fail(step.where, msg);
                steps->steps.push_back(std::move(step));
            }
        } else {
            return fail(key, "unknown key (expected name, seed, start, prefs, set, steps)");
        }
    }
    // Set even when the file has no "steps" key, so a loaded scenario has a list, possibly empty,
    // that can be read without a null test.
    sc.steps = steps;
    return sc;
}

// Needs a scenario whose `steps` is set, as LoadScenario leaves it. An empty start scene is
// skipped because it stands for the build list's first scene.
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

namespace {

// Finds an object by name, inactive ones included (the first in creation order).
ph::GameObject* AnyObject(ph::World& world, const std::string& name) {
    // Objects already waiting to be destroyed are passed over, so a step does not act on one that
    // is about to vanish. When several objects share a name, giving the path picks out a
    // particular one.
    for (auto& g : world.allObjects())
        if (!g->isDestroyPending() && (g->name() == name || g->path() == name)) return g.get();
    return nullptr;
}

// Plays one scenario. It holds references to the scenario and the frame function, so both must
// outlive it. While it exists the trace keeps its lines, which the expectations read by index.
class Runner {
  public:
    // The trace's current setting is read in the initializer list, before the body turns line
    // keeping on, so the destructor can put back what was there.
    Runner(ph::World& world, const Scenario& sc, const std::function<void()>& frame)
        : world_(world), sc_(sc), frame_(frame), keptLines_(world.trace().keepsLines()) {
        world_.trace().setKeepLines(true);
    }
    // The lines were kept for the steps' expectations only: a run that goes on after the scenario
    // must not keep growing them.
    ~Runner() {
        world_.trace().setKeepLines(keptLines_);
        if (!keptLines_) world_.trace().clearLines();
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Plays the steps back to back with no frame between them. Only waits, holds, `until` and
    // `expect_none` advance the world, so an effect that needs a frame shows only after one of
    // those. A failure goes both to the trace, as a "scenario" event, and to `err`.
    int run(std::ostream& err) {
        const auto& steps = sc_.steps->steps;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            std::string failure = runStep(s);
            if (!failure.empty()) {
                world_.trace()
                    .event("scenario")
                    .integer("step", static_cast<int64_t>(i))
                    .str("result", "fail")
                    .str("message", failure);
                err << "prankhouse-sim: " << sc_.file << ": " << s.where << " (" << s.kind
                    << "): " << failure << "\n";
                return 1;
            }
        }
        return 0;
    }

  private:
    // Game seconds pass at the time scale; a frozen game would never finish a wait, so every wait
    // also gives up after a generous amount of real time.
    bool runGameSeconds(double seconds, const std::function<bool()>& stop = {},
                        const std::function<void()>& beforeFrame = {}) {
        const double target = world_.time() + seconds;
        // Twenty times the asked time plus a minute, on the unscaled clock. A 2 s wait gives up
        // after 100 s, so a game slowed to half speed, which needs 4 s, still finishes.
        const double realLimit = world_.unscaledTime() + seconds * 20 + 60;
        // The small slack keeps rounding in the summed frame times from costing an extra frame.
        // The order inside matters: `beforeFrame` sets up input, the frame consumes it, and `stop`
        // then looks at the result. With 0 seconds the loop is skipped and the call succeeds.
        while (world_.time() + 1e-9 < target) {
            if (world_.unscaledTime() > realLimit) return false;
            if (beforeFrame) beforeFrame();
            frame_();
            if (stop && stop()) return true;
        }
        return true;
    }

    // Returns trace line i as JSON, parsing lines only when first asked for and keeping them, so
    // repeated expectations do not parse the whole trace again. Lines must only be appended during
    // a run, since entry i stands for line i. The reference is good only until the next call that
    // adds an entry.
    const json& event(size_t i) {
        while (parsed_.size() <= i)
            parsed_.push_back(json::parse(world_.trace().lines()[parsed_.size()]));
        return parsed_[i];
    }
    // Searches the kept lines from index `from` up to the newest; a `from` equal to the line count
    // finds nothing.
    bool anyMatch(const json& pattern, size_t from) {
        for (size_t i = from; i < world_.trace().lines().size(); ++i)
            if (Matches(pattern, event(i))) return true;
        return false;
    }

    // Carries out one step and returns an empty string or the reason it failed. Fields are read
    // without checks because CheckStep has already vetted them.
    std::string runStep(const Step& s) {
        const json& v = s.args[s.kind];
        const std::string& k = s.kind;
        if (k == "wait") {
            if (!runGameSeconds(v.get<double>()))
                return "game time stopped advancing (time scale 0?); use wait_real";
            return {};
        }
        if (k == "wait_real") {
            // Uses the unscaled clock, so it still ends when the game has set its time scale to 0,
            // the case in which `wait` fails.
            const double target = world_.unscaledTime() + v.get<double>();
            while (world_.unscaledTime() + 1e-9 < target) frame_();
            return {};
        }
        if (k == "wait_frames") {
            for (int64_t n = v.get<int64_t>(); n > 0; --n) frame_();
            return {};
        }
        if (k == "load") {
            // The simulator refuses unknown scenes before the run; a caller that did not check
            // gets the step's failure here, not a logged error and a run that goes on.
            const std::string name = v.get<std::string>();
            const ph::ContentProvider* content = world_.content();
            if (!content || std::find(content->buildList().begin(), content->buildList().end(),
                                      name) == content->buildList().end())
                return "no scene '" + name + "' in the build list";
            world_.LoadScene(name);
            return {};
        }
        if (k == "place") {
            ph::GameObject* g = AnyObject(world_, v.get<std::string>());
            if (!g) return "no object named '" + v.get<std::string>() + "'";
            const json& at = s.args["at"];
            g->transform().setPosition(
                {at[0].get<float>(), at[1].get<float>(), at[2].get<float>()});
            // Without a yaw the object keeps its rotation. With one, the whole rotation is
            // replaced, so any earlier pitch or roll becomes 0.
            if (s.args.contains("yaw"))
                g->transform().setRotation(ph::Quat::Euler(0, s.args["yaw"].get<float>(), 0));
            return {};
        }
        if (k == "press") {
            std::string error;
            if (!ph::UI::Press(world_, v.get<std::string>(), error)) return error;
            return {};
        }
        if (k == "tap") {
            std::string error;
            if (!ph::Input::Tap(world_, v.get<std::string>(), error)) return error;
            return {};
        }
        if (k == "hold") return hold(v, s.args["for"].get<double>());
        if (k == "hold_button")
            return holdButton(v.get<std::string>(), s.args["for"].get<double>());
        if (k == "call") return call(v.get<std::string>(), s.args);
        if (k == "until") {
            // Only events written after the step begins count. For something that may already have
            // happened, `expect` is the step that looks back.
            size_t from = lineCountAtStepStart();
            if (anyMatch(v, from)) return {};
            size_t scanned = from;
            bool found = false;
            runGameSeconds(s.args["timeout"].get<double>(), [&] {
                found = anyMatch(v, scanned);
                scanned = world_.trace().lines().size();
                return found;
            });
            if (!found) return "no event " + Text(v) + " within " + Text(s.args["timeout"]) + " s";
            return {};
        }
        // Judges the trace as it stands, from its first kept line, and runs no frames. Without
        // `count` one match is enough; with it the number of matches must be equal, so more than
        // asked also fails.
        if (k == "expect") {
            if (s.args.contains("count")) {
                const auto want = s.args["count"].get<uint64_t>();
                uint64_t n = 0;
                for (size_t i = 0; i < world_.trace().lines().size(); ++i)
                    if (Matches(v, event(i))) ++n;
                if (n != want)
                    return std::to_string(n) + " events " + Text(v) + " have happened, expected " +
                           std::to_string(want);
                return {};
            }
            if (!anyMatch(v, 0)) return "no event " + Text(v) + " has happened";
            return {};
        }
        if (k == "expect_none") {
            // The line count is taken before the frames run, so only events from the watched
            // period can fail the step.
            size_t from = world_.trace().lines().size();
            runGameSeconds(s.args["for"].get<double>());
            for (size_t i = from; i < world_.trace().lines().size(); ++i)
                if (Matches(v, event(i))) return "unexpected event " + world_.trace().lines()[i];
            return {};
        }
        if (k == "expect_state") return checkState(v);
        return "unknown step";
    }

    // Holds each named joystick at its deflection for `seconds` of game time, pressing it again
    // before every frame (the game may hide and show its joystick meanwhile), then lets go.
    std::string hold(const json& axes, double seconds) {
        std::vector<std::pair<std::string, std::pair<float, float>>> holds;
        // All roles are looked up before anything is pressed, so a wrong name fails the step
        // without leaving another joystick held.
        for (auto it = axes.begin(); it != axes.end(); ++it) {
            if (!ph::Joystick::Find(world_, it.key()))
                return "no active joystick with role '" + it.key() + "'";
            holds.push_back({it.key(), {it.value()[0].get<float>(), it.value()[1].get<float>()}});
        }
        auto press = [&] {
            for (auto& [role, hv] : holds)
                if (ph::Joystick* j = ph::Joystick::Find(world_, role))
                    j->press(hv.first, hv.second);
        };
        bool advanced = runGameSeconds(seconds, {}, press);
        // The joysticks are looked up again because the game may have removed or replaced one
        // during the hold. They are released before the result is tested, so a stalled hold does
        // not leave them deflected.
        for (auto& [role, hv] : holds)
            if (ph::Joystick* j = ph::Joystick::Find(world_, role)) j->release();
        if (!advanced) return "game time stopped advancing (time scale 0?) while holding";
        return {};
    }

    // Puts a finger on the button's centre, keeps it there for `seconds` of game time, lifts it.
    std::string holdButton(const std::string& name, double seconds) {
        std::string error;
        if (!ph::UI::PressAndHold(world_, name, 0, error)) return error;
        bool advanced = runGameSeconds(seconds);
        // The finger is lifted before the result is tested, so it does not stay down when the wait
        // gave up. It must be the same finger number that PressAndHold was given.
        ph::UI::Release(world_, 0);
        if (!advanced) return "game time stopped advancing (time scale 0?) while holding";
        return {};
    }

    // Calls a method the object's components register by name, with its number when given.
    std::string call(const std::string& name, const json& args) {
        ph::GameObject* g = AnyObject(world_, name);
        if (!g) return "no object named '" + name + "'";
        const std::string method = args["method"].get<std::string>();
        // The method is looked up before sending, so a misspelled name fails the step. Methods
        // with and without a number are registered separately: a call with `arg` finds only those
        // that take a float.
        bool found = false;
        for (const auto& c : g->components()) {
            if (args.contains("arg") ? c->classInfo().findFloatMethod(method) != nullptr
                                     : c->classInfo().findMethod(method) != nullptr)
                found = true;
        }
        if (!found) return "no component of '" + name + "' has a method " + method;
        world_.trace().event("call").str("object", name).str("method", method);
        if (args.contains("arg"))
            g->SendMessage(method, args["arg"].get<float>());
        else
            g->SendMessage(method);
        return {};
    }

    size_t lineCountAtStepStart() const { return world_.trace().lines().size(); }

    // Compares each wanted value with the world as it is now, running no frames, and returns at
    // the first mismatch. The key's prefix picks the source: "scene", "prefs.", "object.", and
    // otherwise a game-wide value.
    std::string checkState(const json& want) {
        for (auto it = want.begin(); it != want.end(); ++it) {
            const std::string& key = it.key();
            const json& value = it.value();
            json got;
            if (key == "scene") {
                got = world_.activeSceneName();
            } else if (key.rfind("prefs.", 0) == 0) {
                std::string pref = key.substr(6);
                // Stays null when the store has no such key, so expecting null checks that a
                // setting was not stored.
                got = nullptr;
                for (const ph::StoreEntry& e : world_.store().entries()) {
                    if (e.key != pref) continue;
                    if (e.type == ph::StoreType::Int) got = e.i;
                    if (e.type == ph::StoreType::Float) got = e.f;
                    if (e.type == ph::StoreType::String) got = e.s;
                }
            } else if (key.rfind("object.", 0) == 0) {
                std::string rest = key.substr(7);
                // Splitting at the last dot leaves dots in the object's name intact:
                // "object.Lamp.2.active" gives the name "Lamp.2" and the property "active".
                auto dot = rest.rfind('.');
                if (dot == std::string::npos)
                    return key + ": expected object.NAME.active or .position";
                std::string name = rest.substr(0, dot), prop = rest.substr(dot + 1);
                ph::GameObject* g = AnyObject(world_, name);
                auto dot2 = name.rfind('.');
                // The component form is tried only when no object has the whole name.
                // "object.Door.Lock.open" first looks for an object "Door.Lock"; failing that, it
                // reads field "open" of component "Lock" on "Door".
                if (!g && dot2 != std::string::npos) {
                    // object.NAME.Component.field
                    std::string problem =
                        componentField(name.substr(0, dot2), name.substr(dot2 + 1), prop, got);
                    if (!problem.empty()) return key + ": " + problem;
                    if (!Same(value, got))
                        return key + " is " + Text(got) + ", expected " + Text(value);
                    continue;
                }
                if (!g) return key + ": no object named '" + name + "'";
                if (prop == "active") {
                    got = g->activeSelf();
                } else if (prop == "position") {
                    ph::Vec3 p = g->transform().position();
                    if (!IsVec(value, 3, kFloatMax)) return key + ": expected [x, y, z]";
                    ph::Vec3 w{value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
                    // Positions match when the straight-line distance is at most 0.05, not per
                    // axis: being off by 0.04 on two axes gives about 0.057 and fails.
                    if (ph::Distance(p, w) > 0.05f)
                        return key + ": is [" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                               ", " + std::to_string(p.z) + "], expected " + Text(value);
                    continue;
                } else if (prop == "localEulerAngles") {
                    // Degrees, each angle compared on the circle (359.9 matches -0.1).
                    if (!IsVec(value, 3, kFloatMax)) return key + ": expected [x, y, z]";
                    ph::Vec3 e = g->transform().localEulerAngles();
                    const float a[3] = {e.x, e.y, e.z};
                    for (int i = 0; i < 3; ++i) {
                        // fmod leaves a difference between -360 and 360, and the next two lines
                        // bring it to the shorter way round. For 359.9 against 0 the difference
                        // 359.9 becomes -0.1, within the half degree allowed.
                        float d = std::fmod(a[i] - value[i].get<float>(), 360.0f);
                        if (d > 180) d -= 360;
                        if (d < -180) d += 360;
                        if (std::fabs(d) > 0.5f)
                            return key + ": is [" + std::to_string(e.x) + ", " +
                                   std::to_string(e.y) + ", " + std::to_string(e.z) +
                                   "], expected " + Text(value);
                    }
                    continue;
                } else {
                    return key + ": expected object.NAME.active, .position or .localEulerAngles";
                }
            } else {
                auto& globals = ph::Globals::all();
                auto g = globals.find(key);
                if (g == globals.end()) return key + ": unknown game-wide value";
                // The getter's text is parsed as JSON, so a number or a boolean is compared as
                // such and not as a string.
                got = json::parse(g->second.get());
            }
            if (!Same(value, got)) return key + " is " + Text(got) + ", expected " + Text(value);
        }
        return {};
    }

    // A scalar field of the first component of that class on the object.
    std::string componentField(const std::string& objectName, const std::string& className,
                               const std::string& fieldName, json& got) {
        ph::GameObject* g = AnyObject(world_, objectName);
        if (!g) return "no object named '" + objectName + "'";
        for (const auto& c : g->components()) {
            // Class names must be equal, and the first component that fits decides: if it lacks
            // the field, later components of the same class are not tried.
            if (c->classInfo().name() != className) continue;
            const ph::FieldInfo* f = c->classInfo().findField(fieldName);
            if (!f || f->isList) return className + " has no single-valued field " + fieldName;
            void* p = f->scalar(*c);
            // The pointer carries no type, so each cast has to match the storage that the field's
            // kind stands for. Enumerations are read as ints, so a scenario expects their number,
            // not their value name.
            switch (f->kind) {
                case ph::FieldKind::Bool:
                    got = *static_cast<bool*>(p);
                    return {};
                case ph::FieldKind::Int:
                case ph::FieldKind::Enum:
                    got = *static_cast<int*>(p);
                    return {};
                case ph::FieldKind::Float:
                    got = *static_cast<float*>(p);
                    return {};
                case ph::FieldKind::String:
                    got = *static_cast<std::string*>(p);
                    return {};
                default:
                    return "field " + fieldName + " is not a bool, number or text";
            }
        }
        return "'" + objectName + "' has no " + className;
    }

    ph::World& world_;
    const Scenario& sc_;
    const std::function<void()>& frame_;
    // Grows on demand through event(), one entry for each trace line from the first.
    std::vector<json> parsed_;
    bool keptLines_;
};

}  // namespace

// The runner is a local, so the trace's line setting is restored on each way out, including an
// exception thrown by a frame.
int RunScenario(ph::World& world, const Scenario& scenario, const std::function<void()>& frame,
                std::ostream& err) {
    Runner runner(world, scenario, frame);
    return runner.run(err);
}

}  // namespace phsim
