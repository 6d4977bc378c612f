// The writer of the crash-durability trials: opens the settings file it is given and makes the
// writes of its seed's plan in bursts, printing each one's number on stdout the moment its Set*
// has returned with nothing held in memory (an acknowledged write), until it is killed.
//   store_burst_writer FILE SEED
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/store/SqliteStore.h"
#include "tests/durability/BurstPlan.h"

namespace {

// Unbuffered, whole lines: what the parent reads is exactly what was acknowledged.
bool say(const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_burst_writer FILE SEED\n");
        return 2;
    }
    const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    auto opened = ph::SqliteStore::Open(argv[1]);
    if (!say(std::string("open ") + ph::SqliteStore::StatusName(opened.status) +
             (opened.readOnly ? " read-only" : "")))
        return 3;
    if (!opened.store->persistent() || opened.readOnly) return 4;
    ph::SettingsStore& store = *opened.store;

    ph::durability::BurstPlan plan(seed);
    // The parent kills it long before this; the bound only keeps a lost parent from filling a disk.
    constexpr int kMaxWrites = 2'000'000;
    for (int n = 0; n < kMaxWrites;) {
        for (int b = plan.burstLength(); b > 0 && n < kMaxWrites; --b, ++n) {
            ph::durability::Perform(store, plan.next());
            if (store.unsavedChanges() != 0) {
                say("held " + std::to_string(n));
                return 5;
            }
            if (!say(std::to_string(n))) return 3;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(plan.pauseMicros()));
    }
    return 0;
}
