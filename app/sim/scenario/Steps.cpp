// The step table: each kind's field check and run.
#include "app/sim/scenario/Steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/sim/Scenario.h"
#include "app/sim/scenario/Runner.h"
#include "app/sim/scenario/StateProbes.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/UI.h"

namespace phsim {

// Turns each JSON step of a scenario into a checked Step and later carries it out against the
// world. CheckStep picks the table entry whose key the object holds, copies the kind and fields
// into the Step and calls the entry's check, which works from the JSON without a world. RunStep
// finds the entry again by kind and calls its run, which drives the world through the Runner. Run
// functions convert fields without testing their types again, so a step has to pass its check
// first. Both sides report through returned text, where empty means success.
std::string StepFields::allowed(std::initializer_list<const char*> keys) const {
    for (auto it = s.begin(); it != s.end(); ++it) {
        // The kind's own key is accepted without being listed. A second kind's key is refused here
        // unless the check lists it.
        bool ok = it.key() == kind;
        for (const char* k : keys) ok |= it.key() == k;
        if (!ok) return it.key() + ": unknown key for a " + kind + " step";
    }
    return {};
}

namespace {

// A duration field of a step: seconds from 0 (above 0 when `positive`) to kMaxStepSeconds.
std::string CheckSeconds(const json& s, const std::string& field, bool positive = false) {
    auto it = s.find(field);
    // A missing field, a wrong type and a value out of range all end in the same message, so
    // callers need no separate test for presence.
    if (it != s.end() && it->is_number()) {
        const double v = it->get<double>();
        if ((positive ? v > 0 : v >= 0) && v <= kMaxStepSeconds) return {};
    }
    return field + ": expected seconds " + (positive ? "> 0" : ">= 0") + ", at most " +
           std::to_string(static_cast<int>(kMaxStepSeconds)) + " (an hour)";
}

// ---------------------------------------------------------------- checks

std::string CheckWait(const StepFields& f) {
    // The duration sits under the kind's own key, which lets one check serve both wait and
    // wait_real.
    if (std::string e = CheckSeconds(f.s, f.kind); !e.empty()) return e;
    return f.allowed({});
}

std::string CheckWaitFrames(const StepFields& f) {
    // Only integers parsed as non-negative pass: -1 and 2.0 are both refused. The type test comes
    // first because get would convert a negative number to a huge unsigned one.
    if (!f.v.is_number_unsigned() || f.v.get<uint64_t>() > kMaxStepFrames)
        return f.kind + ": expected frames >= 0, at most " + std::to_string(kMaxStepFrames);
    return f.allowed({});
}

std::string CheckName(const StepFields& f) {
    if (!f.v.is_string() || f.v.get<std::string>().empty()) return f.kind + ": expected a name";
    return f.allowed({});
}

// Another scenario of the same folder, by its file name: nothing that reaches outside it.
std::string CheckPlay(const StepFields& f) {
    // A value that is not a string becomes an empty name, which the length test below refuses.
    const std::string name = f.v.is_string() ? f.v.get<std::string>() : std::string();
    // Six characters is the shortest name with something before ".json". Testing the length first
    // also keeps size() - 5 from wrapping around in compare.
    if (name.size() < 6 || name.compare(name.size() - 5, 5, ".json") != 0 || name[0] == '.' ||
        name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "play: expected the file name of a scenario in the same folder "
               "(\"level1_walkthrough.json\")";
    return f.allowed({});
}

std::string CheckHold(const StepFields& f) {
    if (!f.v.is_object() || f.v.empty())
        return "hold: expected {\"move\": [x, y], \"look\": [x, y]}";
    // Only the shape of each deflection is checked. Whether a joystick has that role is not known
    // until RunHold looks in the world.
    for (auto it = f.v.begin(); it != f.v.end(); ++it)
        if (!IsVec(it.value(), 2, 1.0))
            return "hold." + it.key() + ": expected [x, y], each from -1 to 1";
    if (std::string e = CheckSeconds(f.s, "for"); !e.empty()) return e;
    return f.allowed({"for"});
}

std::string CheckHoldButton(const StepFields& f) {
    if (!f.v.is_string() || f.v.get<std::string>().empty())
        return "hold_button: expected a button's object name";
    if (std::string e = CheckSeconds(f.s, "for"); !e.empty()) return e;
    return f.allowed({"for"});
}

std::string CheckCall(const StepFields& f) {
    const json& s = f.s;
    if (!f.v.is_string() || f.v.get<std::string>().empty()) return "call: expected an object name";
    // Presence is tested before indexing, because operator[] on a const JSON object must not be
    // given a missing key.
    if (!s.contains("method") || !s["method"].is_string()) return "method: expected a name";
    // The limit is the largest float because RunCall narrows the number to float.
    if (s.contains("arg") &&
        (!s["arg"].is_number() || !(std::fabs(s["arg"].get<double>()) <= kFloatMax)))
        return "arg: expected a number";
    return f.allowed({"method", "arg"});
}

std::string CheckPlace(const StepFields& f) {
    const json& s = f.s;
    if (!f.v.is_string() || f.v.get<std::string>().empty()) return "place: expected an object name";
    if (!s.contains("at") || !IsVec(s["at"], 3, kMaxPlaceDistance))
        return "at: expected [x, y, z], each within " +
               std::to_string(static_cast<int>(kMaxPlaceDistance)) + " m of 0";
    if (s.contains("yaw") && (!s["yaw"].is_number() || !(std::fabs(s["yaw"].get<double>()) <= 360)))
        return "yaw: expected degrees from -360 to 360";
    return f.allowed({"at", "yaw"});
}

// until, expect and expect_none: an object of trace fields to match.
std::string CheckPattern(const StepFields& f) {
    // The allowed keys are left to the callers, since each of them accepts a different extra key
    // beside the pattern.
    if (!f.v.is_object() || f.v.empty()) return f.kind + ": expected an object of trace fields";
    return {};
}

std::string CheckUntil(const StepFields& f) {
    if (std::string e = CheckPattern(f); !e.empty()) return e;
    // A timeout of zero is refused, unlike the other durations, which may be zero.
    if (std::string e = CheckSeconds(f.s, "timeout", true); !e.empty()) return e;
    return f.allowed({"timeout"});
}

std::string CheckExpectNone(const StepFields& f) {
    if (std::string e = CheckPattern(f); !e.empty()) return e;
    if (std::string e = CheckSeconds(f.s, "for"); !e.empty()) return e;
    return f.allowed({"for"});
}

std::string CheckExpect(const StepFields& f) {
    if (std::string e = CheckPattern(f); !e.empty()) return e;
    // Zero is accepted and turns the step into a check that no matching event has happened.
    if (f.s.contains("count") && !f.s["count"].is_number_unsigned())
        return "count: expected a whole number >= 0";
    return f.allowed({"count"});
}

// The ad network's settings, as the --ads JSON file takes them; checked on a scratch script.
std::string CheckAds(const StepFields& f) {
    if (!f.v.is_object() || f.v.empty()) return "ads: expected an object of ad settings";
    // Applying the settings to a throwaway script finds bad ones while the file is read, before
    // the running network is touched.
    ph::AdScript scratch;
    if (std::string e = ph::ApplyAdSettings(scratch, f.v.dump()); !e.empty()) return "ads." + e;
    return f.allowed({});
}

std::string CheckCloseAd(const StepFields& f) {
    if (!f.v.is_boolean() || !f.v.get<bool>()) return "close_ad: expected true";
    return f.allowed({});
}

std::string CheckShowAd(const StepFields& f) {
    if (!f.v.is_string() || (f.v != "interstitial" && f.v != "rewarded"))
        return "show_ad: expected \"interstitial\" or \"rewarded\"";
    if (f.s.contains("reward") && (!f.s["reward"].is_string() || f.s["reward"] == ""))
        return "reward: expected a reward type's name (GetHint, UnlockLevel, ...)";
    return f.allowed({"reward"});
}

std::string CheckExpectState(const StepFields& f) {
    // The keys inside are not checked here; CheckState reports an unknown one when the step runs.
    if (!f.v.is_object() || f.v.empty()) return "expect_state: expected an object of values";
    return f.allowed({});
}

// ---------------------------------------------------------------- runs

std::string RunWait(Runner& r, const Step&, const json& v) {
    if (!r.runGameSeconds(v.get<double>()))
        return "game time stopped advancing (time scale 0?); use wait_real";
    return {};
}

std::string RunWaitReal(Runner& r, const Step&, const json& v) {
    // Unscaled time is followed here, so this wait also ends while the game is paused by a time
    // scale of 0. The small margin in the loop absorbs rounding in the summed frame times, which
    // could otherwise cost one extra frame.
    const double target = r.world().unscaledTime() + v.get<double>();
    while (r.world().unscaledTime() + 1e-9 < target) r.frame();
    return {};
}

std::string RunWaitFrames(Runner& r, const Step&, const json& v) {
    for (int64_t n = v.get<int64_t>(); n > 0; --n) r.frame();
    return {};
}

std::string RunLoad(Runner& r, const Step&, const json& v) {
    // The simulator refuses unknown scenes before the run; a caller that did not check gets the
    // step's failure here, not a logged error and a run that goes on.
    const std::string name = v.get<std::string>();
    const ph::ContentProvider* content = r.world().content();
    if (!content || std::find(content->buildList().begin(), content->buildList().end(), name) ==
                        content->buildList().end())
        return "no scene '" + name + "' in the build list";
    r.world().LoadScene(name);
    return {};
}

std::string RunPlay(Runner& r, const Step& s, const json&) {
    // CheckStep does not fill `played`; whoever reads the file must do so before the step runs.
    if (!s.played) return "the played scenario was not read";
    // The random stream restarts from the played scenario's own seed, or 1 when it has none, so
    // its draws do not depend on what ran before it.
    r.world().random().seed(s.played->seed.value_or(1));
    return r.play(*s.played);
}

std::string RunPlace(Runner& r, const Step& s, const json& v) {
    ph::GameObject* g = AnyObject(r.world(), v.get<std::string>());
    if (!g) return "no object named '" + v.get<std::string>() + "'";
    const json& at = s.args["at"];
    g->transform().setPosition({at[0].get<float>(), at[1].get<float>(), at[2].get<float>()});
    // Without a yaw the object keeps its rotation. With one, the whole rotation is replaced, so
    // any pitch or roll becomes 0.
    if (s.args.contains("yaw"))
        g->transform().setRotation(ph::Quat::Euler(0, s.args["yaw"].get<float>(), 0));
    return {};
}

std::string RunPress(Runner& r, const Step&, const json& v) {
    std::string error;
    if (!ph::UI::Press(r.world(), v.get<std::string>(), error)) return error;
    return {};
}

std::string RunTap(Runner& r, const Step&, const json& v) {
    std::string error;
    if (!ph::Input::Tap(r.world(), v.get<std::string>(), error)) return error;
    return {};
}

// Holds each named joystick at its deflection for `for` seconds of game time, pressing it again
// before every frame (the game may hide and show its joystick meanwhile), then lets go.
std::string RunHold(Runner& r, const Step& s, const json& axes) {
    const double seconds = s.args["for"].get<double>();
    ph::World& world = r.world();
    std::vector<std::pair<std::string, std::pair<float, float>>> holds;
    for (auto it = axes.begin(); it != axes.end(); ++it) {
        // Every role is looked up before any joystick is pressed, so an unknown one fails the step
        // without leaving another deflected.
        if (!ph::Joystick::Find(world, it.key()))
            return "no active joystick with role '" + it.key() + "'";
        holds.push_back({it.key(), {it.value()[0].get<float>(), it.value()[1].get<float>()}});
    }
    // Joysticks are looked up by role each time instead of keeping pointers, because one may
    // vanish between frames. A role that is absent for a frame is skipped.
    auto press = [&] {
        for (auto& [role, hv] : holds)
            if (ph::Joystick* j = ph::Joystick::Find(world, role)) j->press(hv.first, hv.second);
    };
    bool advanced = r.runGameSeconds(seconds, {}, press);
    // The release comes before the stall is reported, so a failed hold does not leave the sticks
    // deflected.
    for (auto& [role, hv] : holds)
        if (ph::Joystick* j = ph::Joystick::Find(world, role)) j->release();
    if (!advanced) return "game time stopped advancing (time scale 0?) while holding";
    return {};
}

// Puts a finger on the button's centre, keeps it there for `for` seconds of game time, lifts it.
std::string RunHoldButton(Runner& r, const Step& s, const json& v) {
    const std::string name = v.get<std::string>();
    const double seconds = s.args["for"].get<double>();
    std::string error;
    // The 0 is the finger's id, and Release below must use the same one. The finger is lifted
    // before a stall is reported.
    if (!ph::UI::PressAndHold(r.world(), name, 0, error)) return error;
    bool advanced = r.runGameSeconds(seconds);
    ph::UI::Release(r.world(), 0);
    if (!advanced) return "game time stopped advancing (time scale 0?) while holding";
    return {};
}

// Calls a method the object's components register by name, with its number when given.
std::string RunCall(Runner& r, const Step& s, const json& v) {
    const std::string name = v.get<std::string>();
    const json& args = s.args;
    ph::GameObject* g = AnyObject(r.world(), name);
    if (!g) return "no object named '" + name + "'";
    const std::string method = args["method"].get<std::string>();
    bool found = false;
    for (const auto& c : g->components()) {
        // Methods taking a number and methods taking none are looked up separately, so the
        // presence of "arg" decides which kind must exist. A name registered only in the other
        // form counts as not found.
        if (args.contains("arg") ? c->classInfo().findFloatMethod(method) != nullptr
                                 : c->classInfo().findMethod(method) != nullptr)
            found = true;
    }
    if (!found) return "no component of '" + name + "' has a method " + method;
    // The call is traced before it is made, so its event precedes those the method causes.
    r.world().trace().event("call").str("object", name).str("method", method);
    if (args.contains("arg"))
        g->SendMessage(method, args["arg"].get<float>());
    else
        g->SendMessage(method);
    return {};
}

std::string RunUntil(Runner& r, const Step& s, const json& v) {
    TraceEvents& events = r.events();
    size_t from = events.count();
    if (events.anyMatch(v, from)) return {};
    size_t scanned = from;
    bool found = false;
    // The callback ends the run as soon as a match appears. The result of runGameSeconds is not
    // needed, since `found` alone tells success from a timeout.
    r.runGameSeconds(s.args["timeout"].get<double>(), [&] {
        found = events.anyMatch(v, scanned);
        scanned = events.count();
        return found;
    });
    if (!found) return "no event " + Text(v) + " within " + Text(s.args["timeout"]) + " s";
    return {};
}

std::string RunExpect(Runner& r, const Step& s, const json& v) {
    TraceEvents& events = r.events();
    if (s.args.contains("count")) {
        const auto want = s.args["count"].get<uint64_t>();
        uint64_t n = 0;
        // Counting starts at the run's first line, so a played scenario does not count events from
        // before it began. The total must equal `want` exactly; more is a failure too.
        for (size_t i = events.first(); i < events.count(); ++i)
            if (Matches(v, events.event(i))) ++n;
        if (n != want)
            return std::to_string(n) + " events " + Text(v) + " have happened, expected " +
                   std::to_string(want);
        return {};
    }
    // Without a count, one match anywhere in the run so far is enough, including events from
    // before this step.
    if (!events.anyMatch(v, events.first())) return "no event " + Text(v) + " has happened";
    return {};
}

std::string RunExpectNone(Runner& r, const Step& s, const json& v) {
    TraceEvents& events = r.events();
    // Events traced before the step began do not count against it.
    size_t from = events.count();
    r.runGameSeconds(s.args["for"].get<double>());
    // The whole duration is run before the new lines are searched, so a match does not cut the
    // step short. Event i and trace line i share an index, which lets the message quote the raw
    // line.
    for (size_t i = from; i < events.count(); ++i)
        if (Matches(v, events.event(i))) return "unexpected event " + r.world().trace().lines()[i];
    return {};
}

std::string RunExpectState(Runner& r, const Step&, const json& v) {
    return CheckState(r.world(), v);
}

std::string RunAds(Runner& r, const Step&, const json& v) {
    ph::AdNetwork& net = r.world().subsystem<ph::AdNetwork>();
    // The settings go into the network's own script, and applyScript follows only when they were
    // accepted.
    if (std::string e = ph::ApplyAdSettings(net.script(), v.dump()); !e.empty()) return e;
    net.applyScript();
    return {};
}

std::string RunCloseAd(Runner& r, const Step&, const json&) {
    if (!r.world().subsystem<ph::AdNetwork>().closeAdOnScreen())
        return "no advertisement on screen to close";
    return {};
}

std::string RunShowAd(Runner& r, const Step& s, const json& v) {
    // The shower is empty until the game assigns one, and calling an empty std::function would
    // throw.
    if (!ScenarioAdShower()) return "this build has no advertisements to show";
    // A step without a reward passes the name "NONE". The text that comes back is the step's own
    // result.
    return ScenarioAdShower()(r.world(), v.get<std::string>(),
                              s.args.value("reward", std::string("NONE")));
}

}  // namespace

AdShower& ScenarioAdShower() {
    // A function-local static is built on first use, so it can be assigned even from another
    // file's static initializer.
    static AdShower shower;
    return shower;
}

const std::vector<StepKind>& StepKinds() {
    // Order matters when a step holds several kinds' keys. The table is built once and not
    // changed, so pointers to its entries stay valid.
    static const std::vector<StepKind> kinds = {
        {"wait", CheckWait, RunWait},
        {"wait_real", CheckWait, RunWaitReal},
        {"wait_frames", CheckWaitFrames, RunWaitFrames},
        {"press", CheckName, RunPress},
        {"hold", CheckHold, RunHold},
        {"tap", CheckName, RunTap},
        {"place", CheckPlace, RunPlace},
        {"load", CheckName, RunLoad},
        {"play", CheckPlay, RunPlay},
        {"until", CheckUntil, RunUntil},
        {"expect", CheckExpect, RunExpect},
        {"expect_none", CheckExpectNone, RunExpectNone},
        {"expect_state", CheckExpectState, RunExpectState},
        {"hold_button", CheckHoldButton, RunHoldButton},
        {"call", CheckCall, RunCall},
        {"ads", CheckAds, RunAds},
        {"close_ad", CheckCloseAd, RunCloseAd},
        {"show_ad", CheckShowAd, RunShowAd},
    };
    return kinds;
}

std::string CheckStep(const json& s, Step& out) {
    if (!s.is_object() || s.empty()) return "expected a step object, got " + Describe(s);
    // The loop does not stop at the first match. {"press": "OK", "load": "Menu"} becomes a load
    // step, and its check then refuses "press" as an unknown key.
    const StepKind* kind = nullptr;
    for (const StepKind& k : StepKinds())
        if (s.contains(k.name)) kind = &k;
    if (!kind) return "unknown step (keys: " + Describe(s) + ")";
    // `out` is filled before the check runs, so it holds the kind and fields even when an error is
    // returned.
    out.kind = kind->name;
    out.args = s;
    // StepFields keeps references to `s` and `out.kind`, so it is valid for this call and must not
    // be stored by a check.
    return kind->check({s, s[out.kind], out.kind});
}

std::string RunStep(Runner& r, const Step& s) {
    // The run gets the value under the kind's key as its last argument and reaches the remaining
    // fields through the step's args.
    for (const StepKind& k : StepKinds())
        if (s.kind == k.name) return k.run(r, s, s.args[s.kind]);
    return "unknown step";
}

}  // namespace phsim
