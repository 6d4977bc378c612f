// The registry, the log and the trace belong to the thread that made the world: in a debug build a
// worker thread that touches one of them aborts, naming it; the same work posted through the
// dispatcher runs on the main thread and lands on the trace.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

using namespace ph;

namespace {

struct Touch {
    const char* name;
    std::function<void(World&, Ref<GameObject>)> touch;
    const char* message;  // what the abort names
};

void PrintTo(const Touch& t, std::ostream* os) {
    *os << t.name;
}

struct Probe : Object {};

const Touch kTouches[] = {
    {"LogLine", [](World&, Ref<GameObject>) { Log::Info("from a worker"); }, "the log"},
    {"LogSink", [](World&, Ref<GameObject>) { Log::SetSink({}); }, "the log"},
    {"TraceEvent", [](World& w, Ref<GameObject>) { w.trace().event("log").str("text", "x"); },
     "the trace"},
    {"TraceSink", [](World& w, Ref<GameObject>) { w.trace().addSink([](std::string_view) {}); },
     "the trace"},
    {"RegistryLookUp", [](World&, Ref<GameObject> g) { (void)g.get(); }, "the object registry"},
    {"RegistryAdd", [](World&, Ref<GameObject>) { Probe p; }, "the object registry"},
};

class MainThreadDeathTest : public ::testing::TestWithParam<Touch> {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(MainThreadDeathTest, AWorkerThreadThatTouchesItAbortsInADebugBuild) {
    World w;
    Ref<GameObject> g = w.CreateGameObject("Target", nullptr, true);
    const Touch& t = GetParam();
    EXPECT_DEBUG_DEATH(
        {
            std::thread worker([&] { t.touch(w, g); });
            worker.join();
        },
        std::string(t.message) + " used off the main thread");
}

TEST_P(MainThreadDeathTest, TheSameTouchPostedThroughTheDispatcherRunsOnTheMainThread) {
    World w;
    w.trace().setKeepLines(true);
    Ref<GameObject> g = w.CreateGameObject("Target", nullptr, true);
    const Touch& t = GetParam();
    std::thread worker([&] {
        w.dispatcher().post([&] {
            t.touch(w, g);
            w.trace().event("log").str("text", "posted work ran");
        });
    });
    worker.join();
    w.step(1.0 / 60);
    ASSERT_FALSE(w.trace().lines().empty());
    EXPECT_NE(w.trace().lines().back().find("posted work ran"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Touches, MainThreadDeathTest, ::testing::ValuesIn(kTouches),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
