// Animator state machines (transitions, events, hooks, controller files) and legacy Animation.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "tests/TraceCount.h"

using namespace ph;

namespace {

// Ten frames make one second, and the expected frame numbers below rest on that: an event at 0.5 s
// is due on frame 5, and 24 frames cover 2.4 s.
constexpr double kFrame = 0.1;

// One list for the whole process, written by the probe and the state hook alike. Both fixtures
// clear it in their constructors, so a test must build its fixture before it reads the notes.
std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

// Receives animation events: records "Object.Method@frame".
class AnimProbe : public Behaviour {
    PH_COMPONENT(AnimProbe, Behaviour)
  public:
    void Step() { note("Step"); }
    void Hit() { note("Hit"); }
    // The count belongs to this probe while the notes are shared. The frame number in the suffix
    // lets a test check when an event arrived, not just that it did.
    void note(const char* what) {
        ++count;
        Notes().push_back(name() + "." + what + "@" +
                          std::to_string(gameObject().world().frameCount()));
    }
    int count = 0;
};

// Events name their receiver by text, so the strings here must match the "function" values in the
// controller and clip JSON below.
PH_DEFINE_COMPONENT(AnimProbe) {
    c.method("Step", &AnimProbe::Step).method("Hit", &AnimProbe::Hit);
}

// A state hook like the game's root-motion switch: off while the state plays.
class RootMotionHook : public StateMachineBehaviour {
  public:
    // The flag is changed on the animator that is passed in, so the hook itself holds no state.
    void OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) override {
        a.applyRootMotion = false;
        Notes().push_back("enter " + s.name);
    }
    // Exit sets the flag to true whatever it was before entry; it does not restore an earlier
    // value.
    void OnStateExit(Animator& a, const AnimatorStateInfo& s, int) override {
        a.applyRootMotion = true;
        Notes().push_back("exit " + s.name);
    }
};
// Registration is what lets the controller JSON name this class under "behaviours". A name that is
// not registered is a data error, as the "Nope" case further down checks.
PH_STATE_MACHINE_BEHAVIOUR(RootMotionHook);

// Idle loops with a footstep at half its length; the others are reached by each kind of
// condition.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "State", "type": "int"}, {"name": "Jump", "type": "trigger"},
    {"name": "Sit", "type": "bool"}, {"name": "Speed", "type": "float"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "Step"}]},
    {"name": "Walk", "length": 2, "loop": true, "behaviours": ["RootMotionHook"]},
    {"name": "Jump", "length": 1, "events": [{"time": 0, "function": "Hit"}]},
    {"name": "Sit", "length": 1}
  ],
  "transitions": [
    {"from": "Any State", "to": "Walk", "conditions": [{"parameter": "State", "mode": "equals", "value": 1}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "State", "mode": "notEquals", "value": 1}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "greater", "value": 0.5}]},
    {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "trigger"}]},
    {"from": "Jump", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Sit", "conditions": [{"parameter": "Sit", "mode": "true"}], "duration": 0.5}
  ]
})";

// The raw pointers come from the world and are not deleted here, so they are good only while the
// fixture's world lives.
struct AnimFixture {
    World world;
    GameObject* mom;
    Animator* animator;
    AnimProbe* probe;

    // The controller has to be in this world's library before the animator asks for it by name,
    // because an unknown name leaves the animator's controller as it was.
    AnimFixture() {
        Notes().clear();
        // Trace lines must be kept from the start, or traced() would have nothing to search.
        world.trace().setKeepLines(true);
        // addController returns its list of errors, so an empty result means the JSON was
        // accepted.
        EXPECT_TRUE(AnimationLibrary::of(world).addController("Test", kController).empty());
        mom = world.CreateGameObject("Mom");
        probe = mom->AddComponent<AnimProbe>();
        animator = mom->AddComponent<Animator>();
        animator->setRuntimeAnimatorController("Test");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    // During a blend this still gives the state being left; the target is read through
    // GetNextAnimatorStateInfo.
    std::string state() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    bool traced(std::string_view needle) { return phtest::TraceHas(world, {needle}); }
};

// The drive function gets a fixture that has already run one frame, and the expected name is the
// current state one frame after the drive returns.
struct TransitionCase {
    const char* name;
    std::function<void(AnimFixture&)> drive;
    const char* expected;
};

TEST(AnimatorTransitions, EachConditionKindReachesItsState) {
    const std::vector<TransitionCase> cases = {
        {"int equals, from Any State", [](AnimFixture& f) { f.animator->SetInteger("State", 1); },
         "Walk"},
        {"int not equals leaves Walk",
         [](AnimFixture& f) {
             // The extra frame carries the animator into Walk first. State 3 then meets Walk's
             // "not equals 1" exit and fails the Any State "equals 1" entry, so the loop's last
             // frame ends in Idle and is not pulled back to Walk.
             f.animator->SetInteger("State", 1);
             f.frames(1);
             f.animator->SetInteger("State", 3);
         },
         "Idle"},
        {"float greater", [](AnimFixture& f) { f.animator->SetFloat("Speed", 0.6f); }, "Walk"},
        {"float not greater", [](AnimFixture& f) { f.animator->SetFloat("Speed", 0.5f); }, "Idle"},
        {"trigger", [](AnimFixture& f) { f.animator->SetTrigger("Jump"); }, "Jump"},
        {"trigger reset before use",
         [](AnimFixture& f) {
             // Both calls fall between two frames, so the transition check never sees the trigger
             // set.
             f.animator->SetTrigger("Jump");
             f.animator->ResetTrigger("Jump");
         },
         "Idle"},
        {"a parameter of another type is refused",
         [](AnimFixture& f) { f.animator->SetBool("State", true); }, "Idle"},
        {"Play jumps without a transition", [](AnimFixture& f) { f.animator->Play("Sit"); }, "Sit"},
        {"an unknown parameter is refused",
         [](AnimFixture& f) { f.animator->SetInteger("Mood", 1); }, "Idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimFixture f;
        // One frame before the drive makes sure the default state is already running when the
        // inputs change.
        f.frames(1);
        // Play("Sit") ends in Sit after one frame, whereas the Idle to Sit transition has a 0.5 s
        // blend and would still report Idle at that point.
        c.drive(f);
        f.frames(1);
        EXPECT_EQ(f.state(), c.expected);
    }
}

// Frame 1 plays Idle, frame 2 takes the trigger into Jump, and frame 3 is Jump's first own step,
// which is why its event at time 0 is noted as "@3".
TEST(AnimatorTransitions, TriggerIsConsumedAndExitTimeReturns) {
    AnimFixture f;
    f.frames(1);
    f.animator->SetTrigger("Jump");
    f.frames(1);
    ASSERT_EQ(f.state(), "Jump");
    // Ten frames of 0.1 s add up to Jump's length, and an exitTime of 1 stands for the whole
    // length, so the last of these frames goes back to Idle.
    f.frames(10);  // Jump is 1 s long; it leaves at its end
    EXPECT_EQ(f.state(), "Idle");
    // Comparing the whole list also proves that Idle's footstep stayed out: Idle had not yet run
    // for the 0.5 s it needs.
    EXPECT_EQ(Notes(), std::vector<std::string>{"Mom.Hit@3"})
        << "the event at time 0 fires once, on the state's first step";
    // A trigger that was still set would send Idle back to Jump on the next frame, since that
    // transition has no other condition.
    f.frames(3);
    EXPECT_EQ(f.state(), "Idle") << "the trigger was used up by the first jump";
}

// The Sit transition is the one in the test controller with a duration, so it is the one that
// shows a state pair in the middle of a blend.
TEST(AnimatorTransitions, BlendKeepsTheSourceCurrentUntilItEnds) {
    AnimFixture f;
    f.frames(1);
    f.animator->SetBool("Sit", true);
    // This frame starts the blend; it does not finish it, so both the current and the next state
    // can be read.
    f.frames(1);
    EXPECT_TRUE(f.animator->IsInTransition(0));
    EXPECT_EQ(f.state(), "Idle");
    EXPECT_EQ(f.animator->GetNextAnimatorStateInfo(0).name, "Sit");
    // Five frames of 0.1 s use up the whole duration. After the last one Sit has become the
    // current state and no transition is left.
    f.frames(5);  // 0.5 s blend
    EXPECT_FALSE(f.animator->IsInTransition(0));
    EXPECT_EQ(f.state(), "Sit");
    EXPECT_EQ(f.animator->GetCurrentAnimatorStateInfo(0).shortNameHash,
              Animator::StringToHash("Sit"));
}

// The needles are raw pieces of a trace line, so they depend on the order of the keys as well as
// on their values. Entering the default state is traced like any other change, which gives the
// Idle line.
TEST(AnimatorTransitions, StateChangesGoOnTheTrace) {
    AnimFixture f;
    f.frames(1);
    f.animator->SetInteger("State", 1);
    f.frames(1);
    EXPECT_TRUE(f.traced(R"("kind":"anim","object":"Mom","state":"Idle")"));
    EXPECT_TRUE(f.traced(R"("kind":"anim","object":"Mom","state":"Walk")"));
}

// Idle's footstep sits at 0.5 of a 1 s loop; frames are 0.1 s.
struct EventTimingCase {
    // This becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    float speed;
    float timeScale;
    bool enabled;
    // Zero also picks the branch that expects no notes and a clock that has not moved.
    int firstFrame;  // frame of the first footstep, 0 for none
    int stepsIn24;   // footsteps over 24 frames
};

class AnimatorEventTiming : public ::testing::TestWithParam<EventTimingCase> {};

// Idle is 1 s long, so its normalized time is simply the scaled seconds played. At double speed a
// frame adds 0.2: the footstep at 0.5 is passed on frame 3 (0.6), and 24 frames reach 4.8, passing
// 0.5, 1.5, 2.5, 3.5 and 4.5, five steps in all. At half speed a frame adds 0.05, so the first
// step comes on frame 10 and the next would need frame 30.
TEST_P(AnimatorEventTiming, EventsFollowSpeedAndTimeScale) {
    const auto& c = GetParam();
    AnimFixture f;
    f.animator->speed = c.speed;
    // All three settings are made before the first frame, so they hold for the whole run.
    f.animator->setEnabled(c.enabled);
    f.world.setTimeScale(c.timeScale);
    f.frames(24);
    EXPECT_EQ(f.probe->count, c.stepsIn24);
    if (c.firstFrame > 0) {
        // A fatal check, because front() on an empty list is undefined.
        ASSERT_FALSE(Notes().empty());
        EXPECT_EQ(Notes().front(), "Mom.Step@" + std::to_string(c.firstFrame));
        // Normalized time keeps counting whole loops and does not wrap at 1: the double case ends
        // at 4.8, the thirtyfold one at 72.
        EXPECT_NEAR(f.animator->GetCurrentAnimatorStateInfo(0).normalizedTime,
                    2.4 * c.speed * c.timeScale, 1e-4);
    } else {
        EXPECT_TRUE(Notes().empty());
        // Exact comparison is fine here, since a paused or disabled animator has added nothing to
        // its starting zero.
        EXPECT_EQ(f.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    }
}

// At speed 30 a frame covers 3 s, three loops of Idle, yet 24 steps are expected and not 72,
// because the passes within one frame are merged.
INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorEventTiming,
                         ::testing::Values(EventTimingCase{"normal", 1.0f, 1.0f, true, 5, 2},
                                           EventTimingCase{"double", 2.0f, 1.0f, true, 3, 5},
                                           EventTimingCase{"half", 0.5f, 1.0f, true, 10, 1},
                                           // Three cycles a frame: one cycle's events a frame.
                                           EventTimingCase{"thirtyfold", 30.0f, 1.0f, true, 1, 24},
                                           EventTimingCase{"paused", 1.0f, 0.0f, true, 0, 0},
                                           EventTimingCase{"disabled", 1.0f, 1.0f, false, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// An animator's own speed comes from scene data or code without a bound; a frame still ends,
// and sends each event at most once.
TEST(AnimatorEvents, AnySpeedFinishesTheFrame) {
    // At 1e6 one frame covers 100,000 loops of Idle, and at the largest float a walk through the
    // loops one by one would not end. The steps are given an upper bound only, as a float this
    // large has no fraction left to place the event by.
    for (float speed : {1e6f, 1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(speed);
        AnimFixture f;
        f.animator->speed = speed;
        f.frames(3);
        EXPECT_LE(f.probe->count, 3);
    }
}

TEST(AnimatorHooks, EnterAndExitRunAroundTheState) {
    AnimFixture f;
    f.frames(1);
    // Set by hand first, so that the false seen after the next frame can only come from the hook.
    f.animator->applyRootMotion = true;
    f.animator->SetInteger("State", 1);
    f.frames(1);
    EXPECT_FALSE(f.animator->applyRootMotion) << "the hook switched root motion off on entry";
    // Any value but 1 meets Walk's "not equals" exit, and it also keeps Any State from entering
    // Walk again.
    f.animator->SetInteger("State", 0);
    f.frames(1);
    EXPECT_EQ(f.state(), "Idle");
    EXPECT_TRUE(f.animator->applyRootMotion) << "and back on at exit";
    EXPECT_EQ(Notes(), (std::vector<std::string>{"enter Walk", "exit Walk"}));
}

// A float cannot hold the largest int: the nearest value is 2147483648, one past the range, and a
// careless conversion back could turn it negative. The test therefore accepts a near value at the
// top, but asks for equality at the bottom, where -2147483648 is a power of two and exact.
TEST(AnimatorParameters, TheLargestIntegersKeepTheirSign) {
    AnimFixture f;
    f.animator->SetInteger("State", std::numeric_limits<int>::max());
    EXPECT_GT(f.animator->GetInteger("State"), 2147483000);
    f.animator->SetInteger("State", std::numeric_limits<int>::min());
    EXPECT_EQ(f.animator->GetInteger("State"), std::numeric_limits<int>::min());
}

// Three frames of state are at stake in a swap: the parameters, the playing state and the
// controller's name. "Other" also declares State, so the 4 survives, and Rest is current straight
// away, with no frame in between.
TEST(AnimatorController, SwapKeepsSharedParametersAndRestarts) {
    AnimFixture f;
    // No defaultState is given here, so the controller falls back on its single state.
    ASSERT_TRUE(AnimationLibrary::of(f.world)
                    .addController("Other", R"({"parameters": [{"name": "State", "type": "int"}],
                        "states": [{"name": "Rest", "length": 1}]})")
                    .empty());
    // The value 4 meets no condition of the first controller, so the animator stays in Idle until
    // the swap.
    f.animator->SetInteger("State", 4);
    f.frames(1);
    f.animator->setRuntimeAnimatorController("Other");
    EXPECT_EQ(f.animator->GetInteger("State"), 4);
    EXPECT_EQ(f.state(), "Rest");
    EXPECT_EQ(f.animator->runtimeAnimatorController(), "Other");

    f.animator->setRuntimeAnimatorController("Nowhere");
    EXPECT_EQ(f.animator->runtimeAnimatorController(), "Other") << "a bad name changes nothing";
    EXPECT_TRUE(f.traced("Nowhere"));
}

TEST(AnimatorController, FileFromTheContentFolderBindsThroughSceneData) {
    World w;
    // Kept before the scene loads, because the message about the missing controller is written
    // during the load.
    w.trace().setKeepLines(true);
    auto lib = std::make_shared<ContentLibrary>();
    ASSERT_TRUE(lib->addScene("S", R"({"objects": [
        {"name": "Dad", "components": [{"type": "Animator", "controller": "PlayerCamera", "speed": 2}]},
        {"name": "Ghost", "components": [{"type": "Animator", "controller": "Missing"}]}]})")
                    .empty());
    lib->setBuildList({"S"});
    w.setContent(lib);
    // The scene still loads although Ghost's controller cannot be found; a bad reference costs
    // only that animator its controller.
    ASSERT_TRUE(w.loadSceneNow("S"));
    auto* dad = w.Find("Dad")->GetComponent<Animator>();
    // Fatal, because the state info below means nothing without a controller.
    ASSERT_NE(dad->controller(), nullptr);
    EXPECT_EQ(dad->speed, 2.0f);
    EXPECT_EQ(dad->GetCurrentAnimatorStateInfo(0).name, "Walk");
    EXPECT_EQ(w.Find("Ghost")->GetComponent<Animator>()->controller(), nullptr);
    EXPECT_TRUE(phtest::TraceHas(w, {"animators/Missing.json"}))
        << "the missing file is named in the log";
}

struct BadControllerCase {
    const char* name;
    // A std::string and not a literal, since the nesting case builds its text from 1000 opening
    // and 1000 closing brackets.
    std::string json;
    const char* field;  // expected in the error text
};

TEST(AnimatorController, BadDataNamesFileAndField) {
    // The limits sit in layers. 1e999 overflows a double, so the JSON parser refuses it; 1e300
    // parses but is past the largest float, about 3.4e38, and is refused per field. 4294967298 is
    // whole, but floats near it are 512 apart, so it would be stored as 4294967296.
    const std::vector<BadControllerCase> cases = {
        {"not JSON", "{", "invalid JSON"},
        {"empty", "", "invalid JSON"},
        {"number too large for a double", R"({"states": [{"name": "A", "length": 1e999}]})",
         "invalid JSON: number overflow"},
        {"number too large for a float", R"({"states": [{"name": "A", "length": 1e300}]})",
         "states[0].length: out of range"},
        {"too short to play", R"({"states": [{"name": "A", "length": 1e-30}]})",
         "states[0].length: must be at least 0.001 s"},
        {"too fast to play", R"({"states": [{"name": "A", "length": 1, "speed": 1e30}]})",
         "states[0].speed: must be from 0 to 100"},
        {"int parameter default that a float cannot hold",
         R"({"parameters": [{"name": "P", "type": "int", "default": 4294967298}],
             "states": [{"name": "A", "length": 1}]})",
         "parameters[0].default: expected a whole number"},
        {"equals value that a float cannot hold",
         R"({"parameters": [{"name": "P", "type": "int"}], "states": [{"name": "A", "length": 1}],
             "transitions": [{"from": "Any State", "to": "A",
             "conditions": [{"parameter": "P", "mode": "equals", "value": 1e30}]}]})",
         "transitions[0].conditions[0].value: expected a whole number"},
        {"nested too deep",
         R"({"states": [{"name": "A", "length": 1, "events": )" + std::string(1000, '[') +
             std::string(1000, ']') + "}]}",
         "nest deeper than 256"},
        {"no states", R"({"parameters": []})", "states: missing"},
        {"zero length", R"({"states": [{"name": "A", "length": 0}]})", "states[0].length"},
        {"length as text", R"({"states": [{"name": "A", "length": "long"}]})",
         "states[0].length: expected a number"},
        {"event past the end",
         R"({"states": [{"name": "A", "length": 1, "events": [{"time": 2, "function": "F"}]}]})",
         "states[0].events[0].time"},
        {"unknown hook class",
         R"({"states": [{"name": "A", "length": 1, "behaviours": ["Nope"]}]})",
         "states[0].behaviours[0]"},
        {"unknown target state",
         R"({"states": [{"name": "A", "length": 1}], "transitions": [{"from": "A", "to": "B",
             "exitTime": 1}]})",
         "transitions[0].to"},
        {"unknown parameter",
         R"({"states": [{"name": "A", "length": 1}], "transitions": [{"from": "Any State",
             "to": "A", "conditions": [{"parameter": "P", "mode": "true"}]}]})",
         "transitions[0].conditions[0].parameter"},
        {"mode that cannot test the type",
         R"({"parameters": [{"name": "P", "type": "bool"}], "states": [{"name": "A", "length": 1}],
             "transitions": [{"from": "Any State", "to": "A",
             "conditions": [{"parameter": "P", "mode": "equals", "value": 1}]}]})",
         "transitions[0].conditions[0].mode"},
        {"transition that never fires",
         R"({"states": [{"name": "A", "length": 1}], "transitions": [{"from": "A", "to": "A"}]})",
         "transitions[0]: a transition needs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so errors[0] belongs to the JSON just parsed.
        std::vector<DataError> errors;
        auto ctl = ParseAnimatorController("Bad", c.json, "animators/Bad.json", errors);
        EXPECT_EQ(ctl, nullptr);
        // Guards the errors[0] reads below. It goes on to the next case, where a fatal check would
        // end the whole table.
        if (errors.empty()) {
            ADD_FAILURE() << "no error";
            continue;
        }
        EXPECT_NE(errors[0].text().find("animators/Bad.json"), std::string::npos);
        // The search is for a part of the text, so an expected value can be a field path alone or
        // a path with the start of its message.
        EXPECT_NE(errors[0].text().find(c.field), std::string::npos) << errors[0].text();
    }
}

// ---------------------------------------------------------------- legacy Animation

struct LegacyFixture {
    World world;
    GameObject* fade;
    Animation* anim;
    AnimProbe* probe;

    // The object is made inactive, set up, and then switched on, because enabling is the moment
    // the default clip starts to play.
    LegacyFixture() {
        Notes().clear();
        world.trace().setKeepLines(true);
        // Two events sit exactly on their clip's end, FadeIn's at 1 and Pulse's at 0.5, to check
        // that the last instant of a clip is not lost, whether it stops or loops.
        EXPECT_TRUE(AnimationLibrary::of(world)
                        .addClipSet("Fade", R"({"clips": [
                {"name": "FadeIn", "length": 1, "events": [{"time": 1, "function": "Hit"}]},
                {"name": "FadeOut", "length": 1},
                {"name": "Pulse", "length": 0.5, "loop": true,
                 "events": [{"time": 0.5, "function": "Step"}]}]})")
                        .empty());
        fade = world.CreateGameObject("Fade", nullptr, false);
        probe = fade->AddComponent<AnimProbe>();
        anim = fade->AddComponent<Animation>();
        anim->clipSet = "Fade";
        anim->clip = "Pulse";
        // From here Pulse is playing, before any frame has run.
        fade->SetActive(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
};

TEST(LegacyAnimation, PlaysTheDefaultClipAndEndsClipsThatDoNotLoop) {
    LegacyFixture f;
    EXPECT_TRUE(f.anim->IsPlaying("Pulse")) << "played automatically on enable";
    // Ten frames are 1 s, two rounds of the 0.5 s Pulse, with its event due on frames 5 and 10.
    f.frames(10);
    EXPECT_EQ(f.probe->count, 2) << "a looping clip's event fires every cycle";
    EXPECT_TRUE(f.anim->Play("FadeIn"));
    EXPECT_FALSE(f.anim->IsPlaying("Pulse"));
    // FadeIn starts after frame 10 and needs ten frames, so it ends on frame 20, the number in the
    // note below.
    f.frames(10);
    EXPECT_FALSE(f.anim->isPlaying());
    EXPECT_EQ(Notes().back(), "Fade.Hit@20") << "the event at the clip's end fires";
    // An unknown clip name is reported through the return value.
    EXPECT_FALSE(f.anim->Play("Nope"));
}

TEST(LegacyAnimation, CrossFadeBlendsThenStopsTheOldClip) {
    LegacyFixture f;
    f.anim->Play("FadeOut");
    f.anim->CrossFade("FadeIn", 0.4f);
    // Two frames are 0.2 s of a 0.4 s fade, half way, so the weights are 0.5 each.
    f.frames(2);
    EXPECT_NEAR(f.anim->weight("FadeIn"), 0.5f, 1e-4);
    EXPECT_NEAR(f.anim->weight("FadeOut"), 0.5f, 1e-4);
    // The fade is now complete at 0.4 s. FadeOut is 1 s long and would still be running by itself,
    // so its stop comes from the fade.
    f.frames(2);
    EXPECT_TRUE(f.anim->IsPlaying("FadeIn"));
    EXPECT_FALSE(f.anim->IsPlaying("FadeOut"));
    f.anim->Stop();
    EXPECT_FALSE(f.anim->isPlaying());
}

}  // namespace
