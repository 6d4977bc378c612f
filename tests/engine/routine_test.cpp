// Routines, timed calls, time scale and the fixed-step clock.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

using namespace ph;
using phtest::Journal;
using phtest::LoudRecorder;
using phtest::Recorder;

namespace {

// A double, because World::step takes unrounded frame times here. Three such frames make 0.05 s
// and six make 0.1 s, the delays used below, so many expectations sit exactly on a deadline.
constexpr double kFrame = 1.0 / 60.0;

// Parameters are taken by value because a coroutine copies them into its frame; a reference could
// outlive the caller's temporary across the wait. `wait` is a factory called within the body, so
// the awaiter is made when the routine runs, not when a case table is built.
Routine NoteAround(std::string tag, std::function<WaitAwaiter()> wait) {
    Journal().push_back(tag + ".begin");
    co_await wait();
    Journal().push_back(tag + ".end");
}

// Notes tag0 at the start, then tag1, tag2 and so on after each further wait. It has no end of its
// own, so a test has to stop it, or destroy or deactivate its object.
Routine Loop(std::string tag, float every) {
    for (int i = 0;; ++i) {
        Journal().push_back(tag + std::to_string(i));
        co_await Wait(every);
    }
}

// Notes its release once `other` is over, whether that one ran to its end or was stopped.
Routine AwaitOther(std::string tag, CoroutineHandle other) {
    co_await other;
    Journal().push_back(tag + ".released");
}

// Compares whole entries, so "x1" is not matched by "x10" or "x1.end".
bool Contains(const std::string& entry) {
    return std::find(Journal().begin(), Journal().end(), entry) != Journal().end();
}

// Gives each test its own world with one object, R, that carries a Recorder. The journal lives
// outside the fixture and is shared by the tests, so it has to be emptied here.
struct Fixture {
    World world;
    Recorder* rec;
    Fixture() {
        phtest::ClearJournal();
        rec = world.CreateGameObject("R")->AddComponent<Recorder>();
        // A second clear drops what adding the component wrote, so a test can compare the whole
        // journal with its own entries.
        phtest::ClearJournal();
    }
    // Frames stepped until `entry` shows in the journal; -1 when it never does within `limit`.
    int framesUntil(const std::string& entry, int limit = 30) {
        // Looks before it steps: an entry already present gives 0, and one written during the nth
        // step gives n.
        for (int f = 0; f <= limit; ++f) {
            if (Contains(entry)) return f;
            world.step(kFrame);
        }
        return -1;
    }
};

TEST(Routines, BodyRunsToItsFirstWaitInsideStartCoroutine) {
    Fixture fx;
    fx.rec->StartCoroutine(NoteAround("r", [] { return Wait(1.0f); }));
    // No step has been made, so the entry can only come from within StartCoroutine. The whole list
    // is compared, which also proves that the routine has not passed its wait.
    EXPECT_EQ(Journal(), std::vector<std::string>{"r.begin"});
}

struct WaitCase {
    // Also becomes the suffix of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::function<WaitAwaiter()> wait;
    // Set after the paused frames and before the routine starts.
    float timeScale;
    int frames;            // frames stepped before the routine resumes; -1: not within 30
    int pausedFrames = 0;  // frames at time scale 0 before the wait starts: the clocks part
};

class Waits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(Waits, ResumeOnTheExpectedFrame) {
    Fixture fx;
    // The pause comes first and the tested scale last. Thirty frames at scale 0 put real time 0.5
    // s ahead of game time, so a wait that took its start from one clock and its end from the
    // other would resume on the wrong frame.
    fx.world.setTimeScale(0);
    for (int f = 0; f < GetParam().pausedFrames; ++f) fx.world.step(kFrame);
    fx.world.setTimeScale(GetParam().timeScale);
    fx.rec->StartCoroutine(NoteAround("r", GetParam().wait));
    EXPECT_EQ(fx.framesUntil("r.end"), GetParam().frames);
}

// At scale 1 each frame adds 1/60 s, so 0.1 s takes 6 frames; at 0.5 it adds 1/120 s, so the same
// wait takes 12. At scale 0 a positive scaled wait gets nowhere, while one-frame and realtime
// waits still end. Rows with four values leave pausedFrames at 0.
const WaitCase kWaitCases[] = {
    {"ZeroSecondsLastsOneFrame", [] { return Wait(0); }, 1.0f, 1},
    {"NextFrame", [] { return NextFrame(); }, 1.0f, 1},
    {"EndOfFrame", [] { return EndOfFrame(); }, 1.0f, 1},
    {"ScaledTenthOfASecond", [] { return Wait(0.1f); }, 1.0f, 6},
    {"ScaledAtHalfSpeed", [] { return Wait(0.1f); }, 0.5f, 12},
    {"Realtime", [] { return WaitRealtime(0.1f); }, 1.0f, 6},
    {"WaitUntilTrueChecksFromTheNextFrame", [] { return WaitUntil([] { return true; }); }, 1.0f, 1},
    {"WaitUntilNeverTrue", [] { return WaitUntil([] { return false; }); }, 1.0f, -1},
    {"FrozenScaledWaitNeverEnds", [] { return Wait(0.1f); }, 0.0f, -1},
    {"FrozenOneFrameWaitStillEnds", [] { return Wait(0); }, 0.0f, 1},
    {"FrozenEndOfFrameStillEnds", [] { return EndOfFrame(); }, 0.0f, 1},
    {"FrozenRealtimeRunsOnRealTime", [] { return WaitRealtime(0.1f); }, 0.0f, 6},
    // Started after half a second paused, when game time is that far behind real time.
    {"ScaledAfterAPause", [] { return Wait(0.1f); }, 1.0f, 6, 30},
    {"ScaledAtHalfSpeedAfterAPause", [] { return Wait(0.1f); }, 0.5f, 12, 30},
    {"RealtimeAfterAPause", [] { return WaitRealtime(0.1f); }, 1.0f, 6, 30},
};

INSTANTIATE_TEST_SUITE_P(Routines, Waits, ::testing::ValuesIn(kWaitCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Routines, StopByHandleByNameAndAll) {
    Fixture fx;
    // a and b share the name "loop", c has another and d has none, so each way of stopping can be
    // told apart by who is left.
    CoroutineHandle a = fx.rec->StartCoroutine("loop", Loop("a", 0.05f));
    fx.rec->StartCoroutine("loop", Loop("b", 0.05f));
    CoroutineHandle c = fx.rec->StartCoroutine("other", Loop("c", 0.05f));
    fx.rec->StartCoroutine(Loop("d", 0.05f));
    EXPECT_EQ(fx.world.scheduler().runningCount(), 4u);
    fx.rec->StopCoroutine(a);
    EXPECT_FALSE(fx.rec->IsRunning(a));
    EXPECT_TRUE(fx.rec->IsRunning(c));
    fx.rec->StopCoroutine("loop");  // b, the other instance of that name
    // Four were running; the handle took a and the name took b, which leaves c and d.
    EXPECT_EQ(fx.world.scheduler().runningCount(), 2u);
    // Five frames make about 0.083 s: past the 0.05 s wait, so c and d note their second entry,
    // and a and b would have too had they still been running.
    for (int i = 0; i < 5; ++i) fx.world.step(kFrame);
    EXPECT_TRUE(Contains("c1"));
    EXPECT_TRUE(Contains("d1"));
    EXPECT_FALSE(Contains("a1"));
    EXPECT_FALSE(Contains("b1"));
    fx.rec->StopAllCoroutines();
    EXPECT_EQ(fx.world.scheduler().runningCount(), 0u);
}

TEST(Routines, AwaitingARoutineResumesWhenItEndsOrIsStopped) {
    Fixture fx;
    CoroutineHandle child = fx.rec->StartCoroutine(NoteAround("child", [] { return Wait(0.05f); }));
    fx.rec->StartCoroutine(AwaitOther("parent", child));
    // The child's 0.05 s takes three frames, and the parent goes on in that same third frame, not
    // one later.
    EXPECT_EQ(fx.framesUntil("parent.released"), 3);
    // Compares positions in the journal: the child's last entry has to come before the parent's.
    // Were it absent, find would return the end and the check would fail.
    EXPECT_LT(std::find(Journal().begin(), Journal().end(), "child.end"),
              std::find(Journal().begin(), Journal().end(), "parent.released"));

    // A ten second wait cannot run out within this test, so only the stop below can release the
    // waiter.
    CoroutineHandle forever = fx.rec->StartCoroutine(Loop("f", 10.0f));
    fx.rec->StartCoroutine(AwaitOther("waiter", forever));
    fx.world.step(kFrame);
    EXPECT_FALSE(Contains("waiter.released"));
    fx.rec->StopCoroutine(forever);
    // A result of 1, not 0, shows that the waiter is resumed by the next step and not inside
    // StopCoroutine.
    EXPECT_EQ(fx.framesUntil("waiter.released"), 1);

    // Awaiting a routine that already finished does not wait at all.
    CoroutineHandle done = fx.rec->StartCoroutine(NoteAround("done", [] { return Wait(0); }));
    fx.world.step(kFrame);
    fx.rec->StartCoroutine(AwaitOther("late", done));
    // No step lies between the start and this check, so the body ran straight through its co_await
    // inside StartCoroutine.
    EXPECT_TRUE(Contains("late.released"));
}

TEST(Routines, DeactivationStopsRoutinesDisablingDoesNot) {
    Fixture fx;
    fx.rec->StartCoroutine(Loop("x", 0.05f));
    fx.rec->setEnabled(false);
    // A single 0.06 s frame is longer than the 0.05 s wait, so the loop reaches x1 in one step.
    fx.world.step(0.06);
    EXPECT_TRUE(Contains("x1")) << "a disabled component's routine keeps running";
    fx.rec->gameObject().SetActive(false);
    // Checked without a step: the routine is gone as soon as SetActive returns.
    EXPECT_EQ(fx.world.scheduler().runningCount(), 0u);
    fx.rec->gameObject().SetActive(true);
    // Four times the loop's interval, so x2 would be noted if the routine had been kept and
    // resumed.
    fx.world.step(0.2);
    EXPECT_FALSE(Contains("x2")) << "and does not resume on reactivation";
}

TEST(Routines, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    Fixture fx;
    // Switched on ahead of the refused start, so that its warning is among the lines read below.
    fx.world.trace().setKeepLines(true);
    fx.rec->gameObject().SetActive(false);
    // Deactivation writes to the journal as well, through OnDisable; without this clear the
    // emptiness check would fail.
    phtest::ClearJournal();
    CoroutineHandle h = fx.rec->StartCoroutine(Loop("x", 0.05f));
    EXPECT_FALSE(h);
    EXPECT_TRUE(Journal().empty()) << "the body never ran";
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(fx.world.trace().lines().empty());
    EXPECT_NE(fx.world.trace().lines().back().find("\"level\":\"warning\""), std::string::npos);
}

TEST(Routines, DestructionStopsRoutinesAndCancelsTimedCalls) {
    Fixture fx;
    fx.rec->StartCoroutine(Loop("x", 0.05f));
    fx.rec->Invoke("Ping", 0.1f);
    Destroy(&fx.rec->gameObject());
    fx.world.step(kFrame);
    EXPECT_EQ(fx.world.scheduler().runningCount(), 0u);
    EXPECT_EQ(fx.world.scheduler().pendingCallCount(), 0u);
    // Far past the 0.1 s delay, so a call left pending would have run by now.
    fx.world.step(0.5);
    EXPECT_FALSE(Contains("R.Ping"));
}

TEST(TimedCalls, RunLaterByNameAndSurviveDeactivation) {
    Fixture fx;
    fx.rec->Invoke("Ping", 0);
    EXPECT_EQ(fx.rec->pings, 0) << "a zero delay never runs at once";
    EXPECT_TRUE(fx.rec->IsInvoking("Ping"));
    fx.world.step(kFrame);
    EXPECT_EQ(fx.rec->pings, 1);
    EXPECT_FALSE(fx.rec->IsInvoking("Ping"));

    // Calls of one name do not replace each other: the count goes from 1 to 3 after six frames,
    // which is the 0.1 s delay.
    fx.rec->Invoke("Ping", 0.1f);
    fx.rec->Invoke("Ping", 0.1f);
    fx.rec->gameObject().SetActive(false);
    for (int i = 0; i < 6; ++i) fx.world.step(kFrame);
    EXPECT_EQ(fx.rec->pings, 3) << "two pending calls of one name both run, object inactive";
}

TEST(TimedCalls, CancelAndFreeze) {
    Fixture fx;
    fx.rec->Invoke("Ping", 0.05f);
    fx.rec->Invoke("Ping", 0.05f);
    // Takes both pending calls of that name. The one added after it is left to the overload
    // without a name; had either missed a call, the 0.1 s step would run it.
    fx.rec->CancelInvoke("Ping");
    fx.rec->Invoke("Ping", 0.05f);
    fx.rec->CancelInvoke();
    fx.world.step(0.1);
    EXPECT_EQ(fx.rec->pings, 0);

    fx.world.setTimeScale(0);
    // Unlike Wait(0), which ends after one frame even at scale 0, a timed call with zero delay
    // stays pending until game time moves.
    fx.rec->Invoke("Ping", 0);
    for (int i = 0; i < 10; ++i) fx.world.step(kFrame);
    EXPECT_EQ(fx.rec->pings, 0) << "time scale 0 freezes timed calls";
    fx.world.setTimeScale(1);
    fx.world.step(kFrame);
    EXPECT_EQ(fx.rec->pings, 1);
}

// Cancels its own pending call from Update: the call is due this frame but must not run.
class Canceller : public Recorder {
    PH_COMPONENT(Canceller, Recorder)
  public:
    void Update() override {
        // This relies on Update running before the timed calls of the same frame.
        if (cancelNow) CancelInvoke("Ping");
    }
    // Off at first, so that the test can step one frame and make the call before the cancelling
    // begins.
    bool cancelNow = false;
};
PH_DEFINE_COMPONENT(Canceller) {}

TEST(TimedCalls, ACallCancelledEarlierInTheFrameDoesNotRun) {
    World w;
    auto* c = w.CreateGameObject("C")->AddComponent<Canceller>();
    w.step(kFrame);
    // 0.01 s is shorter than the 1/60 s frame, so the call falls due in the very next step, the
    // one whose Update cancels it.
    c->Invoke("Ping", 0.01f);
    c->cancelNow = true;
    w.step(kFrame);
    EXPECT_EQ(c->pings, 0);
}

TEST(TimedCalls, ReachTheMostDerivedClassAndMessagesReachEveryComponent) {
    World w;
    w.trace().setKeepLines(true);
    GameObject* g = w.CreateGameObject("G");
    auto* loud = g->AddComponent<LoudRecorder>();
    auto* plain = g->AddComponent<Recorder>();
    // Ping is looked up by name on the object's actual class: loudPings rises and the base class's
    // count stays 0.
    loud->Invoke("Ping", 0);
    w.step(kFrame);
    EXPECT_EQ(loud->loudPings, 1);
    EXPECT_EQ(loud->pings, 0);
    // Runs at once, with no step, on both components: loudPings goes from 1 to 2 and the plain
    // recorder's pings from 0 to 1.
    g->SendMessage("Ping");
    EXPECT_EQ(loud->loudPings, 2);
    EXPECT_EQ(plain->pings, 1);

    // Errors are counted as a difference, so lines logged earlier in the test do not matter. One
    // unknown timed call and one unknown message should add two.
    int before = phtest::CountTraceLines(w, {R"("level":"error")"});
    loud->Invoke("Nope", 0);
    g->SendMessage("Nope");
    w.step(kFrame);
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error")"}) - before, 2)
        << "unknown names are logged errors, never a crash";
}

TEST(Time, ScaleZeroFreezesScaledTimeAndFixedStepsButNotUpdate) {
    Fixture fx;
    // One ordinary frame first, so that game time is above zero when it is frozen.
    fx.world.step(kFrame);
    fx.world.setTimeScale(0);
    int fixed = fx.rec->fixedUpdates, updates = fx.rec->updates;
    double t = fx.world.time();
    for (int i = 0; i < 10; ++i) {
        fx.world.step(kFrame);
        EXPECT_EQ(fx.world.deltaTime(), 0.0);
    }
    EXPECT_EQ(fx.rec->fixedUpdates, fixed);
    EXPECT_EQ(fx.rec->updates, updates + 10);
    // An exact comparison holds because nothing is added to game time while frozen. Unscaled time
    // is a sum of eleven frames, the first and the ten frozen ones, so it gets a tolerance for
    // rounding.
    EXPECT_EQ(fx.world.time(), t);
    EXPECT_NEAR(fx.world.unscaledTime(), 11 * kFrame, 1e-9);
}

// The two lists run in parallel: stepsPerFrame[i] is the number of fixed steps expected during a
// frame of frames[i] seconds, so they need the same length.
struct StepCase {
    const char* name;
    std::vector<double> frames;
    std::vector<int> stepsPerFrame;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, AccumulateWithACatchUpCap) {
    World w;  // 0.02 s steps, at most 8 per frame
    int total = 0;
    std::vector<int> got;
    // Called once for each fixed step, so the growth of total over one w.step is that frame's
    // count.
    w.addSystem(FramePhase::FixedStep, [&] { ++total; });
    for (double f : GetParam().frames) {
        int before = total;
        w.step(f);
        got.push_back(total - before);
    }
    EXPECT_EQ(got, GetParam().stepsPerFrame);
}

// At 60 Hz the first frame holds 0.0167 s, too little for a 0.02 s step. The second makes 0.0333,
// which runs one and carries 0.0133, and so on until six frames have run five steps. A frame of 1
// s would need 50 steps; 8 run and the rest is dropped, so the next short frame runs none.
const StepCase kStepCases[] = {
    {"SixtyHertzFramesCarryTheRemainder",
     {1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0},
     {0, 1, 1, 1, 1, 1}},
    {"LongFrameRunsSeveral", {0.1}, {5}},
    {"SlowFrameIsCappedAndDropsItsBacklog", {1.0, 1 / 60.0}, {8, 0}},
};

INSTANTIATE_TEST_SUITE_P(Time, FixedSteps, ::testing::ValuesIn(kStepCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
