// Input: on-screen joystick axes and finger events (driven directly and by the pointer), look-up
// by role, and taps that reach OnMouseDown only through an enabled collider.
#include <gtest/gtest.h>

#include "tests/engine/TestComponents.h"

#include <limits>

#include "engine/data/Content.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/UI.h"

using namespace ph;

namespace {

// Drives joysticks and taps through a World and checks the results three ways: returned values,
// counters bumped by callbacks, and lines kept by the trace. Worlds are filled either from a JSON
// scene, whose library must be set as content before the scene is loaded, or by creating objects
// by hand. Line keeping is switched on before the actions whose lines are counted. TapProbe goes
// through the component macros, so scene JSON can name it just as AddComponent can.
class TapProbe : public Behaviour {
    PH_COMPONENT(TapProbe, Behaviour)
  public:
    void OnMouseDown() override { ++taps; }
    int taps = 0;
};
PH_DEFINE_COMPONENT(TapProbe) {}

// Reports a rejected scene as a non-fatal failure and still returns the library, because gtest's
// ASSERT macros cannot be used in a function that returns a value. An empty result from addScene
// means the JSON was accepted.
std::shared_ptr<ContentLibrary> OneScene(const char* json) {
    auto lib = std::make_shared<ContentLibrary>();
    EXPECT_TRUE(lib->addScene("Level", json).empty());
    lib->setBuildList({"Level"});
    return lib;
}

// ---------------------------------------------------------------- joystick

class InputJoystick : public ::testing::Test {
  protected:
    void SetUp() override {
        w.trace().setKeepLines(true);
        // idleStick comes before joyStick, so the look-up has an inactive candidate to pass over.
        // Zero anchors and a zero pivot make joyStick's position the corner of its rectangle,
        // which the pointer test relies on for its coordinates.
        w.setContent(OneScene(R"({"objects": [
          {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"name": "idleStick", "active": false, "components": [{"type": "Joystick"}]},
            {"name": "joyStick", "position": [100, 500, 0], "components": [
              {"type": "UIRect", "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0],
               "pivot": [0, 0, 0], "size": [200, 200, 0]},
              {"type": "Image"}, {"type": "Joystick", "role": "move"}]},
            {"name": "touchPad", "components": [{"type": "Joystick", "role": "look"}]}]}]})"));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use stick
        // without checking it for null.
        ASSERT_TRUE(w.loadSceneNow("Level"));
        stick = Joystick::Find(w, "move");
        ASSERT_NE(stick, nullptr);
        stick->onFingerTouched.add([this] { ++touched; });
        stick->onFingerLifted.add([this] { ++lifted; });
    }
    World w;
    Joystick* stick = nullptr;
    int touched = 0, lifted = 0;
};

TEST_F(InputJoystick, FindTakesTheFirstActiveJoystickOfTheRole) {
    EXPECT_EQ(stick->name(), "joyStick") << "the inactive one is skipped";
    EXPECT_EQ(Joystick::Find(w, "look")->name(), "touchPad");
    EXPECT_EQ(Joystick::Find(w, "jump"), nullptr);
}

TEST_F(InputJoystick, AxesAreClampedToPlusMinusOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        // Each axis is treated on its own: (2, -3) becomes (1, -1), while a NaN on one axis reads
        // as 0 and leaves the other axis at 1. The stick is not released between rows, so rows
        // after the first are holds.
        float h, v, expectH, expectV;
    } cases[] = {{0.5f, -0.25f, 0.5f, -0.25f}, {2, -3, 1, -1}, {nan, 1, 0, 1}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        stick->press(c.h, c.v);
        EXPECT_EQ(stick->GetAxis("Horizontal"), c.expectH);
        EXPECT_EQ(stick->GetAxis("Vertical"), c.expectV);
        EXPECT_TRUE(stick->isFingerDown()) << "a finger at rest still holds the stick";
    }
    // An unknown axis name reads as 0 and logs one error.
    EXPECT_EQ(stick->GetAxis("Jump"), 0.0f);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error")", "no axis 'Jump'"}), 1);
}

TEST_F(InputJoystick, TouchedOnTheFirstPressLiftedOnRelease) {
    stick->press(0, 1);
    stick->press(0.5f, 1);  // a hold presses every frame
    // Setting the axes while the finger is down moves the stick without counting as another touch.
    stick->setAxes(1, 0);
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(stick->horizontal(), 1.0f);
    stick->release();
    // The second release finds no finger down, so lifted stays at 1 and no second "up" line is
    // traced.
    stick->release();
    EXPECT_EQ(lifted, 1);
    EXPECT_FALSE(stick->isFingerDown());
    EXPECT_EQ(stick->GetAxis("Vertical"), 0.0f);
    // The "down" line carries the axes of the first press, (0, 1), not those of the later hold.
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"joystick","object":"joyStick","role":"move")",
                                          R"("finger":"down","h":0,"v":1)"}),
              1);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"joystick")", R"("finger":"up")"}), 1);
}

TEST_F(InputJoystick, HidingTheJoystickLiftsTheFingerAndAHiddenOneCannotBePressed) {
    stick->press(0, 1);
    // Deactivation itself does the release: the callback runs and the axes return to zero before
    // SetActive returns.
    stick->gameObject().SetActive(false);
    EXPECT_EQ(lifted, 1);
    EXPECT_EQ(stick->vertical(), 0.0f);
    // A press on a hidden stick changes nothing but the log, so touched keeps its count from the
    // first press.
    stick->press(0, 1);
    EXPECT_FALSE(stick->isFingerDown());
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"warning")", "press ignored"}), 1);
    EXPECT_EQ(Joystick::Find(w, "move"), nullptr);
}

TEST_F(InputJoystick, ThePointerDeflectsFromTheCentre) {
    // The stick covers (100, 500) to (300, 700): centre (200, 600), half size 100.
    ASSERT_TRUE(UI::PointerDown(w, 250, 600));
    EXPECT_EQ(touched, 1);
    // (250 - 200) / 100 gives 0.5 horizontally; the pointer's y equals the centre's, so vertical
    // is 0.
    EXPECT_EQ(stick->horizontal(), 0.5f);
    EXPECT_EQ(stick->vertical(), 0.0f);
    // y grows downwards, so (600 - 450) / 100 = 1.5, clamped to 1. The pointer has left the
    // rectangle here, yet the stick it pressed keeps following it.
    UI::PointerMove(w, 200, 450);  // above the stick: up is +, clamped
    EXPECT_EQ(stick->horizontal(), 0.0f);
    EXPECT_EQ(stick->vertical(), 1.0f);
    // Lifting outside the rectangle still releases the stick.
    UI::PointerUp(w, 200, 450);
    EXPECT_EQ(lifted, 1);
    EXPECT_EQ(stick->vertical(), 0.0f);
}

// ---------------------------------------------------------------- taps

TEST(InputTap, AnObjectWithoutAnEnabledColliderRefusesTheTap) {
    World w;
    w.trace().setKeepLines(true);
    GameObject* fridge = w.CreateGameObject("Fridge");
    auto* probe = fridge->AddComponent<TapProbe>();
    EXPECT_FALSE(Input::Tap(*fridge));
    std::string error;
    // The overload that takes a name also explains a refusal through error: one message for an
    // object that lacks a collider, another for a name with no active object.
    EXPECT_FALSE(Input::Tap(w, "Fridge", error));
    EXPECT_NE(error.find("'Fridge' has no"), std::string::npos) << error;
    EXPECT_FALSE(Input::Tap(w, "Sofa", error));
    EXPECT_EQ(error, "no active object named 'Sofa'");
    EXPECT_EQ(probe->taps, 0);
    // One warning for each of the three refused calls, whichever overload was used.
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"warning")", "Tap refused"}), 3);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"tap")"}), 0);
}

struct TapCase {
    const char* name;
    const char* collider;  // the collider component's JSON
    bool objectActive;
    // Expected both as Tap's return value and as whether the probes and the trace see the tap.
    bool reaches;
};

class InputTapCollider : public ::testing::TestWithParam<TapCase> {};

TEST_P(InputTapCollider, OnMouseDownRunsOnEveryComponentOnlyThroughAnEnabledCollider) {
    // The scene names BoxCollider as a component type, so the cases need that class to be
    // registered.
    if (!ClassRegistry::find("BoxCollider")) GTEST_SKIP() << "no collider classes in this build";
    const TapCase& c = GetParam();
    World w;
    w.trace().setKeepLines(true);
    // The second probe is disabled on purpose: a tap that gets through must reach it as well,
    // since only the collider's enabled flag decides.
    std::string json = R"({"objects": [{"name": "Fridge", "components": [)" +
                       std::string(c.collider) +
                       R"(, {"type": "TapProbe"}, {"type": "TapProbe", "enabled": false}]}]})";
    w.setContent(OneScene(json.c_str()));
    ASSERT_TRUE(w.loadSceneNow("Level"));
    GameObject* fridge = w.Find("Fridge");
    ASSERT_NE(fridge, nullptr);
    // Switched off only after the look-up, so the inactive case still has an object to tap.
    fridge->SetActive(c.objectActive);
    EXPECT_EQ(Input::Tap(*fridge), c.reaches);
    for (TapProbe* p : fridge->GetComponents<TapProbe>()) EXPECT_EQ(p->taps, c.reaches ? 1 : 0);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("kind":"tap","object":"Fridge")"}), c.reaches ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Input, InputTapCollider,
    ::testing::Values(
        TapCase{"Enabled", R"({"type": "BoxCollider"})", true, true},
        TapCase{"Trigger", R"({"type": "BoxCollider", "isTrigger": true})", true, true},
        TapCase{"Disabled", R"({"type": "BoxCollider", "enabled": false})", true, false},
        TapCase{"ObjectInactive", R"({"type": "BoxCollider"})", false, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
