// Settings store write throughput: acknowledged SQLite writes and in-memory writes per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

// A rotating set of keys like a game's preferences: each SetInt overwrites an existing row.
constexpr int kKeys = 64;

std::array<std::string, kKeys> makeKeys() {
    std::array<std::string, kKeys> keys;
    for (int i = 0; i < kKeys; ++i) keys[i] = "settings.key" + std::to_string(i);
    return keys;
}

void writeRotating(benchmark::State& state, ph::SettingsStore& store) {
    const auto keys = makeKeys();
    int i = 0;
    for (auto _ : state) {
        store.SetInt(keys[i % kKeys], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// Each SetInt is its own committed transaction in the WAL by the time it returns.
void BM_SqliteStoreSetInt(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "ph-bench-store-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        auto opened = ph::SqliteStore::Open(folder + "/settings.db");
        if (!opened.store->persistent()) {
            state.SkipWithError(opened.report.c_str());
        } else {
            writeRotating(state, *opened.store);
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
// Wall time: the cost is mostly in the kernel writing the log, not in this process.
BENCHMARK(BM_SqliteStoreSetInt)->UseRealTime();

void BM_MemoryStoreSetInt(benchmark::State& state) {
    ph::MemoryStore store;
    writeRotating(state, store);
}
BENCHMARK(BM_MemoryStoreSetInt);

}  // namespace
