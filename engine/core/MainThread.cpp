// The recorded main thread and the check behind PH_ASSERT_MAIN_THREAD.
#include "engine/core/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace ph {
namespace {
// Read by every thread that reaches a check, so atomic; a default id means none recorded.
std::atomic<std::thread::id>& MainId() {
    static std::atomic<std::thread::id> id{};
    return id;
}
}  // namespace

void RecordMainThread() {
    MainId().store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool OnMainThread() {
    const std::thread::id main = MainId().load(std::memory_order_relaxed);
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

void CheckMainThread(const char* what) {
    if (OnMainThread()) return;
    // Not through the log: it is one of the things a stranger thread may not touch.
    std::fprintf(stderr, "%s used off the main thread (post the work through the dispatcher)\n",
                 what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace ph
