// prankhouse-sim run as a program: determinism, exit codes, prefs and the data folder, and the
// shipped content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/Content.h"
#include "tests/app/SimRun.h"

namespace fs = std::filesystem;

namespace {

using phtest::SimRun;
using phtest::Slurp;

// A scratch folder per test, removed afterwards.
class Sim : public ::testing::Test {
  protected:
    SimRun run(const std::string& args) { return phtest::RunSim(args, dir_); }
    phtest::ScratchDir dir_{"ph-sim"};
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

TEST_F(Sim, BrokenContentIsReportedWithFilePathAndField) {
    fs::create_directories(dir_ / "c" / "scenes");
    std::ofstream(dir_ / "c" / "build.json") << R"({"scenes": ["S"]})";
    std::ofstream(dir_ / "c" / "scenes" / "S.json")
        << R"({"objects": [{"name": "Lamp", "components": [{"type": "Blinker", "count": "many"}]}]})";
    SimRun r = run("--content " + (dir_ / "c").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("S.json: Lamp: Blinker.count: expected an integer"), std::string::npos)
        << r.err;
}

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
