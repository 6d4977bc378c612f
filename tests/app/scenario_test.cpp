// Scenarios through the simulator: every shipped scenario holds, a failed expectation exits 1
// naming the step, malformed files exit 2 naming the step and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/SimRun.h"

namespace fs = std::filesystem;

namespace {

using phtest::RunSim;
using phtest::SimRun;

class Scenarios : public ::testing::Test {
  protected:
    fs::path write(const std::string& text) {
        fs::path p = dir_ / "scenario.json";
        std::ofstream(p) << text;
        return p;
    }
    phtest::ScratchDir dir_{"ph-scn"};
};

TEST_F(Scenarios, EveryShippedScenarioHolds) {
    int count = 0;
    for (auto& entry : fs::directory_iterator(fs::path(PH_SOURCE_CONTENT_DIR) / "scenarios")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        SimRun r = RunSim("--scenario " + entry.path().string(), dir_);
        EXPECT_EQ(r.code, 0) << entry.path() << "\n" << r.err;
    }
    EXPECT_GT(count, 0);
}

struct Case {
    const char* name;
    const char* text;
    int code;
    const char* message;
};

class ScenarioOutcome : public Scenarios, public ::testing::WithParamInterface<Case> {};

TEST_P(ScenarioOutcome, ExitCodeAndMessage) {
    SimRun r = RunSim("--scenario " + write(GetParam().text).string(), dir_);
    EXPECT_EQ(r.code, GetParam().code) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

const Case kCases[] = {
    {"UntilTimesOut", R"({"steps": [{"until": {"kind": "log", "text": "never"}, "timeout": 0.5}]})",
     1, "steps[0] (until): no event"},
    {"ExpectOfSomethingThatDidNotHappen",
     R"({"steps": [{"wait": 0.1}, {"expect": {"kind": "scene", "name": "DemoYard"}}]})", 1,
     "steps[1] (expect)"},
    {"ExpectNoneSeesTheEvent",
     R"({"steps": [{"expect_none": {"kind": "log", "text": "Blink 1 of 4"}, "for": 1}]})", 1,
     "unexpected event"},
    {"StateMismatch", R"({"prefs": {"DemoVisits": 1}, "steps": [{"wait": 0.1},
        {"expect_state": {"prefs.DemoVisits": 5}}]})",
     1, "prefs.DemoVisits is 2, expected 5"},
    {"PositionMismatch", R"({"steps": [{"expect_state": {"object.Fan.position": [0, 0, 0]}}]})", 1,
     "object.Fan.position"},
    {"PlaceUnknownObject", R"({"steps": [{"place": "Ghost", "at": [0, 0, 0]}]})", 1,
     "no object named 'Ghost'"},
    {"CountMismatch",
     R"({"steps": [{"wait": 0.6}, {"expect": {"text": "Blink 1 of 4"}, "count": 2}]})", 1,
     "1 events {\"text\":\"Blink 1 of 4\"} have happened, expected 2"},
    {"CallOfAnUnknownMethod", R"({"steps": [{"call": "Fan", "method": "Fly"}]})", 1,
     "no component of 'Fan' has a method Fly"},
    {"HoldOfNoButton", R"({"steps": [{"hold_button": "Ghost", "for": 1}]})", 1,
     "no active UI element named 'Ghost'"},
    {"ComponentFieldOfNoComponent",
     R"({"steps": [{"expect_state": {"object.Fan.Sprint.onSprint": true}}]})", 1,
     "'Fan' has no Sprint"},
    {"InvalidJson", R"({"steps": [)", 2, "invalid JSON"},
    {"CallNeedsAMethod", R"({"steps": [{"call": "Fan"}]})", 2, "steps[0]: method: expected a name"},
    {"UnknownStep", R"({"steps": [{"jump": 1}]})", 2, "steps[0]: unknown step"},
    {"WaitNeedsSeconds", R"({"steps": [{"wait": "soon"}]})", 2, "steps[0]: wait: expected seconds"},
    {"HoldNeedsAxes", R"({"steps": [{"hold": {"move": [1]}, "for": 1}]})", 2,
     "steps[0]: hold.move: expected [x, y]"},
    {"UntilNeedsTimeout", R"({"steps": [{"until": {"kind": "log"}}]})", 2,
     "steps[0]: timeout: expected seconds"},
    {"UnknownTopLevelKey", R"({"stpes": []})", 2, "stpes: unknown key"},
    {"BadLevel", R"({"start": {"level": "one"}})", 2, "start.level"},
    {"BadPref", R"({"prefs": {"A": 1.5}})", 2, "prefs.A"},
    {"UnknownGlobal", R"({"set": {"Constant.Nope": 1}})", 2, "unknown game-wide value"},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioOutcome, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
