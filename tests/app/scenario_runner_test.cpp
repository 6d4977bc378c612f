// The scenario runner in process: it keeps trace lines for its expectations only while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/sim/Scenario.h"
#include "engine/core/World.h"
#include "tests/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Parses scenario text through a scratch file.
std::optional<phsim::Scenario> Parse(const std::string& text, std::string& error) {
    const phtest::ScratchDir dir("ph-runner");
    std::ofstream(dir / "scenario.json") << text;
    return phsim::LoadScenario((dir / "scenario.json").string(), error);
}

TEST(ScenarioRunner, KeepsTraceLinesOnlyWhileItRuns) {
    std::string error;
    auto scenario = Parse(
        R"({"steps": [{"wait_frames": 2}, {"expect_none": {"kind": "x"}, "for": 0.1}]})", error);
    ASSERT_TRUE(scenario) << error;

    for (bool keptBefore : {false, true}) {
        SCOPED_TRACE(keptBefore ? "lines kept before" : "lines not kept before");
        ph::World world;
        world.trace().setKeepLines(keptBefore);
        std::ostringstream err;
        const std::function<void()> frame = [&] { world.step(1.0 / 60); };
        ASSERT_EQ(phsim::RunScenario(world, *scenario, frame, err), 0) << err.str();
        world.trace().event("after");
        EXPECT_EQ(world.trace().keepsLines(), keptBefore);
        // A run that goes on after the scenario does not grow the kept lines.
        EXPECT_EQ(world.trace().lines().empty(), !keptBefore);
    }
}

// A line quoting bytes that are not UTF-8 (an error about a damaged file, say) is matched like any
// other instead of stopping the run.
TEST(ScenarioRunner, MatchesLinesThatQuoteBytesThatAreNotUtf8) {
    std::string error;
    auto scenario = Parse(R"({"steps": [{"wait_frames": 1},
        {"expect": {"kind": "log", "text": "bad byte \ufffd here"}}]})",
                          error);
    ASSERT_TRUE(scenario) << error;
    ph::World world;
    std::ostringstream err;
    const std::function<void()> frame = [&] {
        world.trace().event("log").str("text", "bad byte \xff here");
        world.step(1.0 / 60);
    };
    EXPECT_EQ(phsim::RunScenario(world, *scenario, frame, err), 0) << err.str();
}

// The simulator refuses a load of an unknown scene before the run; without that check the step
// still fails, naming itself.
TEST(ScenarioRunner, ALoadOfASceneNotInTheContentFailsTheStep) {
    std::string error;
    auto scenario = Parse(R"({"steps": [{"load": "Attic"}, {"wait_frames": 1}]})", error);
    ASSERT_TRUE(scenario) << error;
    ph::World world;
    std::ostringstream err;
    const std::function<void()> frame = [&] { world.step(1.0 / 60); };
    EXPECT_EQ(phsim::RunScenario(world, *scenario, frame, err), 1);
    EXPECT_NE(err.str().find("steps[0] (load): no scene 'Attic' in the build list"),
              std::string::npos)
        << err.str();
}

}  // namespace
