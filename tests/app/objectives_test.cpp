// Every shipped level opens with the assistant typing that level's objective, letter by letter,
// exactly as the objective table has it; its Close gives the controls back.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/core/Objectives.h"
#include "game/guidance/Assistant.h"
#include "tests/app/SimRun.h"

namespace {

constexpr const char* kInstruction =
    "object.HUD/Assistant/Panel/AssistantCard/instruction.Text.text";

struct LevelCase {
    int level;
    bool opening;  // opens with a cinematic: the HUD takes presses once it is skipped
};

class ShippedObjectives : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ShippedObjectives, TheAssistantTypesTheLevelsObjectiveAndCloseGivesTheControlsBack) {
    const int level = GetParam().level;
    const std::string objective = AssistantText::Objective(1, level);
    ASSERT_FALSE(objective.empty());
    // Typed in full a little after its last letter; one letter short of that, not yet.
    const double typed = Assistant::kTypeInterval * static_cast<double>(objective.size());
    nlohmann::json steps = nlohmann::json::array();
    steps.push_back({{"wait_frames", 2}});
    steps.push_back({{"wait", typed - 2 * Assistant::kTypeInterval}});
    steps.push_back(
        {{"expect_state", {{kInstruction, objective.substr(0, objective.size() - 1)}}}});
    steps.push_back({{"wait", 0.3}});
    steps.push_back({{"expect_state", {{kInstruction, objective}}}});
    if (GetParam().opening) {
        // The skip fades back in before the HUD takes presses again.
        steps.push_back({{"press", "skipButton"}});
        steps.push_back({{"wait", 1.55}});
    }
    steps.push_back({{"press", "closeBtn"}});
    steps.push_back(
        {{"expect_state", {{"object.Assistant.active", false}, {"object.joyStick.active", true}}}});
    const nlohmann::json scenario = {{"name", "objective of level " + std::to_string(level)},
                                     {"start", {{"level", "1:" + std::to_string(level)}}},
                                     {"steps", steps}};
    phtest::ScratchDir dir("ph-objective");
    const auto file = dir.path() / "scenario.json";
    std::ofstream(file) << scenario.dump(2);
    const phtest::SimRun run = phtest::RunSim("--scenario '" + file.string() + "'", dir);
    EXPECT_EQ(run.code, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Episode1, ShippedObjectives,
    ::testing::Values(LevelCase{1, false}, LevelCase{2, true}, LevelCase{3, false},
                      LevelCase{4, false}, LevelCase{5, false}, LevelCase{6, false},
                      LevelCase{7, false}, LevelCase{8, false}, LevelCase{9, false},
                      LevelCase{10, false}, LevelCase{11, false}, LevelCase{12, false},
                      LevelCase{13, false}, LevelCase{14, false}, LevelCase{15, false},
                      LevelCase{16, false}, LevelCase{17, false}, LevelCase{18, false},
                      LevelCase{19, false}, LevelCase{20, false}, LevelCase{21, false},
                      LevelCase{22, false}, LevelCase{23, false}, LevelCase{24, false},
                      LevelCase{25, false}),
    [](const ::testing::TestParamInfo<LevelCase>& param) {
        return "Level" + std::to_string(param.param.level);
    });

}  // namespace
