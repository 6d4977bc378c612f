// The desktop game run as a person runs it, on a virtual display (Xvfb) with Mesa's software
// OpenGL: a walk held by a scenario in the test room and in the shipped level 1, the second
// camera's inset, atlas sprites, a goal patch on a lawn, mouse clicks, keys played through a
// level, and the result screens over the HUD, checked on screenshots and the trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/desktop/ViewMath.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/ui/Layout.h"
#include "tests/ScratchDir.h"
#include "tests/desktop/PngReader.h"
#include "tests/desktop/XvfbServer.h"

extern char** environ;

namespace phdesk {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code = -1;
    std::string output;  // stdout and stderr
};

GameRun RunGame(const std::string& env, const std::string& args) {
    std::string command = env + " '" PH_DESKTOP_PATH "' " + args + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.output += buffer.data();
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// One Xvfb server for the suite; its screen holds a wide window and an upright phone.
class DesktopRun : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { xvfb_.start("2340x1280x24"); }
    static void TearDownTestSuite() { xvfb_.stop(); }
    void SetUp() override {
        if (!::test::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        ASSERT_TRUE(xvfb_.running()) << "Xvfb did not start";
    }

    std::string env() const {
        // Under the address sanitizer, the GL driver's own allocations are reported as leaks
        // once it is unloaded at exit (no symbols left to suppress them by): leak checks stay
        // on for the test, off for the game it starts; every other sanitizer error still fails.
        return "DISPLAY=" + xvfb_.display() +
               " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
    }
    // The walk scenario on the test room, a screenshot after `seconds` of game time.
    test::PngImage walkShot(double seconds) {
        std::string png = (dir_ / ("walk-" + std::to_string(seconds) + ".png")).string();
        GameRun run = RunGame(env(), std::string("--content '" PH_DESKTOP_FIXTURES "/content'") +
                                         " --scenario '" PH_DESKTOP_FIXTURES
                                         "/content/scenarios/walk.json' --data-dir '" +
                                         dir_.string() + "' --mute --fps 0 --screenshot '" + png +
                                         "' --after " + std::to_string(seconds));
        EXPECT_EQ(run.code, 0) << run.output;
        test::PngImage img = test::ReadPng(png);
        EXPECT_EQ(img.error, "") << run.output;
        return img;
    }

    struct Shot {
        test::PngImage image;
        std::string trace;  // the run's trace, JSON lines
    };
    // A run with a screenshot after `seconds`, the trace kept; `start` names what to play
    // (--scene, --level, --scenario and --content as the game takes them).
    Shot shot(const std::string& start, double seconds, const std::string& extra = "") {
        const std::string name = "run-" + std::to_string(++runs_);
        const std::string png = (dir_ / (name + ".png")).string();
        const std::string trace = (dir_ / (name + ".jsonl")).string();
        const std::string data = (dir_ / (name + "-data")).string();
        GameRun run = RunGame(env(), start + " --data-dir '" + data + "' --mute --fps 0 --trace '" +
                                         trace + "' --screenshot '" + png + "' --after " +
                                         std::to_string(seconds) + " " + extra);
        EXPECT_EQ(run.code, 0) << run.output;
        Shot shot{test::ReadPng(png), {}};
        EXPECT_EQ(shot.image.error, "") << run.output;
        std::ostringstream text;
        text << std::ifstream(trace).rdbuf();
        shot.trace = text.str();
        return shot;
    }
    // A run on a scene; `content` empty means the test folder's content.
    Shot sceneShot(const std::string& scene, double seconds, const std::string& extra = "",
                   const std::string& content = PH_DESKTOP_FIXTURES "/content") {
        return shot("--content '" + content + "' --scene " + scene, seconds, extra);
    }

    static inline ::test::XvfbServer xvfb_;
    int runs_ = 0;
    phtest::ScratchDir dir_{"prankhouse-desktop"};
};

struct Area {
    int x0, y0, x1, y1;  // px, as the test room's HUD lays them out at 1280 x 720
};
constexpr Area kMoveStick{40, 480, 240, 680};
constexpr Area kBellButton{1100, 40, 1240, 120};
constexpr Area kMiddle{440, 160, 840, 440};  // no UI here

// Pixels in the area within `tolerance` of a colour.
int CountNear(const test::PngImage& img, Area a, int r, int g, int b, int tolerance = 40) {
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) {
            auto p = img.at(x, y);
            if (std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b) <= tolerance) ++n;
        }
    return n;
}

// Coarse colour bins (16 levels a channel) over a grid of every 8th pixel.
size_t ColourBins(const test::PngImage& img) {
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < img.height; y += 8)
        for (int x = 0; x < img.width; x += 8) {
            auto p = img.at(x, y);
            colours.insert({p.r / 16, p.g / 16, p.b / 16});
        }
    return colours.size();
}

TEST_F(DesktopRun, WalkingShowsTheRoomTheHudWhereTheUiModelPutsItAndAMovingView) {
    test::PngImage first = walkShot(1.0);
    test::PngImage second = walkShot(2.0);
    ASSERT_EQ(first.width, 1280);
    ASSERT_EQ(first.height, 720);
    ASSERT_EQ(second.width, 1280);

    // Not one flat colour: the room's floor, walls and furniture are shaded apart.
    EXPECT_GT(ColourBins(first), 10u);

    // The button (magenta) fills its rectangle; the joystick's cyan ring lies in its own; the
    // middle of the view, where the UI has nothing, shows neither.
    const int buttonArea = (kBellButton.x1 - kBellButton.x0) * (kBellButton.y1 - kBellButton.y0);
    EXPECT_GT(CountNear(first, kBellButton, 255, 0, 255), buttonArea * 8 / 10);
    EXPECT_GT(CountNear(first, kMoveStick, 0, 255, 255), 500);
    EXPECT_EQ(CountNear(first, kMiddle, 255, 0, 255), 0);
    EXPECT_EQ(CountNear(first, kMiddle, 0, 255, 255), 0);

    // One second later the walker is two metres on: the middle of the view has changed.
    int changed = 0;
    for (int y = kMiddle.y0; y < kMiddle.y1; ++y)
        for (int x = kMiddle.x0; x < kMiddle.x1; ++x) {
            auto a = first.at(x, y), b = second.at(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++changed;
        }
    EXPECT_GT(changed, 2000);
}

// The pixels of a screen rectangle, its edges rounded inward.
Area AreaOf(const ph::Rect& r) {
    return {static_cast<int>(std::ceil(r.x)), static_cast<int>(std::ceil(r.y)),
            static_cast<int>(std::floor(r.xMax())), static_cast<int>(std::floor(r.yMax()))};
}

// Where the UI model lays out a named element of a shipped scene on a screen of the given size,
// shown or not: the element and the objects above it, kept with their layout alone (position,
// scale, Canvas, CanvasScaler and UIRect), are built in a world and laid out by the engine. False
// when the scene has no such element; "Card/homeBtn" names an element below a named one. Overrides
// of a copy's layout are read for its root's size alone (the HUD's buttons give theirs).
bool ShippedElementRect(const std::string& scene, const std::string& name, int width, int height,
                        ph::Rect& out) {
    std::ifstream file(std::string(PH_SOURCE_CONTENT_DIR "/scenes/") + scene + ".json");
    const nlohmann::json data = nlohmann::json::parse(file, nullptr, false);
    if (data.is_discarded() || !data.contains("objects")) return false;
    std::vector<nlohmann::json> chain;  // the root first, the element last
    // A template copy (the HUD) is read from its template's file, renamed and re-posed.
    const auto expanded = [](const nlohmann::json& o) {
        if (!o.contains("template")) return o;
        const std::string wanted = o["template"].get<std::string>() + ".json";
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(PH_SOURCE_CONTENT_DIR "/templates")) {
            if (entry.path().filename() != wanted) continue;
            std::ifstream in(entry.path());
            nlohmann::json t = nlohmann::json::parse(in, nullptr, false);
            if (t.is_discarded()) break;
            for (const char* key : {"name", "position", "scale"})
                if (o.contains(key)) t[key] = o[key];
            if (o.contains("overrides") && o["overrides"].contains("UIRect"))
                for (nlohmann::json& c : t["components"])
                    if (c.value("type", "") == "UIRect") c.update(o["overrides"]["UIRect"]);
            return t;
        }
        return o;
    };
    // "Card/homeBtn": the element named last, below an object named as the step before it.
    std::vector<std::string> steps;
    for (size_t from = 0;;) {
        const size_t slash = name.find('/', from);
        steps.push_back(name.substr(from, slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    const auto matches = [&] {
        if (chain.size() < steps.size()) return false;
        for (size_t i = 0; i < steps.size(); ++i)
            if (chain[chain.size() - steps.size() + i].value("name", "") != steps[i]) return false;
        return true;
    };
    const auto find = [&](const auto& self, const nlohmann::json& objects) -> bool {
        for (const nlohmann::json& written : objects) {
            const nlohmann::json o = expanded(written);
            nlohmann::json kept = nlohmann::json::object();
            for (const char* key : {"name", "position", "scale"})
                if (o.contains(key)) kept[key] = o[key];
            kept["components"] = nlohmann::json::array();
            for (const nlohmann::json& c : o.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "Canvas" || c.value("type", "") == "UIRect" ||
                    c.value("type", "") == "CanvasScaler")
                    kept["components"].push_back(c);
            chain.push_back(kept);
            if (matches()) return true;
            if (self(self, o.value("children", nlohmann::json::array()))) return true;
            chain.pop_back();
        }
        return false;
    };
    if (!find(find, data["objects"])) return false;
    for (size_t i = chain.size() - 1; i > 0; --i) chain[i - 1]["children"] = {chain[i]};
    auto lib = std::make_shared<ph::ContentLibrary>();
    if (!lib->addScene("Layout", nlohmann::json{{"objects", {chain[0]}}}.dump()).empty())
        return false;
    lib->setBuildList({"Layout"});
    ph::World world;
    world.setContent(lib);
    if (!world.loadSceneNow("Layout")) return false;
    const ph::GameObject* element = world.Find(chain[0].value("name", ""));
    for (size_t i = 1; element && i < chain.size(); ++i) {
        const ph::Transform* t = element->transform().Find(chain[i].value("name", ""));
        element = t ? &t->gameObject() : nullptr;
    }
    if (!element) return false;
    out = ph::ScreenRectOf(*element, width, height);
    return true;
}

// Pixels whose colour passes a test.
template <typename Pred>
int CountWhere(const test::PngImage& img, Area a, Pred pred) {
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) n += pred(img.at(x, y)) ? 1 : 0;
    return n;
}
bool Yellowish(test::PngImage::Pixel p) {
    return p.r > 100 && p.g > 100 && p.b < 40 && std::abs(p.r - p.g) < 20;
}
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
// The game time of the first trace line holding every piece; -1 when none does.
double FirstAt(const std::string& trace, std::initializer_list<std::string_view> pieces) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        for (std::string_view p : pieces) all = all && line.find(p) != std::string::npos;
        if (all) return nlohmann::json::parse(line, nullptr, false).value("t", -1.0);
    }
    return -1;
}

// The yellow box stands behind the main camera; only the reaction camera, when it is on, sees
// it, in the inset at the top right (a third of 1280 wide, 16:9) inside a white frame, or in the
// room a UI keeps for it (a CameraInset laid out at half scale: 700,420 480 x 270).
TEST_F(DesktopRun, ASecondCameraShowsItsViewInAFramedInsetTopRightOrInTheRoomKeptForIt) {
    constexpr Area kInset{836, 18, 1262, 257};
    constexpr Area kFrameTop{836, 15, 1262, 18};  // the frame's three rows above the inset
    const Area kWhole{0, 0, 1280, 720};
    const auto white = [](test::PngImage::Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; };

    Shot on = sceneShot("PipRoom", 0.1);
    ASSERT_EQ(on.image.width, 1280);
    EXPECT_GT(CountWhere(on.image, kInset, Yellowish), 2000);
    EXPECT_GT(CountWhere(on.image, kFrameTop, white), 1000);
    EXPECT_EQ(CountWhere(on.image, kWhole, Yellowish), CountWhere(on.image, kInset, Yellowish));

    Shot off = sceneShot("PipRoomCameraOff", 0.1);
    ASSERT_EQ(off.image.width, 1280);
    EXPECT_EQ(CountWhere(off.image, kWhole, Yellowish), 0);
    EXPECT_EQ(CountWhere(off.image, kFrameTop, white), 0);

    Shot kept = sceneShot("PipRoomKeptRoom", 0.1);
    ASSERT_EQ(kept.image.width, 1280);
    constexpr Area kRoom{703, 423, 1177, 687};          // inside its frame
    constexpr Area kRoomFrameTop{700, 420, 1180, 423};  // the frame, within the room
    EXPECT_GT(CountWhere(kept.image, kRoom, Yellowish), 2000);
    EXPECT_EQ(CountWhere(kept.image, kWhole, Yellowish), CountWhere(kept.image, kRoom, Yellowish));
    EXPECT_GT(CountWhere(kept.image, kRoomFrameTop, white), 1200);
    EXPECT_EQ(CountWhere(kept.image, kFrameTop, white), 0) << "nothing drawn at the top right";
}

// A 256 px star, tinted magenta: the sprite's transparent corners show the view behind, its
// middle the tint. An image naming a sprite the atlas lacks keeps its plain rectangle, and the
// name is reported once however many images use it.
TEST_F(DesktopRun, ImagesDrawTheirAtlasSpriteTintedAndAnUnknownOneAsARectangle) {
    Shot shot = sceneShot("PipRoomCameraOff", 0.1);
    ASSERT_EQ(shot.image.width, 1280);
    constexpr Area kStarMiddle{148, 508, 188, 548};
    constexpr Area kStarCorner{42, 402, 72, 432};
    constexpr Area kUnknown{402, 402, 498, 498};
    EXPECT_EQ(CountNear(shot.image, kStarMiddle, 255, 0, 255), 40 * 40);
    EXPECT_EQ(CountNear(shot.image, kStarCorner, 255, 0, 255, 200), 0);
    EXPECT_EQ(CountNear(shot.image, kUnknown, 0, 255, 255), 96 * 96);
    EXPECT_EQ(Occurrences(shot.trace, "no sprite 'no_such_sprite'"), 1u) << shot.trace;
}

// DemoRoom seen from the default camera: the gift's box is at (752, 336), the bell button in the
// top-right corner. A click the UI does not take taps the object under the pointer; one on a
// button presses the button and taps nothing.
TEST_F(DesktopRun, ALeftClickTheUiDoesNotTakeTapsTheObjectUnderThePointer) {
    struct Case {
        const char* click;
        bool giftOpened;
        bool bellRung;
    };
    for (const Case& c : {Case{"752,336,0.2", true, false}, Case{"300,150,0.2", false, false},
                          Case{"1220,60,0.2", false, true}}) {
        SCOPED_TRACE(c.click);
        Shot shot =
            sceneShot("DemoRoom", 0.5, std::string("--click ") + c.click, PH_SOURCE_CONTENT_DIR);
        EXPECT_EQ(Occurrences(shot.trace, "\"text\":\"Gift opened\""), c.giftOpened ? 1u : 0u)
            << shot.trace;
        EXPECT_EQ(Occurrences(shot.trace, "\"text\":\"Ding 1\""), c.bellRung ? 1u : 0u);
        EXPECT_EQ(Occurrences(shot.trace, "\"kind\":\"tap\""), c.giftOpened ? 1u : 0u);
    }
}

// The goal patch of the test lawn (GoalLawn: a 10 m plane on a 3 x 3 m trigger, lying on the
// lawn's top face) seen from above at a slant: it shows as the trigger's footprint, whole, with no
// stripe of lawn through it, and nowhere else.
TEST_F(DesktopRun, AGoalPatchShowsItsTriggersFootprintOverTheLawnItLiesOn) {
    const Shot s = sceneShot("GoalLawn", 0.1);
    ASSERT_EQ(s.image.width, 1280);
    // The scene's camera, and the footprint's corners (the goal stands at z = 6) on screen.
    const Mat4 viewProjection = PerspectiveMatrix(60, 1280.0f / 720.0f, 0.1f, 1000) *
                                ViewMatrix({0, 2.5f, -2}, ph::Quat::Euler(25, 0, 0));
    std::array<ph::Vec3, 4> corners;
    const float around[4][2] = {{-1.5f, 4.5f}, {1.5f, 4.5f}, {1.5f, 7.5f}, {-1.5f, 7.5f}};
    for (size_t i = 0; i < 4; ++i) {
        const ph::Vec3 ndc = viewProjection.transformPoint({around[i][0], 0, around[i][1]});
        corners[i] = {(ndc.x + 1) * 0.5f * 1280, (1 - ndc.y) * 0.5f * 720, 0};
    }
    // The nearest signed distance (px) from a pixel to the footprint's edges, + inside (the
    // corners' winding on screen gives the sign).
    float area = 0;
    for (size_t i = 0; i < 4; ++i)
        area += corners[i].x * corners[(i + 1) % 4].y - corners[(i + 1) % 4].x * corners[i].y;
    const float winding = area > 0 ? 1.0f : -1.0f;
    const auto inside = [&](int x, int y) {
        float nearest = 1e9f;
        for (size_t i = 0; i < 4; ++i) {
            const ph::Vec3 a = corners[i], b = corners[(i + 1) % 4];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float d =
                (ex * (static_cast<float>(y) - a.y) - ey * (static_cast<float>(x) - a.x)) /
                std::hypot(ex, ey);
            nearest = std::min(nearest, d * winding);
        }
        return nearest;
    };
    const auto goal = [](test::PngImage::Pixel p) { return p.r > 200 && p.g > 180 && p.b < 120; };
    int within = 0, goalWithin = 0, goalOutside = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const float d = inside(x, y);
            if (d > 2) {
                ++within;
                goalWithin += goal(s.image.at(x, y)) ? 1 : 0;
            } else if (d < -2) {
                goalOutside += goal(s.image.at(x, y)) ? 1 : 0;
            }
        }
    ASSERT_GT(within, 5000);
    EXPECT_EQ(goalWithin, within) << "the lawn shows through the patch";
    EXPECT_EQ(goalOutside, 0) << "the patch is drawn beyond its trigger";
}

// The pixels (a square 2 * `half` + 1 across) around a point of the world, as a camera at `eye`
// turned by `turn` (60 degrees high, 1280 x 720) sees it.
std::vector<test::PngImage::Pixel> PixelsAround(const test::PngImage& img, ph::Vec3 eye,
                                                ph::Quat turn, ph::Vec3 world, int half) {
    const Mat4 viewProjection =
        PerspectiveMatrix(60, 1280.0f / 720.0f, 0.1f, 1000) * ViewMatrix(eye, turn);
    const ph::Vec3 ndc = viewProjection.transformPoint(world);
    const int x = static_cast<int>((ndc.x + 1) * 0.5f * 1280);
    const int y = static_cast<int>((1 - ndc.y) * 0.5f * 720);
    std::vector<test::PngImage::Pixel> pixels;
    for (int j = y - half; j <= y + half; ++j)
        for (int i = x - half; i <= x + half; ++i) pixels.push_back(img.at(i, j));
    return pixels;
}

size_t DistinctColours(const std::vector<test::PngImage::Pixel>& pixels) {
    std::set<std::tuple<int, int, int>> colours;
    for (auto p : pixels) colours.insert({p.r, p.g, p.b});
    return colours.size();
}

double Brightness(const std::vector<test::PngImage::Pixel>& pixels) {
    double sum = 0;
    for (auto p : pixels) sum += p.r + p.g + p.b;
    return sum / static_cast<double>(pixels.size() * 3);
}

// Two floors of one colour side by side, the right one textured with wood; a fridge model on the
// left one, in the sun that shines from above, behind and to the right; and a crate naming a
// model that is not there. Seen from straight above.
TEST_F(DesktopRun, TexturesModelsAndTheSunsShadowShowOnTheFloor) {
    const Shot s = sceneShot("FloorsAndFridge", 0.1);
    ASSERT_EQ(s.image.width, 1280);
    const auto around = [&](ph::Vec3 world, int half) {
        return PixelsAround(s.image, {0, 8, 0}, ph::Quat::Euler(90, 0, 0), world, half);
    };
    const auto distinct = DistinctColours;
    const auto brightness = Brightness;

    // The plain floor is one colour where nothing shadows it; the wooden one shows its grain.
    const auto plain = around({-3.5f, 0, -2}, 40), wood = around({3.5f, 0, -2}, 40);
    EXPECT_LE(distinct(plain), 2u);
    EXPECT_GT(distinct(wood), 60u);
    EXPECT_NEAR(brightness(wood), brightness(plain), 0.3 * brightness(plain))
        << "the texture keeps the floor's colour";

    // Away from the sun (toward -x and +z) the fridge shades the floor; on its sunny side the
    // floor is as bright as anywhere. (Both points lie outside its top as seen from above.)
    const auto shaded = around({-2.9f, 0, 1.0f}, 4);
    const auto sunny = around({-2.1f, 0, -1.0f}, 4);
    EXPECT_LT(brightness(shaded), 0.8 * brightness(sunny));
    EXPECT_NEAR(brightness(sunny), brightness(plain), 4);
    // The fridge is drawn from its model: its white top, not the floor's brown.
    for (auto p : around({-2.5f, 2, 0.1f}, 6)) EXPECT_GT(p.b, 150) << "the fridge's top";

    // The crate's model is missing: the log says which and its box is drawn instead.
    EXPECT_NE(s.trace.find("desktop: MeshRenderer.model 'models/Gone.gltf'"), std::string::npos)
        << s.trace.substr(0, 2000);
    const auto crate = around({2.5f, 1, 2.5f}, 6);
    EXPECT_EQ(distinct(crate), 1u);
    EXPECT_GT(crate[0].r, crate[0].b + 60) << "the crate's own orange";
}

// Under a roof (the camera below it, as in a room of the house) the fridge still shades the floor
// away from the sun, and the rest of the floor is in the sun: what stands above the viewer's
// storey casts no shadow.
TEST_F(DesktopRun, UnderARoofTheFurnitureStillCastsItsShadow) {
    const Shot s = sceneShot("RoofedFridge", 0.1);
    ASSERT_EQ(s.image.width, 1280);
    const auto around = [&](ph::Vec3 world) {
        return PixelsAround(s.image, {-6, 1.8f, 0}, ph::Quat::Euler(30, 90, 0), world, 4);
    };
    const double open = Brightness(around({0, 0, -3}));
    EXPECT_GT(open, 100) << "the floor out in the room is lit";
    EXPECT_NEAR(Brightness(around({-3.3f, 0, -1})), open, 4) << "the fridge's sunny side";
    EXPECT_LT(Brightness(around({-3.3f, 0, 0.9f})), 0.8 * open) << "the fridge's shadow";
}

// Texts are drawn in the TrueType font, at their size times their canvas's scale: on a canvas
// scaled 2 to 1, eight M's at 40 units (lines 80 px high, an em of 69 px) span about 8 x 0.86 em
// in DejaVu Sans, and eight i's less than half that (a monospaced pixel font gives both rows one
// width, 344 px at that size).
TEST_F(DesktopRun, TextsAreDrawnInTheTrueTypeFontAtTheirScaledSize) {
    const Shot s = sceneShot("FontCard", 0.1);
    ASSERT_EQ(s.image.width, 1280);
    // The width from the first to the last column with ink in a band of rows.
    const auto inked = [&](int y0, int y1) {
        int first = -1, last = -1;
        for (int x = 0; x < 1280; ++x)
            for (int y = y0; y < y1; ++y)
                if (s.image.at(x, y).r > 128) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    const int narrow = inked(100, 200), wide = inked(300, 400);
    EXPECT_GT(wide, 420);
    EXPECT_LT(wide, 500);
    EXPECT_LT(narrow * 2, wide) << "narrow " << narrow << ", wide " << wide;
    EXPECT_GT(narrow, 60);
}

TEST_F(DesktopRun, FramesReportPrintsTheAverageFrameTime) {
    GameRun run = RunGame(env(), std::string("--content '" PH_DESKTOP_FIXTURES "/content'") +
                                     " --data-dir '" + dir_.string() +
                                     "' --mute --fps 0 --frames 10 --report");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("10 frames at 1280x720, average frame time"), std::string::npos)
        << run.output;
}

// The simulator's own input scenario (a button press, joystick holds, a tap) holds in the window
// too: the same engine code runs behind both front ends.
TEST_F(DesktopRun, TheSimulatorsInputScenarioHoldsInTheWindow) {
    GameRun run = RunGame(env(), "--scenario '" PH_SOURCE_CONTENT_DIR
                                 "/scenarios/demo_input.json' --data-dir '" +
                                     dir_.string() + "' --mute --fps 0");
    EXPECT_EQ(run.code, 0) << run.output;
}

// The shipped level 1, started as the menu starts it, with forward held on the movement stick:
// shots show the house shaded, the stick (its knob pushed up in the held colour) and the pause
// button with its label where the UI model lays them out, on the reference window, on a phone
// held upright and on a wide window (the HUD scaled by the smaller ratio to 1280 x 720); two
// shots a second apart on the reference window show a view that moved on.
TEST_F(DesktopRun, Level1WalkShowsTheHudWhereTheUiModelPutsItAndAMovingView) {
    struct Size {
        int width, height;
    };
    const auto shot = [&](double seconds, Size size) {
        const std::string png = (dir_ / ("level1-" + std::to_string(seconds) + "-" +
                                         std::to_string(size.width) + ".png"))
                                    .string();
        const std::string args =
            "--content '" PH_SOURCE_CONTENT_DIR "' --level 1:1 --scenario '" PH_DESKTOP_FIXTURES
            "/content/scenarios/level1_walk.json' --data-dir '" +
            dir_.string() + "' --mute --fps 0 --width " + std::to_string(size.width) +
            " --height " + std::to_string(size.height) + " --screenshot '" + png + "' --after " +
            std::to_string(seconds);
        GameRun run = RunGame(env(), args);
        EXPECT_EQ(run.code, 0) << run.output;
        test::PngImage img = test::ReadPng(png);
        EXPECT_EQ(img.error, "") << run.output;
        return img;
    };
    const auto held = [](test::PngImage::Pixel p) {  // the knob while a finger is on it
        return p.r > 220 && p.g > 180 && p.g < 240 && p.b < 130;
    };
    // The icon's and the label's white, brighter than the lit ceiling behind them.
    const auto white = [](test::PngImage::Pixel p) { return p.r > 248 && p.g > 248 && p.b > 248; };
    // What the HUD of one shot holds where the layout says.
    const auto hudHolds = [&](const test::PngImage& img, Size size) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_EQ(img.width, size.width);
        ASSERT_EQ(img.height, size.height);
        EXPECT_GT(ColourBins(img), 10u);
        const float scale = std::min(size.width / 1280.0f, size.height / 720.0f);
        ph::Rect stickRect, pauseRect, pauseLabel;
        ASSERT_TRUE(
            ShippedElementRect("GamePlay", "joyStickControl", size.width, size.height, stickRect));
        ASSERT_TRUE(ShippedElementRect("GamePlay", "pauseBtn", size.width, size.height, pauseRect));
        ASSERT_TRUE(
            ShippedElementRect("GamePlay", "pauseBtn/Label", size.width, size.height, pauseLabel));
        EXPECT_NEAR(pauseRect.width, 90 * scale, 0.01f);
        const Area stick = AreaOf(stickRect), icon = AreaOf(pauseRect), label = AreaOf(pauseLabel);
        // The button with the label under it.
        const Area pause{std::min(icon.x0, label.x0), std::min(icon.y0, label.y0),
                         std::max(icon.x1, label.x1), std::max(icon.y1, label.y1)};
        // The rectangles grown by a margin (within the screen, short of the next control): what
        // an element draws stays in its own.
        const auto grown = [&](Area a, float units) {
            const int by = static_cast<int>(units * scale);
            return Area{std::max(a.x0 - by, 0), std::max(a.y0 - by, 0),
                        std::min(a.x1 + by, size.width), std::min(a.y1 + by, size.height)};
        };
        const Area stickTop{stick.x0, stick.y0, stick.x1, (stick.y0 + stick.y1) / 2};
        const int knob = CountWhere(img, stick, held);
        EXPECT_GT(knob, 2000 * scale * scale);
        EXPECT_EQ(CountWhere(img, stickTop, held), knob) << "pushed forward: the upper half";
        EXPECT_EQ(CountWhere(img, grown(stick, 40), held), knob);
        const int drawn = CountWhere(img, pause, white);
        EXPECT_GT(drawn, 800 * scale * scale);
        EXPECT_EQ(CountWhere(img, grown(pause, 20), white), drawn);
    };
    // The scenario waits 1.2 s, then holds forward for 2 s.
    constexpr Size kWindow{1280, 720};
    const test::PngImage first = shot(1.8, kWindow), second = shot(2.8, kWindow);
    hudHolds(first, kWindow);
    hudHolds(second, kWindow);
    for (const Size size : {Size{720, 1280}, Size{2340, 1080}}) hudHolds(shot(1.8, size), size);

    // Right of the tutorial panels, below the pause button, no UI: the house moved on.
    constexpr Area kView{970, 110, 1160, 450};
    int changed = 0;
    for (int y = kView.y0; y < kView.y1; ++y)
        for (int x = kView.x0; x < kView.x1; ++x) {
            auto a = first.at(x, y), b = second.at(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++changed;
        }
    // A still view changes no pixel; the walk changes an eighth of them or more.
    EXPECT_GT(changed, 8000);
}

// Level 2 played from the keyboard, every key going through SDL's queue as a real one does (after
// a click skips the opening cinematic): W
// walks up the hall, L turns to the kitchen door, E opens it (the interaction button), H presses
// the hint button (after the run: its panel is modal), and Shift held for a second holds the run
// button as a finger does: the sprint starts (its running sound, the camera rig's Sprint state),
// the run tutorial goes, and the sprint stops when Shift is let go.
TEST_F(DesktopRun, KeysPressTheHudButtonsAndTheRunKeyHoldsTheRunButtonLikeAFinger) {
    // A click on the skip button ends the level's opening cinematic at once; the controls are
    // back 1.5 s later.
    ph::Rect skip;
    ASSERT_TRUE(ShippedElementRect("GamePlay", "CinematicCanvas/skipButton", 1280, 720, skip));
    constexpr double kLater = 0.7;  // s, everything after the skip's hand-over
    const Shot s = shot("--content '" PH_SOURCE_CONTENT_DIR "' --level 1:2", 7.0 + kLater,
                        "--click " + std::to_string(static_cast<int>(skip.centerX())) + "," +
                            std::to_string(static_cast<int>(skip.centerY())) +
                            ",0.1 --key W,1.7,2.7 --key L,4.4,0.9 --key W,5.3,0.4 "
                            "--key E,5.8,0.1 --key 'Left Shift,6.0,1' --key H,7.2,0.1");
    const auto at = [&](std::initializer_list<std::string_view> pieces) {
        return FirstAt(s.trace, pieces) - kLater;
    };
    EXPECT_NEAR(FirstAt(s.trace, {R"("kind":"cinematic","op":"skip")"}), 0.1, 1.0 / 60);
    constexpr double kFrame = 1.0 / 60;
    EXPECT_NEAR(at({R"("kind":"button","object":"interactButton")"}), 5.1, kFrame) << s.trace;
    EXPECT_NEAR(at({R"("kind":"door","door":"KitchenDoor","action":"open")"}), 5.1, kFrame);
    EXPECT_NEAR(at({R"("kind":"pointer","object":"RunButton")", R"("state":"down")"}), 5.3, kFrame);
    EXPECT_NEAR(at({R"("object":"RunTutorial","active":false)"}), 5.3, kFrame);
    EXPECT_NEAR(at({R"("object":"RunButton","clip":"Running","action":"play")"}), 5.3, kFrame);
    EXPECT_NEAR(at({R"("kind":"anim","object":"CameraRig","state":"Sprint")"}), 5.3, 2 * kFrame);
    EXPECT_NEAR(at({R"("kind":"pointer","object":"RunButton")", R"("state":"up")"}), 6.3, kFrame);
    EXPECT_NEAR(at({R"("object":"RunButton","clip":"Running","action":"stop")"}), 6.3, kFrame);
    EXPECT_NEAR(at({R"("kind":"button","object":"hintButton")"}), 6.5, kFrame);
    EXPECT_NEAR(at({R"("object":"hintPanel","active":true)"}), 6.5, kFrame);
    EXPECT_EQ(Occurrences(s.trace, R"("object":"RunButton","clip":"Running","action":"play")"), 1u);
    EXPECT_EQ(Occurrences(s.trace, R"("kind":"progression","service":"game","status":"fail")"), 0u)
        << "nobody caught the child on the way";
}

// A result or pause screen is a modal layer over the whole HUD: the tutorials showing at level
// 1's start (walk forward, hold the run button) lie partly under its card, and the card shows
// its own colour there, not their text.
struct ResultScreenCase {
    const char* scenario;            // in the test folder's scenarios
    const char* card;                // the screen's card in the gameplay HUD
    std::vector<const char*> parts;  // what the card holds over itself: buttons, a picture
};

class DesktopResultScreen : public DesktopRun,
                            public ::testing::WithParamInterface<ResultScreenCase> {};

TEST_P(DesktopResultScreen, HidesTheTutorialsBehindItsCard) {
    const ResultScreenCase& c = GetParam();
    const Shot s = shot("--content '" PH_SOURCE_CONTENT_DIR "' --scenario '" PH_DESKTOP_FIXTURES
                        "/content/scenarios/" +
                            std::string(c.scenario) + "'",
                        1.2);
    ASSERT_EQ(s.image.width, 1280);
    EXPECT_GE(FirstAt(s.trace, {R"("object":"forwardJoystickTutorial","active":true)"}), 0);
    EXPECT_LT(FirstAt(s.trace, {R"("object":"RunTutorial","active":false)"}), 0);

    ph::Rect card, runTip, walkTip;
    ASSERT_TRUE(ShippedElementRect("GamePlay", c.card, 1280, 720, card));
    ASSERT_TRUE(ShippedElementRect("GamePlay", "RunTutorial", 1280, 720, runTip));
    ASSERT_TRUE(ShippedElementRect("GamePlay", "forwardJoystickTutorial", 1280, 720, walkTip));
    // Inside the card's rounded border, where each tutorial lies under it.
    const Area inner{static_cast<int>(card.x) + 20, static_cast<int>(card.y) + 20,
                     static_cast<int>(card.xMax()) - 20, static_cast<int>(card.yMax()) - 20};
    // The card's own parts draw over it: its title, centred on it, and its buttons and picture.
    std::vector<Area> parts{
        {static_cast<int>(card.centerX()) - 160, static_cast<int>(card.centerY()) - 24,
         static_cast<int>(card.centerX()) + 160, static_cast<int>(card.centerY()) + 24}};
    for (const char* part : c.parts) {
        ph::Rect r;
        ASSERT_TRUE(ShippedElementRect("GamePlay", std::string(c.card) + "/" + part, 1280, 720, r))
            << part;
        parts.push_back({static_cast<int>(r.x) - 2, static_cast<int>(r.y) - 2,
                         static_cast<int>(r.xMax()) + 2, static_cast<int>(r.yMax()) + 2});
    }
    const auto inPart = [&](int x, int y) {
        return std::any_of(parts.begin(), parts.end(), [&](const Area& p) {
            return x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1;
        });
    };
    int covered = 0;  // tips the card lies over (a tip beside it is not its business)
    for (const ph::Rect& tip : {runTip, walkTip}) {
        const Area a{std::max(inner.x0, static_cast<int>(tip.x)),
                     std::max(inner.y0, static_cast<int>(tip.y)),
                     std::min(inner.x1, static_cast<int>(tip.xMax())),
                     std::min(inner.y1, static_cast<int>(tip.yMax()))};
        if (a.x1 - a.x0 <= 100 || a.y1 - a.y0 <= 40) continue;
        ++covered;
        // Everywhere but the card's parts, the card's colour, (0.12, 0.13, 0.18) of full white.
        int free = 0, cardColoured = 0;
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) {
                if (inPart(x, y)) continue;
                ++free;
                const auto px = s.image.at(x, y);
                cardColoured +=
                    std::abs(px.r - 31) + std::abs(px.g - 33) + std::abs(px.b - 46) <= 12;
            }
        EXPECT_EQ(cardColoured, free)
            << c.card << " over the tutorial at " << tip.x << "," << tip.y;
    }
    EXPECT_GE(covered, 1) << "no tutorial lies under the card: the test shows nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Gameplay, DesktopResultScreen,
    ::testing::Values(
        ResultScreenCase{
            "level1_failed.json", "LevelFailCard", {"Reason", "homeBtn", "retryBtn", "giftBtn"}},
        ResultScreenCase{"level1_won.json", "LevelWinCard", {"homeBtn", "retryBtn", "nextBtn"}},
        ResultScreenCase{"level1_paused.json",
                         "PauseCard",
                         {"musicSwitch", "soundSwitch", "homeBtn", "resumeBtn"}}),
    [](const auto& p) { return std::string(p.param.card); });

TEST(DesktopNoDisplay, SaysSoInOneLineAndPointsToTheSimulator) {
    GameRun run = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
                          "--content '" PH_DESKTOP_FIXTURES "/content' --mute");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.output.find("prankhouse-sim"), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

// An interstitial covers the window with the advertisement card ("Advertisement", a countdown,
// the close button top right) and freezes the game; a click on the close button closes it, and
// the scenario's continuation runs once after the close.
TEST_F(DesktopRun, TheAdvertisementCardCoversTheWindowUntilItsCloseButtonIsClicked) {
    const std::string start =
        "--content '" PH_SOURCE_CONTENT_DIR "' --level 1:1 --scenario '" PH_DESKTOP_FIXTURES
        "/content/scenarios/ad_card.json'";
    const Shot card = shot(start, 3.0);
    ASSERT_EQ(card.image.error, "");
    constexpr Area kCardMiddle{100, 400, 1180, 700};  // below the texts
    constexpr Area kCloseButton{1206, 27, 1214, 35};  // inside the button, clear of its cross
    EXPECT_GT(CountNear(card.image, kCardMiddle, 24, 32, 72, 12), 300000);
    EXPECT_EQ(CountNear(card.image, kCloseButton, 230, 230, 230, 12), 64);
    EXPECT_NE(card.trace.find("\"kind\":\"timescale\",\"value\":0"), std::string::npos);

    const Shot closed = shot(start, 3.6, "--click 1229,50,3.2");
    EXPECT_NE(closed.trace.find("\"kind\":\"ad_call\",\"op\":\"close\""), std::string::npos);
    const std::string continuation = "\"kind\":\"ad_probe\",\"event\":\"continuation\"";
    const size_t first = closed.trace.find(continuation);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(closed.trace.find(continuation, first + 1), std::string::npos);
    EXPECT_EQ(CountNear(closed.image, kCardMiddle, 24, 32, 72, 12), 0);
}

// Level 1 won by walking it, the person clicks the level-complete card's next button; the
// interstitial's card comes up, the person closes it, and the gameplay scene comes back with
// level 2, which the store now names as the current level.
TEST_F(DesktopRun, Level1WonClickedThroughToLevel2) {
    const std::string start =
        "--content '" PH_SOURCE_CONTENT_DIR "' --scenario '" PH_DESKTOP_FIXTURES
        "/content/scenarios/level1_won_by_walking.json'";
    ph::Rect next;
    ASSERT_TRUE(ShippedElementRect("GamePlay", "LevelWinCard/nextBtn", 1280, 720, next));
    const std::string nextAt = std::to_string(static_cast<int>(next.centerX())) + "," +
                               std::to_string(static_cast<int>(next.centerY()));
    const Shot s = shot(start, 17.0, "--click " + nextAt + ",14 --click 1229,50,15");
    // Where in the trace each step first shows (game time stands still under the card).
    const auto at = [&](std::string_view piece) {
        const size_t found = s.trace.find(piece);
        return found == std::string::npos ? -1L : static_cast<long>(found);
    };
    const long won = at(R"("object":"LevelWinScreen","active":true)");
    const long pressed = at(R"("kind":"button","object":"nextBtn")");
    const long shown = at(R"("kind":"ad_report","format":"interstitial","event":"opening")");
    const long closed = at(R"("kind":"ad_call","op":"close")");
    const long level2 = at(R"("kind":"level","episode":1,"level":2,"template":"Level_E1_2")");
    ASSERT_GE(won, 0) << "level 1 was not won";
    EXPECT_GT(pressed, won);
    EXPECT_GT(shown, pressed);
    EXPECT_GT(closed, shown);
    EXPECT_GT(level2, closed);
    // Level 2's own start is on the screen: the gameplay view, no card.
    EXPECT_EQ(CountNear(s.image, {100, 400, 1180, 700}, 24, 32, 72, 12), 0);
}

// Started as a player starts it, with no scene or level: the splash goes on to the menu, the
// person clicks play and then level 1's tile, and the gameplay scene comes up with level 1.
TEST_F(DesktopRun, WithNoArgumentsTheSplashLeadsToTheMenuWhoseFirstTileStartsLevel1) {
    ph::Rect play, tile;
    ASSERT_TRUE(ShippedElementRect("Menu", "Play", 1280, 720, play));
    ASSERT_TRUE(ShippedElementRect("Menu", "Level1", 1280, 720, tile));
    const auto at = [](const ph::Rect& r, double t) {
        return " --click " + std::to_string(static_cast<int>(r.centerX())) + "," +
               std::to_string(static_cast<int>(r.centerY())) + "," + std::to_string(t);
    };
    const Shot s =
        shot("--content '" PH_SOURCE_CONTENT_DIR "'", 3.0, at(play, 0.5) + at(tile, 1.0));
    const auto where = [&](std::string_view piece) {
        const size_t found = s.trace.find(piece);
        return found == std::string::npos ? -1L : static_cast<long>(found);
    };
    const long splash = where(R"("kind":"scene","name":"Splash")");
    const long menu = where(R"("kind":"scene","name":"Menu")");
    const long played = where(R"("kind":"button","object":"Play")");
    const long tapped = where(R"("kind":"button","object":"Level1")");
    const long gameplay = where(R"("kind":"scene","name":"GamePlay")");
    const long level1 = where(R"("kind":"level","episode":1,"level":1,"template":"Level_E1_1")");
    ASSERT_GE(splash, 0) << s.trace.substr(0, 400);
    EXPECT_GT(menu, splash);
    EXPECT_GT(played, menu);
    EXPECT_GT(tapped, played);
    EXPECT_GT(gameplay, tapped);
    EXPECT_GT(level1, gameplay);
    // The menu's blue backdrop has given way to the gameplay view.
    EXPECT_LT(CountNear(s.image, {0, 0, 1280, 720}, 41, 56, 97, 6), 20000);
}

// Level 2 opens with its cinematic: 0.6 s in, its first subtitle is on the screen in white with
// a dark edge, and the picture is still darkened by the fade clearing from black; at 2 s the same
// view (the cinematic's camera holds still) is clear and the subtitle still shows.
TEST_F(DesktopRun, AStartCinematicShowsItsSubtitleOverTheFadingPicture) {
    ph::Rect line;
    ASSERT_TRUE(ShippedElementRect("GamePlay", "CinematicCanvas/Subtitle", 1280, 720, line));
    const Area subtitle{static_cast<int>(line.x), static_cast<int>(line.y),
                        static_cast<int>(line.xMax()), static_cast<int>(line.yMax())};
    const std::string start = "--content '" PH_SOURCE_CONTENT_DIR "' --level 1:2";
    const Shot fading = shot(start, 0.6);
    const Shot clear = shot(start, 2.0);
    ASSERT_EQ(fading.image.width, 1280);
    ASSERT_EQ(clear.image.width, 1280);
    EXPECT_NE(fading.trace.find(R"("kind":"subtitle","object":"Subtitle","text":"Mom: This)"),
              std::string::npos);
    const auto white = [](test::PngImage::Pixel p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    const auto dark = [](test::PngImage::Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    // White text pixels with the dark edge just outside them (the glyphs' last pixel before it).
    const auto edged = [&](const test::PngImage& img) {
        int n = 0;
        for (int y = subtitle.y0; y < subtitle.y1 - 3; ++y)
            for (int x = subtitle.x0; x < subtitle.x1 - 3; ++x)
                if (white(img.at(x, y)) && !white(img.at(x + 1, y)) &&
                    (dark(img.at(x + 1, y)) || dark(img.at(x + 2, y))))
                    ++n;
        return n;
    };
    for (const Shot* s : {&fading, &clear}) {
        EXPECT_GT(CountWhere(s->image, subtitle, white), 400) << "no subtitle text";
        EXPECT_GT(edged(s->image), 50) << "no dark edge round the text";
    }
    // The picture above the subtitle, fading against clear.
    const Area picture{200, 80, 1080, 440};
    const auto brightness = [&](const test::PngImage& img) {
        double sum = 0;
        for (int y = picture.y0; y < picture.y1; y += 4)
            for (int x = picture.x0; x < picture.x1; x += 4) {
                auto p = img.at(x, y);
                sum += p.r + p.g + p.b;
            }
        return sum;
    };
    EXPECT_LT(brightness(fading.image), 0.8 * brightness(clear.image))
        << "the fade does not darken the picture";
    EXPECT_GT(brightness(fading.image), 0.2 * brightness(clear.image))
        << "the picture is black, not fading";
}

}  // namespace
}  // namespace phdesk
