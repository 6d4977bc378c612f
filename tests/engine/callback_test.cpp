// Callback lists under mutation during a raise, and the main-thread dispatcher across threads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/World.h"
#include "engine/script/CallbackList.h"
#include "tests/engine/TestComponents.h"

using namespace ph;

namespace {

TEST(CallbackList, RaisesInSubscriptionOrderAndRemovesOneEntry) {
    CallbackList<int> list;
    std::vector<std::string> got;
    list.add([&](int v) { got.push_back("a" + std::to_string(v)); });
    CallbackToken b = list.add([&](int v) { got.push_back("b" + std::to_string(v)); });
    list.add([&](int v) { got.push_back("c" + std::to_string(v)); });
    list.raise(1);
    EXPECT_TRUE(list.remove(b));
    // A token is good for one removal: the second call reports false and changes nothing, so
    // raise(2) still reaches a and c.
    EXPECT_FALSE(list.remove(b));
    list.raise(2);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
    EXPECT_TRUE(list.hasListeners());
    list.clear();
    EXPECT_FALSE(list.hasListeners());
    list.raise(3);  // nothing to call
}

TEST(CallbackList, SurvivesSubscribersRemovedAndAddedDuringARaise) {
    BasicCallBack list;
    std::vector<std::string> got;
    // Declared ahead of the lambdas, which capture them by reference and read them when raised; by
    // then add has returned and filled them in.
    CallbackToken self, later, added;
    self = list.add([&] {
        got.push_back("self");
        list.remove(self);  // removes itself
    });
    list.add([&] {
        got.push_back("remover");
        list.remove(later);  // removes an entry not yet called
        added = list.add([&] { got.push_back("added"); });
    });
    later = list.add([&] { got.push_back("later"); });
    list.raise();
    EXPECT_EQ(got, (std::vector<std::string>{"self", "remover"}))
        << "removed entries are skipped, added ones wait for the next raise";
    got.clear();
    // self and later are gone by now, and the entry added during the last raise runs for the first
    // time. The remover runs again too and adds one more entry, which waits in its turn.
    list.raise();
    EXPECT_EQ(got, (std::vector<std::string>{"remover", "added"}));
}

TEST(CallbackList, EntriesOfDestroyedOwnersAreSkippedAndDropped) {
    World w;
    CallbackList<> list;
    int calls = 0;
    GameObject* owner = w.CreateGameObject("Owner");
    list.add([&] { ++calls; }, owner);
    list.add([&] { ++calls; });
    list.raise();
    EXPECT_EQ(calls, 2);
    Destroy(owner);
    // The step between Destroy and the next raise lets the destruction take effect. Then just the
    // ownerless entry runs, taking calls from 2 to 3, and a size of 1 shows that the other entry
    // was dropped, not merely skipped.
    w.step(1.0 / 60);
    list.raise();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(list.size(), 1u);
}

TEST(Dispatcher, DrainsWhatOtherThreadsPostedInPostOrderOnTheMainThread) {
    World w;
    constexpr int kThreads = 4, kPerThread = 500;
    std::vector<std::vector<int>> seen(kThreads);  // touched only on the main thread
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                w.dispatcher().post([&seen, t, i] { seen[static_cast<size_t>(t)].push_back(i); });
        });
    }
    size_t total = 0;
    // Steps while the workers may still be posting, so draining and posting can overlap. Ends once
    // 4 * 500 = 2000 items have run; total is recounted from zero on each pass.
    while (total < static_cast<size_t>(kThreads * kPerThread)) {
        w.step(1.0 / 60);
        total = 0;
        for (auto& s : seen) total += s.size();
        std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kPerThread));
        // Order is checked per posting thread; how the four threads interleave is left open.
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(s[static_cast<size_t>(i)], i);
    }
}

TEST(Dispatcher, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    World w;
    int runs = 0;
    w.dispatcher().post([&] {
        ++runs;
        w.dispatcher().post([&] { ++runs; });
    });
    w.step(1.0 / 60);
    EXPECT_EQ(runs, 1);
    w.step(1.0 / 60);
    EXPECT_EQ(runs, 2);
}

}  // namespace
