// Reading and checking controller and clip-set files, and the per-world library that caches them.
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"

namespace ph {

using json = Json;
namespace fs = std::filesystem;

// Turns JSON text into checked controllers and clip sets and keeps them by name for a world. A
// Reader adds errors to a list without stopping, so one pass can report many; a file with any
// error yields null. Parameters and states are read before transitions, which store indices
// instead of names. AnimationLibrary caches results, failures included, while CheckAnimators()
// runs the same readers over a whole content folder and compares the names that content uses.
// State behaviour classes must be registered before a file naming them is read.
int AnimatorStringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast makes bytes above 127 hash alike whether char is signed or not; uint32_t
        // arithmetic wraps modulo 2^32, as FNV-1a needs.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Matches the exact name, case included, and returns the first index. During reading it sees the
// states added so far, which ReadController() uses to catch duplicates.
int AnimatorController::findState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

namespace {

// Shorter states could not be played frame by frame; faster ones neither.
constexpr float kMinStateLength = 0.001f;  // s
constexpr float kMaxStateSpeed = 100;
// Int parameters are kept as floats: whole numbers up to 2^24 stay exact and convert back.
constexpr int64_t kMaxIntParameter = 1 << 24;
// The limits are spelled out as text, so a change to kMaxIntParameter has to be made here too.
const std::string kIntParameterRange = "expected a whole number from -16777216 to 16777216, got ";

// Collects errors for one file; every reader names the field it looked at.
class Reader {
  public:
    // Keeps references, so the file name and the error list must outlive the reader.
    Reader(const std::string& file, std::vector<DataError>& errors)
        : file_(file), errors_(errors) {}

    void error(const std::string& field, const std::string& message) {
        // The empty second member is where CheckAnimators() puts an object path; errors found
        // inside these files have none.
        errors_.push_back({file_, "", field, message});
    }
    size_t errorCount() const { return errors_.size(); }

    // True means `out` was written. A missing optional field returns false without an error and
    // leaves the default in place, so callers can chain a range check with && and not report the
    // same field twice.
    bool number(const json& obj, const char* key, const std::string& field, float& out,
                bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) error(field, "missing");
            return false;
        }
        // An empty result covers both a value that is no number and a number a float cannot hold;
        // the message tells them apart.
        auto value = JsonFloat(*it);
        if (!value) {
            error(field, (it->is_number() ? "out of range, got " : "expected a number, got ") +
                             DescribeJson(*it));
            return false;
        }
        out = *value;
        return true;
    }
    bool boolean(const json& obj, const char* key, const std::string& field, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_boolean()) {
            error(field, "expected true or false, got " + DescribeJson(*it));
            return false;
        }
        out = it->get<bool>();
        return true;
    }
    bool text(const json& obj, const char* key, const std::string& field, std::string& out,
              bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) error(field, "missing");
            return false;
        }
        if (!it->is_string()) {
            error(field, "expected a string, got " + DescribeJson(*it));
            return false;
        }
        // An empty string passes; callers that need a name check for that themselves.
        out = it->get<std::string>();
        return true;
    }
    const json* array(const json& obj, const char* key, const std::string& field, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) error(field, "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            error(field, "expected a list, got " + std::string(it->type_name()));
            return nullptr;
        }
        // Points into the parsed document, so it is valid only while the caller's root is alive
        // and unchanged.
        return &*it;
    }
    bool object(const json& j, const std::string& field) {
        if (j.is_object()) return true;
        error(field, "expected an object, got " + std::string(j.type_name()));
        return false;
    }

  private:
    const std::string& file_;
    std::vector<DataError>& errors_;
};

// A parsed file's top: `problem` is what reading or parsing it reported (empty when fine).
bool RootObject(const std::string& problem, const json& root, const std::string& file,
                std::vector<DataError>& errors) {
    if (!problem.empty()) {
        errors.push_back({file, "", "", problem});
        return false;
    }
    if (!root.is_object()) {
        errors.push_back({file, "", "", "expected an object at the top"});
        return false;
    }
    return true;
}

// A state of a controller or a clip of a clip set.
void ReadState(Reader& r, const json& j, const std::string& at, bool allowBehaviours,
               AnimationStateDesc& s) {
    // Fills `s` as far as it can and carries on after errors in single fields. A half-filled state
    // never reaches an animator, because the caller drops the whole file when errors were added.
    if (!r.object(j, at)) return;
    if (r.text(j, "name", at + ".name", s.name, true) && s.name.empty())
        r.error(at + ".name", "must not be empty");
    s.nameHash = AnimatorStringToHash(s.name);
    // Written as a negated >= so that NaN fails too. The lower bound also matters to Animator,
    // which divides play times by the length.
    if (r.number(j, "length", at + ".length", s.length, true) && !(s.length >= kMinStateLength))
        r.error(at + ".length", "must be at least 0.001 s");
    r.boolean(j, "loop", at + ".loop", s.loop);
    // 0 holds the state in place. A negative speed would fire no events, as FireAnimationEvents()
    // needs `after` to be at least `before`.
    if (r.number(j, "speed", at + ".speed", s.speed, false) &&
        !(s.speed >= 0 && s.speed <= kMaxStateSpeed))
        r.error(at + ".speed", "must be from 0 to 100");
    if (const json* events = r.array(j, "events", at + ".events", false)) {
        for (size_t i = 0; i < events->size(); ++i) {
            std::string ef = at + ".events[" + std::to_string(i) + "]";
            const json& e = (*events)[i];
            if (!r.object(e, ef)) continue;
            AnimationEventDesc ev;
            if (r.number(e, "time", ef + ".time", ev.time, true) && (ev.time < 0 || ev.time > 1))
                r.error(ef + ".time", "must be a normalised time from 0 to 1");
            if (r.text(e, "function", ef + ".function", ev.function, true) && ev.function.empty())
                r.error(ef + ".function", "must not be empty");
            s.events.push_back(std::move(ev));
        }
        // Events are sent in list order, so they have to be sorted by time. The stable sort keeps
        // file order for equal times: 0.5, 0.2, 0.5 becomes 0.2 and then the two at 0.5 as
        // written.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    // Clip sets stop here: a `behaviours` key in a clip is neither read nor reported.
    if (!allowBehaviours) return;
    if (const json* list = r.array(j, "behaviours", at + ".behaviours", false)) {
        for (size_t i = 0; i < list->size(); ++i) {
            std::string bf = at + ".behaviours[" + std::to_string(i) + "]";
            const json& b = (*list)[i];
            if (!b.is_string()) {
                r.error(bf, "expected a class name");
                continue;
            }
            std::string cls = b.get<std::string>();
            // Checked now so that a misspelt class is an error in the file; Animator::bind() just
            // skips a class it cannot create.
            if (!StateMachineBehaviourRegistry::has(cls)) {
                r.error(bf, "unknown state behaviour class '" + cls + "'");
                continue;
            }
            s.behaviours.push_back(std::move(cls));
        }
    }
}

bool ReadParameterType(const std::string& t, AnimatorParameterType& out) {
    if (t == "int")
        out = AnimatorParameterType::Int;
    else if (t == "float")
        out = AnimatorParameterType::Float;
    else if (t == "bool")
        out = AnimatorParameterType::Bool;
    else if (t == "trigger")
        out = AnimatorParameterType::Trigger;
    else
        return false;
    return true;
}

// "true" and "trigger" give the same mode, so either may test a bool or a trigger. Whether a
// trigger is consumed depends on the parameter's type, not on this word.
bool ReadConditionMode(const std::string& m, AnimatorConditionMode& out) {
    if (m == "equals")
        out = AnimatorConditionMode::Equals;
    else if (m == "notEquals")
        out = AnimatorConditionMode::NotEquals;
    else if (m == "greater")
        out = AnimatorConditionMode::Greater;
    else if (m == "less")
        out = AnimatorConditionMode::Less;
    else if (m == "true" || m == "trigger")
        out = AnimatorConditionMode::If;
    else if (m == "false")
        out = AnimatorConditionMode::IfNot;
    else
        return false;
    return true;
}

// Which parameter types a condition mode can test.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEquals:
            // Not floats: the comparison goes through whole numbers, where 2.1 and 2.9 would both
            // equal 2.
            return type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
        case AnimatorConditionMode::If:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool;
    }
    return false;
}

void ReadTransition(Reader& r, const json& j, const std::string& at, const AnimatorController& c,
                    AnimatorTransition& t) {
    // `c` must already hold its parameters and states, because names are resolved to indices here.
    if (!r.object(j, at)) return;
    std::string from, to;
    if (r.text(j, "from", at + ".from", from, true)) {
        // Compared before the state list, so a state with this name could not be picked as a
        // source.
        if (from == "Any State") {
            t.from = kAnyState;
        } else if ((t.from = c.findState(from)) < 0) {
            r.error(at + ".from", "no state named '" + from + "'");
        }
    }
    if (r.text(j, "to", at + ".to", to, true) && (t.to = c.findState(to)) < 0)
        r.error(at + ".to", "no state named '" + to + "'");
    float exitTime = 0;
    // Giving the key at all switches the exit time on, even with 0. Values above 1 are allowed:
    // 2.5 waits for two and a half state lengths.
    if (r.number(j, "exitTime", at + ".exitTime", exitTime, false)) {
        if (exitTime < 0) r.error(at + ".exitTime", "must be 0 or more");
        t.hasExitTime = true;
        t.exitTime = exitTime;
    }
    if (r.number(j, "duration", at + ".duration", t.duration, false) && t.duration < 0)
        r.error(at + ".duration", "must be 0 s or more");
    r.boolean(j, "canTransitionToSelf", at + ".canTransitionToSelf", t.canTransitionToSelf);
    if (const json* conds = r.array(j, "conditions", at + ".conditions", false)) {
        for (size_t i = 0; i < conds->size(); ++i) {
            std::string cf = at + ".conditions[" + std::to_string(i) + "]";
            const json& cj = (*conds)[i];
            if (!r.object(cj, cf)) continue;
            AnimatorCondition cond;
            std::string param, mode;
            // Stays true only when the parameter was found, and so guards the index into
            // c.parameters below.
            bool ok = r.text(cj, "parameter", cf + ".parameter", param, true);
            if (ok && (cond.parameter = c.findParameter(param)) < 0) {
                r.error(cf + ".parameter", "no parameter named '" + param + "'");
                ok = false;
            }
            if (r.text(cj, "mode", cf + ".mode", mode, true)) {
                if (!ReadConditionMode(mode, cond.mode)) {
                    r.error(cf + ".mode", "unknown mode '" + mode +
                                              "' (equals, notEquals, greater, less, true, false, "
                                              "trigger)");
                } else if (ok &&
                           !ModeFits(cond.mode,
                                     c.parameters[static_cast<size_t>(cond.parameter)].type)) {
                    r.error(cf + ".mode", "'" + mode + "' cannot test parameter '" + param + "'");
                }
            }
            bool needsValue = cond.mode == AnimatorConditionMode::Equals ||
                              cond.mode == AnimatorConditionMode::NotEquals ||
                              cond.mode == AnimatorConditionMode::Greater ||
                              cond.mode == AnimatorConditionMode::Less;
            const bool wholeValue = cond.mode == AnimatorConditionMode::Equals ||
                                    cond.mode == AnimatorConditionMode::NotEquals;
            // Int comparisons take a whole value within 2^24 either way, so that it survives the
            // trip through float. Without a value the next branch reports it as missing.
            if (wholeValue && cj.contains("value")) {
                if (auto n = JsonInteger(cj["value"], -kMaxIntParameter, kMaxIntParameter))
                    cond.threshold = static_cast<float>(*n);
                else
                    r.error(cf + ".value", kIntParameterRange + DescribeJson(cj["value"]));
            } else if (needsValue) {
                // Greater and Less take fractions even for Int parameters: `greater` with 2.5
                // holds from 3 up.
                r.number(cj, "value", cf + ".value", cond.threshold, true);
            }
            t.conditions.push_back(cond);
        }
    }
    // With neither, conditionsHold() would pass at once and the state would be left on the first
    // evaluation.
    if (t.conditions.empty() && !t.hasExitTime)
        r.error(at, "a transition needs a condition or an exit time");
}

// A controller from its parsed file; `problem` is what reading or parsing the file reported.
std::shared_ptr<const AnimatorController> ReadController(const std::string& name,
                                                         const std::string& problem,
                                                         const json& root, const std::string& file,
                                                         std::vector<DataError>& errors) {
    // The list may already hold errors of other files, as in CheckAnimators(), so success is
    // judged by growth and not by emptiness.
    size_t before = errors.size();
    if (!RootObject(problem, root, file, errors)) return nullptr;
    Reader r(file, errors);
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    c->file = file;

    if (const json* params = r.array(root, "parameters", "parameters", false)) {
        for (size_t i = 0; i < params->size(); ++i) {
            std::string at = "parameters[" + std::to_string(i) + "]";
            const json& pj = (*params)[i];
            if (!r.object(pj, at)) continue;
            AnimatorParameter p;
            r.text(pj, "name", at + ".name", p.name, true);
            std::string type;
            if (r.text(pj, "type", at + ".type", type, true) && !ReadParameterType(type, p.type))
                r.error(at + ".type", "unknown type '" + type + "' (int, float, bool, trigger)");
            // The type is read before the default because an Int default has tighter limits. true
            // and false become 1 and 0 whatever the type, and Animator::bind() ignores the default
            // of a trigger.
            if (auto d = pj.find("default"); d != pj.end()) {
                if (d->is_boolean()) {
                    p.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                } else if (p.type == AnimatorParameterType::Int && d->is_number()) {
                    if (auto n = JsonInteger(*d, -kMaxIntParameter, kMaxIntParameter))
                        p.defaultValue = static_cast<float>(*n);
                    else
                        r.error(at + ".default", kIntParameterRange + DescribeJson(*d));
                } else if (auto f = JsonFloat(*d)) {
                    p.defaultValue = *f;
                } else if (d->is_number()) {
                    r.error(at + ".default", "out of range, got " + DescribeJson(*d));
                } else {
                    r.error(at + ".default", "expected a number or true/false");
                }
            }
            if (c->findParameter(p.name) >= 0)
                r.error(at + ".name", "parameter '" + p.name + "' is declared twice");
            c->parameters.push_back(std::move(p));
        }
    }

    const json* states = r.array(root, "states", "states", true);
    if (states) {
        // An animator enters defaultState on its first step unless Play() comes earlier, so the
        // list cannot be empty.
        if (states->empty()) r.error("states", "a controller needs at least one state");
        for (size_t i = 0; i < states->size(); ++i) {
            std::string at = "states[" + std::to_string(i) + "]";
            AnimationStateDesc s;
            ReadState(r, (*states)[i], at, true, s);
            // A missing name was reported by ReadState() and is not reported again as a duplicate.
            if (!s.name.empty() && c->findState(s.name) >= 0)
                r.error(at + ".name", "state '" + s.name + "' is declared twice");
            // Added even with errors, so transitions naming it still resolve and do not raise
            // follow-on errors; indices also stay equal to file positions.
            c->states.push_back(std::move(s));
        }
    }
    std::string def;
    if (r.text(root, "defaultState", "defaultState", def, false) &&
        (c->defaultState = c->findState(def)) < 0) {
        r.error("defaultState", "no state named '" + def + "'");
        c->defaultState = 0;
    }

    if (const json* trans = r.array(root, "transitions", "transitions", false)) {
        // Any State transitions are tried before a state's own, each group in file order. A to B,
        // Any State to C, A to D is stored as Any State to C, A to B, A to D.
        std::vector<AnimatorTransition> any, own;
        for (size_t i = 0; i < trans->size(); ++i) {
            AnimatorTransition t;
            ReadTransition(r, (*trans)[i], "transitions[" + std::to_string(i) + "]", *c, t);
            (t.from == kAnyState ? any : own).push_back(std::move(t));
        }
        c->transitions = std::move(any);
        c->transitions.insert(c->transitions.end(), own.begin(), own.end());
    }
    // All or nothing: one error anywhere, even in an optional field, and no controller is
    // returned.
    if (errors.size() != before) return nullptr;
    return c;
}

std::shared_ptr<const AnimationClipSet> ReadClipSet(const std::string& name,
                                                    const std::string& problem, const json& root,
                                                    const std::string& file,
                                                    std::vector<DataError>& errors) {
    size_t before = errors.size();
    if (!RootObject(problem, root, file, errors)) return nullptr;
    Reader r(file, errors);
    auto set = std::make_shared<AnimationClipSet>();
    set->name = name;
    set->file = file;
    // The key is required, but unlike a controller's states the list may be empty.
    if (const json* clips = r.array(root, "clips", "clips", true)) {
        for (size_t i = 0; i < clips->size(); ++i) {
            AnimationStateDesc clip;
            std::string at = "clips[" + std::to_string(i) + "]";
            ReadState(r, (*clips)[i], at, false, clip);
            for (const auto& other : set->clips)
                if (!clip.name.empty() && other.name == clip.name)
                    r.error(at + ".name", "clip '" + clip.name + "' is declared twice");
            set->clips.push_back(std::move(clip));
        }
    }
    if (errors.size() != before) return nullptr;
    return set;
}

}  // namespace

std::shared_ptr<const AnimatorController> ParseAnimatorController(const std::string& name,
                                                                  const std::string& text,
                                                                  const std::string& file,
                                                                  std::vector<DataError>& errors) {
    json root;
    // Works from memory, without the disk or the cache. A parse problem is passed on as text and
    // becomes the one error added for this input.
    const std::string problem = ParseJson(text, root);
    return ReadController(name, problem, root, file, errors);
}

std::shared_ptr<const AnimationClipSet> ParseAnimationClipSet(const std::string& name,
                                                              const std::string& text,
                                                              const std::string& file,
                                                              std::vector<DataError>& errors) {
    json root;
    const std::string problem = ParseJson(text, root);
    return ReadClipSet(name, problem, root, file, errors);
}

// ---------------------------------------------------------------- library

std::vector<DataError> AnimationLibrary::addController(const std::string& name,
                                                       const std::string& text,
                                                       const std::string& file) {
    std::vector<DataError> errors;
    // Messages need some file to name, so the entry's name stands in when none is given.
    auto c = ParseAnimatorController(name, text, file.empty() ? name : file, errors);
    // Stored only on success, so faulty text leaves an earlier entry in place. Animators already
    // bound keep the controller they share and do not change over.
    if (c) controllers_[name] = std::move(c);
    return errors;
}

std::vector<DataError> AnimationLibrary::addClipSet(const std::string& name,
                                                    const std::string& text,
                                                    const std::string& file) {
    std::vector<DataError> errors;
    auto s = ParseAnimationClipSet(name, text, file.empty() ? name : file, errors);
    if (s) clipSets_[name] = std::move(s);
    return errors;
}

// Controllers and clip sets share one folder, so "door" is animators/door.json for both. If the
// world's content is not a ContentLibrary, or that has no directory, the default directory is
// used.
std::string AnimationLibrary::pathOf(const std::string& name) const {
    std::string dir;
    if (auto* lib = dynamic_cast<const ContentLibrary*>(world_.content())) dir = lib->directory();
    if (dir.empty()) dir = DefaultContentDir();
    return dir + "/animators/" + name + ".json";
}

std::shared_ptr<const AnimatorController> AnimationLibrary::controller(const std::string& name) {
    // Text registered with addController() wins over a file of the same name, because the cache is
    // asked first.
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    std::shared_ptr<const AnimatorController> c;
    // Names are plain file stems: one with a slash, or an empty one, never becomes a path.
    if (name.find('/') != std::string::npos || name.empty()) {
        Log::Error("Animator controller '" + name + "' is not a valid name");
    } else {
        const std::string path = pathOf(name);
        json root;
        const std::string problem = ReadJsonFile(path, root);
        std::vector<DataError> errors;
        c = ReadController(name, problem, root, path, errors);
        for (const auto& e : errors) Log::Error(e.text());
    }
    // Null is cached as well, so a file mended on disk is not read again; a successful
    // addController() replaces the entry.
    controllers_[name] = c;  // a broken name is reported once
    return c;
}

// Follows the same steps as controller() with a cache of its own, so a name that failed as one
// kind can still be found as the other.
std::shared_ptr<const AnimationClipSet> AnimationLibrary::clipSet(const std::string& name) {
    if (auto it = clipSets_.find(name); it != clipSets_.end()) return it->second;
    std::shared_ptr<const AnimationClipSet> s;
    if (name.find('/') != std::string::npos || name.empty()) {
        Log::Error("Animation clip set '" + name + "' is not a valid name");
    } else {
        const std::string path = pathOf(name);
        json root;
        const std::string problem = ReadJsonFile(path, root);
        std::vector<DataError> errors;
        s = ReadClipSet(name, problem, root, path, errors);
        for (const auto& e : errors) Log::Error(e.text());
    }
    clipSets_[name] = s;
    return s;
}

// ---------------------------------------------------------------- the check at start

namespace {

// Every file of `content`/animators read as a controller or a clip set by what it holds, and
// every controller and clip set the scenes and templates name.
std::vector<DataError> CheckAnimators(const ContentLibrary& content) {
    std::vector<DataError> errors;
    // `broken` keeps uses of a faulty file from being reported on top of the file's own errors.
    std::set<std::string, std::less<>> controllers, clipSets, broken;
    const fs::path dir = fs::path(content.directory()) / "animators";
    for (const std::string& file : JsonFilesIn(dir.string())) {
        const std::string name = fs::path(file).stem().string();
        json root;
        const std::string problem = ReadJsonFile(file, root);
        // A file counts as a clip set if it has `clips` and no `states`. Everything else,
        // unparsable files included, goes to ReadController(), which reports what is wrong.
        const bool isClipSet = problem.empty() && root.is_object() && root.contains("clips") &&
                               !root.contains("states");
        const bool ok = isClipSet ? ReadClipSet(name, problem, root, file, errors) != nullptr
                                  : ReadController(name, problem, root, file, errors) != nullptr;
        (ok ? (isClipSet ? clipSets : controllers) : broken).insert(name);
    }
    // A broken file is reported above; a name that is not a file, or the other kind, here.
    auto checkUses = [&](const ClassInfo& cls, const char* field, const auto& wanted,
                         const auto& other, const std::string& noun, const std::string& otherNoun) {
        for (const FieldUse& use : content.textFieldUses(cls, field)) {
            // An empty field means nothing was chosen and is accepted.
            if (use.value.empty() || wanted.count(use.value) || broken.count(use.value)) continue;
            // Naming "door" as a controller when door.json holds clips gives "'door' is a clip
            // set, not a controller".
            const std::string message =
                other.count(use.value) ? "'" + use.value + "' is a " + otherNoun + ", not a " + noun
                                       : "no " + noun + " '" + use.value + "' (no file " +
                                             (dir / (use.value + ".json")).string() + ")";
            errors.push_back({use.file, use.objectPath, use.field, message});
        }
    };
    // The field string has to match the one registered with PH_DEFINE_COMPONENT, "controller" for
    // Animator.
    checkUses(Animator::StaticClass(), "controller", controllers, clipSets, "controller",
              "clip set");
    checkUses(Animation::StaticClass(), "clipSet", clipSets, controllers, "clip set", "controller");
    return errors;
}

// Registers the check during static initialisation; the comma expression only supplies a value to
// initialise with.
[[maybe_unused]] const bool kAnimatorsChecked = (AddContentCheck(CheckAnimators), true);

}  // namespace

// ---------------------------------------------------------------- state behaviours

namespace {
std::map<std::string, StateMachineBehaviourRegistry::Factory, std::less<>>& Behaviours() {
    // A local static is built on first use, so add() works from another file's static initialiser,
    // whatever the order. std::less<> lets a string_view be looked up without making a string.
    static std::map<std::string, StateMachineBehaviourRegistry::Factory, std::less<>> map;
    return map;
}
}  // namespace

void StateMachineBehaviourRegistry::add(std::string name, Factory factory) {
    // A repeated name replaces the earlier factory.
    Behaviours()[std::move(name)] = std::move(factory);
}

bool StateMachineBehaviourRegistry::has(std::string_view name) {
    return Behaviours().find(name) != Behaviours().end();
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviourRegistry::create(
    std::string_view name) {
    // The factory runs on every call, once per state and listed class in Animator::bind(), so
    // animators need not share behaviour objects. An unknown name gives null.
    auto it = Behaviours().find(name);
    return it == Behaviours().end() ? nullptr : it->second();
}

}  // namespace ph
