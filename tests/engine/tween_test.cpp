// Tweens by named arguments: end values, completion calls, easing, loops, replacement, targets
// destroyed mid-tween and tweens that ignore the time scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "tests/TraceCount.h"

using namespace ph;

namespace {

// Starts tweens on objects in a small world, steps it by this 0.1 s and checks values, completion
// calls and log lines. A tween takes its settings from chained named arguments and advances as the
// world steps, so a 1 s tween needs ten frames. Completion is a method called by name on the
// target or on another chosen object, which a probe component counts. The tests go from end values
// and easing curves to loops, replacement, destroyed or inactive targets and the time scale.
constexpr double kFrame = 0.1;

// Counts completion calls. It sits on the tweened box, so onComplete("Done") reaches it without
// naming a target.
class TweenProbe : public Behaviour {
    PH_COMPONENT(TweenProbe, Behaviour)
  public:
    void Done() { ++done; }
    int done = 0;
};

PH_DEFINE_COMPONENT(TweenProbe) {
    // Completion looks methods up by name, so Done has to be registered here; an unregistered name
    // ends in a logged error.
    c.method("Done", &TweenProbe::Done);
}

void ExpectVec(Vec3 got, Vec3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// A box at `start` under a parent at (10, 0, 0) turned 90 degrees about y.
struct TweenFixture {
    World world;
    GameObject* parent;
    GameObject* box;
    TweenProbe* probe;

    TweenFixture() {
        // Needed by logged(), which searches the lines the trace has kept.
        world.trace().setKeepLines(true);
        parent = world.CreateGameObject("Parent");
        // The offset and the turn make local and world values differ, so a tween that mixes up the
        // two spaces ends in the wrong place.
        parent->transform().setPosition({10, 0, 0});
        parent->transform().setEulerAngles({0, 90, 0});
        box = world.CreateGameObject("Box", parent);
        probe = box->AddComponent<TweenProbe>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    bool logged(std::string_view needle) { return phtest::TraceHas(world, {needle}); }
};

enum class Read { LocalPos, WorldPos, LocalEuler, WorldEuler, Scale };

// One tween with its starting value, the frame on which it must complete, and the space in which
// the result is read.
struct EndValueCase {
    const char* name;
    Vec3 startLocal;  // local position, or local Euler angles / scale for those tweens
    std::function<void(GameObject&)> start;
    int frames;  // frames until the completion call
    Read read;
    Vec3 expected;
};

Vec3 ReadBack(GameObject& g, Read r) {
    switch (r) {
        case Read::LocalPos:
            return g.transform().localPosition();
        case Read::WorldPos:
            return g.transform().position();
        case Read::LocalEuler:
            return g.transform().localEulerAngles();
        case Read::WorldEuler:
            return g.transform().eulerAngles();
        case Read::Scale:
            return g.transform().localScale();
    }
    // Every enumerator returns above; this covers a value outside the enum.
    return {};
}

TEST(TweenEndValues, EachNamedArgumentEndsOnItsTargetAndCallsBack) {
    // Adds the completion call and a linear curve to any arguments. Cases that set neither time
    // nor speed run for the default 1 s, which is their 10 frames.
    auto done = [](TweenArgs a) { return a.onComplete("Done").easeType("linear"); };
    const std::vector<EndValueCase> cases = {
        {"position, local",
         {0, 0, 0},
         [&](GameObject& g) {
             Tween::MoveTo(g, done(TweenArgs().position({1, 2, 3}).isLocal(true)));
         },
         10,
         Read::LocalPos,
         {1, 2, 3}},
        {"position, world by default",
         {0, 0, 0},
         [&](GameObject& g) {
             // Without isLocal the target is in world space, so the box has to make up for its
             // parent's offset and turn.
             Tween::MoveTo(g, done(TweenArgs().position({1, 2, 3})));
         },
         10,
         Read::WorldPos,
         {1, 2, 3}},
        {"x only keeps y and z",
         {4, 5, 6},
         [&](GameObject& g) { Tween::MoveTo(g, done(TweenArgs().x(-1).isLocal(true))); },
         10,
         Read::LocalPos,
         {-1, 5, 6}},
        {"y only, moved by",
         {4, 5, 6},
         [&](GameObject& g) { Tween::MoveBy(g, done(TweenArgs().y(0.25f).isLocal(true))); },
         10,
         Read::LocalPos,
         {4, 5.25f, 6}},
        {"speed instead of time",
         {0, 0, 0},
         [&](GameObject& g) {
             // The duration follows from the distance: 3 units at 1.5 per second take 2 s, or 20
             // frames.
             Tween::MoveTo(g, done(TweenArgs().position({0, 0, 3}).speed(1.5f).isLocal(true)));
         },
         20,
         Read::LocalPos,
         {0, 0, 3}},
        {"delay, then time",
         {0, 0, 0},
         [&](GameObject& g) {
             // The delay adds to the duration: 0.3 + 0.5 = 0.8 s, or 8 frames.
             Tween::MoveTo(
                 g, done(TweenArgs().position({1, 0, 0}).time(0.5f).delay(0.3f).isLocal(true)));
         },
         8,
         Read::LocalPos,
         {1, 0, 0}},
        {"rotation, local",
         {0, 0, 0},
         [&](GameObject& g) {
             Tween::RotateTo(g, done(TweenArgs().rotation({0, 90, 0}).isLocal(true)));
         },
         10,
         Read::LocalEuler,
         {0, 90, 0}},
        {"rotation, world under a turned parent",
         {0, 0, 0},
         [&](GameObject& g) {
             // The parent's yaw of 90 puts the box at world yaw 90 at the start, and the tween
             // must reach 180 in world space, not in local space.
             Tween::RotateTo(g, done(TweenArgs().rotation({0, 180, 0})));
         },
         10,
         Read::WorldEuler,
         {0, 180, 0}},
        {"y angle, the short way round",
         {0, 0, 0},
         [&](GameObject& g) { Tween::RotateTo(g, done(TweenArgs().y(-90).isLocal(true))); },
         10,
         Read::LocalEuler,
         {0, 270, 0}},
        {"rotated by",
         {0, 30, 0},
         [&](GameObject& g) {
             // 30 - 100 = -70, which reads back as 290. At 2 s the turn takes 20 frames.
             Tween::RotateBy(g, done(TweenArgs().y(-100).isLocal(true).time(2)));
         },
         20,
         Read::LocalEuler,
         {0, 290, 0}},
        {"scale",
         {1, 1, 1},
         [&](GameObject& g) {
             Tween::ScaleTo(g, done(TweenArgs().scale({1.2f, 1.2f, 1}).time(0.4f)));
         },
         4,
         Read::Scale,
         {1.2f, 1.2f, 1}},
        {"scaled by",
         {1, 3, 1},
         [&](GameObject& g) {
             // Scaling by multiplies each axis: (1, 3, 1) times (2, 1, 1) gives (2, 3, 1).
             Tween::ScaleBy(g, done(TweenArgs().scale({2, 1, 1})));
         },
         10,
         Read::Scale,
         {2, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the completion count starts at 0.
        TweenFixture f;
        Transform& t = f.box->transform();
        // The starting value belongs to the property the tween changes, which is worked out from
        // what the case reads back.
        if (c.read == Read::LocalEuler || c.read == Read::WorldEuler) {
            t.setLocalEulerAngles(c.startLocal);
        } else if (c.read == Read::Scale) {
            t.setLocalScale(c.startLocal);
        } else {
            t.setLocalPosition(c.startLocal);
        }
        c.start(*f.box);
        // Stopping one frame short pins completion to an exact frame: a tween that ends early
        // fails here, and one that ends late fails after the next step.
        f.frames(c.frames - 1);
        EXPECT_EQ(f.probe->done, 0) << "not finished one frame early";
        f.frames(1);
        EXPECT_EQ(f.probe->done, 1);
        ExpectVec(ReadBack(*f.box, c.read), c.expected);
        // A finished tween is taken off its target.
        EXPECT_EQ(Tween::Count(*f.box), 0);
    }
}

// From 350 to 10 the short way is +20 degrees, so half-way lies at 360, which is 0. The long way
// of -340 would be at 180 instead.
TEST(TweenEndValues, RotateToTurnsTheShortWay) {
    TweenFixture f;
    f.box->transform().setLocalEulerAngles({0, 350, 0});
    Tween::RotateTo(*f.box, TweenArgs().y(10).isLocal(true).easeType("linear"));
    f.frames(5);
    float y = f.box->transform().localEulerAngles().y;
    // Takes the distance to 0 from either side, because rounding may give 0.0001 or 359.9999.
    EXPECT_NEAR(std::min(y, 360 - y), 0.0f, 1e-3) << "half-way is 0, not 180: " << y;
}

TEST(TweenEasing, CurvesByName) {
    struct Case {
        const char* name;
        float t;
        float expected;
    };
    // The sine curve is (1 - cos(pi * t)) / 2, which gives about 0.146 at t = 0.25.
    const float quarterSine = (1 - std::cos(kPi / 4)) / 2;
    // Names work with or without the "ease" prefix and with dashes. The out-expo value is 1 -
    // 2^(-10 * 0.5) = 0.96875. The bounce and back curves are checked at one end, where they must
    // hit 1 and 0.
    const std::vector<Case> cases = {
        {"linear", 0.25f, 0.25f},
        {"linear", 0.5f, 0.5f},
        {"easeInOutSine", 0.25f, quarterSine},
        {"easeInOutSine", 0.5f, 0.5f},
        {"ease-in-out-sine", 0.25f, quarterSine},
        {"InOutSine", 0.25f, quarterSine},
        {"easeOutExpo", 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {"easeInQuad", 0.5f, 0.25f},
        {"easeOutBounce", 1.0f, 1.0f},
        {"easeInBack", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
        auto type = EaseTypeFromName(c.name);
        // Stops here for an unknown name, as the next line dereferences the optional.
        ASSERT_TRUE(type.has_value());
        EXPECT_NEAR(Ease(*type, c.t), c.expected, 1e-5);
    }
    EXPECT_FALSE(EaseTypeFromName("wobbly").has_value());
}

TEST(TweenEasing, MidwayPositionFollowsTheCurve) {
    struct Case {
        const char* ease;
        float xAfter2Frames;  // of a 1 s move from 0 to 1
    };
    // Two frames are t = 0.2 of the default 1 s. Linear gives 0.2, the sine curve about 0.095, and
    // out-expo 1 - 2^(-10 * 0.2) = 0.75.
    const std::vector<Case> cases = {
        {"linear", 0.2f},
        {"easeInOutSine", (1 - std::cos(0.2f * kPi)) / 2},
        {"", 1 - std::pow(2.0f, -2.0f)},        // no easetype: the default curve (out-expo)
        {"wobbly", 1 - std::pow(2.0f, -2.0f)},  // unknown: warned, default curve
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ease);
        TweenFixture f;
        TweenArgs args = TweenArgs().x(1).isLocal(true);
        // An empty name means that easeType is not called at all, which differs from passing an
        // unknown name: only the latter logs a warning.
        if (*c.ease) args.easeType(std::string_view(c.ease));
        Tween::MoveTo(*f.box, args);
        f.frames(2);
        EXPECT_NEAR(f.box->transform().localPosition().x, c.xAfter2Frames, 1e-4);
        // The std::string makes this compare characters; two char pointers would compare
        // addresses.
        EXPECT_EQ(f.logged("unknown easetype"), std::string(c.ease) == "wobbly");
    }
}

TEST(TweenLoops, CountsOfLoopAndPingPong) {
    struct Case {
        const char* name;
        const char* loopType;
        // The number of runs, where each ping-pong leg counts as one and -1 never ends. With loop
        // type "none" it has no effect.
        int count;
        int frames;
        float scaleX;  // at the end of `frames`
        int completions;
    };
    // Each run scales x between 1 and 2 over 0.4 s (4 frames).
    const std::vector<Case> cases = {
        {"none ends after one run", "none", 5, 4, 2, 1},
        {"ping-pong, 3 legs, ends out", "pingPong", 3, 12, 2, 1},
        {"ping-pong, 2 legs, ends back home", "pingPong", 2, 8, 1, 1},
        {"ping-pong mid-way back", "pingPong", 2, 6, 1.5f, 0},
        {"loop restarts from the start", "loop", 2, 6, 1.5f, 0},
        {"loop, 2 runs, ends out", "loop", 2, 8, 2, 1},
        {"ping-pong forever", "pingpong", -1, 98, 1.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenFixture f;
        Tween::ScaleTo(*f.box, TweenArgs()
                                   .scale({2, 1, 1})
                                   .time(0.4f)
                                   .easeType("linear")
                                   .loopType(std::string_view(c.loopType))
                                   .loopCount(c.count)
                                   .onComplete("Done"));
        f.frames(c.frames);
        EXPECT_NEAR(f.box->transform().localScale().x, c.scaleX, 1e-4);
        // Completion comes once, after the last run, not after each one.
        EXPECT_EQ(f.probe->done, c.completions);
    }
}

TEST(TweenLifetime, SameKindReplacesOtherKindsRunOn) {
    TweenFixture f;
    Tween::MoveTo(
        *f.box,
        TweenArgs().position({10, 0, 0}).isLocal(true).easeType("linear").onComplete("Done"));
    Tween::RotateTo(*f.box, TweenArgs().y(90).isLocal(true).time(2).easeType("linear"));
    f.frames(5);
    // Starts with the box at x = 5, half-way through the first move. Only z is given, so x stays
    // at 5, and 0.5 s ends the new move in the next five frames.
    Tween::MoveTo(*f.box, TweenArgs().z(5).isLocal(true).easeType("linear").time(0.5f));
    // One move and one rotation: the second move took the place of the first and left the rotation
    // alone.
    EXPECT_EQ(Tween::Count(*f.box), 2);
    f.frames(5);
    ExpectVec(f.box->transform().localPosition(), {5, 0, 5});
    EXPECT_EQ(f.probe->done, 0) << "the replaced tween never completes";
    EXPECT_EQ(Tween::Count(*f.box), 1) << "the rotation still runs";
    // The 2 s rotation is half done here. The 20 frames that follow would have finished it if it
    // were still running.
    Tween::Stop(*f.box);
    f.frames(20);
    EXPECT_EQ(Tween::Count(*f.box), 0);
    EXPECT_LT(f.box->transform().localEulerAngles().y, 89.0f) << "stopped where it was";
}

TEST(TweenLifetime, DestroyedTargetEndsQuietly) {
    TweenFixture f;
    GameObject* other = f.world.CreateGameObject("Other");
    // This probe has a Done method too, so a completion that fell back to the tween's own object
    // would be counted.
    auto* otherProbe = other->AddComponent<TweenProbe>();
    Tween::MoveTo(*f.box, TweenArgs().x(3).time(0.3f).onComplete("Done"));
    Tween::ScaleTo(
        *other, TweenArgs().scale({2, 2, 2}).time(0.3f).onComplete("Done").onCompleteTarget(f.box));
    f.frames(1);
    // The box is the target of one running tween and the completion target of the other. The first
    // ends without an error, and the second still reaches its full scale but calls nobody.
    f.world.Destroy(f.box);
    f.frames(5);
    EXPECT_EQ(otherProbe->done, 0) << "the completion target is gone too";
    ExpectVec(other->transform().localScale(), {2, 2, 2});
    EXPECT_FALSE(f.logged("\"level\":\"error\""));
}

TEST(TweenLifetime, InactiveTargetWaitsWhereItIs) {
    TweenFixture f;
    Tween::MoveTo(*f.box, TweenArgs().x(1).isLocal(true).easeType("linear").onComplete("Done"));
    f.frames(5);
    // Only the parent is switched off, yet the box counts as inactive through it and its tween
    // waits at x = 0.5.
    f.parent->SetActive(false);
    f.frames(10);
    EXPECT_NEAR(f.box->transform().localPosition().x, 0.5f, 1e-4);
    f.parent->SetActive(true);
    // The ten waiting frames do not count towards the duration, so the second half still takes
    // five.
    f.frames(5);
    EXPECT_EQ(f.probe->done, 1);
}

TEST(TweenLifetime, UnknownCompletionIsALoggedError) {
    TweenFixture f;
    // The 0.1 s move finishes within the two frames, and only then is the missing method looked
    // for; the error names it.
    Tween::MoveTo(*f.box, TweenArgs().x(1).time(0.1f).onComplete("Nope"));
    f.frames(2);
    EXPECT_TRUE(f.logged("Nope"));
    EXPECT_TRUE(f.logged("\"level\":\"error\""));
}

TEST(TweenTimeScale, OnlyTweensIgnoringItRunAtZero) {
    TweenFixture f;
    GameObject* paused = f.world.CreateGameObject("Paused");
    Tween::ScaleTo(
        *f.box,
        TweenArgs().scale({1.2f, 1.2f, 1}).time(0.4f).ignoreTimeScale(true).onComplete("Done"));
    // The control tween follows the time scale and must not move while that is 0.
    Tween::ScaleTo(*paused, TweenArgs().scale({3, 3, 3}).time(0.4f));
    f.world.setTimeScale(0);
    f.frames(4);
    EXPECT_EQ(f.probe->done, 1);
    ExpectVec(f.box->transform().localScale(), {1.2f, 1.2f, 1});
    ExpectVec(paused->transform().localScale(), {1, 1, 1});
    // The waiting tween was held at its start, not dropped: at normal speed it takes its full 0.4
    // s, or four frames.
    f.world.setTimeScale(1);
    f.frames(4);
    ExpectVec(paused->transform().localScale(), {3, 3, 3});
}

}  // namespace
