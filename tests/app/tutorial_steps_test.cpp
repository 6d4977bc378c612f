// The first levels' tutorials, played through: the steps reach the analytics in the order a new
// player meets them.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/SimRun.h"

namespace {

// The game service's "Tutorial:StepN" design events of a trace, in trace order.
std::vector<std::string> TutorialSteps(const std::string& trace) {
    static const std::regex step(
        R"re("kind":"design","service":"game","name":"(Tutorial:Step\d)")re");
    std::vector<std::string> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, step)) out.push_back(m[1]);
    }
    return out;
}

TEST(TutorialSteps, LevelOneWalkedThroughSendsStepsOneToFourOnceEachInOrder) {
    phtest::ScratchDir dir("ph-tutorial");
    const phtest::SimRun run = phtest::RunSim(
        "--scenario '" PH_SOURCE_CONTENT_DIR "/scenarios/level1_walkthrough.json' --trace -", dir);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(TutorialSteps(run.out),
              (std::vector<std::string>{"Tutorial:Step1", "Tutorial:Step2", "Tutorial:Step3",
                                        "Tutorial:Step4"}));
}

}  // namespace
