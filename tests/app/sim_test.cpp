// prankhouse-sim run as a program: determinism, exit codes, prefs and the data folder, and the
// shipped content.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/Content.h"

namespace fs = std::filesystem;

namespace {

struct SimRun {
    int code = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A scratch folder per test, removed afterwards.
class Sim : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ph-sim-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    SimRun run(const std::string& args) {
        fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        std::string cmd =
            std::string(PH_SIM_PATH) + " " + args + " >" + out.string() + " 2>" + err.string();
        int status = std::system(cmd.c_str());
        SimRun r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
    fs::path dir_;
};

TEST_F(Sim, SameSeedAndOptionsGiveByteIdenticalTraces) {
    const std::string args = "--seed 7 --seconds 5 --trace - --pref Start=int:3";
    SimRun a = run(args), b = run(args);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_GT(a.out.size(), 500u);
    EXPECT_EQ(a.out, b.out);
    // Also with physics, navigation, UI and input at work.
    const std::string scenario = "--trace - --scenario " + std::string(PH_SOURCE_CONTENT_DIR) +
                                 "/scenarios/demo_input.json --seconds 1";
    SimRun c = run(scenario), d = run(scenario);
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(c.out, d.out);
    // Every line is one JSON object with the common fields.
    std::istringstream lines(a.out);
    std::string line;
    while (std::getline(lines, line)) {
        auto e = nlohmann::json::parse(line);
        ASSERT_TRUE(e.contains("frame") && e.contains("t") && e.contains("kind")) << line;
    }
}

TEST_F(Sim, TheDemoTraceShowsRoutinesTimedCallsStoreWritesAndASceneLoad) {
    SimRun r = run("--seconds 4 --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* want : {R"("kind":"scene","name":"Demo")", R"("text":"Blink 4 of 4")",
                             R"("kind":"pref","op":"int","key":"DemoVisits","value":1)",
                             R"("key":"DemoVisitsAt","value":"2026-01-01T09:00:01)",
                             R"("kind":"scene","name":"DemoYard")"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want;
}

TEST_F(Sim, TheDataFolderKeepsTheStoreBetweenRuns) {
    std::string args = "--data-dir " + (dir_ / "data").string() + " --seconds 0.1 --dump-state -";
    SimRun first = run(args), second = run(args);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(nlohmann::json::parse(first.out)["prefs"]["DemoVisits"], 1);
    EXPECT_EQ(nlohmann::json::parse(second.out)["prefs"]["DemoVisits"], 2);
}

TEST_F(Sim, ACorruptStoreIsReportedAndSetAsideNotEmptied) {
    fs::create_directories(dir_ / "data");
    const std::string garbage = "this is not a settings store, but somebody's progress";
    std::ofstream(dir_ / "data" / "prefs.sqlite") << garbage;
    SimRun r = run("--data-dir " + (dir_ / "data").string() + " --seconds 0.1 --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("kind":"store","status":"recovered")"), std::string::npos);
    EXPECT_NE(r.err.find("prefs.sqlite"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(dir_ / "data" / "prefs.sqlite.corrupt-1"), garbage);
}

TEST_F(Sim, DumpStateHasPrefsSceneAndObjects) {
    SimRun r = run("--seconds 1 --dump-state - --pref A=float:0.5 --pref B=str:x --pref C=4");
    ASSERT_EQ(r.code, 0) << r.err;
    auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state["scene"], "Demo");
    EXPECT_EQ(state["prefs"]["A"], 0.5);
    EXPECT_EQ(state["prefs"]["B"], "x");
    EXPECT_EQ(state["prefs"]["C"], 4);
    EXPECT_EQ(state["objects"]["Lamp/Bulb"]["active"], false);
    EXPECT_EQ(state["objects"]["Fan"]["position"], nlohmann::json::array({3.0, 1.0, 0.0}));
}

struct BadArgs {
    const char* name;
    std::string args;
    std::string message;  // expected in stderr
};

class SimBadInput : public Sim, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(SimBadInput, ExitsTwoNamingTheProblem) {
    SimRun r = run(GetParam().args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

const BadArgs kBadArgs[] = {
    {"UnknownOption", "--bogus", "--bogus"},
    {"NotANumber", "--seed x", "--seed"},
    {"FrameTimeOutOfRange", "--frame-time 0", "--frame-time"},
    {"MalformedPref", "--pref Level1", "--pref 'Level1'"},
    {"PrefNotAnInteger", "--pref Level1=int:two", "'two' is not an integer"},
    {"UnknownScene", "--scene Attic", "--scene 'Attic'"},
    {"MissingContent", "--content /nonexistent", "/nonexistent/build.json"},
    {"BadClock", "--clock yesterday", "--clock 'yesterday'"},
};

INSTANTIATE_TEST_SUITE_P(Sim, SimBadInput, ::testing::ValuesIn(kBadArgs),
                         [](const auto& p) { return std::string(p.param.name); });

struct BrokenContent {
    const char* name;
    std::string file;  // under the content folder, beside build.json naming scene S
    std::string text;
    std::string message;  // expected in stderr, after the folder
};

void PrintTo(const BrokenContent& c, std::ostream* os) {
    *os << c.name;
}

class SimBrokenContent : public Sim, public ::testing::WithParamInterface<BrokenContent> {};

// Refused at start, whatever the file and however it is broken: no crash, no hang, no run.
TEST_P(SimBrokenContent, ExitsTwoNamingFilePathAndField) {
    const BrokenContent& c = GetParam();
    const fs::path content = dir_ / "c";
    fs::create_directories(content / "scenes");
    std::ofstream(content / "build.json") << R"({"scenes": ["S"]})";
    std::ofstream(content / "scenes" / "S.json")
        << R"({"objects": [{"name": "Mom", "components": [{"type": "Animator", "controller": "Mom"}]}]})";
    fs::create_directories(content / "animators");
    std::ofstream(content / "animators" / "Mom.json")
        << R"({"states": [{"name": "Idle", "length": 1, "loop": true}]})";
    fs::create_directories((content / c.file).parent_path());
    std::ofstream(content / c.file) << c.text;
    SimRun r = run("--content " + content.string() + " --seconds 1");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find((content / c.message).string()), std::string::npos) << r.err;
}

const BrokenContent kBrokenContent[] = {
    {"FieldOfTheWrongType", "scenes/S.json",
     R"({"objects": [{"name": "Lamp", "components": [{"type": "Blinker", "count": "many"}]}]})",
     "scenes/S.json: Lamp: Blinker.count: expected an integer"},
    {"IntegerThatWouldWrap", "scenes/S.json",
     R"({"objects": [{"name": "Lamp", "components": [{"type": "Blinker", "count": 4294967298}]}]})",
     "scenes/S.json: Lamp: Blinker.count: out of range"},
    {"NumberTooLargeForADouble", "scenes/S.json",
     R"({"objects": [{"name": "Lamp", "position": [1e999, 0, 0]}]})",
     "scenes/S.json: invalid JSON: number overflow"},
    {"ValueNestedTooDeep", "scenes/S.json",
     R"({"objects": [{"name": "Lamp", "position": )" + std::string(100000, '[') +
         std::string(100000, ']') + "}]}",
     "scenes/S.json: invalid JSON: arrays and objects nest deeper"},
    {"TemplateOfThreeCopiesOfItself", "templates/Loop.json",
     R"({"name": "Loop", "children": [{"name": "a", "template": "Loop"},
         {"name": "b", "template": "Loop"}, {"name": "c", "template": "Loop"}]})",
     "templates/Loop.json: Loop: template: template 'Loop' contains an instance of itself"},
    {"EmptyAnimator", "animators/Dad.json", "", "animators/Dad.json: invalid JSON"},
    {"AnimatorStateTooShort", "animators/Mom.json",
     R"({"states": [{"name": "Idle", "length": 1e-30, "loop": true,
         "events": [{"time": 0.5, "function": "Step"}]}]})",
     "animators/Mom.json: states[0].length: must be at least 0.001 s"},
    {"ClipTableRowWithoutAFile", "audio/clips.json", R"({"clips": {"Door": {"volume": 1}}})",
     "audio/clips.json: clips.Door.file"},
};

INSTANTIATE_TEST_SUITE_P(Sim, SimBrokenContent, ::testing::ValuesIn(kBrokenContent),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Sim, DumpNavmeshWritesTheMeshAndItsColliders) {
    fs::path obj = dir_ / "room.obj";
    SimRun r = run("--scene DemoRoom --dump-navmesh " + obj.string());
    ASSERT_EQ(r.code, 0) << r.err;
    std::string text = Slurp(obj);
    auto navmesh = text.find("g navmesh"), colliders = text.find("g colliders");
    ASSERT_NE(navmesh, std::string::npos);
    ASSERT_NE(colliders, std::string::npos);
    EXPECT_NE(text.find("\nf ", navmesh), std::string::npos) << "the floor gives walkable polygons";
    EXPECT_NE(text.find("\nf ", colliders), std::string::npos);
}

TEST_F(Sim, HelpDescribesTheOptions) {
    SimRun r = run("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--content", "--data-dir", "--seed", "--frame-time", "--scene",
                            "--pref", "--seconds", "--trace", "--dump-state", "Exit status"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(Content, ShippedContentLoadsCleanly) {
    ph::ContentLibrary lib;
    auto errors = lib.load(PH_SOURCE_CONTENT_DIR);
    for (auto& e : errors) ADD_FAILURE() << e.text();
    EXPECT_FALSE(lib.buildList().empty());
}

}  // namespace
