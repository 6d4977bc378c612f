// The scenario runner in process: it keeps trace lines for its expectations only while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/Scenario.h"
#include "engine/core/World.h"
#include "tests/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

TEST(ScenarioRunner, KeepsTraceLinesOnlyWhileItRuns) {
    const phtest::ScratchDir dir("ph-runner");
    const fs::path file = dir / "scenario.json";
    std::ofstream(file)
        << R"({"steps": [{"wait_frames": 2}, {"expect_none": {"kind": "x"}, "for": 0.1}]})";
    std::string error;
    auto scenario = phsim::LoadScenario(file.string(), error);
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

}  // namespace
