// prankhouse-sim run as a program: determinism, exit codes, prefs and the data folder, and the
// shipped content.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/Content.h"
#include "engine/store/SqliteStore.h"
#include "tests/app/SimRun.h"

namespace fs = std::filesystem;

namespace {

using phtest::SimRun;
using phtest::Slurp;

// A scratch folder per test, removed afterwards.
class Sim : public ::testing::Test {
  protected:
    // The tests built on this run the program through here, except those that need another user or
    // a chosen stdout, which build the command line themselves. What the program prints comes back
    // in out and err, and its exit status in code.
    SimRun run(const std::string& args) { return phtest::RunSim(args, dir_); }
    phtest::ScratchDir dir_{"ph-sim"};
};

TEST_F(Sim, SameSeedAndOptionsGiveByteIdenticalTraces) {
    // With "-" as its target the trace goes to stdout, so comparing the two out strings compares
    // the traces byte for byte.
    const std::string args = "--seed 7 --seconds 5 --trace - --pref Start=int:3";
    SimRun a = run(args), b = run(args);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    // Two empty traces would be equal as well, so the size is checked first to show that there is
    // something to compare.
    EXPECT_GT(a.out.size(), 500u);
    EXPECT_EQ(a.out, b.out);
    // Also with physics, navigation, UI and input at work.
    const std::string scenario = "--trace - --scenario " + std::string(PH_SOURCE_CONTENT_DIR) +
                                 "/scenarios/demo_input.json --seconds 1";
    SimRun c = run(scenario), d = run(scenario);
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(c.out, d.out);
    // And with the ad network's worker thread reporting seeded fills and failures.
    const std::string ads =
        "--trace - --level 1:1 --seconds 20 --ads fill=0.5 --ads load_frames=7 --ads "
        "init_frames=3";
    SimRun g = run(ads), h = run(ads);
    ASSERT_EQ(g.code, 0) << g.err;
    // Without a report from the ad network in the trace, the comparison below would say nothing
    // about its worker thread.
    EXPECT_NE(g.out.find("\"kind\":\"ad_report\""), std::string::npos);
    EXPECT_EQ(g.out, h.out);
    // Every line is one JSON object with the common fields.
    std::istringstream lines(a.out);
    std::string line;
    while (std::getline(lines, line)) {
        // parse throws on a line that is not JSON, and googletest turns that into a failure of
        // this test.
        auto e = nlohmann::json::parse(line);
        ASSERT_TRUE(e.contains("frame") && e.contains("t") && e.contains("kind")) << line;
    }
}

TEST_F(Sim, TheDemoTraceShowsRoutinesTimedCallsStoreWritesAndASceneLoad) {
    SimRun r = run("--scene Demo --seconds 4 --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    // The fragments are matched as raw text, so they also pin the order of the fields within an
    // event and the absence of spaces. The time stamp has no closing quote, which leaves open what
    // follows the seconds. No --clock is given, so that fragment depends on the clock the program
    // starts with by default.
    for (const char* want : {R"("kind":"scene","name":"Demo")", R"("text":"Blink 4 of 4")",
                             R"("kind":"pref","op":"int","key":"DemoVisits","value":1)",
                             R"("key":"DemoVisitsAt","value":"2026-01-01T09:00:01)",
                             R"("kind":"scene","name":"DemoYard")"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want;
}

TEST_F(Sim, TheDataFolderKeepsTheStoreBetweenRuns) {
    std::string args =
        "--scene Demo --data-dir " + (dir_ / "data").string() + " --seconds 0.1 --dump-state -";
    // The declarators of one declaration are initialised from left to right, so the first run has
    // ended before the second starts. The counts expected below depend on that order.
    SimRun first = run(args), second = run(args);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    // Each run of the Demo scene adds one visit to the stored number: the first finds none and
    // ends at 1, the second reads that 1 and ends at 2. A store that was not kept would give 1
    // both times.
    EXPECT_EQ(nlohmann::json::parse(first.out)["prefs"]["DemoVisits"], 1);
    EXPECT_EQ(nlohmann::json::parse(second.out)["prefs"]["DemoVisits"], 2);
}

TEST_F(Sim, ACorruptStoreIsReportedAndSetAsideNotEmptied) {
    fs::create_directories(dir_ / "data");
    const std::string garbage = "this is not a settings store, but somebody's progress";
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the program starts.
    std::ofstream(dir_ / "data" / "prefs.sqlite") << garbage;
    SimRun r = run("--data-dir " + (dir_ / "data").string() + " --seconds 0.1 --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("kind":"store","status":"recovered")"), std::string::npos);
    EXPECT_NE(r.err.find("prefs.sqlite"), std::string::npos) << r.err;
    // The old file must survive under its new name with the same bytes, since comparing the whole
    // text would show even a partial rewrite.
    EXPECT_EQ(Slurp(dir_ / "data" / "prefs.sqlite.corrupt-1"), garbage);
}

// A data folder the run may read but not write (as another user's, say): the run reads the
// stored settings, and since the progress it made cannot be saved it does not report success.
TEST_F(Sim, ARunWhoseSettingsCannotBeSavedExitsWithThree) {
    // This run has to come before the permissions change: it creates the folder and the store, and
    // leaves DemoVisits at 1 for the second run to read.
    const fs::path data = dir_ / "data";
    SimRun first = run("--scene Demo --data-dir " + data.string() + " --seconds 0.1");
    ASSERT_EQ(first.code, 0) << first.err;
    // Root may write anywhere: the second run goes as the unprivileged user.
    const bool root = geteuid() == 0;
    // The other user must pass through the scratch folder to reach data, and the execute bit on a
    // folder grants just that. It is added to the bits already there, so the test keeps its own
    // access.
    if (root) fs::permissions(dir_.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(data / "prefs.sqlite",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Removing write from the folder as well as from the file also stops new files beside the
    // store, such as the journal SQLite makes when it writes. Execute stays on, because without it
    // the files inside could not be opened by name.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    // The shell opens the two redirections before it starts setpriv, so out and err are created by
    // the test's own user, in a scratch folder where the unprivileged user need not be able to
    // write.
    const std::string cmd = std::string(root ? "setpriv --reuid=nobody --regid=nogroup "
                                               "--clear-groups "
                                             : "") +
                            PH_SIM_PATH + " --scene Demo --data-dir " + data.string() +
                            " --seconds 0.1 --dump-state - >" + (dir_ / "out").string() + " 2>" +
                            (dir_ / "err").string();
    const int status = std::system(cmd.c_str());
    // system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only when
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = Slurp(dir_ / "err");
    EXPECT_EQ(WEXITSTATUS(status), 3) << err;
    EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
    EXPECT_EQ(nlohmann::json::parse(Slurp(dir_ / "out"))["prefs"]["DemoVisits"], 2)
        << "the stored visit was read, and this run's counted in memory";
}

TEST_F(Sim, DumpStateHasPrefsSceneAndObjects) {
    SimRun r =
        run("--scene Demo --seconds 1 --dump-state - --pref A=float:0.5 --pref B=str:x --pref C=4");
    ASSERT_EQ(r.code, 0) << r.err;
    auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state["scene"], "Demo");
    // One half has an exact binary form, so comparing a stored float with a double needs no
    // tolerance here. The same goes for the whole numbers in the position below.
    EXPECT_EQ(state["prefs"]["A"], 0.5);
    EXPECT_EQ(state["prefs"]["B"], "x");
    // C was given without a type, as C=4, and is expected back as a number, not as the text "4".
    EXPECT_EQ(state["prefs"]["C"], 4);
    // Objects are keyed by their path, with a child's name after its parent's and a slash between
    // them.
    EXPECT_EQ(state["objects"]["Lamp/Bulb"]["active"], false);
    EXPECT_EQ(state["objects"]["Fan"]["position"], nlohmann::json::array({3.0, 1.0, 0.0}));
}

// The object dump names what a reference leads to by its path, so two content folders that build
// the same world dump the same text; the class dump gives each field's default.
TEST_F(Sim, DumpsObjectFieldsWithReferencesAsPathsAndClassDefaults) {
    SimRun r = run("--scene Demo --dump-objects -");
    ASSERT_EQ(r.code, 0) << r.err;
    // Copied out by value: the parsed document is a temporary, and a reference into it would
    // dangle after this statement. The reference to Lamp on the next line is good because objects
    // lives on.
    const auto objects = nlohmann::json::parse(r.out)["objects"];
    const auto& lamp = objects["Lamp"];
    // An assertion, not an expectation, because the lines after it index the first component.
    ASSERT_EQ(lamp["components"].size(), 1u);
    EXPECT_EQ(lamp["components"][0]["type"], "Blinker");
    EXPECT_EQ(lamp["components"][0]["fields"]["target"], "Lamp/Bulb");
    EXPECT_EQ(lamp["position"], nlohmann::json::array({0.0, 2.0, 0.0}));

    SimRun c = run("--dump-classes -");
    ASSERT_EQ(c.code, 0) << c.err;
    const auto classes = nlohmann::json::parse(c.out);
    const auto& volume = classes["AudioSource"]["fields"]["volume"];
    EXPECT_EQ(volume["kind"], "float");
    EXPECT_EQ(volume["default"], 1.0);
    // The index counts from zero, so this is the fifth name of the list, and a name put in before
    // Bowl would move it and fail here.
    EXPECT_EQ(classes["Item"]["fields"]["itemType"]["enumNames"][4], "Bowl");
}

// One refused command line. The args reach a shell as they stand, so a row may use quotes and
// command substitution, and must quote what the shell would otherwise change.
struct BadArgs {
    const char* name;
    std::string args;
    std::string message;  // expected in stderr
};

// Deriving from Sim gives each case a scratch folder of its own.
class SimBadInput : public Sim, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(SimBadInput, ExitsTwoNamingTheProblem) {
    SimRun r = run(GetParam().args);
    EXPECT_EQ(r.code, 2);
    // The message is looked for anywhere in stderr, so a row need hold only the part that names
    // the option and the problem.
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// The numeric rows sit just past a limit: 18446744073709551616 is 2 to the 64th, one more than the
// largest seed, and 3601 is one second over the hour. NaN has rows of its own because it compares
// false with both ends of a range, so a test for "too small or too large" would let it through. In
// the UTF-8 rows the shell's printf turns octal 377 into the byte FF, and the expected message
// shows it as EF BF BD, the encoding of U+FFFD.
const BadArgs kBadArgs[] = {
    {"UnknownOption", "--bogus", "--bogus"},
    {"NotANumber", "--seed x", "--seed"},
    {"FrameTimeOutOfRange", "--frame-time 0", "--frame-time"},
    {"MalformedPref", "--pref Level1", "--pref 'Level1'"},
    {"PrefNotAnInteger", "--pref Level1=int:two", "'two' is not an integer"},
    {"UnknownScene", "--scene Attic", "--scene 'Attic'"},
    {"MissingContent", "--content /nonexistent", "/nonexistent/build.json"},
    {"BadClock", "--clock yesterday", "--clock 'yesterday'"},
    {"NegativeSeed", "--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615"},
    {"SeedBeyond64Bits", "--seed 18446744073709551616", "--seed: expected a whole number"},
    {"FrameTimeNan", "--frame-time nan", "--frame-time: expected seconds from 0.0001 to 1"},
    {"SecondsNan", "--seconds nan", "--seconds: expected seconds from 0 to 3600"},
    {"SecondsInfinite", "--seconds inf", "--seconds: expected seconds"},
    {"SecondsBeyondAnHour", "--frame-time 1 --seconds 3601", "--seconds: expected seconds"},
    {"PrefKeyNotUtf8", "--pref \"$(printf 'K\\377')=int:1\"",
     "--pref 'K\xEF\xBF\xBD=int:1': not valid UTF-8"},
    {"PrefTextNotUtf8", "--pref \"K=str:$(printf '\\377')\"", "not valid UTF-8"},
    {"AdsBadValue", "--ads fill=2", "--ads 'fill=2': fill: expected a chance from 0 to 1"},
    {"AdsUnknownKey", "--ads speed=3", "--ads 'speed=3': speed: unknown setting"},
    {"AdsMissingFile", "--ads /nonexistent/ads.json",
     "--ads '/nonexistent/ads.json': /nonexistent/ads.json: cannot open"},
};

// The generator makes the row's name part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sim, SimBadInput, ::testing::ValuesIn(kBadArgs),
                         [](const auto& p) { return std::string(p.param.name); });

// The limits themselves are taken: the largest seed, an hour of game time.
// An ads file or an ads step that is not right is refused before the run, naming the file or the
// step and the field.
TEST_F(Sim, BadAdSettingsInAFileOrAScenarioStepAreRefusedNamingTheField) {
    // The same loop serves both ways in: the first two rows are ads files given to --ads, the last
    // two scenarios given to --scenario. Steps count from zero, so steps[1] is the ads step after
    // the wait.
    const struct {
        const char* file;
        const char* text;
        const char* option;  // how the run is given the file
        const char* message;
    } cases[] = {
        {"broken.json", R"({"fill":)", "--ads", "broken.json: not JSON"},
        {"field.json", R"({"next_show": ["shown", "later"]})", "--ads",
         "field.json: next_show: expected shown, fail, never_close, got 'later'"},
        {"step.json", R"({"name": "x", "steps": [{"wait": 1}, {"ads": {"close_frames": -2}}]})",
         "--scenario", "steps[1]: ads.close_frames: expected frames from 0 to 216000, or never"},
        {"show.json", R"({"name": "x", "steps": [{"show_ad": "banner"}]})", "--scenario",
         "show_ad: expected \"interstitial\" or \"rewarded\""},
    };
    for (const auto& c : cases) {
        const std::string path = (dir_ / c.file).string();
        std::ofstream(path) << c.text;
        SimRun r = run(std::string(c.option) + " " + path + " --seconds 1");
        // The file name goes with the code, since the rows share one test and a bare "expected 2"
        // would not say which of them failed.
        EXPECT_EQ(r.code, 2) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(Sim, TheSeedAndTheRunLengthGoUpToTheirLimits) {
    // The seed is 2 to the 64th less one, the largest that 64 bits hold. Frames of one second, the
    // longest allowed, bring the hour down to 3600 frames, and the dump must show exactly that
    // number.
    SimRun r = run("--seed 18446744073709551615 --frame-time 1 --seconds 3600 --dump-state -");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["frame"], 3600);
}

// Settings that are not UTF-8, stored by something other than this build's --pref, still come
// out in a dump and in a scenario's report, as U+FFFD.
TEST_F(Sim, StoredSettingsThatAreNotUtf8StillDumpAndReport) {
    {
        // The store is written directly here, which gets round the check that --pref makes on its
        // text. The block around it ends before the program runs, so the opened store is released
        // first.
        auto opened = ph::SqliteStore::Open((dir_ / "data" / "prefs.sqlite").string());
        // Created shows that the store is new, so the settings found later can only be the ones
        // written here or by the runs below.
        ASSERT_EQ(opened.status, ph::SqliteStore::OpenStatus::Created);
        opened.store->SetString("Greeting", "hi \xFF");
        // C3 opens a two-byte sequence and nothing follows it, while FF above can never occur in
        // UTF-8. Each is expected to come out as a single U+FFFD.
        opened.store->SetInt("Key\xC3", 3);
    }
    const std::string data = "--data-dir " + (dir_ / "data").string();
    SimRun r = run(data + " --seconds 0.1 --dump-state -");
    ASSERT_EQ(r.code, 0) << r.err;
    auto prefs = nlohmann::json::parse(r.out)["prefs"];
    EXPECT_EQ(prefs["Greeting"], "hi \xEF\xBF\xBD");
    EXPECT_EQ(prefs["Key\xEF\xBF\xBD"], 3);

    // The expected value differs from the stored one on purpose of the check below: the step must
    // fail with exit 1, because the report of the mismatch is what quotes the stored text.
    std::ofstream(dir_ / "scenario.json")
        << R"({"steps": [{"expect_state": {"prefs.Greeting": "hi"}}]})";
    r = run(data + " --scenario " + (dir_ / "scenario.json").string());
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("prefs.Greeting is \"hi \xEF\xBF\xBD\", expected \"hi\""),
              std::string::npos)
        << r.err;
}

// Paths that are not what they should be: a folder or a FIFO for a file read whole, a folder,
// a FIFO nobody reads or a full device for an output.
struct PathCase {
    const char* name;
    std::string args;     // DIR stands for a scratch folder holding the things below
    // The trailing underscore keeps the name clear of the stdout macro.
    std::string stdout_;  // where stdout goes
    // 2 when the path is refused before the run, 3 when the run went through but its output did
    // not all arrive.
    int code;
    std::string message;  // expected in stderr; DIR as above
};

// Cases print by name in test listings.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class SimPaths : public Sim, public ::testing::WithParamInterface<PathCase> {
  protected:
    // Replaces every DIR, so "--trace DIR/fifo" with the folder /tmp/a becomes "--trace
    // /tmp/a/fifo". Each search starts again at the front of the text, so the loop ends only if
    // the folder's own path does not contain DIR.
    static std::string Expand(std::string text, const std::string& dir) {
        for (size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, dir);
        return text;
    }
};

TEST_P(SimPaths, AreRefusedOrReportedWithoutBlocking) {
    // DIR/folder, DIR/fifo; content folders whose build list or scene is a FIFO.
    fs::create_directories(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // Both folders start out as complete content, and then one file in each gives way to a FIFO,
    // so that a case meets a single thing out of place.
    for (const char* c : {"fifo-build", "fifo-scene"}) {
        fs::create_directories(dir_ / c / "scenes");
        std::ofstream(dir_ / c / "build.json") << R"({"scenes": ["S"]})";
        std::ofstream(dir_ / c / "scenes" / "S.json") << R"({"objects": []})";
    }
    // mkfifo fails on a name that already exists, so the regular file has to go first.
    fs::remove(dir_ / "fifo-build" / "build.json");
    ASSERT_EQ(::mkfifo((dir_ / "fifo-build" / "build.json").c_str(), 0600), 0);
    fs::remove(dir_ / "fifo-scene" / "scenes" / "S.json");
    ASSERT_EQ(::mkfifo((dir_ / "fifo-scene" / "scenes" / "S.json").c_str(), 0600), 0);

    const PathCase& c = GetParam();
    const fs::path err = dir_ / "stderr";
    // `timeout` only turns a hang into a failure here; nothing is timed.
    std::string cmd = "timeout 120 " + std::string(PH_SIM_PATH) + " " +
                      Expand(c.args, dir_.string()) + " >" + Expand(c.stdout_, dir_.string()) +
                      " 2>" + err.string();
    // On a hang, timeout ends the program and exits with 124, which no row expects, so the case
    // fails instead of holding up the suite.
    int status = std::system(cmd.c_str());
    // A shell that ended by a signal has no exit code, and -1 stands in for it because it matches
    // no row.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code);
    std::string text = Slurp(err);
    EXPECT_NE(text.find(Expand(c.message, dir_.string())), std::string::npos) << text;
}

// Opening a FIFO normally waits for the other end, so these rows would hang in a program that
// opened a path without looking at what it is. /dev/full can be opened but refuses what is written
// with "No space left on device", which is why its rows expect 3 and the unusable paths 2.
// SceneIsAFifo expects the build list to be named, not the scene file.
const PathCase kPathCases[] = {
    {"ScenarioIsAFolder", "--scenario DIR/folder", "/dev/null", 2,
     "DIR/folder: cannot read the scenario: is a directory"},
    {"ScenarioIsAFifo", "--scenario DIR/fifo", "/dev/null", 2,
     "DIR/fifo: cannot read the scenario: is not a regular file"},
    {"ContentIsNotAFolder", "--content DIR/fifo", "/dev/null", 2, "DIR/fifo/build.json"},
    {"BuildListIsAFifo", "--content DIR/fifo-build", "/dev/null", 2,
     "DIR/fifo-build/build.json: cannot read the build list"},
    {"SceneIsAFifo", "--content DIR/fifo-scene", "/dev/null", 2, "DIR/fifo-scene/build.json"},
    {"TraceIsAFolder", "--trace DIR/folder", "/dev/null", 2,
     "--trace 'DIR/folder': is a directory"},
    {"DumpIsAFolder", "--dump-state DIR/folder", "/dev/null", 2,
     "--dump-state 'DIR/folder': is a directory"},
    {"TraceInAMissingFolder", "--trace DIR/none/trace", "/dev/null", 2,
     "--trace 'DIR/none/trace': cannot write: No such file or directory"},
    {"TraceIsAFifoNobodyReads", "--trace DIR/fifo", "/dev/null", 2,
     "--trace 'DIR/fifo': a FIFO that no process reads"},
    // The run goes through, but what it wrote did not all arrive: exit 3.
    {"TraceToAFullDevice", "--seconds 1 --trace /dev/full", "/dev/null", 3,
     "--trace '/dev/full': the output could not be written: No space left on device"},
    {"DumpToAFullDevice", "--seconds 0.1 --dump-state /dev/full", "/dev/null", 3,
     "--dump-state '/dev/full': the output could not be written"},
    {"TraceToAFullStdout", "--seconds 1 --trace -", "/dev/full", 3,
     "--trace '-': the output could not be written"},
};

INSTANTIATE_TEST_SUITE_P(Sim, SimPaths, ::testing::ValuesIn(kPathCases),
                         [](const auto& p) { return std::string(p.param.name); });

// One file to put into a small working content folder, either in place of a good file or beside
// the good ones.
struct BrokenContent {
    const char* name;
    std::string file;  // under the content folder, beside build.json naming scene S
    std::string text;
    std::string message;  // expected in stderr, after the folder
};

// googletest finds this by looking in the namespace of the argument's type, so it must stay beside
// BrokenContent. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenContent& c, std::ostream* os) {
    *os << c.name;
}

class SimBrokenContent : public Sim, public ::testing::WithParamInterface<BrokenContent> {};

// Refused at start, whatever the file and however it is broken: no crash, no hang, no run.
TEST_P(SimBrokenContent, ExitsTwoNamingFilePathAndField) {
    const BrokenContent& c = GetParam();
    const fs::path content = dir_ / "c";
    fs::create_directories(content / "scenes");
    // The good files are written first, so that the row's file is the one thing wrong and the
    // message must be about it. The scene's Animator names the controller Mom, which is why that
    // file is needed too.
    std::ofstream(content / "build.json") << R"({"scenes": ["S"]})";
    std::ofstream(content / "scenes" / "S.json")
        << R"({"objects": [{"name": "Mom", "components": [{"type": "Animator", "controller": "Mom"}]}]})";
    fs::create_directories(content / "animators");
    std::ofstream(content / "animators" / "Mom.json")
        << R"({"states": [{"name": "Idle", "length": 1, "loop": true}]})";
    // Some rows use folders that do not exist yet, such as templates and audio. For a folder that
    // is already there the call does nothing.
    fs::create_directories((content / c.file).parent_path());
    // Opening the stream empties an existing file, so a row for scenes/S.json or
    // animators/Mom.json replaces the good one, while animators/Dad.json is added beside it.
    std::ofstream(content / c.file) << c.text;
    SimRun r = run("--content " + content.string() + " --seconds 1");
    EXPECT_EQ(r.code, 2);
    // Joining with a slash puts the folder before the message, which begins with the file's
    // relative path. The result is the full path followed by the rest of the text, as stderr
    // should show it.
    EXPECT_NE(r.err.find((content / c.message).string()), std::string::npos) << r.err;
}

// 4294967298 is 2 to the 32nd plus 2, so cut to 32 bits it would pass as a count of 2. A template
// with three copies of itself would grow to 3, 9, then 27 instances a level if it were expanded. A
// looping state of 1e-30 s would come round about 1e30 times a second. No object in the scene uses
// animators/Dad.json, yet it must be refused as well.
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
    // In an OBJ file a line starting with g opens a named group and one starting with f is a face.
    // The newline in the searches below ties the match to the start of a line.
    auto navmesh = text.find("g navmesh"), colliders = text.find("g colliders");
    ASSERT_NE(navmesh, std::string::npos);
    ASSERT_NE(colliders, std::string::npos);
    EXPECT_NE(text.find("\nf ", navmesh), std::string::npos) << "the floor gives walkable polygons";
    EXPECT_NE(text.find("\nf ", colliders), std::string::npos);
}

// The walkable polygons of a dumped mesh at floor height, as xz outlines.
std::vector<std::vector<std::pair<float, float>>> FloorPolygons(const std::string& obj) {
    // Vertices are gathered from all groups, because OBJ face indices count through the whole file
    // and do not start again at a new group.
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::vector<std::pair<float, float>>> polygons;
    std::istringstream in(obj);
    std::string line, group;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "g") {
            // The name holds until the next g line, and faces under any group but navmesh are
            // passed over.
            words >> group;
        } else if (tag == "v") {
            std::array<float, 3> v{};
            words >> v[0] >> v[1] >> v[2];
            vertices.push_back(v);
        } else if (tag == "f" && group == "navmesh") {
            std::vector<std::pair<float, float>> outline;
            bool floor = true;
            // The loop ends when no further number can be read, normally at the end of the line.
            // It takes plain indices: at a form such as 1/2/3 it would stop after the 1.
            for (size_t index = 0; words >> index;) {
                // OBJ indices start at 1, so index 1 is element 0. An index past the vertices read
                // so far makes at throw, which fails the test.
                const auto& v = vertices.at(index - 1);
                // One vertex at or above the limit is enough to drop the polygon, so one that
                // slopes up from the floor is left out too.
                floor = floor && v[1] < 0.5f;  // m: a seat top stands higher
                outline.emplace_back(v[0], v[2]);
            }
            if (floor) polygons.push_back(outline);
        }
    }
    return polygons;
}

// Whether (x, z) lies inside a convex outline, wound either way.
bool Covers(const std::vector<std::pair<float, float>>& outline, float x, float z) {
    bool left = false, right = false;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto [ax, az] = outline[i];
        // The remainder leads from the last corner back to the first, which closes the outline.
        const auto [bx, bz] = outline[(i + 1) % outline.size()];
        // For the edge from (0, 0) to (1, 0), the point (0.5, 1) gives 1 * 1 - 0 * 0.5 = 1 and the
        // point (0.5, -1) gives -1, so the sign tells the side.
        const float cross = (bx - ax) * (z - az) - (bz - az) * (x - ax);
        left = left || cross > 0;
        right = right || cross < 0;
    }
    return !(left && right);
}

// The box is held as its centre and half its size along each axis, so it reaches from x - halfX to
// x + halfX.
struct Footprint {
    const char* name;
    float x, z, halfX, halfZ;  // m, the object's floor box in the pin prank level
};

TEST_F(Sim, PinLevelFurnitureIsCutOutOfTheMesh) {
    fs::path obj = dir_ / "level5.obj";
    SimRun r = run("--scene PrankLevels --level 1:5 --dump-navmesh " + obj.string());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto polygons = FloorPolygons(Slurp(obj));
    // A point is on the walkable floor if at least one polygon covers it. With an empty list it is
    // false everywhere, and the furniture checks would then pass for nothing, which is why the
    // open floor is asserted first.
    const auto covered = [&](float x, float z) {
        return std::any_of(polygons.begin(), polygons.end(),
                           [&](const auto& p) { return Covers(p, x, z); });
    };
    // Where Dad starts is open floor: the mesh was read and is there.
    ASSERT_TRUE(covered(-5.0f, -1.0f)) << "no floor polygon at Dad's start";
    const Footprint furniture[] = {
        {"DiningChair", -5.0f, 1.9f, 0.25f, 0.25f},
        {"Throne", -6.8f, 3.0f, 0.4f, 0.4f},
    };
    for (const Footprint& f : furniture) {
        const float inset = 0.05f;  // m, clear of the outline's rounding
        // For the chair 0.25 - 0.05 leaves 0.2, so its corners are tried at x -5.2 and -4.8 and z
        // 1.7 and 2.1. For the throne the reach is 0.35.
        const float dx = f.halfX - inset, dz = f.halfZ - inset;
        // The centre and the four corners: a polygon that cuts across only one side of the
        // footprint could miss the centre.
        const std::pair<float, float> points[] = {{f.x, f.z},
                                                  {f.x - dx, f.z - dz},
                                                  {f.x + dx, f.z - dz},
                                                  {f.x - dx, f.z + dz},
                                                  {f.x + dx, f.z + dz}};
        for (const auto& [x, z] : points)
            EXPECT_FALSE(covered(x, z)) << f.name << ": floor polygon at " << x << ", " << z;
    }
}

TEST_F(Sim, HelpDescribesTheOptions) {
    // Help that was asked for belongs on stdout with exit 0, unlike the refusals above, which are
    // looked for in stderr.
    SimRun r = run("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--content", "--data-dir", "--seed", "--frame-time", "--scene",
                            "--pref", "--seconds", "--trace", "--dump-state", "Exit status"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

// Loads the content inside the test process, without the program or a scratch folder, and reports
// every error returned as a failure of its own.
TEST(Content, ShippedContentLoadsCleanly) {
    ph::ContentLibrary lib;
    auto errors = lib.load(PH_SOURCE_CONTENT_DIR);
    for (auto& e : errors) ADD_FAILURE() << e.text();
    // A load that found nothing could also return no errors, so at least one scene must be listed.
    EXPECT_FALSE(lib.buildList().empty());
}

}  // namespace
