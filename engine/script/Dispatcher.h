// The main-thread dispatcher: the one place with a lock. Any thread posts work; the main thread
// drains it once per frame, in post order.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace ph {

class MainThreadDispatcher {
  public:
    // Thread-safe.
    void post(std::function<void()> work);
    // Main thread: runs everything posted before this call began; work posted while draining
    // waits for the next drain. Returns how many ran.
    size_t drain();
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace ph
