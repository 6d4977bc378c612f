// The shipped gameplay HUD laid out on a phone held upright (720 x 1280), the reference window
// (1280 x 720) and a wide one (2340 x 1080), also with the edges a phone keeps clear (a notch, a
// status bar, rounded corners): in each state a level goes through, no two controls that show
// together lie over one another nor over the room kept for the second camera's picture, and every
// one of them is inside the safe area.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/input/Joystick.h"
#include "engine/ui/CameraInset.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UI.h"
#include "game/core/Constant.h"
#include "game/core/LevelStart.h"
#include "game/ui/Widgets.h"

namespace {

using ph::GameObject;
using ph::Rect;

// One control as the player sees it: every drawn rectangle of a button, a joystick, or a card
// with what it holds. Parts of an object are drawn inside its own control unless they are
// controls themselves (the buttons on a card).
struct Control {
    const GameObject* root = nullptr;  // nullptr: the radar, drawn through OnGUI, or the inset
    std::string name;
    std::vector<Rect> rects;  // px
    size_t stack = 0;         // controls above a modal layer are compared among themselves
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

bool IsAncestor(const GameObject* above, const GameObject* below) {
    if (!above || !below) return false;
    for (const ph::Transform* t = below->transform().parent(); t; t = t->parent())
        if (&t->gameObject() == above) return true;
    return false;
}

class HudLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        lib_ = std::make_shared<ph::ContentLibrary>();
        const auto errors = lib_->load(PH_SOURCE_CONTENT_DIR);
        ASSERT_TRUE(errors.empty()) << errors.front().text();
        w.setContent(lib_);
    }
    void TearDown() override {
        Constant::CurrLevel = 0;
        Constant::CurrEP = 0;
        Constant::ReplayLevel = 0;
    }
    void start(int level) {
        std::string error;
        ASSERT_TRUE(game::StartLevel(w, 1, level, error)) << error;
        run(1.5);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) w.step(1.0 / 60);
    }
    GameObject* object(const std::string& path) {
        GameObject* hud = w.Find("HUD");
        if (!hud || path == "HUD") return hud;
        const ph::Transform* t = hud->transform().Find(path);
        EXPECT_NE(t, nullptr) << "no HUD/" << path;
        return t ? &t->gameObject() : nullptr;
    }
    void show(const std::string& path, bool on = true) {
        if (GameObject* g = object(path)) g->SetActive(on);
    }

    // This frame's controls on a screen of the given size.
    std::vector<Control> controls(int width, int height) {
        ph::UiSystem& ui = ph::UI::System(w);
        ui.setScreenSize(width, height);
        w.step(1.0 / 60);
        const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
        std::vector<Control> out;
        const auto& layers = ui.layers();
        size_t stack = 0;
        for (size_t l = 0; l < layers.size(); ++l) {
            if (layers[l].modal) ++stack;
            for (size_t i = layers[l].begin; i < layers[l].end; ++i) {
                const ph::UiElement& e = ui.elements()[i];
                const ph::Graphic* g = e.graphic.get();
                if (!g || g->color.a <= 0 || e.rect.width <= 0 || e.rect.height <= 0) continue;
                if (const auto* text = dynamic_cast<const ph::Text*>(g); text && text->text.empty())
                    continue;
                // A backdrop over the whole screen (a modal screen's shade, the flash) is no
                // control.
                if (e.rect.width >= screen.width && e.rect.height >= screen.height) continue;
                const GameObject* root = controlOf(g->gameObject(), screen);
                auto found = std::find_if(out.begin(), out.end(), [&](const Control& c) {
                    return c.root == root && c.stack == stack;
                });
                if (found == out.end()) {
                    out.push_back({root, root->path(), {}, stack});
                    found = out.end() - 1;
                }
                found->rects.push_back(e.rect);
            }
        }
        // The radar draws itself: its ring is the first texture it puts on the screen.
        if (!ui.guiDraws().empty()) out.push_back({nullptr, "Radar", {ui.guiDraws()[0].rect}, 0});
        // The second camera's picture is drawn under the UI: nothing of play may lie on it.
        if (const auto inset = ph::CameraInset::Find(w, width, height))
            out.push_back({nullptr, "CameraInset", {*inset}, 0});
        return out;
    }

    // The button or joystick an element belongs to, else the highest object above it that does
    // not cover the whole screen (a card, a bar, a panel).
    static const GameObject* controlOf(const GameObject& drawn, const Rect& screen) {
        for (const GameObject* g = &drawn; g;) {
            if (g->GetComponent<ph::Button>() || g->GetComponent<ph::Joystick>()) return g;
            const ph::Transform* p = g->transform().parent();
            g = p ? &p->gameObject() : nullptr;
        }
        const GameObject* highest = &drawn;
        for (const ph::Transform* t = drawn.transform().parent(); t; t = t->parent()) {
            const Rect r = ph::ScreenRectOf(t->gameObject(), static_cast<int>(screen.width),
                                            static_cast<int>(screen.height));
            if (r.width >= screen.width && r.height >= screen.height) break;
            highest = &t->gameObject();
        }
        return highest;
    }

    // Every pair of controls of one stack that lie over one another, and every control that
    // leaves the safe area, as lines of text.
    static std::vector<std::string> faults(const std::vector<Control>& cs, const Rect& safe) {
        std::vector<std::string> out;
        const auto text = [](const Rect& r) {
            return "(" + std::to_string(static_cast<int>(r.x)) + "," +
                   std::to_string(static_cast<int>(r.y)) + " " +
                   std::to_string(static_cast<int>(r.width)) + "x" +
                   std::to_string(static_cast<int>(r.height)) + ")";
        };
        for (size_t i = 0; i < cs.size(); ++i) {
            for (const Rect& r : cs[i].rects)
                if (r.x < safe.x - 0.5f || r.y < safe.y - 0.5f || r.xMax() > safe.xMax() + 0.5f ||
                    r.yMax() > safe.yMax() + 0.5f)
                    out.push_back(cs[i].name + " leaves the safe area " + text(r));
            for (size_t j = i + 1; j < cs.size(); ++j) {
                if (cs[i].stack != cs[j].stack) continue;
                if (IsAncestor(cs[i].root, cs[j].root) || IsAncestor(cs[j].root, cs[i].root))
                    continue;
                for (const Rect& a : cs[i].rects)
                    for (const Rect& b : cs[j].rects)
                        if (Overlap(a, b)) {
                            out.push_back(cs[i].name + " " + text(a) + " over " + cs[j].name + " " +
                                          text(b));
                            goto next;
                        }
            next:;
            }
        }
        return out;
    }

    ph::World w;
    std::shared_ptr<ph::ContentLibrary> lib_;
};

struct ScreenSize {
    const char* name;
    int width, height;
    float left = 0, top = 0, right = 0, bottom = 0;  // px kept clear at each edge
};

class HudOnScreen : public HudLayout, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    void SetUp() override {
        HudLayout::SetUp();
        const ScreenSize& s = GetParam();
        ph::UI::System(w).setScreenSize(s.width, s.height);
        ph::UI::System(w).setSafeInsets(s.left, s.top, s.right, s.bottom);
    }
    // The faults of this frame's layout, one line each.
    std::vector<std::string> check() {
        return faults(controls(GetParam().width, GetParam().height), ph::UI::System(w).safeArea());
    }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }
};

// Level 1 from its start (the objective card over the HUD, the tutorials of the sticks), then
// played (the card closed), then with everything that can come up during play
// at once — the look stick, the action buttons, the heartbeat bar, a hint zone's message — and each
// card of the tour or message in turn.
TEST_P(HudOnScreen, NoTwoControlsOfALevelsStatesOverlap) {
    start(1);
    // The kept room holds a 16:9 picture that is not a postage stamp.
    const ScreenSize& s = GetParam();
    const auto inset = ph::CameraInset::Find(w, s.width, s.height);
    ASSERT_TRUE(inset.has_value()) << "the HUD keeps no room for the second camera's picture";
    EXPECT_NEAR(inset->width / inset->height, 16.0f / 9.0f, 0.02f);
    EXPECT_GE(inset->width, ph::UI::System(w).safeArea().width / 5);
    ASSERT_TRUE(object("Assistant/Panel")->activeInHierarchy());
    ASSERT_TRUE(object("forwardJoystickTutorial")->activeInHierarchy());
    ASSERT_TRUE(object("HUDITems/RunTutorial")->activeInHierarchy());
    EXPECT_EQ(joined(check()), "") << "at the level's start";

    std::string error;
    ASSERT_TRUE(ph::UI::Press(w, "closeBtn", error)) << error;
    run(0.2);
    ASSERT_FALSE(object("Assistant/Panel")->activeInHierarchy());
    EXPECT_EQ(joined(check()), "") << "playing";

    for (const char* path :
         {"CNControlCamera", "CNControlCamera/touchPad_Obj", "HUDITems/hintButton",
          "HUDITems/PrankPanel/prankButton", "HUDITems/interactButton", "HUDITems/doorBtn",
          "HUDITems/hideBtn", "HUDITems/keyUnlockBtn", "heartbeatFiller", "beeper",
          "HintMod/triggerHintParent", "forwardJoystickTutorial", "HUDITems/RunTutorial"})
        show(path);
    object("HintMod/triggerHintParent/triggeredHint")->GetComponent<ph::Text>()->text =
        "Something is behind the door";
    EXPECT_EQ(joined(check()), "") << "every control of play at once";
    // The prank button pulses up to 1.2 times its size.
    GameObject* prank = object("HUDITems/PrankPanel/prankButton");
    prank->GetComponent<ScaleAnim>()->setEnabled(false);
    prank->transform().setLocalScale({1.2f, 1.2f, 1});
    EXPECT_EQ(joined(check()), "") << "the prank button at the top of its pulse";
    // The pick-up card and then the camera-turning card take the forward card's place, one after
    // the other: level 1 teaches walking, then the pick-up, then turning the camera.
    show("forwardJoystickTutorial", false);
    for (const char* card :
         {"keyTutorialpanel", "DoorOpenTutorialPanel", "StunGunTutorial", "mapTutorial",
          "doorlockPopUp", "coffeText", "CollectHint", "backwardJoystickControl",
          "RotateTutorialScreen", "Assistant/Panel"}) {
        show(card);
        EXPECT_EQ(joined(check()), "") << "with " << card;
        show(card, false);
    }
}

// The screens and pop-ups that take the whole UI while they show: their own buttons and
// pictures stay apart and on the screen.
TEST_P(HudOnScreen, NoTwoControlsOfAModalScreenOverlap) {
    start(1);
    for (const char* screen :
         {"LevelWinScreen", "LevelFailScreen", "PauseScreen", "HintMod/hintPanel", "rewardedPanel",
          "rateUsPanel", "hideTutorial", "RadarTutorial", "TutorialPanel", "waitingBg"}) {
        show(screen);
        EXPECT_EQ(joined(check()), "") << screen;
        show(screen, false);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HudOnScreen,
    ::testing::Values(ScreenSize{"PhoneUpright", 720, 1280}, ScreenSize{"Window", 1280, 720},
                      ScreenSize{"Wide", 2340, 1080},
                      ScreenSize{"PhoneUprightNotched", 720, 1280, 0, 80, 0, 48},
                      ScreenSize{"WideNotched", 2340, 1080, 100, 0, 40, 30}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
