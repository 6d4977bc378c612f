// Scenarios through the simulator: every shipped scenario holds and its trace fits docs/trace.md,
// a failed expectation exits 1 naming the step, malformed files exit 2 naming the step and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ShippedScenarioList.h"
#include "tests/app/SimRun.h"
#include "tests/app/TraceDoc.h"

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

// The shipped scenarios, each its own test so that the suite runs them side by side. The build
// lists them; a file the list misses (the build not rerun since it was added) fails the check
// below rather than going untested.
std::vector<std::string> ShippedScenarios() {
    std::vector<std::string> names(std::begin(kShippedScenarioNames),
                                   std::end(kShippedScenarioNames));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ScenarioFilesOnDisk() {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(fs::path(PH_SOURCE_CONTENT_DIR) / "scenarios"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs one shipped scenario; every line of its trace is also held to docs/trace.md: a
// documented kind, exactly the fields of its row, of its types. Returns the kinds it traced.
std::set<std::string> RunShipped(const std::string& name, const phtest::ScratchDir& dir) {
    static const phtest::TraceDoc doc = phtest::ParseTraceDoc(
        phtest::Slurp(fs::path(PH_SOURCE_CONTENT_DIR).parent_path() / "docs" / "trace.md"));
    const fs::path trace = dir.path() / "trace.jsonl";
    const fs::path file = fs::path(PH_SOURCE_CONTENT_DIR) / "scenarios" / name;
    SimRun r = RunSim("--scenario " + file.string() + " --trace " + trace.string(), dir);
    EXPECT_EQ(r.code, 0) << file << "\n" << r.err;
    std::set<std::string> kinds, problems;
    std::istringstream lines(phtest::Slurp(trace));
    for (std::string line; std::getline(lines, line);) {
        kinds.insert(nlohmann::json::parse(line)["kind"].get<std::string>());
        // One report per kind of fault, naming the first line that showed it.
        const std::string problem = phtest::CheckTraceLine(doc, line);
        if (!problem.empty() && problems.insert(problem).second)
            ADD_FAILURE() << name << ": " << problem << "\n" << line;
    }
    return kinds;
}

class ShippedScenario : public Scenarios, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedScenario, HoldsAndItsTraceIsDocumented) {
    RunShipped(GetParam(), dir_);
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedScenario, ::testing::ValuesIn(ShippedScenarios()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             std::string id = fs::path(p.param).stem().string();
                             for (char& c : id)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return id;
                         });

TEST_F(Scenarios, ThereAreShippedScenariosAndTheLevelsTraceTheGamesKinds) {
    EXPECT_FALSE(ShippedScenarios().empty());
    EXPECT_EQ(ShippedScenarios(), ScenarioFilesOnDisk())
        << "rerun the build: the scenarios changed";
    // A caught run and a prank level reach the game's kinds, not only the engine's.
    std::set<std::string> kinds = RunShipped("level1_caught.json", dir_);
    kinds.merge(RunShipped("prank_chair_walkthrough.json", dir_));
    for (const char* kind : {"level", "prank", "ai", "patrol", "inventory"})
        EXPECT_TRUE(kinds.contains(kind)) << kind;
}

struct Case {
    const char* name;
    std::string text;
    int code;
    std::string message;
};

// A step expecting an event of `depth` arrays inside one another, inside the four levels of the
// file, its steps, the step and its pattern.
std::string Nested(int depth) {
    return R"({"steps": [{"expect": {"kind": )" + std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']') + "}}]}";
}

// Cases print by name in test listings.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ScenarioOutcome : public Scenarios, public ::testing::WithParamInterface<Case> {};

TEST_P(ScenarioOutcome, ExitCodeAndMessage) {
    const fs::path file = write(GetParam().text);
    SimRun r = RunSim("--scenario " + file.string(), dir_);
    EXPECT_EQ(r.code, GetParam().code) << r.err;
    // "FILE" stands for the scenario's path.
    std::string message = GetParam().message;
    if (auto at = message.find("FILE"); at != std::string::npos)
        message.replace(at, 4, file.string());
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
}

const Case kCases[] = {
    {"UntilTimesOut", R"({"steps": [{"until": {"kind": "log", "text": "never"}, "timeout": 0.5}]})",
     1, "steps[0] (until): no event"},
    {"ExpectOfSomethingThatDidNotHappen",
     R"({"start": {"scene": "Demo"}, "steps": [{"wait": 0.1}, {"expect": {"kind": "scene", "name": "DemoYard"}}]})",
     1, "steps[1] (expect)"},
    {"ExpectNoneSeesTheEvent",
     R"({"start": {"scene": "Demo"}, "steps": [{"expect_none": {"kind": "log", "text": "Blink 1 of 4"}, "for": 1}]})",
     1, "unexpected event"},
    {"StateMismatch",
     R"({"start": {"scene": "Demo"}, "prefs": {"DemoVisits": 1}, "steps": [{"wait": 0.1},
        {"expect_state": {"prefs.DemoVisits": 5}}]})",
     1, "prefs.DemoVisits is 2, expected 5"},
    {"PositionMismatch",
     R"({"start": {"scene": "Demo"}, "steps": [{"expect_state": {"object.Fan.position": [0, 0, 0]}}]})",
     1, "object.Fan.position"},
    {"PlaceUnknownObject", R"({"steps": [{"place": "Ghost", "at": [0, 0, 0]}]})", 1,
     "no object named 'Ghost'"},
    {"CountMismatch",
     R"({"start": {"scene": "Demo"}, "steps": [{"wait": 0.6}, {"expect": {"text": "Blink 1 of 4"}, "count": 2}]})",
     1, "1 events {\"text\":\"Blink 1 of 4\"} have happened, expected 2"},
    {"CallOfAnUnknownMethod",
     R"({"start": {"scene": "Demo"}, "steps": [{"call": "Fan", "method": "Fly"}]})", 1,
     "no component of 'Fan' has a method Fly"},
    {"HoldOfNoButton", R"({"steps": [{"hold_button": "Ghost", "for": 1}]})", 1,
     "no active UI element named 'Ghost'"},
    {"ComponentFieldOfNoComponent",
     R"({"start": {"scene": "Demo"}, "steps": [{"expect_state": {"object.Fan.Sprint.onSprint": true}}]})",
     1, "'Fan' has no Sprint"},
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
    {"PrefBeyond32Bits", R"({"prefs": {"A": 4294967298}})", 2, "FILE: prefs.A: integer out of"},
    // A start or a scene load the content cannot give is the file's fault, named by its field.
    {"StartOnALevelThatDoesNotExist", R"({"start": {"level": "9:99"}})", 2,
     "FILE: start.level '9:99': episode 9 does not exist"},
    {"StartInAnUnknownScene", R"({"start": {"scene": "Attic"}})", 2,
     "FILE: start.scene: no scene 'Attic' in the build list"},
    {"LoadOfAnUnknownScene", R"({"steps": [{"wait": 0.1}, {"load": "Attic"}]})", 2,
     "FILE: steps[1]: load: no scene 'Attic' in the build list"},
    // Every wait is bounded: an hour of game or real time, a million frames. At the limits the
    // file is taken (the first step fails, so the long ones never run).
    {"WaitsAtTheirLimits", R"({"steps": [{"expect": {"kind": "never"}}, {"wait": 3600},
        {"wait_real": 3600}, {"wait_frames": 1000000},
        {"until": {"kind": "x"}, "timeout": 3600}, {"expect_none": {"kind": "x"}, "for": 3600},
        {"hold": {"move": [1, -1]}, "for": 3600}, {"hold_button": "B", "for": 3600},
        {"place": "Fan", "at": [100000, 0, -100000], "yaw": -360},
        {"call": "Fan", "method": "M", "arg": 3.4e38}]})",
     1, "steps[0] (expect)"},
    {"WaitBeyondAnHour", R"({"steps": [{"wait": 3600.5}]})", 2, "steps[0]: wait: expected seconds"},
    {"WaitOfABillionSeconds", R"({"steps": [{"wait": 1e9}]})", 2, "steps[0]: wait: expected"},
    {"WaitRealBeyondAnHour", R"({"steps": [{"wait_real": 3601}]})", 2, "steps[0]: wait_real:"},
    {"WaitFramesBeyondAMillion", R"({"steps": [{"wait_frames": 1000001}]})", 2,
     "steps[0]: wait_frames: expected frames"},
    {"WaitFramesBeyond64Bits", R"({"steps": [{"wait_frames": 18446744073709551616}]})", 2,
     "steps[0]: wait_frames: expected frames"},
    {"TimeoutBeyondAnHour", R"({"steps": [{"until": {"kind": "x"}, "timeout": 3601}]})", 2,
     "steps[0]: timeout: expected seconds"},
    {"ExpectNoneBeyondAnHour", R"({"steps": [{"expect_none": {"kind": "x"}, "for": 3601}]})", 2,
     "steps[0]: for: expected seconds"},
    {"HoldBeyondAnHour", R"({"steps": [{"hold": {"move": [0, 1]}, "for": 3601}]})", 2,
     "steps[0]: for: expected seconds"},
    {"HoldButtonBeyondAnHour", R"({"steps": [{"hold_button": "B", "for": 3601}]})", 2,
     "steps[0]: for: expected seconds"},
    {"HoldBeyondFullDeflection", R"({"steps": [{"hold": {"look": [1.5, 0]}, "for": 1}]})", 2,
     "steps[0]: hold.look: expected [x, y], each from -1 to 1"},
    {"PlaceBeyond100Km", R"({"steps": [{"place": "Fan", "at": [0, 100001, 0]}]})", 2,
     "steps[0]: at: expected [x, y, z]"},
    {"YawBeyondATurn", R"({"steps": [{"place": "Fan", "at": [0, 0, 0], "yaw": 361}]})", 2,
     "steps[0]: yaw: expected degrees"},
    {"ArgBeyondAFloat", R"({"steps": [{"call": "Fan", "method": "M", "arg": 3.5e38}]})", 2,
     "steps[0]: arg: expected a number"},
    {"NumberBeyondADouble", R"({"steps": [{"wait": 1e999}]})", 2,
     "FILE: invalid JSON: number overflow parsing '1e999'"},
    {"NestedAsDeepAsAllowed", Nested(60), 1, "steps[0] (expect)"},
    {"NestedOneLevelTooDeep", Nested(61), 2, "FILE: invalid JSON: arrays and objects nested"},
    {"NestedAHundredThousandDeep", Nested(100000), 2, "invalid JSON: arrays and objects nested"},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioOutcome, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
