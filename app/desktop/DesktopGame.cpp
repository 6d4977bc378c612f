// The desktop game: its start-up, the frame loop (simulation, drawing, pausing) and taps.
#include "app/desktop/DesktopGame.h"

#include <SDL.h>
#include <spawn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "app/common/Startup.h"
#include "app/desktop/AdCard.h"
#include "app/desktop/DeviceInput.h"
#include "app/desktop/FrameTiming.h"
#include "app/desktop/InputMapping.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/ScriptedInput.h"
#include "app/desktop/UiFont.h"
#include "app/desktop/Window.h"
#include "app/sim/Scenario.h"
#include "app/sim/game/AdProbe.h"
#include "app/sim/scenario/Steps.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Globals.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/DrawList.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/Application.h"
#include "engine/ui/CameraInset.h"
#include "engine/ui/UI.h"
#include "game/core/LevelStart.h"

extern char** environ;

namespace phdesk {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// s of CPU time the process has used, over all its threads.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Thrown by the scenario's frame function to end the run early (window closed, --frames or
// --screenshot done); caught around RunScenario, never inside the world's frame.
struct StopRun {};

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "prankhouse").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "prankhouse").string();
    return (fs::temp_directory_path() / "prankhouse").string();
}

// Opens a link with xdg-open without waiting for it (children are reaped by SIGCHLD ignore).
void OpenWithXdg(const std::string& url) {
    pid_t pid = 0;
    std::string program = "xdg-open";
    std::vector<char*> args = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, args.data(), environ) != 0)
        ph::Log::Warning("desktop: cannot run xdg-open for " + url);
}

class DesktopGame {
  public:
    DesktopGame(const DesktopOptions& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err) {
        for (const std::string& text : o_.shots) {
            TimedShot shot;
            std::string error;
            if (ParseShot(text, shot, error)) shots_.push_back({shot, false});
        }
    }
    ~DesktopGame() { shutdown(); }

    int run();

  private:
    bool openWindow();
    int setUpWorld();
    void shutdown();
    void pollEvents();
    void handleEvent(const SDL_Event& e);
    void applyDevices();
    void tapAt(float x, float y);
    void simulate();
    void present(float blend);
    void afterPresent();
    void takeScreenshot();
    void setPaused(bool paused);
    bool automated() const {
        return !o_.scenarioPath.empty() || !o_.screenshotPath.empty() || !shots_.empty() ||
               o_.frames > 0 || o_.drawFrom > 0 || o_.drawEvery > 0;
    }
    // Whether this frame is drawn under --draw-every: the first kBurst frames from each multiple
    // of its period (counted from --draw-from).
    bool inDrawnBurst() const {
        constexpr long kBurst = 3;
        if (o_.drawEvery <= 0) return true;
        const long tick = std::lround((simSeconds_ - o_.drawFrom) / o_.frameTime);
        const long period = std::max(1L, std::lround(o_.drawEvery / o_.frameTime));
        return tick % period < kBurst;
    }
    // Every screenshot asked for (--screenshot, --shot) is saved; false when none was asked.
    bool shotsDone() const {
        if (o_.screenshotPath.empty() && shots_.empty()) return false;
        if (!o_.screenshotPath.empty() && !shotTaken_) return false;
        for (const auto& s : shots_)
            if (!s.taken) return false;
        return true;
    }
    void save(const std::string& path);

    DesktopOptions o_;
    std::ostream& out_;
    std::ostream& err_;
    InputMapping mapping_ = DefaultInputMapping();
    std::optional<phsim::Scenario> scenario_;
    bool scenarioRunning_ = false;  // while its steps run it is the only input; then the person's
    ScriptedInput scripted_;        // --click and --key
    std::ofstream traceFile_;       // --trace FILE
    std::ofstream frameLog_;        // --frame-log FILE

    Window window_;
    std::unique_ptr<ph::World> world_;
    std::unique_ptr<SceneRenderer> scene_;
    ph::DrawList shown_;  // the list the last drawn frame showed: what taps find by drawn bounds
    DeviceInput input_{mapping_, window_, [this](float x, float y) { tapAt(x, y); }};
    int frameCap_ = 60;  // displayed frames per s, 0 for none

    bool quit_ = false;
    bool paused_ = false;
    bool shotTaken_ = false;
    struct PendingShot {
        TimedShot shot;
        bool taken = false;
    };
    std::vector<PendingShot> shots_;  // --shot, in the order given
    int exitCode_ = kOk;
    double simSeconds_ = 0;  // s of game time simulated (frames x frame time)
    long framesShown_ = 0;
    double frameSecondsTotal_ = 0;      // s of wall time spent in displayed frames
    double frameCpuSecondsTotal_ = 0;   // s of CPU time (all threads) spent in them
    std::vector<double> frameSeconds_;  // each displayed frame's, for --report
    Clock::time_point frameStart_;
    double frameCpuStart_ = 0;  // s of CPU time the process had used when the frame began
};

bool DesktopGame::openWindow() {
    // Uncapped runs (--fps 0) measure the renderer, so they do not wait for the display either.
    if (!window_.open({o_.width, o_.height, o_.fullscreen, mapping_.vsync && frameCap_ > 0,
                       DefaultUiFontPath()},
                      err_))
        return false;
    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->init()) {
        err_ << "prankhouse: the scene shaders do not build on this OpenGL\n";
        return false;
    }
    scene_->setRenderScale(o_.renderScale > 0 ? o_.renderScale
                                              : DefaultRenderScale(window_.glRenderer()));
    return true;
}

int DesktopGame::setUpWorld() {
    phapp::WorldStart begin;
    begin.program = "prankhouse";
    const std::string wanted = o_.scene.empty() && scenario_ ? scenario_->startScene : o_.scene;
    if (!phapp::LoadStartContent(o_.contentDir, wanted, begin.program, err_, begin.content))
        return kBadInput;
    const std::string contentDir = begin.content.dir;
    begin.seed = o_.seed;
    begin.dataDir = o_.dataDir.empty() ? DefaultDataDir() : o_.dataDir;
    std::error_code ec;
    fs::create_directories(begin.dataDir, ec);
    if (!o_.tracePath.empty() && o_.tracePath != "-") {
        traceFile_.open(o_.tracePath);
        if (!traceFile_) {
            err_ << "prankhouse: --trace '" << o_.tracePath << "': cannot write the file\n";
            return kBadInput;
        }
    }
    if (!o_.frameLogPath.empty()) {
        frameLog_.open(o_.frameLogPath);
        if (!frameLog_) {
            err_ << "prankhouse: --frame-log '" << o_.frameLogPath << "': cannot write the file\n";
            return kBadInput;
        }
    }
    begin.prefs = o_.prefs;
    if (scenario_)
        begin.prefs.insert(begin.prefs.begin(), scenario_->prefs.begin(), scenario_->prefs.end());
    // Advertisements stay up until the person closes the card; --ads may say otherwise.
    ph::AdScript ads;
    ads.closeFrames = -1;
    for (const std::string& a : o_.ads) {
        if (std::string problem = ph::ApplyAdOption(ads, a); !problem.empty()) {
            err_ << "prankhouse: --ads '" << a << "': " << problem << "\n";
            return kBadInput;
        }
    }
    phsim::ScenarioAdShower() = phsim::ShowAdForScenario;
    if (!o_.level.empty()) {
        begin.level = phsim::ParseLevel(o_.level);
        if (!begin.level) {
            err_ << "prankhouse: --level '" << o_.level << "': expected EP:N, e.g. 1:1\n";
            return kBadInput;
        }
        begin.levelText = o_.level;
        begin.startLevel = game::StartLevelIn;
        begin.levelScene = wanted;
    }

    phapp::StartHooks hooks;
    // The trace is attached first, so it also gets the store's report of the data folder.
    hooks.worldMade = [this](ph::World& world) {
        if (o_.tracePath == "-")
            world.trace().addSink([this](std::string_view line) { out_ << line << '\n'; });
        else if (traceFile_.is_open())
            world.trace().addSink([this](std::string_view line) { traceFile_ << line << '\n'; });
    };
    hooks.servicesReady = [&](ph::World& world) {
        std::unique_ptr<ph::AudioBackend> audio;
        if (!o_.mute) {
            std::string error;
            audio = ph::SdlMixerBackend::open({}, &error);
            if (!audio) ph::Log::Warning("desktop: no sound (" + error + "); playing silently");
        }
        world.subsystem<ph::AudioSystem>().setBackend(std::move(audio));
        ph::UI::System(world).setScreenSize(window_.width(), window_.height());
        if (o_.safeArea.size() == 4)
            ph::UI::System(world).setSafeInsets(o_.safeArea[0], o_.safeArea[1], o_.safeArea[2],
                                                o_.safeArea[3]);
        // The HUD's sprites: the content folder's own atlas, or the game's when it has none (test
        // and mod folders reuse the shipped art).
        fs::path sprites = fs::path(contentDir) / "sprites";
        if (!fs::exists(sprites / "atlas.json"))
            sprites = fs::path(PH_SOURCE_CONTENT_DIR) / "sprites";
        scene_->loadAtlas(sprites.string());
        // Models and textures likewise: a folder without models/ or textures/ uses the game's.
        const fs::path game(PH_SOURCE_CONTENT_DIR);
        const fs::path own(contentDir);
        scene_->setAssetDirs(
            (fs::is_directory(own / "models") ? own : game).string(),
            (fs::is_directory(own / "textures") ? own : game).string() + "/textures");
        ph::AdNetwork& net = world.subsystem<ph::AdNetwork>();
        net.script() = ads;
        if (!o_.ads.empty()) net.applyScript();
    };
    if (!phapp::StartWorld(begin, hooks, err_, world_)) return kBadInput;
    input_.attach(*world_);
    shown_ = ph::ExtractDrawList(*world_);
    scene_->capture(shown_);
    return kOk;
}

void DesktopGame::shutdown() {
    input_.closePad();
    world_.reset();  // the sound device closes with the world's audio system
    scene_.reset();
    window_.close();
}

void DesktopGame::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    world_->applicationPause(paused);
    world_->subsystem<ph::AudioSystem>().setPaused(paused);
    if (paused) input_.releaseAll();
}

void DesktopGame::tapAt(float x, float y) {
    const ViewCamera& cam = scene_->camera();
    Ray ray = ScreenPointToRay(cam, x, y, window_.width(), window_.height());
    ph::RaycastHit hit;
    ph::GameObject* target = nullptr;
    if (ph::Physics::Raycast(ray.origin, ray.direction, hit) && hit.gameObject)
        target = hit.gameObject.get();
    // Ray casts skip trigger volumes; a tappable trigger is still found by its drawn bounds, in
    // the list the player is looking at (what mesh renderers draw: no skins, no stand-ins).
    if (!target) {
        if (auto drawn =
                shown_.raycast(ray.origin, ray.direction, ph::kDrawSkinned | ph::kDrawStandIn))
            target = dynamic_cast<ph::GameObject*>(
                ph::ObjectRegistry::get(shown_.items[drawn->item].object));
    }
    if (target) ph::Input::Tap(*target);
}

void DesktopGame::handleEvent(const SDL_Event& e) {
    // The advertisement card is the ad network's, over the game: it takes the clicks while it
    // shows, also while a scenario drives the game (a person still closes the advertisement).
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT &&
        e.button.which != SDL_TOUCH_MOUSEID &&
        ClickAdCard(*world_, window_.width(), window_.height(), static_cast<float>(e.button.x),
                    static_cast<float>(e.button.y)))
        return;
    if (e.type == SDL_QUIT) {
        quit_ = true;
        return;
    }
    if (e.type != SDL_WINDOWEVENT) {
        input_.handle(e,
                      !scenarioRunning_ && !paused_);  // a scenario is the only input while it runs
        return;
    }
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window_.noteResize(e.window.data1, e.window.data2);
            ph::UI::System(*world_).setScreenSize(window_.width(), window_.height());
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!automated()) setPaused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (!automated()) setPaused(false);
            break;
        default:
            break;
    }
}

void DesktopGame::pollEvents() {
    scripted_.pushDue(simSeconds_, window_.id());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        window_.feedUi(e);
        handleEvent(e);
    }
}

void DesktopGame::applyDevices() {
    if (!scenarioRunning_ && !paused_) input_.apply();
}

void DesktopGame::simulate() {
    world_->step(o_.frameTime);
    simSeconds_ += o_.frameTime;
    scene_->capture(ph::ExtractDrawList(*world_));
}

void DesktopGame::present(float blend) {
    // Before --draw-from's game time the frames run undrawn (and are not counted), and so do
    // those between --draw-every's bursts.
    if (simSeconds_ < o_.drawFrom - 1e-9 || !inDrawnBurst()) {
        frameStart_ = Clock::now();
        frameCpuStart_ = ProcessCpuSeconds();
        return;
    }
    window_.beginUi();
    int drawW = 0, drawH = 0;
    window_.drawableSize(drawW, drawH);
    shown_ = ph::ExtractDrawList(*world_);
    // A second camera's picture goes where the UI keeps room for it, in drawable pixels.
    const ph::UiSystem& ui = ph::UI::System(*world_);
    std::optional<ph::Rect> inset =
        ph::CameraInset::Find(*world_, ui.screenWidth(), ui.screenHeight());
    if (inset) {
        const float sx = static_cast<float>(drawW) / static_cast<float>(ui.screenWidth());
        const float sy = static_cast<float>(drawH) / static_cast<float>(ui.screenHeight());
        inset = ph::Rect{inset->x * sx, inset->y * sy, inset->width * sx, inset->height * sy};
    }
    scene_->draw(shown_, drawW, drawH, blend, inset);
    if (!o_.noOverlay) {
        scene_->drawOverlay(*world_);
        scene_->drawAdCard(*world_, o_.frameTime);
    }
    window_.drawUi();

    for (const std::string& url : ph::Application::takeOpenedLinks()) {
        if (mapping_.openLinks)
            OpenWithXdg(url);
        else
            out_ << "prankhouse: link (set \"openLinks\": true in the settings to open it): " << url
                 << "\n";
    }
    if (!o_.screenshotPath.empty() && !shotTaken_ && simSeconds_ >= o_.screenshotAfter - 1e-9)
        takeScreenshot();
    for (auto& pending : shots_)
        if (!pending.taken && simSeconds_ >= pending.shot.after - 1e-9) {
            save(pending.shot.path);
            pending.taken = true;
        }
    window_.swap();
    afterPresent();
}

void DesktopGame::afterPresent() {
    ++framesShown_;
    Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - frameStart_).count();
    frameSecondsTotal_ += seconds;
    // The CPU time too: all the process's threads (the software rasteriser's among them), which
    // a busy machine stretches far less than the wall time.
    const double cpu = ProcessCpuSeconds() - frameCpuStart_;
    frameCpuSecondsTotal_ += cpu;
    if (o_.report) frameSeconds_.push_back(seconds);
    if (frameLog_.is_open())
        frameLog_ << simSeconds_ << " " << seconds * 1000.0 << " " << cpu * 1000.0 << "\n";
    if (frameCap_ > 0) {
        auto due = frameStart_ + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(1.0 / frameCap_));
        if (due > now) std::this_thread::sleep_until(due);
    }
    frameStart_ = Clock::now();
    frameCpuStart_ = ProcessCpuSeconds();
    if (o_.frames > 0 && framesShown_ >= o_.frames) quit_ = true;
    if (shotsDone()) quit_ = true;
}

void DesktopGame::takeScreenshot() {
    save(o_.screenshotPath);
    shotTaken_ = true;
}

void DesktopGame::save(const std::string& path) {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    std::string error;
    if (!SaveScreenshot(path, w, h, error)) {
        err_ << "prankhouse: --screenshot: " << error << "\n";
        exitCode_ = kFailed;
    }
}

int DesktopGame::run() {
    if (!o_.scenarioPath.empty()) {
        std::string error;
        scenario_ = phsim::LoadScenario(o_.scenarioPath, error);
        if (!scenario_) {
            err_ << "prankhouse: " << error << "\n";
            return kBadInput;
        }
        if (scenario_->seed && !o_.seedGiven) o_.seed = *scenario_->seed;
        if (scenario_->startLevel && o_.scene.empty() && o_.level.empty())
            o_.level = std::to_string(scenario_->startLevel->first) + ":" +
                       std::to_string(scenario_->startLevel->second);
        for (auto& [name, value] : scenario_->set) {
            std::string problem = ph::Globals::set(name, value);
            if (!problem.empty()) {
                err_ << "prankhouse: " << o_.scenarioPath << ": set " << name << ": " << problem
                     << "\n";
                return kBadInput;
            }
        }
    }
    if (!scripted_.parse(o_.clicks, o_.keys, err_)) return kBadInput;
    std::vector<std::string> problems;
    std::string settingsPath = o_.inputConfig.empty() ? DefaultSettingsPath() : o_.inputConfig;
    if (!o_.inputConfig.empty() || (!settingsPath.empty() && fs::exists(settingsPath)))
        mapping_ = LoadInputMapping(settingsPath, problems);
    for (const std::string& p : problems) err_ << "prankhouse: " << p << "\n";
    frameCap_ = o_.frameCap >= 0 ? o_.frameCap : mapping_.frameCap;

    if (!openWindow()) return kFailed;
    if (int code = setUpWorld(); code != kOk) return code;
    frameStart_ = Clock::now();
    frameCpuStart_ = ProcessCpuSeconds();

    if (scenario_) {
        // One simulation frame, drawn, per scenario frame.
        const std::function<void()> frame = [&] {
            pollEvents();
            if (quit_) throw StopRun{};
            simulate();
            present(1.0f);
            if (quit_) throw StopRun{};
        };
        scenarioRunning_ = true;
        try {
            int code = phsim::RunScenario(*world_, *scenario_, frame, err_);
            if (code != kOk) exitCode_ = code;
        } catch (const StopRun&) {
        }
        scenarioRunning_ = false;
        // A screenshot or frame count not reached yet keeps the game running; otherwise done.
        if (!quit_ && o_.screenshotPath.empty() && shots_.empty() && o_.frames == 0) quit_ = true;
    }

    FixedStepClock ticks(o_.frameTime);
    Clock::time_point last = Clock::now();
    while (!quit_) {
        pollEvents();
        if (quit_) break;
        Clock::time_point now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        if (paused_) {
            ticks.reset();
            present(1.0f);
            continue;
        }
        if (automated()) {
            // Runs that end after a game time or a frame count advance one frame per frame, so
            // what they show does not depend on how fast the machine draws.
            applyDevices();
            simulate();
            present(1.0f);
            continue;
        }
        for (int steps = ticks.advance(elapsed); steps > 0; --steps) {
            applyDevices();
            simulate();
        }
        present(ticks.blend());
    }

    if (o_.report && framesShown_ > 0) {
        double average = frameSecondsTotal_ / static_cast<double>(framesShown_);
        const FrameTimes times = SummarizeFrameTimes(frameSeconds_);
        out_ << "prankhouse: " << framesShown_ << " frames at " << window_.width() << "x"
             << window_.height() << ", average frame time " << average * 1000.0 << " ms ("
             << 1.0 / average << " frames/s) on " << window_.glRenderer() << ", render scale "
             << scene_->renderScale() << "; median " << times.median * 1000.0
             << " ms, 95th percentile " << times.p95 * 1000.0 << " ms; CPU "
             << frameCpuSecondsTotal_ * 1000.0 / static_cast<double>(framesShown_)
             << " ms a frame\n";
    }
    return exitCode_;
}

}  // namespace

int RunDesktop(const DesktopOptions& options, std::ostream& out, std::ostream& err) {
    signal(SIGCHLD, SIG_IGN);  // links opened with xdg-open are not waited for
    DesktopGame game(options, out, err);
    return game.run();
}

}  // namespace phdesk
