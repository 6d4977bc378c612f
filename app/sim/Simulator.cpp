// prankhouse-sim: options, start-up, the frame loop and the state dump.
#include "app/sim/Simulator.h"

#include "app/common/Cli.h"

#include "app/common/Startup.h"
#include "app/sim/ObjectDump.h"
#include "app/sim/Scenario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Globals.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/nav/NavMesh.h"
#include "engine/services/AdNetwork.h"
#include "engine/store/SqliteStore.h"

namespace phsim {

namespace fs = std::filesystem;
using ph::World;

int ParseCommandLine(int argc, char** argv, SimOptions& o, std::ostream& out, std::ostream& err,
                     bool& stop) {
    CLI::App app{
        "prankhouse-sim: runs Prank House headless, deterministically from a seed, and prints "
        "the trace of everything that happened (one JSON object per line)."};
    phapp::AddStartOptions(app, o, "a fresh temporary folder");
    app.add_option("--seconds", o.seconds, "seconds to run, in frames of --frame-time")
        ->capture_default_str()
        ->check(phapp::FiniteSeconds(0, kMaxStepSeconds));
    app.add_option("--trace", o.tracePath, "write the trace (JSON lines) to FILE, or - for stdout");
    app.add_option("--dump-state", o.dumpPath,
                   "at the end, write game-wide values, the settings store, the active scene and "
                   "every object's active flag and position to FILE, or - for stdout");
    app.add_option("--dump-objects", o.objectsPath,
                   "at the end, write every object with its tag, layer, local pose and components "
                   "with all their field values (references as paths) to FILE, or - for stdout");
    app.add_option("--dump-classes", o.classesPath,
                   "write every component class with its fields (kind, value names) to FILE, or "
                   "- for stdout, instead of running");
    app.add_option("--clock", o.clockStart,
                   "start of the injected wall clock, as yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm")
        ->capture_default_str();
    app.add_option("--set", o.set,
                   "game-wide value set before start: Name=V (Constant.ReplayLevel=3)");
    app.add_option(
        "--dump-navmesh", o.navmeshPath,
        "after start-up (after the first frame when the scene bakes once its level is built), "
        "write the baked navigation mesh and the colliders it was baked from as "
        "Wavefront OBJ to FILE");
    std::string adsHelp =
        "the simulated ad network's behaviour, KEY=VALUE or a JSON file of them (repeatable):";
    for (const auto& [key, help] : ph::AdSettingKeys()) adsHelp += "\n  " + key + ": " + help;
    app.add_option("--ads", o.ads, adsHelp);
    app.add_flag("--check-content", o.checkContent,
                 "check the content (--content) instead of running: every method bound by name, "
                 "reference, named asset, desktop key, tag and layer, and each level's end "
                 "conditions walked to on the navigation mesh; every finding on its own line of "
                 "stderr, exit 0 when clean, 2 otherwise");
    app.footer(
        "Exit status: 0 when the run held, 1 when an expectation failed, 2 on bad input, 3 when "
        "the trace or the state dump could not be written.\n");
    int code = kOk;
    if (!phapp::ParseCommandLine(app, argc, argv, "prankhouse-sim", out, err, code)) {
        stop = true;
        return code;
    }
    stop = false;
    phapp::NoteGivenStartOptions(app, o);
    return kOk;
}

LevelStarter& GameLevelStarter() {
    static LevelStarter starter;
    return starter;
}

namespace {

nlohmann::ordered_json DumpState(World& world) {
    nlohmann::ordered_json state;
    state["scene"] = world.activeSceneName();
    state["frame"] = world.frameCount();
    state["time"] = std::round(world.time() * 1e6) / 1e6;
    nlohmann::ordered_json globals = nlohmann::ordered_json::object();
    for (auto& [name, entry] : ph::Globals::all())
        globals[name] = nlohmann::ordered_json::parse(entry.get());
    state["globals"] = globals;
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const ph::StoreEntry& e : world.store().entries()) {
        switch (e.type) {
            case ph::StoreType::Int:
                prefs[e.key] = e.i;
                break;
            case ph::StoreType::Float:
                prefs[e.key] = static_cast<float>(e.f);
                break;
            case ph::StoreType::String:
                prefs[e.key] = e.s;
                break;
        }
    }
    state["prefs"] = prefs;
    nlohmann::ordered_json objects = nlohmann::ordered_json::object();
    for (auto& g : world.allObjects()) {
        if (g->isDestroyPending()) continue;
        std::string path = g->path();
        std::string key = path;
        for (int n = 2; objects.contains(key); ++n) key = path + "#" + std::to_string(n);
        ph::Vec3 p = g->transform().position();
        auto round = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
        objects[key] = {{"active", g->activeSelf()},
                        {"activeInHierarchy", g->activeInHierarchy()},
                        {"position", {round(p.x), round(p.y), round(p.z)}}};
    }
    state["objects"] = objects;
    return state;
}

// JSON text of a dumped value. Stored settings may hold bytes that are not UTF-8 (written by an
// older build, or by hand): they come out as U+FFFD instead of aborting the dump.
std::string DumpText(const nlohmann::ordered_json& v) {
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Pretty at the top level, one line per entry below it, so a dump reads and diffs well.
void WriteState(std::ostream& out, const nlohmann::ordered_json& state) {
    out << "{\n";
    size_t i = 0;
    for (auto it = state.begin(); it != state.end(); ++it, ++i) {
        out << "  " << DumpText(it.key()) << ": ";
        if (it->is_object() && !it->empty()) {
            out << "{\n";
            size_t j = 0;
            for (auto e = it->begin(); e != it->end(); ++e, ++j)
                out << "    " << DumpText(e.key()) << ": " << DumpText(*e)
                    << (j + 1 < it->size() ? ",\n" : "\n");
            out << "  }";
        } else {
            out << DumpText(*it);
        }
        out << (i + 1 < state.size() ? ",\n" : "\n");
    }
    out << "}\n";
}

// Writes to a file or stdout ("-"); `option` names it in messages.
class Output {
  public:
    bool open(const char* option, const std::string& path, std::ostream& out, std::string& error) {
        name_ = std::string(option) + " '" + path + "'";
        if (path.empty()) return true;
        if (path == "-") {
            stream_ = &out;
            return true;
        }
        struct stat st {};
        const bool exists = ::stat(path.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) {
            error = name_ + ": is a directory";
            return false;
        }
        // Opening a FIFO nobody reads would block forever: a non-blocking open fails instead. With
        // a reader there (a shell's process substitution, say) that first write end stays open
        // until the stream's own is, so the reader never sees the data end in between.
        int probe = -1;
        if (exists && S_ISFIFO(st.st_mode)) {
            probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (probe < 0) {
                error = name_ + ": a FIFO that no process reads";
                return false;
            }
        }
        errno = 0;
        file_.open(path, std::ios::binary | std::ios::trunc);
        const int openError = errno;
        if (probe >= 0) ::close(probe);
        if (!file_) {
            error = name_ + ": cannot write" +
                    (openError ? std::string(": ") + std::strerror(openError) : std::string());
            return false;
        }
        stream_ = &file_;
        return true;
    }
    std::ostream* stream() { return stream_; }

    // Flushes (closes a file); false when anything written did not reach it.
    bool finish(std::string& error) {
        if (!stream_) return true;
        errno = 0;
        if (stream_ == &file_)
            file_.close();
        else
            stream_->flush();
        if (!stream_->fail()) return true;
        error = name_ + ": the output could not be written" +
                (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }

  private:
    std::string name_;  // "--trace 'FILE'"
    std::ofstream file_;
    std::ostream* stream_ = nullptr;
};

}  // namespace

int RunSimulator(const SimOptions& given, std::ostream& out, std::ostream& err) {
    SimOptions o = given;
    std::optional<Scenario> scenario;
    // A start taken from the scenario is reported by its file and field, not as an option.
    std::string levelSource = "--level", scenarioScene;
    if (!o.scenarioPath.empty()) {
        std::string error;
        scenario = LoadScenario(o.scenarioPath, error);
        if (!scenario) {
            err << "prankhouse-sim: " << error << "\n";
            return kBadInput;
        }
        // The scenario's own start-up, unless the command line says otherwise.
        if (scenario->seed && !o.seedGiven) o.seed = *scenario->seed;
        if (!o.sceneGiven && o.level.empty()) {
            scenarioScene = scenario->startScene;
            if (scenario->startLevel) {
                o.level = std::to_string(scenario->startLevel->first) + ":" +
                          std::to_string(scenario->startLevel->second);
                levelSource = scenario->file + ": start.level";
            }
        }
        o.prefs.insert(o.prefs.begin(), scenario->prefs.begin(), scenario->prefs.end());
        for (auto& [name, value] : scenario->set) o.set.insert(o.set.begin(), name + "=" + value);
    }
    std::optional<std::pair<int, int>> level;
    if (!o.level.empty()) {
        level = ParseLevel(o.level);
        if (!level) {
            err << "prankhouse-sim: " << levelSource << " '" << o.level
                << "': expected EP:N, e.g. 1:1\n";
            return kBadInput;
        }
        if (!GameLevelStarter()) {
            err << "prankhouse-sim: " << levelSource
                << ": this build has no game to start a level in\n";
            return kBadInput;
        }
    }
    for (const std::string& s : o.set) {
        auto eq = s.find('=');
        std::string problem = eq == std::string::npos || eq == 0
                                  ? "expected Name=V"
                                  : ph::Globals::set(s.substr(0, eq), s.substr(eq + 1));
        if (!problem.empty()) {
            err << "prankhouse-sim: --set '" << s << "': " << problem << "\n";
            return kBadInput;
        }
    }
    auto clockStart = ph::ParseRoundTrip(o.clockStart);
    if (!clockStart) {
        err << "prankhouse-sim: --clock '" << o.clockStart
            << "' is not a date and time like 2026-01-01T09:00:00.0000000+00:00\n";
        return kBadInput;
    }
    // The ad network's script, checked before anything runs.
    ph::AdScript adScript;
    for (const std::string& a : o.ads) {
        if (std::string problem = ph::ApplyAdOption(adScript, a); !problem.empty()) {
            err << "prankhouse-sim: --ads '" << a << "': " << problem << "\n";
            return kBadInput;
        }
    }
    phapp::StartContent start;
    if (!phapp::LoadStartContent(o.contentDir, o.scene, "prankhouse-sim", err, start))
        return kBadInput;
    if (scenario) {
        std::string problem = CheckScenarioScenes(*scenario, start.library->buildList());
        if (!problem.empty()) {
            err << "prankhouse-sim: " << problem << "\n";
            return kBadInput;
        }
        if (!scenarioScene.empty()) start.scene = scenarioScene;
    }

    Output trace, dump, objects;
    std::string error;
    if (!trace.open("--trace", o.tracePath, out, error) ||
        !dump.open("--dump-state", o.dumpPath, out, error) ||
        !objects.open("--dump-objects", o.objectsPath, out, error)) {
        err << "prankhouse-sim: " << error << "\n";
        return kBadInput;
    }

    // A fresh data folder unless one is given; a temporary one goes away at the end.
    std::string dataDir = o.dataDir;
    bool temporary = false;
    if (dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "prankhouse-sim-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            err << "prankhouse-sim: cannot create a temporary data folder\n";
            return kBadInput;
        }
        dataDir = pattern;
        temporary = true;
    }

    int code = kOk;
    {
        phapp::WorldStart begin{"prankhouse-sim", o.seed, dataDir, o.prefs, start, level,
                                levelSource, o.level, GameLevelStarter(),
                                // A level is built in the scene named beside it (a test scene
                                // of levels), else in the gameplay scene.
                                o.sceneGiven ? o.scene : scenarioScene};
        phapp::StartHooks hooks;
        hooks.worldMade = [&](World& w) {
            w.setClock(std::make_unique<ph::ManualClock>(*clockStart));
        };
        // The store opens before the trace is attached: its report names the folder, which
        // differs from run to run for a temporary one. The trace gets the outcome alone.
        hooks.storeOpened = [&](World& w, const ph::SqliteStore::OpenResult& opened) {
            if (std::ostream* s = trace.stream())
                w.trace().addSink([s](std::string_view line) { *s << line << '\n'; });
            w.trace().event("store").str("status", ph::SqliteStore::StatusName(opened.status));
        };
        // The ad network's script is in place before the first scene starts its services.
        hooks.servicesReady = [&](World& w) {
            if (o.ads.empty()) return;
            ph::AdNetwork& net = w.subsystem<ph::AdNetwork>();
            net.script() = adScript;
            net.applyScript();
        };
        std::unique_ptr<World> made;
        if (!phapp::StartWorld(begin, hooks, err, made)) code = kBadInput;
        World& world = *made;
        // The mesh to dump: a scene that builds a level holds its bake until the level stands, in
        // its first frame, so then the dump follows that frame (the run steps one if it has none).
        bool navmeshPending = code == kOk && !o.navmeshPath.empty();
        const auto dumpNavmesh = [&] {
            navmeshPending = false;
            auto& nav = world.subsystem<ph::NavMesh>();
            if (!nav.isBaked()) nav.bake();
            if (!nav.DumpObj(o.navmeshPath)) {
                err << "prankhouse-sim: --dump-navmesh: cannot write '" << o.navmeshPath << "'\n";
                code = kBadInput;
            }
        };
        if (navmeshPending && world.subsystem<ph::NavMesh>().isBaked()) dumpNavmesh();
        if (code == kOk) {
            auto& clock = static_cast<ph::ManualClock&>(world.clock());
            const std::function<void()> frame = [&] {
                clock.advance(o.frameTime);
                world.step(o.frameTime);
                if (navmeshPending) dumpNavmesh();
            };
            if (scenario) code = RunScenario(world, *scenario, frame, err);
            const auto frames = static_cast<long>(std::ceil(o.seconds / o.frameTime - 1e-9));
            for (long f = 0; f < frames && code == kOk; ++f) frame();
            if (navmeshPending && code == kOk) frame();
            if (std::ostream* s = dump.stream()) WriteState(*s, DumpState(world));
            if (std::ostream* s = objects.stream())
                WriteState(*s, nlohmann::ordered_json{{"objects", DumpObjects(world)}});
        }
        // Settings the store is still holding (a locked or read-only file) get a last chance;
        // a run whose progress did not reach the disk does not report success.
        if (!world.store().flush()) {
            err << "prankhouse-sim: " << world.store().unsavedChanges()
                << " settings changes could not be saved to the data folder\n";
            if (code == kOk) code = kOutputLost;
        }
    }
    // After the world is gone: its teardown may still trace.
    for (Output* output : {&trace, &dump, &objects}) {
        if (!output->finish(error)) {
            err << "prankhouse-sim: " << error << "\n";
            if (code == kOk) code = kOutputLost;
        }
    }
    if (temporary) {
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    return code;
}

}  // namespace phsim
