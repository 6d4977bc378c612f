// The scheduler behind routines and timed calls: slot tables with generations, a heap of scaled
// waits and timed calls in due order, a heap of real-time waits, next-frame, wait-until and
// end-of-frame lists.
#pragma once

#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/script/Routine.h"

namespace ph {

class Component;

class Scheduler {
  public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Clock readings the scheduler works from; the world sets them each frame.
    void setNow(double scaledTime, double unscaledTime, uint64_t frame, bool frozen) {
        scaledNow_ = scaledTime;
        unscaledNow_ = unscaledTime;
        frame_ = frame;
        frozen_ = frozen;
    }

    CoroutineHandle start(Component& owner, std::string_view name, Routine routine);
    void stop(CoroutineHandle handle);
    void stopByName(Component& owner, std::string_view name);
    void stopAll(Component& owner);
    bool isRunning(CoroutineHandle handle) const;

    void invoke(Component& owner, std::string_view method, double delay);
    void cancelInvoke(Component& owner);
    void cancelInvoke(Component& owner, std::string_view method);
    bool isInvoking(const Component& owner, std::string_view method) const;
    bool isInvoking(const Component& owner) const { return !ownerCalls(owner).empty(); }

    // Frame step: ready and next-frame routines, scaled waits and timed calls in due order (not
    // while frozen), real-time waits, wait-until checks.
    void runDue();
    // After LateUpdate: routines waiting for the end of the frame.
    void runEndOfFrame();

    size_t runningCount() const { return liveRoutines_; }
    size_t pendingCallCount() const { return liveCalls_; }

  private:
    struct RoutineSlot {
        Routine::Handle handle;
        uint32_t generation = 1;
        ObjectId owner;
        std::string name;
        uint32_t token = 0;  // bumped at every suspension; stale queue entries are skipped
        bool running = false;
        bool stopRequested = false;
        std::vector<CoroutineHandle> waiters;
    };
    struct CallSlot {
        uint32_t generation = 1;
        ObjectId owner;
        std::string method;
        const void* fn = nullptr;  // the class's MethodFn, found once at Invoke
        bool live = false;
    };
    // A queued resumption of a routine (kind Routine) or a timed call.
    struct Entry {
        double due;
        uint64_t seq;
        uint64_t minFrame;
        bool isCall;
        uint32_t index;
        uint32_t generation;
        uint32_t token;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    using Heap = std::priority_queue<Entry, std::vector<Entry>, Later>;

    void resume(uint32_t index);
    void enqueueWait(uint32_t index);
    void finish(uint32_t index);
    void freeRoutine(uint32_t index);
    void release(const std::vector<CoroutineHandle>& waiters);
    bool entryLive(const Entry& e) const;
    void runCall(const Entry& e);
    void drainHeap(Heap& heap, double now);
    void drainList(std::vector<Entry>& list);
    Entry makeEntry(uint32_t index, double due, uint64_t minFrame);
    std::vector<uint32_t>& ownerRoutines(Component& owner);
    const std::vector<uint32_t>& ownerCalls(const Component& owner) const;
    std::vector<uint32_t>& ownerCalls(Component& owner);
    static void eraseIndex(std::vector<uint32_t>& v, uint32_t index);

    std::vector<RoutineSlot> routines_ = std::vector<RoutineSlot>(1);
    std::vector<uint32_t> freeRoutines_;
    std::vector<CallSlot> calls_ = std::vector<CallSlot>(1);
    std::vector<uint32_t> freeCalls_;
    size_t liveRoutines_ = 0;
    size_t liveCalls_ = 0;

    Heap scaled_;
    Heap realtime_;
    std::vector<Entry> soonCalls_;  // timed calls due at once: they run on the next frame
    std::vector<Entry> notYet_;     // scratch buffers, kept to avoid allocating every frame
    std::vector<Entry> batch_;
    std::vector<Entry> keep_;
    std::vector<Entry> ready_;      // released waiters and next-frame waits
    std::vector<Entry> untilList_;  // wait-until routines
    std::vector<Entry> endOfFrame_;
    uint64_t seq_ = 0;
    double scaledNow_ = 0;
    double unscaledNow_ = 0;
    uint64_t frame_ = 0;
    bool frozen_ = false;
};

}  // namespace ph
