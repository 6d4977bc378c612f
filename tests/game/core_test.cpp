// Small game-core components: the frame-rate setting and the tag/layer search.
#include <gtest/gtest.h>

#include "engine/core/AppInfo.h"
#include "game/core/DebugFindObjectWithTag.h"
#include "game/core/TargetFrameRate.h"
#include "tests/TraceCount.h"

namespace {

// Adding the component is enough: no frame is run before the check, so the rate has to be set
// while AddComponent wakes it.
TEST(TargetFrameRateTest, WakingSetsSixty) {
    ph::World w;
    // The rate is a static that outlives any one world; starting from -1 keeps a leftover 60 from
    // passing the check.
    ph::AppInfo::targetFrameRate = -1;
    w.CreateGameObject("Rate")->AddComponent<TargetFrameRate>();
    EXPECT_EQ(ph::AppInfo::targetFrameRate, 60);
}

TEST(DebugFindObjectWithTagTest, FindsActiveObjectsByTagOrLayerAndReplacesTheList) {
    ph::World w;
    w.trace().setKeepLines(true);
    auto make = [&](const char* name, const char* tag, int layer, bool active) {
        ph::GameObject* g = w.CreateGameObject(name, nullptr, active);
        g->setTag(tag);
        g->setLayer(layer);
        return g;
    };
    // The tag search for "Door" must give A and B, the layer search for 8 must give B and D. C
    // matches both but is inactive.
    make("A", "Door", 3, true);
    make("B", "Door", 8, true);
    make("C", "Door", 8, false);
    make("D", "Enemy", 8, true);
    auto* finder = w.CreateGameObject("Finder")->AddComponent<DebugFindObjectWithTag>();
    finder->_myTag = "Door";
    finder->SearchGOB();
    ASSERT_EQ(finder->allObjects.size(), 2u);
    EXPECT_EQ(finder->allObjects[0]->name(), "A");
    finder->searchTagOrLayer = true;
    finder->layer = 8;
    finder->SearchGOB();
    ASSERT_EQ(finder->allObjects.size(), 2u) << "the list is replaced, inactive C left out";
    EXPECT_EQ(finder->allObjects[1]->name(), "D");
    // One line for each of the two objects found on layer 8; the tag search before it adds none of
    // this text.
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error","text":"8:8")"}), 2);
}

}  // namespace
