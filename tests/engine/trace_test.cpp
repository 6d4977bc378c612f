// The trace's line format: common fields first, escaped strings, numbers that read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace ph;

namespace {

// Writes events to a trace and reads the resulting lines back, both as raw text and through a JSON
// parser. Lines are available only after setKeepLines(true), so each test calls that before its
// first event. The first test covers the field types and sinks, a parameterized one feeds in valid
// and broken UTF-8, and the last checks that log calls and time scale changes end up in a world's
// trace.
TEST(Trace, EventsAreOneJsonObjectPerLineStampedWithFrameAndTime) {
    Trace trace;
    trace.setKeepLines(true);
    std::vector<std::string> sunk;
    // The sink receives only a view, so the text is copied into a string of its own.
    int sink = trace.addSink([&](std::string_view l) { sunk.emplace_back(l); });
    // The tiny excess must vanish from the output: the line is expected to show the time as 0.2.
    trace.setClock(12, 0.2 + 1e-12);
    trace.event("demo")
        .str("text", "quote \" slash \\ newline \n tab \t bell \x07")
        .num("f", 0.1f)
        .num("d", 1.0 / 3.0)
        .integer("i", -5)
        .boolean("b", true)
        .vec3("v", 1, -0.5f, 0);
    // The next event is still kept in the trace, making two lines, while the removed sink stays at
    // one.
    trace.removeSink(sink);
    trace.event("after");
    ASSERT_EQ(trace.lines().size(), 2u);
    EXPECT_EQ(sunk.size(), 1u);
    const std::string& line = trace.lines()[0];
    // Finding the text at position 0 means the line starts with it, which fixes the order of the
    // common fields as well.
    EXPECT_EQ(line.rfind(R"({"frame":12,"t":0.2,"kind":"demo",)", 0), 0u) << line;
    // Widened to double first, 0.1f would print as 0.10000000149011612.
    EXPECT_NE(line.find(R"("f":0.1)"), std::string::npos) << "floats print in their own precision";
    auto e = nlohmann::json::parse(line);
    EXPECT_EQ(e["text"], "quote \" slash \\ newline \n tab \t bell \x07");
    EXPECT_DOUBLE_EQ(e["d"].get<double>(), 1.0 / 3.0);
    EXPECT_EQ(e["i"], -5);
    EXPECT_EQ(e["b"], true);
    EXPECT_EQ(e["v"], nlohmann::json::array({1.0, -0.5, 0.0}));
}

// Text that is not UTF-8 (a content file's stray byte quoted in an error) still makes a JSON line;
// valid text goes through byte for byte.
struct Utf8Case {
    const char* name;
    std::string text;
    std::string written;  // between the quotes
};

// Cases print by name in test listings.
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class TraceUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(TraceUtf8, EveryLineIsValidJson) {
    Trace trace;
    trace.setKeepLines(true);
    trace.event("log").str("text", GetParam().text);
    const std::string& line = trace.lines().at(0);
    // A new trace whose clock was never set stamps frame 0 and time 0, so the whole line can be
    // compared.
    EXPECT_EQ(line, R"({"frame":0,"t":0,"kind":"log","text":")" + GetParam().written + "\"}");
    nlohmann::json e;
    ASSERT_NO_THROW(e = nlohmann::json::parse(line)) << line;
    // The parsed text equals the written bytes because none of the cases contains a character that
    // JSON has to escape.
    EXPECT_EQ(e["text"], GetParam().written);
}

// The UTF-8 bytes of the replacement character, as a macro so that it joins neighbouring literals.
// Splitting literals also ends a hex escape: "\xFFb" would be read as one escape.
#define FFFD "\xEF\xBF\xBD"
// Each rejected byte becomes its own replacement character: the cut-off pair E2 82 gives two, and
// the encoded surrogate ED A0 80 gives three. A good byte after a broken sequence survives, like
// the z.
const Utf8Case kUtf8Cases[] = {
    {"Ascii", "plain", "plain"},
    {"TwoThreeAndFourByteSequences", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
     "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
    {"ByteFF",
     "a\xFF"
     "b",
     "a" FFFD "b"},
    {"StrayContinuation", "\x80", FFFD},
    {"TruncatedAtTheEnd", "x\xE2\x82", "x" FFFD FFFD},
    {"TruncatedBeforeAscii", "\xF0\x9F\x98z", FFFD FFFD FFFD "z"},
    {"OverlongSlash", "\xC0\xAF", FFFD FFFD},
    {"OverlongThreeBytes", "\xE0\x80\xAF", FFFD FFFD FFFD},
    {"Surrogate", "\xED\xA0\x80", FFFD FFFD FFFD},
    {"AboveU10FFFF", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
    {"F5", "\xF5\x80", FFFD FFFD},
};
#undef FFFD

INSTANTIATE_TEST_SUITE_P(Trace, TraceUtf8, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Trace, LogLinesAndTimeScaleChangesReachTheWorldsTrace) {
    World w;
    w.trace().setKeepLines(true);
    // The console level is shared by the whole process, so it is put back before any assertion can
    // end the test early.
    LogLevel saved = Log::ConsoleLevel();
    // Limits the console only; the info and warning lines below must still reach the trace.
    Log::SetConsoleLevel(LogLevel::Error);
    Log::Info("Waypoint has been reached");
    Log::Warning("careful");
    Log::SetConsoleLevel(saved);
    w.setTimeScale(0);
    w.setTimeScale(0);   // no change, no event
    w.setTimeScale(-1);  // refused, logged
    const auto& l = w.trace().lines();
    // One info, one warning, one time scale change and one error; the repeated 0 adds nothing.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_NE(l[0].find(R"("kind":"log","level":"info","text":"Waypoint has been reached")"),
              std::string::npos);
    EXPECT_NE(l[1].find(R"("level":"warning")"), std::string::npos);
    EXPECT_NE(l[2].find(R"("kind":"timescale","value":0)"), std::string::npos);
    EXPECT_NE(l[3].find(R"("level":"error")"), std::string::npos);
    EXPECT_EQ(w.timeScale(), 0.0f);
}

}  // namespace
