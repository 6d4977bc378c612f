// Routine and timed-call scheduling.
#include "engine/script/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ph {
namespace {
// For example, 0.1f widened to double is about 0.1000000015, so a clock reading exactly 0.1 would
// miss it by a frame without this margin.
constexpr double kDueEpsilon = 1e-6;  // absorbs float delays and accumulated frame times

// The cast relies on the ids stored in the slots coming from Component::id(). Callers test the
// result for null, since an owner can be gone while its slot is still in use.
Component* ComponentOf(ObjectId id) {
    return static_cast<Component*>(ObjectRegistry::get(id));
}
}  // namespace

// Rethrowing gives access to the exception's text. Because this returns normally, the coroutine
// goes on to its final suspend, so resume() sees done() and finishes the routine as if it had
// ended by itself, waiters included.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

// True means co_await does not suspend at all. That is the case for an empty handle, a finished or
// stopped target, or when there is no current world.
bool RoutineAwaiter::await_ready() const {
    World* w = World::current();
    return !w || !w->scheduler().isRunning(target);
}

// start() took these frames over from their Routine objects, so nothing else would free them.
// Waiters are not released and the owners' lists are not touched here.
Scheduler::~Scheduler() {
    for (auto& slot : routines_) {
        if (slot.handle) slot.handle.destroy();
        slot.handle = {};
    }
}

// Each component keeps the slot indices of its own routines and calls, so stopping or cancelling
// by owner needs no scan of the whole table.
std::vector<uint32_t>& Scheduler::ownerRoutines(Component& owner) {
    return owner.routines_;
}
std::vector<uint32_t>& Scheduler::ownerCalls(Component& owner) {
    return owner.timedCalls_;
}
const std::vector<uint32_t>& Scheduler::ownerCalls(const Component& owner) const {
    return owner.timedCalls_;
}

void Scheduler::eraseIndex(std::vector<uint32_t>& v, uint32_t index) {
    auto it = std::find(v.begin(), v.end(), index);
    if (it != v.end()) v.erase(it);
}

// The slot is filled in and listed with its owner before the first resume, because the body runs
// at once and may stop itself, stop its siblings or start more routines.
CoroutineHandle Scheduler::start(Component& owner, std::string_view name, Routine routine) {
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" +
                     owner.gameObject().name() + "' is inactive!");
        return {};  // `routine` frees the never-run frame
    }
    uint32_t index;
    // A recycled slot keeps the generation freeRoutine() gave it, so handles to its former routine
    // stay stale. The table begins with one unused slot, so the first index handed out is 1 and 0
    // can mean an empty handle.
    if (!freeRoutines_.empty()) {
        index = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        index = static_cast<uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    RoutineSlot& slot = routines_[index];
    slot.handle = routine.release();
    slot.owner = owner.id();
    slot.name = std::string(name);
    slot.stopRequested = false;
    slot.running = false;
    slot.waiters.clear();
    ownerRoutines(owner).push_back(index);
    ++liveRoutines_;
    // The handle is built before resume(), which may move the table or free the slot. If the body
    // ends without waiting, the handle returned is nonzero but already stale, and isRunning() is
    // false for it.
    CoroutineHandle handle{index, slot.generation};
    resume(index);
    return handle;
}

void Scheduler::resume(uint32_t index) {
    Routine::Handle h = routines_[index].handle;
    // While this is set, stop() only marks the routine, because a coroutine frame must not be
    // destroyed while its body is executing.
    routines_[index].running = true;
    h.resume();
    // Slots may have moved while the body ran (it may have started routines).
    RoutineSlot& slot = routines_[index];
    slot.running = false;
    // A stop requested from inside the body takes effect here, at its first suspension, whatever
    // wait it asked for.
    if (slot.stopRequested || h.done()) {
        finish(index);
    } else {
        enqueueWait(index);
    }
}

// The rising seq_ breaks ties, so entries with the same due time leave the heap in the order they
// were queued.
Scheduler::Entry Scheduler::makeEntry(uint32_t index, double due, uint64_t minFrame) {
    const RoutineSlot& slot = routines_[index];
    return Entry{due, seq_++, minFrame, false, index, slot.generation, slot.token};
}

void Scheduler::enqueueWait(uint32_t index) {
    RoutineSlot& slot = routines_[index];
    // Entries queued for an earlier suspension carry the old token, so entryLive() rejects them
    // and the routine cannot be resumed twice for one wait.
    ++slot.token;
    const WaitRequest& w = slot.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::Scaled:
            // The minimum frame keeps a wait from ending in the frame it began. WaitRealtime(0)
            // asked for in frame 10 is due at once, yet it resumes in frame 11.
            scaled_.push(makeEntry(index, scaledNow_ + w.seconds, frame_ + 1));
            break;
        case WaitKind::Realtime:
            realtime_.push(makeEntry(index, unscaledNow_ + w.seconds, frame_ + 1));
            break;
        case WaitKind::EndOfFrame:
            // The current frame is allowed here, so a routine that asks during the frame's update
            // resumes at the end of that same frame.
            endOfFrame_.push_back(makeEntry(index, 0, frame_));
            break;
        case WaitKind::Until:
            untilList_.push_back(makeEntry(index, 0, frame_ + 1));
            break;
        case WaitKind::Routine: {
            CoroutineHandle child = w.child;
            // No queue entry is made while the child runs; its waiters list holds this routine
            // until finish() releases it. A child that is not running would never do so, hence the
            // ready entry instead.
            if (isRunning(child)) {
                routines_[child.index].waiters.push_back({index, slot.generation});
            } else {
                ready_.push_back(makeEntry(index, 0, frame_));
            }
            break;
        }
        case WaitKind::NextFrame:
        case WaitKind::None:
            ready_.push_back(makeEntry(index, 0, frame_ + 1));
            break;
    }
}

void Scheduler::finish(uint32_t index) {
    // The waiters are moved out first because freeRoutine() clears the slot. They are queued
    // afterwards, not resumed here, so one routine's end never runs another's body from inside it.
    std::vector<CoroutineHandle> waiters = std::move(routines_[index].waiters);
    freeRoutine(index);
    release(waiters);
}

void Scheduler::freeRoutine(uint32_t index) {
    RoutineSlot& slot = routines_[index];
    Routine::Handle h = slot.handle;
    slot.handle = {};
    // An owner that no longer exists has no list to update; the slot is recycled all the same.
    if (Component* owner = ComponentOf(slot.owner)) eraseIndex(ownerRoutines(*owner), index);
    slot.owner = {};
    slot.name.clear();
    slot.waiters.clear();
    // The new generation turns outstanding handles and queue entries stale. On wrapping from
    // 4294967295 it skips 0, the generation of an empty handle.
    if (++slot.generation == 0) slot.generation = 1;
    freeRoutines_.push_back(index);
    --liveRoutines_;
    if (h) h.destroy();  // last: locals' destructors may call back in
}

void Scheduler::release(const std::vector<CoroutineHandle>& waiters) {
    for (CoroutineHandle w : waiters) {
        // A waiter may have been stopped while it waited, and its slot may even hold another
        // routine by now. The generation check drops such a waiter.
        if (w.index < routines_.size() && routines_[w.index].generation == w.generation &&
            routines_[w.index].handle) {
            ready_.push_back(makeEntry(w.index, 0, frame_));
        }
    }
}

// Covers both suspended and executing routines. One that was asked to stop counts as not running
// from that moment, even though its body goes on to its next suspension.
bool Scheduler::isRunning(CoroutineHandle handle) const {
    return handle.index != 0 && handle.index < routines_.size() &&
           routines_[handle.index].generation == handle.generation &&
           routines_[handle.index].handle && !routines_[handle.index].stopRequested;
}

void Scheduler::stop(CoroutineHandle handle) {
    if (!isRunning(handle)) return;
    RoutineSlot& slot = routines_[handle.index];
    if (slot.running) {
        slot.stopRequested = true;  // finished as soon as its body suspends
    } else {
        finish(handle.index);
    }
}

void Scheduler::stopByName(Component& owner, std::string_view name) {
    // Works on a copy, because stop() leads to freeRoutine(), which erases from the owner's list
    // during the loop.
    std::vector<uint32_t> mine = ownerRoutines(owner);
    for (uint32_t index : mine) {
        if (routines_[index].name == name) stop({index, routines_[index].generation});
    }
}

void Scheduler::stopAll(Component& owner) {
    std::vector<uint32_t> mine = ownerRoutines(owner);
    for (uint32_t index : mine) stop({index, routines_[index].generation});
}

// The method is looked up now, so an unknown name is logged here and nothing is scheduled.
// Invoking a method that is already pending adds another call with a slot of its own.
void Scheduler::invoke(Component& owner, std::string_view method, double delay) {
    const MethodFn* fn = owner.classInfo().findMethod(method);
    if (!fn) {
        Log::Error("Trying to Invoke method: " + owner.classInfo().name() + "." +
                   std::string(method) + " couldn't be called.");
        return;
    }
    uint32_t index;
    if (!freeCalls_.empty()) {
        index = freeCalls_.back();
        freeCalls_.pop_back();
    } else {
        index = static_cast<uint32_t>(calls_.size());
        calls_.emplace_back();
    }
    CallSlot& slot = calls_[index];
    slot.owner = owner.id();
    slot.method.assign(method.data(), method.size());
    slot.fn = fn;
    slot.live = true;
    ownerCalls(owner).push_back(index);
    ++liveCalls_;
    // A negative delay counts as 0: with the clock at 10, a delay of -2 is due at 10 and runs in
    // the next frame.
    Entry entry{
        scaledNow_ + std::max(delay, 0.0), seq_++, frame_ + 1, true, index, slot.generation, 0};
    // Calls due at once wait in a list for the next frame instead of passing through the heap;
    // they are earlier than anything the heap holds for that frame, so due order is kept.
    if (delay <= kDueEpsilon) {
        soonCalls_.push_back(entry);
    } else {
        scaled_.push(entry);
    }
}

void Scheduler::cancelInvoke(Component& owner) {
    for (uint32_t index : ownerCalls(owner)) {
        CallSlot& slot = calls_[index];
        slot.live = false;
        // The queue entry stays where it is; the new generation makes entryLive() skip it later,
        // so the slot can be reused immediately.
        if (++slot.generation == 0) slot.generation = 1;
        freeCalls_.push_back(index);
        --liveCalls_;
    }
    ownerCalls(owner).clear();
}

void Scheduler::cancelInvoke(Component& owner, std::string_view method) {
    auto& mine = ownerCalls(owner);
    for (auto it = mine.begin(); it != mine.end();) {
        CallSlot& slot = calls_[*it];
        if (slot.method == method) {
            slot.live = false;
            if (++slot.generation == 0) slot.generation = 1;
            freeCalls_.push_back(*it);
            --liveCalls_;
            it = mine.erase(it);
        } else {
            ++it;
        }
    }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
    // The list holds pending calls only, as running or cancelling one removes its index, so
    // comparing names is enough.
    for (uint32_t index : ownerCalls(owner))
        if (calls_[index].method == method) return true;
    return false;
}

bool Scheduler::entryLive(const Entry& e) const {
    // Calls are checked by generation and live flag. Routines also need a matching token, since
    // one routine keeps its generation through many suspensions.
    if (e.isCall) return calls_[e.index].generation == e.generation && calls_[e.index].live;
    const RoutineSlot& slot = routines_[e.index];
    return slot.generation == e.generation && slot.token == e.token && slot.handle &&
           !slot.stopRequested;
}

void Scheduler::runCall(const Entry& e) {
    // The call leaves the owner's pending list before it runs (IsInvoking is false inside it);
    // its slot is recycled only afterwards, so the name stays readable for error reports.
    CallSlot& slot = calls_[e.index];
    // Owner and function are copied out because the method may call invoke(), which can grow
    // calls_ and leave `slot` dangling. The error report below indexes the table again for the
    // same reason.
    ObjectId ownerId = slot.owner;
    const auto* fn = static_cast<const MethodFn*>(slot.fn);
    slot.live = false;
    if (++slot.generation == 0) slot.generation = 1;
    --liveCalls_;
    // When the owner is gone the call is dropped, but its slot still returns to the free list
    // below.
    if (Component* owner = ComponentOf(ownerId)) {
        eraseIndex(ownerCalls(*owner), e.index);
        try {
            (*fn)(*owner);
        } catch (const std::exception& ex) {
            Log::Error("Exception in " + owner->classInfo().name() + "." + calls_[e.index].method +
                       ": " + ex.what());
        }
    }
    freeCalls_.push_back(e.index);
}

void Scheduler::drainHeap(Heap& heap, double now) {
    std::vector<Entry>& notYet = notYet_;
    notYet.clear();
    while (!heap.empty() && heap.top().due <= now + kDueEpsilon) {
        Entry e = heap.top();
        heap.pop();
        if (!entryLive(e)) continue;
        // Entries that are due but barred until a later frame are set aside until the loop ends.
        // Pushed back at once, they would surface at the top again and the loop would never
        // finish.
        if (e.minFrame > frame_) {
            notYet.push_back(e);
            continue;
        }
        if (e.isCall) {
            runCall(e);
        } else {
            resume(e.index);
        }
    }
    for (const Entry& e : notYet) heap.push(e);
    notYet.clear();
}

void Scheduler::drainList(std::vector<Entry>& list) {
    // Routines released while draining (a finished child's waiters) run in the same pass.
    for (bool progressed = true; progressed;) {
        // Another pass runs only if this one resumed something. If a child finishes here, its
        // parent lands in `list` for the current frame and runs in the next pass; new next-frame
        // waits are merely kept, so the loop ends.
        progressed = false;
        batch_.clear();
        batch_.swap(list);
        keep_.clear();
        for (const Entry& e : batch_) {
            if (!entryLive(e)) continue;
            if (e.minFrame > frame_) {
                keep_.push_back(e);
                continue;
            }
            progressed = true;
            resume(e.index);
        }
        // Entries kept from before go ahead of those added during the pass, which preserves queue
        // order.
        keep_.insert(keep_.end(), list.begin(), list.end());
        list.swap(keep_);
    }
}

void Scheduler::runDue() {
    drainList(ready_);
    // While frozen, scaled waits and timed calls stay queued untouched; the real-time, next-frame
    // and wait-until routines still run.
    if (!frozen_) {
        if (!soonCalls_.empty()) {
            batch_.clear();
            // The list is emptied before any call runs, so a method that invokes itself again with
            // no delay is queued for the next frame, not run in this loop.
            batch_.swap(soonCalls_);
            for (const Entry& e : batch_) {
                if (!entryLive(e)) continue;
                if (e.minFrame > frame_) {
                    soonCalls_.push_back(e);
                } else {
                    runCall(e);
                }
            }
        }
        drainHeap(scaled_, scaledNow_);
    }
    drainHeap(realtime_, unscaledNow_);

    std::vector<Entry> batch;
    batch.swap(untilList_);
    std::vector<Entry> keep;
    for (const Entry& e : batch) {
        if (!entryLive(e)) continue;
        if (e.minFrame > frame_) {
            keep.push_back(e);
            continue;
        }
        // Starts true, so an empty condition, or one that throws a standard exception, ends the
        // wait; the latter is logged first.
        bool ready = true;
        // The reference points into the coroutine frame, not the slot table, so it stays valid if
        // the condition starts routines and the table grows.
        const auto& pred = routines_[e.index].handle.promise().wait.predicate;
        try {
            ready = !pred || pred();
        } catch (const std::exception& ex) {
            Log::Error(std::string("WaitUntil condition threw: ") + ex.what());
        }
        if (ready) {
            resume(e.index);
        } else {
            keep.push_back(e);
        }
    }
    // Routines that began a wait-until during this pass were added to untilList_; they join those
    // still waiting and are first checked next frame.
    keep.insert(keep.end(), untilList_.begin(), untilList_.end());
    untilList_.swap(keep);

    // A second drain lets parents of routines that finished in the heaps or the wait-until pass go
    // on in this same frame.
    drainList(ready_);
}

void Scheduler::runEndOfFrame() {
    std::vector<Entry> batch;
    // With the list swapped out, a routine that awaits the end of frame again goes into the
    // emptied one and resumes at the next call, not in this loop.
    batch.swap(endOfFrame_);
    for (const Entry& e : batch) {
        if (!entryLive(e)) continue;
        if (e.minFrame > frame_) {
            endOfFrame_.push_back(e);
            continue;
        }
        resume(e.index);
    }
}

}  // namespace ph
