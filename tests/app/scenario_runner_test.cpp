// The scenario runner in process: it keeps trace lines for its expectations only while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/sim/Scenario.h"
#include "engine/core/Random.h"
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

// A played scenario's expectations see only what happens once it begins, its failure names its
// own file and step inside the step that played it, and the world's random numbers restart from
// its seed.
TEST(ScenarioRunner, APlayedScenarioRunsHereWithItsOwnWindowAndSeed) {
    const phtest::ScratchDir dir("ph-play");
    std::ofstream(dir / "inner.json")
        << R"({"seed": 7, "steps": [{"wait_frames": 2}, {"expect": {"kind": "tick"}, "count": 2}]})";
    std::ofstream(dir / "wrong.json")
        << R"({"steps": [{"wait_frames": 1}, {"expect": {"kind": "tick"}, "count": 5}]})";
    std::ofstream(dir / "outer.json")
        << R"({"steps": [{"wait_frames": 3}, {"play": "inner.json"}, {"play": "wrong.json"}]})";
    std::string error;
    auto scenario = phsim::LoadScenario((dir / "outer.json").string(), error);
    ASSERT_TRUE(scenario) << error;
    ph::World world;
    std::ostringstream err;
    uint64_t drawnAfterInner = 0;
    const std::function<void()> frame = [&] {
        world.trace().event("tick");
        world.step(1.0 / 60);
        if (world.frameCount() == 5) drawnAfterInner = world.random().next();
    };
    EXPECT_EQ(phsim::RunScenario(world, *scenario, frame, err), 1);
    EXPECT_NE(err.str().find("steps[2] (play): " + (dir / "wrong.json").string() +
                             ": steps[1] (expect): 1 events"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(drawnAfterInner, ph::Random(7).next());
}

struct PlayCase {
    const char* name;
    std::string outer;
    std::string message;  // "DIR" stands for the scratch folder
};

class PlayFiles : public ::testing::TestWithParam<PlayCase> {};

// Played files that are refused when the scenario is read, each naming the file and the step.
TEST_P(PlayFiles, AreRefusedWhenTheScenarioIsRead) {
    const phtest::ScratchDir dir("ph-play-bad");
    std::ofstream(dir / "a.json") << R"({"steps": [{"play": "b.json"}]})";
    std::ofstream(dir / "b.json") << R"({"steps": [{"play": "a.json"}]})";
    std::ofstream(dir / "broken.json") << R"({"steps": [{"wait": -1}]})";
    std::ofstream(dir / "outer.json") << GetParam().outer;
    std::string error;
    EXPECT_FALSE(phsim::LoadScenario((dir / "outer.json").string(), error));
    std::string message = GetParam().message;
    for (size_t at; (at = message.find("DIR")) != std::string::npos;)
        message.replace(at, 3, dir.path().string());
    EXPECT_NE(error.find(message), std::string::npos) << error;
}

const PlayCase kPlayCases[] = {
    {"OutsideTheFolder", R"({"steps": [{"play": "../a.json"}]})",
     "steps[0]: play: expected the file name of a scenario in the same folder"},
    {"InASubfolder", R"({"steps": [{"play": "sub/a.json"}]})", "expected the file name"},
    {"NotJson", R"({"steps": [{"play": "a.txt"}]})", "expected the file name"},
    {"Missing", R"({"steps": [{"play": "gone.json"}]})",
     "DIR/outer.json: steps[0]: play: DIR/gone.json: cannot read the scenario"},
    {"ItselfThroughAnother", R"({"steps": [{"wait_frames": 1}, {"play": "a.json"}]})",
     "DIR/b.json: steps[0]: play: 'DIR/a.json' is already playing"},
    {"ABrokenStep", R"({"steps": [{"play": "broken.json"}]})",
     "DIR/outer.json: steps[0]: play: DIR/broken.json: steps[0]: wait: expected seconds"},
};

INSTANTIATE_TEST_SUITE_P(ScenarioRunner, PlayFiles, ::testing::ValuesIn(kPlayCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
