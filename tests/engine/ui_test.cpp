// The UI model: layout rectangles, image fill, buttons (data-bound and code handlers, refused
// presses), pointer routing, toasts on real time, textures and OnGUI draws, paging, links.
#include <gtest/gtest.h>

#include "tests/engine/TestComponents.h"

#include <cmath>
#include <limits>

#include "engine/data/Content.h"
#include "engine/ui/Application.h"
#include "engine/ui/CameraInset.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UI.h"
#include "tests/engine/UiElement.h"

using namespace ph;

namespace {

// One frame at 60 frames a second, passed to World::step. The toast test counts these frames, so
// changing the value shifts its 1.5 s limit away from the ninetieth step.
constexpr double kFrame = 1.0 / 60.0;

// Handler target for data-bound buttons; notes every call in order.
std::vector<std::string>& Calls() {
    // One list serves the whole test program, since the probes reach it without a pointer to the
    // running test. Entries outlive the world that made them, so a fixture that compares the list
    // has to clear it first, as UiHud::SetUp does.
    static std::vector<std::string> calls;
    return calls;
}

class UiProbe : public Behaviour {
    PH_COMPONENT(UiProbe, Behaviour)
  public:
    // The object's name goes into the entry, so "HUD.Pause" proves both which method ran and on
    // which target.
    void Pause() { Calls().push_back(name() + ".Pause"); }
};

// Records the pointer events it receives.
class DragProbe : public Behaviour, public PointerHandler {
    PH_COMPONENT(DragProbe, Behaviour)
  public:
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
    void OnBeginDrag(const PointerEventData& e) override {
        // Notes where the press began, not where the pointer is when the drag is recognised: a
        // press at 250 that becomes a drag at 270 reads "begin@250". The cast drops any fraction.
        events.push_back("begin@" + std::to_string(static_cast<int>(e.pressX)));
    }
    void OnDrag(const PointerEventData& e) override {
        // Uses the current position, unlike the entry for the start of the drag, so the list shows
        // the path the pointer took after the press.
        events.push_back("drag@" + std::to_string(static_cast<int>(e.x)));
    }
    void OnEndDrag(const PointerEventData&) override { events.push_back("end"); }
    std::vector<std::string> events;
};

// Draws one texture every frame from OnGUI.
class GuiProbe : public Behaviour, public GuiDrawer {
    // The component also counts its OnGUI calls, so a test can tell a drawer that ran from one
    // that was skipped, which the draw list alone would not show for earlier frames.
    PH_COMPONENT(GuiProbe, Behaviour)
  public:
    void OnGUI() override {
        ++calls;
        GUI::DrawTexture({10, 20, 4, 4}, texture);
        // Runs after the draw call on purpose: the object asks for its own destruction while its
        // entry is already in this frame's list, which lets a test check that the entry survives.
        if (destroyAfterDraw) Destroy(&gameObject());
    }
    // Public so that a test can give each probe a texture with its own name and read the drawing
    // order from those names.
    Texture2D texture{4, 4, "dot"};
    int calls = 0;
    bool destroyAfterDraw = false;
};

PH_DEFINE_COMPONENT(UiProbe) {
    // Registers the method under the text that scene data uses in onClickMethods. A name that is
    // not registered here, such as "NoSuchMethod" in kHudScene, ends in a logged error when the
    // button is pressed.
    c.method("Pause", &UiProbe::Pause);
}
PH_DEFINE_COMPONENT(DragProbe) {}
PH_DEFINE_COMPONENT(GuiProbe) {}

using phtest::Element;

// ---------------------------------------------------------------- layout

struct LayoutCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    int screenW, screenH;
    // Anchors and pivot are fractions, with 0 at the left or top and 1 at the right or bottom.
    // Size is added to the span between the two anchors, and position moves the pivot away from
    // the anchor point in units where y grows downwards.
    Vec3 anchorMin, anchorMax, pivot, size, position, scale;
    Rect expected;
};

// TopRightButton: the anchor is (1280, 0), the position moves the pivot to (1260, 20), and a pivot
// on the right edge puts the left side at 1260 - 80 = 1180. StretchedWithAMargin: the anchors span
// 1280 x 720 and the size of -40 leaves 1240 x 680, centred at (640, 360), so it starts at (20,
// 20). ScaledAboutItsPivot: 100 units doubled are 200, and the centre stays put, so the left side
// is 640 - 100 = 540.
const LayoutCase kLayoutCases[] = {
    {"CentredByDefault",
     1280,
     720,
     {.5f, .5f, 0},
     {.5f, .5f, 0},
     {.5f, .5f, 0},
     {100, 100, 0},
     {},
     {1, 1, 1},
     {590, 310, 100, 100}},
    {"TopRightButton",
     1280,
     720,
     {1, 0, 0},
     {1, 0, 0},
     {1, 0, 0},
     {80, 80, 0},
     {-20, 20, 0},
     {1, 1, 1},
     {1180, 20, 80, 80}},
    {"TopRightButtonOnAWiderScreen",
     1920,
     1080,
     {1, 0, 0},
     {1, 0, 0},
     {1, 0, 0},
     {80, 80, 0},
     {-20, 20, 0},
     {1, 1, 1},
     {1820, 20, 80, 80}},
    {"StretchedWithAMargin",
     1280,
     720,
     {0, 0, 0},
     {1, 1, 0},
     {.5f, .5f, 0},
     {-40, -40, 0},
     {},
     {1, 1, 1},
     {20, 20, 1240, 680}},
    {"BottomCentreStrip",
     1000,
     500,
     {0, 1, 0},
     {1, 1, 0},
     {.5f, 1, 0},
     {0, 50, 0},
     {},
     {1, 1, 1},
     {0, 450, 1000, 50}},
    {"ScaledAboutItsPivot",
     1280,
     720,
     {.5f, .5f, 0},
     {.5f, .5f, 0},
     {.5f, .5f, 0},
     {100, 100, 0},
     {},
     {2, 2, 1},
     {540, 260, 200, 200}},
};

class UiLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayout, ScreenRectFollowsAnchorsPivotPositionAndScale) {
    const LayoutCase& c = GetParam();
    World w;
    GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* g = w.CreateGameObject("Element", canvas);
    auto* r = g->AddComponent<UIRect>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->size = c.size;
    g->transform().setLocalPosition(c.position);
    g->transform().setLocalScale(c.scale);
    // This overload gets the screen size as arguments, so it is checked before the world's own
    // screen size has been changed to the case's.
    EXPECT_EQ(r->screenRect(c.screenW, c.screenH), c.expected);
    // The lookup by name below takes no size, so the screen must have the case's size first;
    // otherwise the cases that are not 1280 x 720 would be laid out for the wrong screen.
    Screen::setSize(c.screenW, c.screenH);
    Rect byName;
    ASSERT_TRUE(UI::ScreenRect(w, "Element", byName));
    EXPECT_EQ(byName, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ui, UiLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(UiLayoutTree, ChildrenSitInTheirParentAndDragsPlaceThePivot) {
    World w;
    // Kept lines are what CountTraceLines searches, so this has to come before the call whose
    // error is counted.
    w.trace().setKeepLines(true);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    // A width of 0 makes the whole call fail: the height of 10 is not taken over either, and the
    // 1280 x 720 a new world starts with stays in force.
    Screen::setSize(0, 10);  // refused
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error")", "Screen size"}), 1);

    GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = Element(w, "Panel", canvas, {100, 50, 400, 200});
    GameObject* corner = w.CreateGameObject("Corner", panel);
    auto* r = corner->AddComponent<UIRect>();
    // Anchor and pivot both at the bottom-right corner glue the element to that corner of its
    // parent. The panel ends at (500, 250), so a 50 x 40 element starts at (450, 210).
    r->anchorMin = r->anchorMax = r->pivot = Vec3{1, 1, 0};
    r->size = {50, 40, 0};
    GameObject* fill = w.CreateGameObject("Fill", corner);  // no UIRect: fills its parent
    EXPECT_EQ(ScreenRectOf(*corner), (Rect{450, 210, 50, 40}));
    EXPECT_EQ(ScreenRectOf(*fill), (Rect{450, 210, 50, 40}));
    // A canvas without a UIRect covers the whole screen, which is what makes it the base rectangle
    // for the panel's anchors.
    EXPECT_EQ(ScreenRectOf(*canvas), (Rect{0, 0, 1280, 720}));

    // The pivot moves to the centre before the element is placed, so the point (300, 200) becomes
    // the middle: 300 - 25 = 275 and 200 - 20 = 180. With the earlier corner pivot the same call
    // would give another rectangle.
    r->pivot = {0.5f, 0.5f, 0};
    r->setScreenPosition(300, 200);
    EXPECT_EQ(r->screenRect(), (Rect{275, 180, 50, 40})) << "the pivot lands on the point";
}

// A scaler multiplies sizes and offsets by the smaller of the two ratios to its reference
// screen, so the reference layout always fits: a corner button keeps its corner, and one on a
// nested layer (a pop-up's) is scaled with the canvas it sits in.
struct ScalerCase {
    const char* name;
    int screenW, screenH;
    // Pixels per canvas unit, the smaller of width / 1280 and height / 720 for the reference used
    // in this suite.
    float factor;
    Rect corner;  // a 90 x 90 button 25 units in from the top-right corner
};

class UiScaler : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(UiScaler, ScalesSizesAndOffsetsByTheSmallerRatioToItsReference) {
    const ScalerCase& c = GetParam();
    World w;
    UI::System(w).setScreenSize(c.screenW, c.screenH);
    GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720, 0};
    GameObject* popup = w.CreateGameObject("Popup", canvas);
    // The nested canvas has a layer of its own but no scaler, so its button can match the expected
    // corner only if the factor comes down from the outer canvas.
    auto* layer = popup->AddComponent<Canvas>();
    layer->overrideSorting = true;
    layer->sortingOrder = 5;
    for (GameObject* parent : {canvas, popup}) {
        GameObject* g = w.CreateGameObject("Corner", parent);
        auto* r = g->AddComponent<UIRect>();
        // With anchor and pivot in the top-right corner, the offset (-25, 25) set below is the gap
        // to the screen's edges, in canvas units. It has to be scaled along with the size for the
        // corner to match.
        r->anchorMin = r->anchorMax = r->pivot = Vec3{1, 0, 0};
        r->size = {90, 90, 0};
        g->transform().setLocalPosition({-25, 25, 0});
        auto* text = g->AddComponent<Text>();
        text->text = "Pause";
        EXPECT_EQ(ScreenRectOf(*g), c.corner) << parent->name();
    }
    // The element list is built during a step, so it can be read only after one. It holds the two
    // texts, one for each layer.
    w.step(kFrame);
    const auto& elements = UI::System(w).elements();
    ASSERT_EQ(elements.size(), 2u);
    for (const UiElement& e : elements) {
        EXPECT_EQ(e.rect, c.corner);
        EXPECT_FLOAT_EQ(e.scale, c.factor) << "texts are drawn at their size times this";
    }

    // A drag puts the pivot on the pointer, in the canvas's own units.
    auto* r = w.Find("Corner")->GetComponent<UIRect>();
    // The target lies 10 px inside the button's old corner, in screen pixels. Since the pivot is
    // the top-right corner, it is the right edge and the top that must land there, which requires
    // the pixel position to be converted back into canvas units.
    r->setScreenPosition(c.corner.xMax() - 10, c.corner.y + 10);
    // Converting to canvas units and back rounds in float, so the edges are compared with a small
    // tolerance instead of exactly.
    EXPECT_NEAR(r->screenRect().xMax(), c.corner.xMax() - 10, 1e-3f);
    EXPECT_NEAR(r->screenRect().y, c.corner.y + 10, 1e-3f);
}

// Wide: 2340 / 1280 is 1.83 and 1080 / 720 is 1.5, so 1.5 wins; the button is 90 * 1.5 = 135 wide
// and starts at 2340 - 37.5 - 135 = 2167.5. PhoneUpright is limited by its width instead, 720 /
// 1280 = 0.5625, and its 115 is the 25 unit gap plus the 90 unit button.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiScaler,
    ::testing::Values(ScalerCase{"Reference", 1280, 720, 1, {1165, 25, 90, 90}},
                      ScalerCase{"Wide", 2340, 1080, 1.5f, {2167.5f, 37.5f, 135, 135}},
                      ScalerCase{"PhoneUpright",
                                 720,
                                 1280,
                                 0.5625f,
                                 {720 - 0.5625f * 115, 0.5625f * 25, 0.5625f * 90, 0.5625f * 90}},
                      ScalerCase{"Small", 640, 480, 0.5f, {582.5f, 12.5f, 45, 45}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(UiScalerData, WithoutAReferenceOrSwitchedOffOneUnitIsOnePixel) {
    World w;
    UI::System(w).setScreenSize(2560, 1440);
    GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    GameObject* panel = Element(w, "Panel", canvas, {100, 50, 400, 200});
    // No reference has been set here, yet the panel is doubled: a new scaler already has one that
    // gives a factor of 2 at 2560 x 1440.
    EXPECT_EQ(ScreenRectOf(*panel), (Rect{200, 100, 800, 400}));
    // A zero in either direction counts as having no reference, so no ratio is formed and the
    // factor falls back to 1.
    scaler->referenceResolution = {0, 720, 0};
    EXPECT_EQ(ScreenRectOf(*panel), (Rect{100, 50, 400, 200}));
    // Put back to a usable reference first, so that the next result can come only from the scaler
    // being switched off.
    scaler->referenceResolution = {1280, 720, 0};
    scaler->setEnabled(false);
    EXPECT_EQ(ScreenRectOf(*panel), (Rect{100, 50, 400, 200}));
}

// The room a UI keeps for a second camera's picture: the first enabled inset on an active object,
// laid out like any element (here at twice the reference size); none without one.
TEST(UiCameraInset, TheFirstEnabledInsetOnAnActiveObjectGivesItsLaidOutRectangle) {
    World w;
    GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720, 0};
    EXPECT_FALSE(CameraInset::Find(w, 2560, 1440).has_value());
    GameObject* first = Element(w, "First", canvas, {100, 50, 400, 200});
    auto* firstInset = first->AddComponent<CameraInset>();
    // Disabling the component, not its object, leaves the panel active. The search must therefore
    // look at the inset's own state and go on to the next one.
    firstInset->setEnabled(false);
    GameObject* second = Element(w, "Second", canvas, {600, 50, 320, 180});
    second->AddComponent<CameraInset>();
    // The screen size passed in decides the factor: 2560 / 1280 = 2, so (600, 50, 320, 180)
    // becomes (1200, 100, 640, 360).
    EXPECT_EQ(CameraInset::Find(w, 2560, 1440), (Rect{1200, 100, 640, 360}));
    second->SetActive(false);
    EXPECT_FALSE(CameraInset::Find(w, 2560, 1440).has_value()) << "the first is switched off";
    firstInset->setEnabled(true);
    // At the reference size the factor is 1 and the rectangle equals the numbers it was made with.
    // The second object is still inactive, so the first is the sole candidate.
    EXPECT_EQ(CameraInset::Find(w, 1280, 720), (Rect{100, 50, 400, 200}));
}

// A canvas that fits the safe area, and every canvas nested in it, lays out inside the screen
// less the insets, scaled for that area; one that does not keeps the whole screen. Insets that
// are negative or leave nothing are refused.
TEST(UiSafeArea, CanvasesThatFitItLayOutInsideTheInsetsScaledForWhatIsLeft) {
    World w;
    w.trace().setKeepLines(true);
    UiSystem& ui = UI::System(w);
    ui.setScreenSize(2340, 1080);
    // The order is left, top, right, bottom. The area left over starts at (100, 0) and measures
    // 2340 - 100 - 40 = 2200 by 1080 - 30 = 1050.
    ui.setSafeInsets(100, 0, 40, 30);
    EXPECT_EQ(ui.safeArea(), (Rect{100, 0, 2200, 1050}));
    // Makes a 100 x 100 element glued to the bottom-left corner of whatever area its canvas lays
    // out in, so its left and bottom edges show directly which area that is.
    const auto corner = [&](GameObject* parent) {
        GameObject* g = w.CreateGameObject("Corner", parent);
        auto* r = g->AddComponent<UIRect>();
        r->anchorMin = r->anchorMax = r->pivot = Vec3{0, 1, 0};
        r->size = {100, 100, 0};
        return g;
    };
    GameObject* hud = w.CreateGameObject("Hud");
    hud->AddComponent<Canvas>()->fitSafeArea = true;
    hud->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720, 0};
    GameObject* popup = w.CreateGameObject("Popup", hud);
    // The nested canvas does not ask for the safe area itself; it must take both the area and the
    // scale from the canvas around it.
    popup->AddComponent<Canvas>()->overrideSorting = true;
    GameObject* plain = w.CreateGameObject("Plain");
    plain->AddComponent<Canvas>();
    // 1050 / 720 = 1.4583 px a unit: the bottom-left corner of the safe area.
    const float s = 1050.0f / 720;
    // The factor comes from the reduced area, not the screen: 2200 / 1280 = 1.72 and 1050 / 720 =
    // 1.46, so the height decides. The full screen height would give 1.5 and a wider element.
    for (GameObject* parent : {hud, popup}) {
        const Rect r = ScreenRectOf(*corner(parent));
        EXPECT_FLOAT_EQ(r.x, 100) << parent->name();
        EXPECT_FLOAT_EQ(r.yMax(), 1050);
        EXPECT_FLOAT_EQ(r.width, 100 * s);
    }
    // This canvas has neither the flag nor a scaler, so the element sits at the bottom of the
    // whole screen, 1080 - 100 = 980, at its plain size.
    EXPECT_EQ(ScreenRectOf(*corner(plain)), (Rect{0, 980, 100, 100}));
    w.step(kFrame);

    // Rect serves here just as a holder for four insets, with width and height standing for right
    // and bottom. The first set has a negative left; the second takes 1200 + 1200 = 2400 px from a
    // screen 2340 px wide. Each is refused as a whole, so the earlier area remains.
    for (const Rect& bad : {Rect{-1, 0, 0, 0}, Rect{1200, 0, 1200, 0}}) {
        ui.setSafeInsets(bad.x, bad.y, bad.width, bad.height);
        EXPECT_EQ(ui.safeArea(), (Rect{100, 0, 2200, 1050})) << "kept";
    }
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error")", "Safe area insets"}), 2);
}

// ---------------------------------------------------------------- image fill

struct FillCase {
    const char* name;
    float amount;
    float expected;
};

TEST(UiImage, FillAmountIsClampedFromCodeAndFromData) {
    // Both ends are included to show that clamping leaves 0 and 1 alone. NaN needs its own case
    // because each ordered comparison with it is false, so a plain clamp would let it through; it
    // has to become 0.
    const FillCase cases[] = {
        {"below", -0.5f, 0},      {"zero", 0, 0},
        {"inside", 0.25f, 0.25f}, {"one", 1, 1},
        {"above", 1.5f, 1},       {"nan", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    World w;
    auto lib = std::make_shared<ContentLibrary>();
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = w.CreateGameObject(c.name);
        auto* image = g->AddComponent<Image>();
        image->setFillAmount(c.amount);
        EXPECT_EQ(image->fillAmount(), c.expected);
        if (std::isnan(c.amount)) continue;  // JSON has no NaN
        // Builds a scene around the same number to check the path through data, which does not
        // call setFillAmount from the test. std::to_string writes plain decimals such as
        // "0.250000", which JSON accepts, and the amounts used here survive that exactly.
        std::string json = R"({"objects": [{"name": "Bar", "components": [{"type": "Image",
            "imageType": "Filled", "fillAmount": )" +
                           std::to_string(c.amount) + "}]}]}";
        ASSERT_TRUE(lib->addScene(c.name, json).empty());
        // Each case has a scene of its own, named after the case, and the build list is replaced
        // to hold just that scene before it is loaded.
        lib->setBuildList({c.name});
        w.setContent(lib);
        ASSERT_TRUE(w.loadSceneNow(c.name));
        EXPECT_EQ(w.Find("Bar")->GetComponent<Image>()->fillAmount(), c.expected);
    }
}

TEST(UiImage, FilledBarsShowTheFilledPartFromTheirOrigin) {
    World w;
    auto* image = w.CreateGameObject("Heartbeat")->AddComponent<Image>();
    const Rect bar{100, 10, 200, 20};
    image->setFillAmount(0.25f);
    EXPECT_EQ(image->visibleRect(bar), bar) << "a Simple image ignores the fill";
    image->imageType = ImageType::Filled;
    // The fill works on the width alone: 200 * 0.25 = 50, measured from the left edge at 100, with
    // y and height untouched.
    EXPECT_EQ(image->visibleRect(bar), (Rect{100, 10, 50, 20}));
    image->fillOrigin = 1;
    // The same 50 units are now measured back from the right edge at 300, so the visible part
    // starts at 250.
    EXPECT_EQ(image->visibleRect(bar), (Rect{250, 10, 50, 20})) << "origin 1 fills from the right";
}

// ---------------------------------------------------------------- buttons

const char* kHudScene = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "UiProbe"}], "children": [
    {"name": "pauseBtn", "position": [-20, 20, 0], "components": [
      {"type": "UIRect", "anchorMin": [1, 0, 0], "anchorMax": [1, 0, 0], "pivot": [1, 0, 0],
       "size": [80, 80, 0]},
      {"type": "Image", "sprite": "pause"},
      {"type": "Button", "onClickTargets": [{"ref": "HUD"}], "onClickMethods": ["Pause"]}]},
    {"name": "brokenBtn", "components": [{"type": "Button",
      "onClickTargets": [{"ref": "HUD"}, null, {"ref": "HUD"}, {"ref": "HUD"}],
      "onClickMethods": ["NoSuchMethod", "Pause", "Pause"]}]},
    {"name": "hintButton", "active": false, "components": [{"type": "Button"}]},
    {"name": "lockedBtn", "components": [{"type": "Button", "interactable": false}]},
    {"name": "offBtn", "components": [{"type": "Button", "enabled": false}]},
    {"name": "label", "components": [{"type": "Text", "text": "Level 1"}]}
  ]},
  {"name": "Overlay", "components": [{"type": "Canvas", "enabled": false}], "children": [
    {"name": "skipBtn", "components": [{"type": "Button"}]}]}
]})";

class UiHud : public ::testing::Test {
  protected:
    void SetUp() override {
        // The call list is shared by the whole program, so entries from an earlier test would
        // otherwise be compared as if they belonged to this one.
        Calls().clear();
        // Has to come before the scene is loaded: the error about unpaired bindings is written as
        // the button wakes, and it would not be kept if this were set afterwards.
        w.trace().setKeepLines(true);
        auto lib = std::make_shared<ContentLibrary>();
        ASSERT_TRUE(lib->addScene("Hud", kHudScene).empty());
        lib->setBuildList({"Hud"});
        w.setContent(lib);
        ASSERT_TRUE(w.loadSceneNow("Hud"));
    }
    World w;
};

TEST_F(UiHud, HandlersBoundInDataRunFirstThenCodeHandlersEachTimeTheyWereAdded) {
    auto* button = w.Find("pauseBtn")->GetComponent<Button>();
    // The same handler is added twice to show that handlers are not merged: each add means one
    // more call per press.
    auto code = [] { Calls().push_back("code"); };
    button->onClick.add(code);
    button->onClick.add(code);
    // Starts with text in it so the check below proves that a successful press empties the error,
    // letting callers reuse one string.
    std::string error = "stale";
    ASSERT_TRUE(UI::Press(w, "pauseBtn", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"HUD.Pause", "code", "code"}));
    // One press gives one trace line, however many handlers it ran; here there were three.
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"button","object":"pauseBtn")"}), 1);

    Rect r;
    ASSERT_TRUE(UI::ScreenRect(w, "pauseBtn", r));
    EXPECT_EQ(r, (Rect{1180, 20, 80, 80}));
}

TEST_F(UiHud, BadBindingsAreLoggedAndTheOtherHandlersStillRun) {
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error")", "brokenBtn", "unpaired"}), 1)
        << "four targets, three methods: reported when the button wakes";
    std::string error;
    // The press itself succeeds although some bindings are bad. Going through the pairs: the first
    // has a method nobody registered, the second has no target, the third runs Pause, and the
    // fourth target has no method, so exactly one call is recorded.
    ASSERT_TRUE(UI::Press(w, "brokenBtn", error));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"HUD.Pause"}));
    EXPECT_EQ(phtest::CountTraceLines(
                  w, {R"("level":"error")", "'NoSuchMethod' has no receiver on 'HUD'"}),
              1);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error")", "onClickTargets[1]", "missing"}),
              1);
}

struct RefusedPress {
    const char* object;
    const char* error;  // a piece of the error text
};

// Adds parameters to the plain UiHud fixture, so the refusals use the same scene as the TEST_F
// tests without repeating its set-up.
class UiHudRefusals : public UiHud, public ::testing::WithParamInterface<RefusedPress> {};

TEST_P(UiHudRefusals, PressIsRefusedWithAClearErrorAndRunsNothing) {
    std::string error;
    EXPECT_FALSE(UI::Press(w, GetParam().object, error));
    // Looks for a piece of the text instead of the whole, so wording around it can change without
    // breaking the cases.
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    EXPECT_TRUE(Calls().empty());
    // A refused press must not leave a button line in the trace, or a reader of the trace would
    // take it for a real press.
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"button")"}), 0);
}

// Each case has a different cause, and the text tells them apart: a missing object, an inactive
// one, one without a Button, a disabled Button, one that is not interactable, and a button that is
// fine itself but sits under a disabled canvas.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiHudRefusals,
    ::testing::Values(RefusedPress{"Nobody", "no active object named 'Nobody'"},
                      RefusedPress{"hintButton", "exists but is inactive"},
                      RefusedPress{"label", "'HUD/label' has no Button"},
                      RefusedPress{"offBtn", "is disabled"},
                      RefusedPress{"lockedBtn", "is not interactable"},
                      RefusedPress{"skipBtn", "its canvas 'Overlay' is disabled"}),
    [](const auto& p) { return std::string(p.param.object); });

// ---------------------------------------------------------------- pointer

class UiPointer : public ::testing::Test {
  protected:
    // The positions matter to the tests: the icon covers x 100 to 300 and the cover its half from
    // 200 on, the button x 500 to 600, and the slider x 100 to 500. Each has an Image, which is
    // the graphic a press can hit.
    void SetUp() override {
        w.trace().setKeepLines(true);
        GameObject* canvas = w.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* icon = Element(w, "Icon", canvas, {100, 100, 200, 100});
        icon->AddComponent<Image>();
        probe = icon->AddComponent<DragProbe>();
        // A later sibling over the icon's right half: on top, but lets presses through.
        cover = Element(w, "Cover", canvas, {200, 100, 100, 100})->AddComponent<Image>();
        // Off by default in this fixture so that presses at x 250 reach the icon; one test turns
        // it on to see the cover take them.
        cover->raycastTarget = false;
        GameObject* btn = Element(w, "okBtn", canvas, {500, 100, 100, 50});
        btn->AddComponent<Image>();
        button = btn->AddComponent<Button>();
        GameObject* bar = Element(w, "Volume", canvas, {100, 300, 400, 20});
        bar->AddComponent<Image>();
        slider = bar->AddComponent<Slider>();
    }
    World w;
    DragProbe* probe = nullptr;
    Image* cover = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

TEST_F(UiPointer, DragBeginsPastTheThresholdAndAReleaseAfterADragIsNoClick) {
    // The return value says whether the UI took the press, so a caller can pass the others on to
    // the scene behind it. The release of such a press is not the UI's either.
    EXPECT_FALSE(UI::PointerDown(w, 10, 10)) << "nothing there: the press belongs to the 3D view";
    EXPECT_FALSE(UI::PointerUp(w, 10, 10));
    ASSERT_TRUE(UI::PointerDown(w, 250, 150)) << "through the cover, which is no raycast target";
    UI::PointerMove(w, 255, 150);  // 5 px: not a drag yet
    UI::PointerMove(w, 270, 150);
    UI::PointerMove(w, 400, 150);  // off the icon: the drag stays with it
    UI::PointerUp(w, 400, 150);
    // The move to 270 is 20 px from the press and sends both the start and the first drag. Once a
    // drag has begun the release sends "up" and then "end", with no click. The 5 px move left
    // nothing in the list.
    EXPECT_EQ(probe->events,
              (std::vector<std::string>{"down", "begin@250", "drag@270", "drag@400", "up", "end"}));
    probe->events.clear();
    UI::PointerDown(w, 150, 150);
    // Moves 2 px and 1 px from the press, which stays below the threshold, so it still counts as a
    // click.
    UI::PointerUp(w, 152, 151);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(UiPointer, TheTopmostRaycastTargetTakesThePress) {
    // The cover has no pointer handler, yet it stops the press: the topmost target takes it, and
    // it is not handed on to a sibling that lies underneath.
    cover->raycastTarget = true;
    EXPECT_TRUE(UI::PointerDown(w, 250, 150)) << "the cover takes it";
    UI::PointerUp(w, 250, 150);
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(UiPointer, ButtonsClickOnReleaseOverThemAndSlidersFollowThePointer) {
    int clicks = 0;
    button->onClick.add([&] { ++clicks; });
    UI::PointerDown(w, 550, 120);
    UI::PointerUp(w, 550, 120);
    UI::PointerDown(w, 550, 120);
    UI::PointerUp(w, 700, 120);  // released elsewhere: no click
    // Set after two presses, so the third one happens in the right place but on a button that must
    // not react. Of the three, just the first counts.
    button->interactable = false;
    UI::PointerDown(w, 550, 120);
    UI::PointerUp(w, 550, 120);
    EXPECT_EQ(clicks, 1);

    std::vector<float> seen;
    slider->onValueChanged.add([&](float v) { seen.push_back(v); });
    UI::PointerDown(w, 200, 310);
    UI::PointerMove(w, 400, 310);
    UI::PointerMove(w, 900, 310);  // past the end: clamped
    UI::PointerUp(w, 900, 310);
    // The value is the pointer's place along the 400 px bar: (200 - 100) / 400 = 0.25 and (400 -
    // 100) / 400 = 0.75. At 900 the sum gives 2, clamped to 1. The press alone already sets a
    // value, and the release adds no further notice.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

// A finger held on an element by name (a held key, the step "hold_button") is a pointer of its
// own: the mouse clicks meanwhile, and lifting it ends its own press only.
TEST_F(UiPointer, APointerHeldByNameStaysDownWhileAnotherPressesAndLifts) {
    int clicks = 0;
    button->onClick.add([&] { ++clicks; });
    std::string error;
    // The number is the pointer's id, and Release needs the same one. The hold is found by element
    // name, but it goes through the normal hit test, as the refusals below show.
    ASSERT_TRUE(UI::PressAndHold(w, "Icon", 1, error)) << error;
    UI::PointerDown(w, 550, 120);
    UI::PointerUp(w, 550, 120);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(UI::Release(w, 1));
    // The held pointer never moved, so lifting it counts as a click on the icon, even though
    // another pointer was pressed and lifted in between.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_FALSE(UI::Release(w, 1)) << "already lifted";

    struct Refusal {
        const char* element;
        const char* error;
    };
    // The cover is not a raycast target and lies wholly over the icon, so a press on it would
    // reach the icon. Holding the wrong element would be misleading, so the call fails and names
    // what it would have hit.
    for (const Refusal& r : {Refusal{"Nobody", "no active UI element named 'Nobody'"},
                             Refusal{"Cover", "the press lands on 'Canvas/Icon'"}}) {
        EXPECT_FALSE(UI::PressAndHold(w, r.element, 1, error)) << r.element;
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
    }
    // Id 1 was freed by the earlier release, so a true result here could only mean that a refused
    // hold had still left a pointer down.
    EXPECT_FALSE(UI::Release(w, 1)) << "a refused hold puts nothing down";
}

// ---------------------------------------------------------------- toast

class UiToast : public ::testing::TestWithParam<float> {};

TEST_P(UiToast, ExpiresAfterItsRealTimeWhateverTheTimeScale) {
    World w;
    w.trace().setKeepLines(true);
    w.step(kFrame);
    // The parameter is the time scale. At 0 a timer on scaled time would not run at all, and at
    // 0.5 it would need 180 steps instead of 90.
    w.setTimeScale(GetParam());
    Toast::Show("Item required, Can not drop", 1.5f);
    EXPECT_TRUE(Toast::isShowing());
    EXPECT_EQ(Toast::current(), "Item required, Can not drop");
    // 89 steps are 89 / 60 = 1.483 s, just short of the 1.5 s limit; the single step after the
    // check brings the total to 90 / 60 = 1.5 s.
    for (int i = 0; i < 89; ++i) w.step(kFrame);
    EXPECT_TRUE(Toast::isShowing()) << "1.483 s of real time have passed";
    w.step(kFrame);
    EXPECT_FALSE(Toast::isShowing());
    // Once the toast has expired its text is gone too, so current() gives an empty string instead
    // of the last message.
    EXPECT_EQ(Toast::current(), "");
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"toast")", R"("state":"shown")"}), 1);
    EXPECT_EQ(
        phtest::CountTraceLines(w, {R"("kind":"toast")", "Can not drop", R"("state":"expired")"}),
        1);
}

INSTANTIATE_TEST_SUITE_P(Ui, UiToast, ::testing::Values(0.0f, 0.5f, 1.0f));

TEST(UiToastQueue, ANewToastReplacesTheOneShowing) {
    World w;
    w.trace().setKeepLines(true);
    // No step is made between the two calls, so the first toast cannot have run out. Its end is
    // traced as "replaced", which keeps it apart from one that expired.
    Toast::Show("Video not available", 1.5f);
    Toast::Show("No Internet", 1.5f);
    EXPECT_EQ(Toast::current(), "No Internet");
    EXPECT_EQ(phtest::CountTraceLines(w, {"Video not available", R"("state":"replaced")"}), 1);
}

// ---------------------------------------------------------------- textures and OnGUI

TEST(UiTexture, PixelsOutsideTheTextureAreIgnored) {
    Texture2D tex(3, 2, "blip");
    const Color red{1, 0, 0, 1};
    const Color clear{0, 0, 0, 0};
    // The points lie just past each edge, and one is far away. (3, 0) is the tricky one: as a
    // row-by-row index it is 3, which is the valid pixel (0, 1), so both coordinates have to be
    // checked, not the index.
    const int outside[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {1 << 30, 1}};
    for (auto [x, y] : outside) {
        tex.SetPixel(x, y, red);
        EXPECT_EQ(tex.GetPixel(x, y), clear) << x << "," << y;
    }
    // Catches a write that was let through to a neighbouring pixel, which reading back the outside
    // point alone would not show.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(tex.GetPixel(x, y), clear) << "untouched";

    tex.SetPixel(2, 1, red);
    EXPECT_EQ(tex.GetPixel(2, 1), red);
    // Pixels are stored row by row, so (2, 1) in a texture 3 wide is 1 * 3 + 2 = 5. GetPixel
    // already returns the new colour, while the applied copy keeps the old one until Apply.
    EXPECT_EQ(tex.appliedPixels()[5], clear) << "not published before Apply";
    // Copied after the write but before Apply, so the checks on the copy prove that publishing
    // through one handle is seen through the other.
    Texture2D shared = tex;
    tex.Apply();
    EXPECT_EQ(shared.version(), 1u) << "copies share the pixels";
    EXPECT_EQ(shared.appliedPixels()[5], red) << "row by row from the top-left";

    World w;
    w.trace().setKeepLines(true);
    // Five colours do not fill 3 x 2 = 6 pixels, so the whole call is refused. Pixel (0, 0) stays
    // clear, which shows that nothing was written before the count was checked.
    tex.SetPixels(std::vector<Color>(5, red));
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error")", "SetPixels got 5"}), 1);
    EXPECT_EQ(tex.GetPixel(0, 0), clear);
    EXPECT_TRUE(Texture2D(-1, 4).empty());
}

TEST(UiGui, OnGuiDrawsAreRebuiltEveryFrameAlsoWhileFrozen) {
    World w;
    auto* probe = w.CreateGameObject("Radar")->AddComponent<GuiProbe>();
    // OnGUI has to go on at a time scale of 0, since the list is rebuilt each step; tying it to
    // game time would freeze or empty what a paused game shows.
    w.setTimeScale(0);
    for (int i = 0; i < 3; ++i) w.step(kFrame);
    EXPECT_EQ(probe->calls, 3);
    ASSERT_EQ(GUI::drawList().size(), 1u) << "one frame's draws, not an accumulation";
    EXPECT_EQ(GUI::drawList()[0].rect, (Rect{10, 20, 4, 4}));
    EXPECT_EQ(GUI::drawList()[0].texture, probe->texture);

    probe->destroyAfterDraw = true;
    // The object is destroyed at the end of this step, so the checks that follow read the draw
    // list and no longer use probe.
    w.step(kFrame);
    ASSERT_EQ(GUI::drawList().size(), 1u) << "drawn before the end-of-frame destroy";
    EXPECT_EQ(GUI::drawList()[0].texture.name(), "dot") << "the list keeps its texture alive";
    w.step(kFrame);
    // With its drawer gone the next step builds an empty list, so the kept entry lasts for just
    // one more frame's drawing.
    EXPECT_TRUE(GUI::drawList().empty());
}

TEST(UiGui, DrawersRunInTheOrderOfTheirObjectsAndOnlyWhileLive) {
    World w;
    GameObject* first = w.CreateGameObject("First");
    GameObject* second = w.CreateGameObject("Second");
    auto* late = second->AddComponent<GuiProbe>();
    // This drawer is added after the one on the second object but must run before it: the order
    // comes from the objects, not from when the components were added.
    auto* early = first->AddComponent<GuiProbe>();  // added later, on the older object
    auto* off = first->AddComponent<GuiProbe>();
    late->texture = Texture2D(1, 1, "second");
    early->texture = Texture2D(1, 1, "first");
    off->texture = Texture2D(1, 1, "off");
    off->setEnabled(false);
    // The draw list is read without naming a world, so a second world with a live drawer checks
    // that stepping the first does not pick it up.
    World other;  // a drawer of another world is not this one's
    other.CreateGameObject("Elsewhere")->AddComponent<GuiProbe>();
    w.step(kFrame);
    std::vector<std::string> drawn;
    for (const auto& d : GUI::drawList()) drawn.push_back(d.texture.name());
    EXPECT_EQ(drawn, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(off->calls, 0);
    // Deactivating the object, not the component, must stop its drawer as well: its count stays at
    // 1 while the other drawer reaches 2.
    first->SetActive(false);
    w.step(kFrame);
    EXPECT_EQ(early->calls, 1);
    EXPECT_EQ(late->calls, 2);
}

TEST(UiElements, DrawOrderFollowsCanvasOrderThenTheHierarchyAndSkipsHiddenParts) {
    World w;
    auto lib = std::make_shared<ContentLibrary>();
    ASSERT_TRUE(lib->addScene("Menu", R"({"objects": [
      {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
        {"name": "Popup", "components": [{"type": "Image"}]}]},
      {"name": "Base", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [{"type": "Image"}], "children": [
          {"name": "Title", "components": [{"type": "Text", "text": "Prank House"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
        {"name": "Off", "components": [{"type": "Image", "enabled": false}]},
        {"name": "Sub", "components": [{"type": "Canvas", "enabled": false}], "children": [
          {"name": "Inner", "components": [{"type": "Image"}]}]}]}
    ]})")
                    .empty());
    lib->setBuildList({"Menu"});
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("Menu"));
    // The element list is made during the step, so scene changes show in it only after one; the
    // same holds for the canvas switched off further down.
    w.step(kFrame);
    std::vector<std::string> names;
    for (const UiElement& e : UI::System(w).elements())
        names.push_back(e.graphic->name() + (e.kind == UiElementKind::Text ? ":text" : ""));
    // Top comes first in the data but has sorting order 1, so its Popup is drawn last. Within Base
    // a parent comes before its child. Hidden is inactive, Off is a disabled image and Inner sits
    // under a disabled canvas, so none of them appears.
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Title:text", "Popup"}));

    w.Find("Top")->GetComponent<Canvas>()->setEnabled(false);
    w.step(kFrame);
    EXPECT_EQ(UI::System(w).elements().size(), 2u) << "a disabled canvas hides its UI";
}

// ---------------------------------------------------------------- layers and modal panels

// A HUD whose result and rating panels are nested canvases on their own layers, marked modal
// (as the gameplay HUD's are), and a tip canvas of its own between the HUD and them. The
// tutorial and the interaction button come after the fail panel in the hierarchy, so only the
// layers put the panel above them.
const char* kLayeredHud = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "FailScreen", "active": false, "components": [
      {"type": "Canvas", "overrideSorting": true, "sortingOrder": 10, "modal": true},
      {"type": "Image", "color": [0, 0, 0, 0.5]}], "children": [
      {"name": "retryBtn", "position": [540, 300, 0], "components": [
        {"type": "UIRect", "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
         "size": [200, 100, 0]},
        {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "RatePanel", "active": false, "components": [
      {"type": "Canvas", "overrideSorting": true, "sortingOrder": 20, "modal": true}], "children": [
      {"name": "rateBtn", "position": [540, 500, 0], "components": [
        {"type": "UIRect", "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
         "size": [200, 100, 0]},
        {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "RunTutorial", "position": [500, 280, 0], "components": [
      {"type": "UIRect", "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
       "size": [400, 60, 0]},
      {"type": "Text", "text": "Hold the run button to sprint", "raycastTarget": false}]},
    {"name": "interactButton", "position": [1000, 500, 0], "components": [
      {"type": "UIRect", "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0],
       "size": [100, 100, 0]},
      {"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Tips", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "tip", "components": [{"type": "Text", "text": "tip", "raycastTarget": false}]}]}
]})";

struct LayerCase {
    const char* name;
    // Listed from the lowest layer to the highest, because the refusal check takes the last one as
    // the modal that blocks.
    std::vector<const char*> open;       // panels shown
    std::vector<std::string> drawOrder;  // element names, bottom first
    // An empty string means that the hit test finds no graphic there.
    const char* hitAtRetry;              // the element a press on retryBtn's spot hits
    const char* hitAtInteract;           // ... on interactButton's spot
    // Kept apart from the two hit results because an open modal takes a press even where no
    // graphic is hit.
    bool emptySpotTaken;                 // a press where no element is: the UI's
    std::vector<const char*> pressable;  // buttons UI::Press accepts
    std::vector<const char*> refused;    // ... and refuses
};

// GoogleTest finds this through the argument's namespace and uses it to describe the parameter;
// without it a failing case would be printed as raw bytes.
void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

// The layers are HUD 0, Tips 5, FailScreen 10 and RatePanel 20, which gives the drawing orders.
// FailScreen has an image without a UIRect, so it fills the screen and is hit at the interact
// spot. RatePanel has no graphic of its own, so with it open both spots hit nothing, yet the fail
// panel below is not reached.
const LayerCase kLayerCases[] = {
    {"InPlay",
     {},
     {"RunTutorial", "interactButton", "tip"},
     "",
     "interactButton",
     false,
     {"interactButton"},
     {}},
    {"LevelFailed",
     {"FailScreen"},
     {"RunTutorial", "interactButton", "tip", "FailScreen", "retryBtn"},
     "retryBtn",
     "FailScreen",
     true,
     {"retryBtn"},
     {"interactButton"}},
    {"RatingOverTheResult",
     {"FailScreen", "RatePanel"},
     {"RunTutorial", "interactButton", "tip", "FailScreen", "retryBtn", "rateBtn"},
     "",
     "",
     true,
     {"rateBtn"},
     {"retryBtn", "interactButton"}},
};

class UiLayers : public ::testing::TestWithParam<LayerCase> {
  protected:
    void SetUp() override {
        auto lib = std::make_shared<ContentLibrary>();
        ASSERT_TRUE(lib->addScene("Hud", kLayeredHud).empty());
        lib->setBuildList({"Hud"});
        w.setContent(lib);
        ASSERT_TRUE(w.loadSceneNow("Hud"));
        // The panels are inactive in the data, so they are found by going through all objects. The
        // result is used directly, so a name in open must exist in the scene. The step that
        // follows has to come last, as it rebuilds the elements with these panels in them.
        for (const char* panel : GetParam().open) AnyObject(panel)->SetActive(true);
        w.step(kFrame);
    }
    GameObject* AnyObject(const char* name) {
        for (const auto& g : w.allObjects())
            if (g && g->name() == name) return g.get();
        return nullptr;
    }
    std::string hitAt(float x, float y) {
        Graphic* g = UI::System(w).hitTest(x, y);
        return g ? g->name() : "";
    }
    World w;
};

TEST_P(UiLayers, ModalPanelsDrawAboveEveryOtherLayerAndTakeEveryPress) {
    const LayerCase& c = GetParam();
    std::vector<std::string> names;
    for (const UiElement& e : UI::System(w).elements()) names.push_back(e.graphic->name());
    EXPECT_EQ(names, c.drawOrder);

    // (600, 320) lies in retryBtn, which covers 540 to 740 by 300 to 400, and also in the tutorial
    // text, which is no raycast target. That is why the spot is empty while in play.
    EXPECT_EQ(hitAt(600, 320), c.hitAtRetry);
    EXPECT_EQ(hitAt(1050, 550), c.hitAtInteract);
    EXPECT_EQ(UI::System(w).modalOpen(), !c.open.empty());
    EXPECT_EQ(UI::PointerDown(w, 50, 700), c.emptySpotTaken) << "no element there";
    // Lifts the pointer again so that no press is still held when the buttons are pressed by name.
    UI::PointerUp(w, 50, 700);

    for (const char* button : c.pressable) {
        std::string error;
        EXPECT_TRUE(UI::Press(w, button, error)) << button << ": " << error;
    }
    for (const char* button : c.refused) {
        std::string error;
        EXPECT_FALSE(UI::Press(w, button, error)) << button;
        // The error has to name the topmost modal. With both panels open, retryBtn is refused
        // because of RatePanel even though it belongs to a modal panel itself.
        EXPECT_NE(error.find("is below the modal 'HUD/" + std::string(c.open.back()) + "'"),
                  std::string::npos)
            << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Ui, UiLayers, ::testing::ValuesIn(kLayerCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- paging and links

TEST(UiPaging, PagesAreTheChildrenAndOnlyTheCurrentOneIsActive) {
    World w;
    w.trace().setKeepLines(true);
    auto lib = std::make_shared<ContentLibrary>();
    ASSERT_TRUE(lib->addScene("Story", R"({"objects": [
      {"name": "Pages", "components": [{"type": "PagingView", "currentPage": 1}],
       "children": [{"name": "Page1"}, {"name": "Page2"}, {"name": "Page3"}]}]})")
                    .empty());
    lib->setBuildList({"Story"});
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("Story"));
    auto* view = w.Find("Pages")->GetComponent<PagingView>();
    // The listener is added after the scene has loaded, so showing the start page is not in the
    // list, just the changes made by the steps.
    std::vector<int> changes;
    view->onPageChanged.add([&](int p) { changes.push_back(p); });

    struct Step {
        const char* what;
        std::function<void()> run;
        int page;
    };
    // The steps run in order and each starts from the page the one before left, so moving or
    // removing one changes what the later ones expect.
    const Step steps[] = {
        {"start page from data", [] {}, 1},
        {"next", [&] { view->next(); }, 2},
        {"next at the end stays", [&] { view->next(); }, 2},
        {"previous", [&] { view->previous(); }, 1},
        {"by name", [&] { view->goToPage("Page1"); }, 0},
        {"previous at the start stays", [&] { view->previous(); }, 0},
        {"out of range stays", [&] { view->goToPage(7); }, 0},
        {"unknown name stays", [&] { view->goToPage("Page9"); }, 0},
        {"bound by name", [&] { w.Find("Pages")->SendMessage("NextPage"); }, 1},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(view->currentPage, s.page) << s.what;
        // Checks all three children after each step, so a page left on, or a request that fails
        // after switching the old page off, would show.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view->transform().GetChild(i)->gameObject().activeSelf(), i == s.page)
                << s.what << ", page " << i;
    }
    // Four of the nine steps change the page. Those that stay where they are must not notify, or
    // listeners would react to a page that is already shown.
    EXPECT_EQ(changes, (std::vector<int>{2, 1, 0, 1}));
    // The two warnings come from page 7 and the unknown name. Going past either end with next or
    // previous is normal use and gives none.
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"warning")", "PagingView 'Pages'"}), 2);
    // Page 2 is reached once, and the second next, which stays there, must not trace it again.
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"page","object":"Pages","page":2)"}), 1);
}

TEST(UiLinks, OpenedLinksAreTracedAndKeptForTheDesktopGame) {
    World w;
    w.trace().setKeepLines(true);
    Application::OpenURL("https://example.com/privacy");
    // An empty address is not opened: it gives a warning and is left out of the kept list, which
    // is why that list holds one entry.
    Application::OpenURL("");
    EXPECT_EQ(Application::openedLinks(),
              (std::vector<std::string>{"https://example.com/privacy"}));
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"link","url":"https://example.com/privacy")"}),
              1);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"warning")", "OpenURL"}), 1);
    // Taking hands over the links and empties the list in one go, so whoever opens them will not
    // get the same link twice.
    EXPECT_EQ(Application::takeOpenedLinks().size(), 1u);
    EXPECT_TRUE(Application::openedLinks().empty());
}

}  // namespace
