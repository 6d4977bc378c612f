// Drawing between ticks: how many ticks a drawn frame runs and how far between two ticks it is
// drawn, and the blended poses the renderer draws.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/desktop/FrameTiming.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace phdesk {
namespace {

constexpr double kTick = 1.0 / 60.0;

struct StepCase {
    const char* name;
    double elapsed;  // s of wall time since the last drawn frame
    int steps;
    float blend;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class Stepping : public ::testing::TestWithParam<StepCase> {};

TEST_P(Stepping, RunsWholeTicksAndDrawsTheRemainderAsTheBlend) {
    const StepCase& c = GetParam();
    FixedStepClock clock(kTick);
    EXPECT_EQ(clock.advance(c.elapsed), c.steps);
    EXPECT_NEAR(clock.blend(), c.blend, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    FrameTiming, Stepping,
    ::testing::Values(StepCase{"FasterThanTheTick", kTick * 0.4, 0, 0.4f},
                      StepCase{"OneAndAHalfTicks", kTick * 1.5, 1, 0.5f},
                      StepCase{"ExactlyTwoTicks", kTick * 2, 2, 0},
                      // A slow frame catches up five ticks and keeps at most one more.
                      StepCase{"SlowFrameIsCapped", kTick * 9.25, 5, 1},
                      // A stall longer than a quarter second counts as a quarter second.
                      StepCase{"StallIsCut", 3.0, 5, 1}, StepCase{"ClockBackwards", -1.0, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FrameTiming, TheRemainderCarriesIntoTheNextFrameAndAPauseDropsIt) {
    FixedStepClock clock(kTick);
    EXPECT_EQ(clock.advance(kTick * 0.6), 0);
    EXPECT_EQ(clock.advance(kTick * 0.6), 1);
    EXPECT_NEAR(clock.blend(), 0.2, 1e-4);
    clock.reset();
    EXPECT_EQ(clock.blend(), 0);
    EXPECT_EQ(clock.advance(kTick * 0.9), 0);
}

class Poses : public ::testing::Test {
  protected:
    void SetUp() override {
        auto lib = std::make_shared<ph::ContentLibrary>();
        ASSERT_TRUE(lib->addScene("Poses", R"({"objects": [
  {"name": "Crate", "components": [{"type": "MeshRenderer"}]},
  {"name": "Marker"}]})")
                        .empty());
        lib->setBuildList({"Poses"});
        world.setContent(lib);
        ASSERT_TRUE(world.loadSceneNow("Poses"));
        crate = world.Find("Crate");
        ASSERT_NE(crate, nullptr);
    }
    ph::World world;
    ph::GameObject* crate = nullptr;
};

TEST_F(Poses, ADrawBetweenTwoTicksBlendsPositionRotationAndScale) {
    PoseHistory poses;
    poses.capture(world);
    EXPECT_EQ(poses.poseOf(*crate, 0.5f).position, (ph::Vec3{0, 0, 0})) << "one tick: as is";
    crate->transform().setPosition({2, 0, -4});
    crate->transform().setRotation(ph::Quat::Euler(0, 90, 0));
    crate->transform().setLocalScale({3, 1, 1});
    poses.capture(world);

    const Pose half = poses.poseOf(*crate, 0.5f);
    EXPECT_NEAR(ph::Distance(half.position, {1, 0, -2}), 0, 1e-5);
    EXPECT_NEAR(half.rotation.eulerAngles().y, 45, 1e-3);
    EXPECT_NEAR(half.scale.x, 2, 1e-5);
    EXPECT_NEAR(ph::Distance(poses.poseOf(*crate, 0).position, {0, 0, 0}), 0, 1e-5);
    EXPECT_NEAR(ph::Distance(poses.poseOf(*crate, 1).position, {2, 0, -4}), 0, 1e-5);

    // Moved after the last tick (between ticks nothing moves, but a scene load can): the
    // recorded ticks are drawn, not the new pose.
    crate->transform().setPosition({9, 9, 9});
    EXPECT_NEAR(ph::Distance(poses.poseOf(*crate, 1).position, {2, 0, -4}), 0, 1e-5);
}

TEST_F(Poses, AnObjectNotRecordedIsDrawnWhereItIs) {
    PoseHistory poses;
    poses.capture(world);
    poses.capture(world);
    ph::GameObject* marker = world.Find("Marker");  // no renderer, box or camera: not recorded
    marker->transform().setPosition({1, 2, 3});
    EXPECT_NEAR(ph::Distance(poses.poseOf(*marker, 0.5f).position, {1, 2, 3}), 0, 1e-5);
}

// The run's report: the median and the 95th percentile by the nearest rank, so a single spike
// among more than twenty frames does not set the percentile, and two among twenty do.
TEST(FrameTimeSummary, MedianAndNearestRankPercentile) {
    auto withSpikes = [](int steady, int spikes) {
        std::vector<double> s(static_cast<size_t>(steady), 0.01);
        s.insert(s.begin(), static_cast<size_t>(spikes), 0.1);
        return s;
    };
    struct Case {
        const char* name;
        std::vector<double> seconds;
        double median, p95;
    } cases[] = {
        {"none", {}, 0, 0},
        {"one", {0.01}, 0.01, 0.01},
        {"odd, unsorted", {0.03, 0.01, 0.02}, 0.02, 0.03},
        {"even: between the middle two", {0.04, 0.01, 0.03, 0.02}, 0.025, 0.04},
        {"one spike in 21", withSpikes(20, 1), 0.01, 0.01},
        {"two spikes in 20", withSpikes(18, 2), 0.01, 0.1},
    };
    for (const Case& c : cases) {
        const FrameTimes t = SummarizeFrameTimes(c.seconds);
        EXPECT_NEAR(t.median, c.median, 1e-12) << c.name;
        EXPECT_NEAR(t.p95, c.p95, 1e-12) << c.name;
    }
    EXPECT_NEAR(SummarizeFrameTimes({0.03, 0.01, 0.02}).average, 0.02, 1e-12);
}

}  // namespace
}  // namespace phdesk
