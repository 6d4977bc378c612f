// The trace's line format: common fields first, escaped strings, numbers that read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace ph;

namespace {

TEST(Trace, EventsAreOneJsonObjectPerLineStampedWithFrameAndTime) {
    Trace trace;
    trace.setKeepLines(true);
    std::vector<std::string> sunk;
    int sink = trace.addSink([&](std::string_view l) { sunk.emplace_back(l); });
    trace.setClock(12, 0.2 + 1e-12);
    trace.event("demo")
        .str("text", "quote \" slash \\ newline \n tab \t bell \x07")
        .num("f", 0.1f)
        .num("d", 1.0 / 3.0)
        .integer("i", -5)
        .boolean("b", true)
        .vec3("v", 1, -0.5f, 0);
    trace.removeSink(sink);
    trace.event("after");
    ASSERT_EQ(trace.lines().size(), 2u);
    EXPECT_EQ(sunk.size(), 1u);
    const std::string& line = trace.lines()[0];
    EXPECT_EQ(line.rfind(R"({"frame":12,"t":0.2,"kind":"demo",)", 0), 0u) << line;
    EXPECT_NE(line.find(R"("f":0.1)"), std::string::npos) << "floats print in their own precision";
    auto e = nlohmann::json::parse(line);
    EXPECT_EQ(e["text"], "quote \" slash \\ newline \n tab \t bell \x07");
    EXPECT_DOUBLE_EQ(e["d"].get<double>(), 1.0 / 3.0);
    EXPECT_EQ(e["i"], -5);
    EXPECT_EQ(e["b"], true);
    EXPECT_EQ(e["v"], nlohmann::json::array({1.0, -0.5, 0.0}));
}

TEST(Trace, LogLinesAndTimeScaleChangesReachTheWorldsTrace) {
    World w;
    w.trace().setKeepLines(true);
    LogLevel saved = Log::ConsoleLevel();
    Log::SetConsoleLevel(LogLevel::Error);
    Log::Info("Waypoint has been reached");
    Log::Warning("careful");
    Log::SetConsoleLevel(saved);
    w.setTimeScale(0);
    w.setTimeScale(0);   // no change, no event
    w.setTimeScale(-1);  // refused, logged
    const auto& l = w.trace().lines();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_NE(l[0].find(R"("kind":"log","level":"info","text":"Waypoint has been reached")"),
              std::string::npos);
    EXPECT_NE(l[1].find(R"("level":"warning")"), std::string::npos);
    EXPECT_NE(l[2].find(R"("kind":"timescale","value":0)"), std::string::npos);
    EXPECT_NE(l[3].find(R"("level":"error")"), std::string::npos);
    EXPECT_EQ(w.timeScale(), 0.0f);
}

}  // namespace
