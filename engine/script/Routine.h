// Routines: C++20 coroutines owned by a component. A routine's body runs inside StartCoroutine up
// to its first wait; the scheduler resumes it when the wait is over.
//
//   ph::Routine Blink() {
//       while (true) { co_await ph::Wait(0.5f); Toggle(); }
//   }
//   StartCoroutine("Blink", Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace ph {

class Scheduler;

// Names one started routine instance; empty when the routine has finished or was refused.
struct CoroutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const CoroutineHandle&) const = default;
    explicit operator bool() const { return index != 0; }
};

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until, Routine };

// What a suspended routine waits for; set by the awaiter, read by the scheduler.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> predicate;
    CoroutineHandle child;
};

// Awaiting a handle waits until that routine finishes or is stopped.
struct RoutineAwaiter {
    CoroutineHandle target;
    bool await_ready() const;
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        h.promise().wait = WaitRequest{WaitKind::Routine, 0.0, {}, target};
    }
    void await_resume() const {}
};
inline RoutineAwaiter operator co_await(CoroutineHandle handle) {
    return {handle};
}

// The return type of a routine body. Created suspended; StartCoroutine takes it over and runs it.
class Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Gives up ownership of the coroutine frame (to the scheduler).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

// The waits a routine can co_await.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

// Scaled game seconds; 0 (or less) waits exactly one frame.
inline WaitAwaiter Wait(float seconds) {
    if (seconds <= 0) return {WaitRequest{WaitKind::NextFrame, 0.0, {}, {}}};
    return {WaitRequest{WaitKind::Scaled, static_cast<double>(seconds), {}, {}}};
}
// Real (unscaled) seconds; keeps running at time scale 0.
inline WaitAwaiter WaitRealtime(float seconds) {
    return {WaitRequest{WaitKind::Realtime, static_cast<double>(seconds), {}, {}}};
}
inline WaitAwaiter NextFrame() {
    return {WaitRequest{WaitKind::NextFrame, 0.0, {}, {}}};
}
// Resumes after LateUpdate and drawing of the current frame.
inline WaitAwaiter EndOfFrame() {
    return {WaitRequest{WaitKind::EndOfFrame, 0.0, {}, {}}};
}
// Checked once per frame, from the next frame on.
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {WaitRequest{WaitKind::Until, 0.0, std::move(predicate), {}}};
}
inline WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}

}  // namespace ph
