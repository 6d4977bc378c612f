// Cross-thread posting to the main thread.
#include "engine/script/Dispatcher.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace ph {

// The lock covers just the append, so a posting thread never waits for work that is running.
void MainThreadDispatcher::post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t MainThreadDispatcher::drain() {
    std::vector<std::function<void()>> batch;
    {
        // Swapping the queue out under the lock lets the work run unlocked, so an item may itself
        // call post() without deadlocking.
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Dispatched work threw: ") + e.what());
        }
    }
    // Items that threw are counted too.
    return batch.size();
}

size_t MainThreadDispatcher::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

}  // namespace ph
