// The desktop game's start-up, frame loop, device input and screenshots.
#include "app/desktop/DesktopGame.h"

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <thread>

#include "app/common/Startup.h"
#include "app/desktop/AdCard.h"
#include "app/desktop/FrameTiming.h"
#include "app/desktop/InputMapping.h"
#include "app/desktop/Png.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "app/sim/Scenario.h"
#include "app/sim/game/AdProbe.h"
#include "app/sim/scenario/Steps.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Globals.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/DrawList.h"
#include "engine/services/AdNetwork.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Application.h"
#include "engine/ui/UI.h"
#include "game/core/LevelStart.h"

extern char** environ;

namespace phdesk {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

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

float DeadZone(float v, float zone) {
    float a = std::abs(v);
    if (a < zone) return 0;
    return std::copysign((a - zone) / (1 - zone), v);
}

// One joystick role driven by keys, mouse and gamepad; it lets go when the devices go idle.
struct StickDriver {
    const char* role;
    ph::Ref<ph::Joystick> stick;
    bool driving = false;

    void drive(ph::World& world, float h, float v) {
        ph::Joystick* s = stick.get();
        if (!s || !s->isActiveAndEnabled()) {
            s = ph::Joystick::Find(world, role);
            stick = s;
            driving = false;
        }
        if (!s) return;
        float length = std::sqrt(h * h + v * v);
        if (length > 1) {
            h /= length;
            v /= length;
        }
        if (length > 1e-4f) {
            if (driving)
                s->setAxes(h, v);
            else
                s->press(h, v);
            driving = true;
        } else if (driving) {
            s->release();
            driving = false;
        }
    }
};

class DesktopGame {
  public:
    DesktopGame(const DesktopOptions& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err) {}
    ~DesktopGame() { shutdown(); }

    int run();

  private:
    bool openWindow();
    int setUpWorld();
    void shutdown();
    void pollEvents();
    void pushDueInput();
    void handleEvent(const SDL_Event& e);
    void applyDevices();
    void pressHud(Action a);
    void updateRunHold();
    void tapAt(float x, float y);
    void simulate();
    void present(float blend);
    void afterPresent();
    void takeScreenshot();
    void setPaused(bool paused);
    bool automated() const {
        return !o_.scenarioPath.empty() || !o_.screenshotPath.empty() || o_.frames > 0;
    }

    DesktopOptions o_;
    std::ostream& out_;
    std::ostream& err_;
    InputMapping mapping_ = DefaultInputMapping();
    std::optional<phsim::Scenario> scenario_;
    std::vector<ScriptedClick> clicks_;  // --click, in the order given; pushed once each
    struct PendingKey {
        ScriptedKey key;
        bool down = false;  // its press has been pushed
    };
    std::vector<PendingKey> keys_;  // --key, until its release has been pushed
    std::ofstream traceFile_;       // --trace FILE

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool imgui_ = false;
    bool sdl_ = false;
    std::unique_ptr<ph::World> world_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    int width_ = 0, height_ = 0;  // px, window (the UI's screen)
    int frameCap_ = 60;           // displayed frames per s, 0 for none
    std::string glRenderer_;      // the OpenGL renderer's name, for the frame-time report

    bool quit_ = false;
    bool paused_ = false;
    bool shotTaken_ = false;
    int exitCode_ = kOk;
    double simSeconds_ = 0;  // s of game time simulated (frames x frame time)
    long framesShown_ = 0;
    double frameSecondsTotal_ = 0;  // s of wall time spent in displayed frames
    Clock::time_point frameStart_;

    // Devices.
    std::set<int32_t> keysDown_;
    bool uiPointer_ = false;               // the left button's press went to the UI
    bool lookDrag_ = false;                // the right button is held
    float lookDragX_ = 0, lookDragY_ = 0;  // px moved this frame with the right button
    std::optional<SDL_FingerID> finger_;
    SDL_GameController* pad_ = nullptr;
    bool padRun_ = false;   // the gamepad's run shoulder is held
    bool runHeld_ = false;  // a finger is on the run button for the run key or shoulder
    StickDriver move_{"move", {}, false};
    StickDriver look_{"look", {}, false};
};

bool DesktopGame::openWindow() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        err_ << "prankhouse: no display available (" << SDL_GetError()
             << "); run prankhouse-sim to play headless\n";
        return false;
    }
    sdl_ = true;
    if (kUseGles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Prank House", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o_.width, o_.height, flags);
    if (window_) gl_ = SDL_GL_CreateContext(window_);
    if (!window_ || !gl_) {
        err_ << "prankhouse: no display available (" << SDL_GetError()
             << "); run prankhouse-sim to play headless\n";
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    if (const GLubyte* name = glGetString(GL_RENDERER))
        glRenderer_ = reinterpret_cast<const char*>(name);
    // Uncapped runs (--fps 0) measure the renderer, so they do not wait for the display either.
    SDL_GL_SetSwapInterval(mapping_.vsync && frameCap_ > 0 ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init(kUseGles ? "#version 300 es" : "#version 330 core");
    imgui_ = true;

    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->init()) {
        err_ << "prankhouse: the scene shaders do not build on this OpenGL\n";
        return false;
    }
    ui_ = std::make_unique<UiRenderer>();
    SDL_GetWindowSize(window_, &width_, &height_);
    return true;
}

int DesktopGame::setUpWorld() {
    phapp::StartContent start;
    const std::string wanted = o_.scene.empty() && scenario_ ? scenario_->startScene : o_.scene;
    if (!phapp::LoadStartContent(o_.contentDir, wanted, "prankhouse", err_, start))
        return kBadInput;
    const std::string& contentDir = start.dir;
    const std::string dataDir = o_.dataDir.empty() ? DefaultDataDir() : o_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);

    ph::WorldSettings settings;
    settings.seed = o_.seed;
    world_ = std::make_unique<ph::World>(settings);
    ph::World& world = *world_;
    if (o_.tracePath == "-") {
        world.trace().addSink([this](std::string_view line) { out_ << line << '\n'; });
    } else if (!o_.tracePath.empty()) {
        traceFile_.open(o_.tracePath);
        if (!traceFile_) {
            err_ << "prankhouse: --trace '" << o_.tracePath << "': cannot write the file\n";
            return kBadInput;
        }
        world.trace().addSink([this](std::string_view line) { traceFile_ << line << '\n'; });
    }
    phapp::InstallStore(world, phapp::OpenStore(dataDir), dataDir);
    std::vector<std::string> prefs = o_.prefs;
    if (scenario_) prefs.insert(prefs.begin(), scenario_->prefs.begin(), scenario_->prefs.end());
    if (!phapp::ApplyPrefs(world.store(), prefs, "prankhouse", err_)) return kBadInput;

    std::unique_ptr<ph::AudioBackend> audio;
    if (!o_.mute) {
        std::string error;
        audio = ph::SdlMixerBackend::open({}, &error);
        if (!audio) ph::Log::Warning("desktop: no sound (" + error + "); playing silently");
    }
    world.subsystem<ph::AudioSystem>().setBackend(std::move(audio));

    // Advertisements stay up until the person closes the card; --ads may say otherwise.
    {
        ph::AdScript ads;
        ads.closeFrames = -1;
        for (const std::string& a : o_.ads) {
            if (std::string problem = ph::ApplyAdOption(ads, a); !problem.empty()) {
                err_ << "prankhouse: --ads '" << a << "': " << problem << "\n";
                return kBadInput;
            }
        }
        ph::AdNetwork& net = world.subsystem<ph::AdNetwork>();
        net.script() = ads;
        if (!o_.ads.empty()) net.applyScript();
    }
    phsim::ScenarioAdShower() = phsim::ShowAdForScenario;

    ph::UI::System(world).setScreenSize(width_, height_);
    // The HUD's sprites: the content folder's own atlas, or the game's when it has none (test
    // and mod folders reuse the shipped art).
    fs::path sprites = fs::path(contentDir) / "sprites";
    if (!fs::exists(sprites / "atlas.json")) sprites = fs::path(PH_SOURCE_CONTENT_DIR) / "sprites";
    ui_->loadAtlas(sprites.string());
    world.setContent(start.library);
    if (!o_.level.empty()) {
        auto level = phsim::ParseLevel(o_.level);
        std::string error;
        if (!level) {
            err_ << "prankhouse: --level '" << o_.level << "': expected EP:N, e.g. 1:1\n";
            return kBadInput;
        }
        if (!game::StartLevel(world, level->first, level->second, error)) {
            err_ << "prankhouse: --level '" << o_.level << "': " << error << "\n";
            return kBadInput;
        }
    } else {
        world.loadSceneNow(start.scene);
    }
    scene_->capture(ph::ExtractDrawList(world));
    return kOk;
}

void DesktopGame::shutdown() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    world_.reset();  // the sound device closes with the world's audio system
    ui_.reset();
    scene_.reset();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_) SDL_Quit();
    sdl_ = false;
}

void DesktopGame::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    world_->applicationPause(paused);
    world_->subsystem<ph::AudioSystem>().setPaused(paused);
    if (paused) {
        keysDown_.clear();
        padRun_ = false;
        lookDrag_ = false;
        updateRunHold();
    }
}

void DesktopGame::pressHud(Action a) {
    const std::string& name = mapping_.buttonOf(a);
    // A HUD the scene does not have is not an error: the key does nothing.
    if (name.empty() || !world_->Find(name)) return;
    std::string error;
    if (!ph::UI::Press(*world_, name, error)) ph::Log::Debug("desktop: " + error);
}

// The run key and the gamepad's shoulder hold the run button as a finger does: down while any
// of them is held, lifted when the last one is let go. The finger is a pointer of its own, so
// the mouse and touches keep theirs.
void DesktopGame::updateRunHold() {
    constexpr int kRunPointer = 1;
    bool held = padRun_;
    for (int32_t k : mapping_.keysOf(Action::Run)) held = held || keysDown_.count(k) > 0;
    if (held == runHeld_) return;
    runHeld_ = held;
    if (!held) {
        ph::UI::Release(*world_, kRunPointer);
        return;
    }
    const std::string& name = mapping_.buttonOf(Action::Run);
    if (name.empty() || !world_->Find(name)) return;
    std::string error;
    if (!ph::UI::PressAndHold(*world_, name, kRunPointer, error))
        ph::Log::Debug("desktop: " + error);
}

void DesktopGame::tapAt(float x, float y) {
    const ViewCamera& cam = scene_->camera();
    Ray ray = ScreenPointToRay(cam, x, y, width_, height_);
    ph::RaycastHit hit;
    ph::GameObject* target = nullptr;
    if (ph::Physics::Raycast(ray.origin, ray.direction, hit) && hit.gameObject)
        target = hit.gameObject.get();
    // Ray casts skip trigger volumes; a tappable trigger is still found by its drawn bounds.
    if (!target) target = scene_->pickByBounds(*world_, x, y, width_, height_);
    if (target) ph::Input::Tap(*target);
}

void DesktopGame::handleEvent(const SDL_Event& e) {
    // The advertisement card is the ad network's, over the game: it takes the clicks while it
    // shows, also while a scenario drives the game (a person still closes the advertisement).
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT &&
        e.button.which != SDL_TOUCH_MOUSEID &&
        ClickAdCard(*world_, width_, height_, static_cast<float>(e.button.x),
                    static_cast<float>(e.button.y)))
        return;
    const bool devices = !scenario_;  // a scenario is the only input while it runs
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    width_ = std::max(1, e.window.data1);
                    height_ = std::max(1, e.window.data2);
                    ph::UI::System(*world_).setScreenSize(width_, height_);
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
            return;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            return;
        default:
            break;
    }
    // A release always lets go, so a key held into a pause or a scenario does not stay down.
    if (e.type == SDL_KEYUP) {
        keysDown_.erase(static_cast<int32_t>(e.key.keysym.sym));
        updateRunHold();
        return;
    }
    if (e.type == SDL_CONTROLLERBUTTONUP) {
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) padRun_ = false;
        updateRunHold();
        return;
    }
    if (!devices || paused_) return;
    switch (e.type) {
        case SDL_KEYDOWN: {
            auto key = static_cast<int32_t>(e.key.keysym.sym);
            keysDown_.insert(key);
            if (e.key.repeat) return;
            Action a = mapping_.actionOfKey(key);
            if (a == Action::Fullscreen) {
                bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else if (a == Action::Run) {
                updateRunHold();
            } else if (a == Action::Pause || a == Action::Interact || a == Action::Hint) {
                pressHud(a);
            }
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_START:
                    pressHud(Action::Pause);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    pressHud(Action::Interact);
                    break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    padRun_ = true;
                    updateRunHold();
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    pressHud(Action::Hint);
                    break;
                default:
                    break;
            }
            return;
        default:
            break;
    }
    // Mouse events SDL makes up from touches are handled as the touches themselves.
    const bool fromTouch = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                            e.type == SDL_MOUSEMOTION) &&
                           e.button.which == SDL_TOUCH_MOUSEID;
    if (fromTouch) return;
    const auto fx = [&](float nx) { return nx * static_cast<float>(width_); };
    const auto fy = [&](float ny) { return ny * static_cast<float>(height_); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            auto x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                uiPointer_ = ph::UI::PointerDown(*world_, x, y);
                if (!uiPointer_) tapAt(x, y);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                lookDrag_ = true;
            }
            return;
        }
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && uiPointer_) {
                ph::UI::PointerUp(*world_, static_cast<float>(e.button.x),
                                  static_cast<float>(e.button.y));
                uiPointer_ = false;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                lookDrag_ = false;
            }
            return;
        case SDL_MOUSEMOTION:
            if (uiPointer_)
                ph::UI::PointerMove(*world_, static_cast<float>(e.motion.x),
                                    static_cast<float>(e.motion.y));
            if (lookDrag_) {
                lookDragX_ += static_cast<float>(e.motion.xrel);
                lookDragY_ += static_cast<float>(e.motion.yrel);
            }
            return;
        // The UI model has one pointer: the first finger down owns it until it lifts.
        case SDL_FINGERDOWN:
            if (finger_) return;
            finger_ = e.tfinger.fingerId;
            if (!ph::UI::PointerDown(*world_, fx(e.tfinger.x), fy(e.tfinger.y)))
                tapAt(fx(e.tfinger.x), fy(e.tfinger.y));
            return;
        case SDL_FINGERMOTION:
            if (finger_ && *finger_ == e.tfinger.fingerId)
                ph::UI::PointerMove(*world_, fx(e.tfinger.x), fy(e.tfinger.y));
            return;
        case SDL_FINGERUP:
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                ph::UI::PointerUp(*world_, fx(e.tfinger.x), fy(e.tfinger.y));
                finger_.reset();
            }
            return;
        default:
            return;
    }
}

// Scripted clicks and keys go through SDL's queue like real ones, so they meet the same handling
// (a click: the UI first, then a tap on the 3D object under the pointer).
void DesktopGame::pushDueInput() {
    for (auto it = clicks_.begin(); it != clicks_.end();) {
        if (simSeconds_ < it->after - 1e-9) {
            ++it;
            continue;
        }
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(std::lround(it->x));
        e.button.y = static_cast<Sint32>(std::lround(it->y));
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        it = clicks_.erase(it);
    }
    for (auto it = keys_.begin(); it != keys_.end();) {
        const double due = it->down ? it->key.after + it->key.hold : it->key.after;
        if (simSeconds_ < due - 1e-9) {
            ++it;
            continue;
        }
        SDL_Event e{};
        e.type = it->down ? SDL_KEYUP : SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window_);
        e.key.state = it->down ? SDL_RELEASED : SDL_PRESSED;
        e.key.keysym.sym = it->key.key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(it->key.key);
        SDL_PushEvent(&e);
        if (it->down) {
            it = keys_.erase(it);
        } else {
            it->down = true;
            ++it;
        }
    }
}

void DesktopGame::pollEvents() {
    pushDueInput();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        handleEvent(e);
    }
}

void DesktopGame::applyDevices() {
    if (scenario_ || paused_) return;
    auto held = [&](Action a) {
        for (int32_t k : mapping_.keysOf(a))
            if (keysDown_.count(k)) return 1.0f;
        return 0.0f;
    };
    float mh = held(Action::MoveRight) - held(Action::MoveLeft);
    float mv = held(Action::MoveForward) - held(Action::MoveBack);
    float lh = held(Action::LookRight) - held(Action::LookLeft);
    float lv = held(Action::LookUp) - held(Action::LookDown);
    if (pad_) {
        auto axis = [&](SDL_GameControllerAxis a) {
            return DeadZone(static_cast<float>(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f,
                            mapping_.gamepadDeadZone);
        };
        mh += axis(SDL_CONTROLLER_AXIS_LEFTX);
        mv -= axis(SDL_CONTROLLER_AXIS_LEFTY);  // stick y grows downward
        lh += axis(SDL_CONTROLLER_AXIS_RIGHTX);
        lv -= axis(SDL_CONTROLLER_AXIS_RIGHTY);
    }
    if (lookDrag_) {
        lh += std::clamp(lookDragX_ * mapping_.mouseLookSensitivity, -1.0f, 1.0f);
        lv -= std::clamp(lookDragY_ * mapping_.mouseLookSensitivity, -1.0f, 1.0f);
    }
    lookDragX_ = lookDragY_ = 0;
    move_.drive(*world_, mh, mv);
    look_.drive(*world_, lh, lv);
}

void DesktopGame::simulate() {
    world_->step(o_.frameTime);
    simSeconds_ += o_.frameTime;
    scene_->capture(ph::ExtractDrawList(*world_));
}

void DesktopGame::present(float blend) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    int drawW = 0, drawH = 0;
    SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    scene_->draw(ph::ExtractDrawList(*world_), drawW, drawH, blend);
    ui_->draw(*world_);
    ui_->drawAdCard(*world_, o_.frameTime);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    for (const std::string& url : ph::Application::takeOpenedLinks()) {
        if (mapping_.openLinks)
            OpenWithXdg(url);
        else
            out_ << "prankhouse: link (set \"openLinks\": true in the settings to open it): " << url
                 << "\n";
    }
    if (!o_.screenshotPath.empty() && !shotTaken_ && simSeconds_ >= o_.screenshotAfter - 1e-9)
        takeScreenshot();
    SDL_GL_SwapWindow(window_);
    afterPresent();
}

void DesktopGame::afterPresent() {
    ++framesShown_;
    Clock::time_point now = Clock::now();
    frameSecondsTotal_ += std::chrono::duration<double>(now - frameStart_).count();
    if (frameCap_ > 0) {
        auto due = frameStart_ + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(1.0 / frameCap_));
        if (due > now) std::this_thread::sleep_until(due);
    }
    frameStart_ = Clock::now();
    if (o_.frames > 0 && framesShown_ >= o_.frames) quit_ = true;
    if (shotTaken_) quit_ = true;
}

void DesktopGame::takeScreenshot() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down. The window is opaque.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t stride = static_cast<size_t>(w) * 4;
    for (size_t y = 0; y < static_cast<size_t>(h); ++y)
        std::copy_n(
            pixels.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(h) - 1 - y) * stride),
            stride, flipped.begin() + static_cast<std::ptrdiff_t>(y * stride));
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    std::string error;
    if (!WritePng(o_.screenshotPath, w, h, flipped, error)) {
        err_ << "prankhouse: --screenshot: " << error << "\n";
        exitCode_ = kFailed;
    }
    shotTaken_ = true;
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
    for (const std::string& text : o_.clicks) {
        ScriptedClick click;
        std::string error;
        if (!ParseClick(text, click, error)) {
            err_ << "prankhouse: --click " << error << "\n";
            return kBadInput;
        }
        clicks_.push_back(click);
    }
    for (const std::string& text : o_.keys) {
        ScriptedKey key;
        std::string error;
        if (!ParseKey(text, key, error)) {
            err_ << "prankhouse: --key " << error << "\n";
            return kBadInput;
        }
        keys_.push_back({key, false});
    }
    std::vector<std::string> problems;
    std::string settingsPath = o_.inputConfig.empty() ? DefaultSettingsPath() : o_.inputConfig;
    if (!o_.inputConfig.empty() || (!settingsPath.empty() && fs::exists(settingsPath)))
        mapping_ = LoadInputMapping(settingsPath, problems);
    for (const std::string& p : problems) err_ << "prankhouse: " << p << "\n";
    frameCap_ = o_.frameCap >= 0 ? o_.frameCap : mapping_.frameCap;

    if (!openWindow()) return kFailed;
    if (int code = setUpWorld(); code != kOk) return code;
    frameStart_ = Clock::now();

    if (scenario_) {
        // One simulation frame, drawn, per scenario frame.
        const std::function<void()> frame = [&] {
            pollEvents();
            if (quit_) throw StopRun{};
            simulate();
            present(1.0f);
            if (quit_) throw StopRun{};
        };
        try {
            int code = phsim::RunScenario(*world_, *scenario_, frame, err_);
            if (code != kOk) exitCode_ = code;
        } catch (const StopRun&) {
        }
        // A screenshot or frame count not reached yet keeps the game running; otherwise done.
        if (!quit_ && o_.screenshotPath.empty() && o_.frames == 0) quit_ = true;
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
        out_ << "prankhouse: " << framesShown_ << " frames at " << width_ << "x" << height_
             << ", average frame time " << average * 1000.0 << " ms (" << 1.0 / average
             << " frames/s) on " << glRenderer_ << "\n";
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
