// Fuzz target: a settings file of arbitrary bytes opened by the store, read, written once and
// closed. Whatever the file holds, opening never crashes, and a file the store cannot use is
// moved aside untouched rather than emptied.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"

namespace fs = std::filesystem;

// With PH_FUZZ_SEED_DIR set, writes seed settings files there and exits: a store with values of
// every type, one with a deleted key, and an empty file.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* seedDir = std::getenv("PH_FUZZ_SEED_DIR");
    if (!seedDir) return 0;
    const fs::path dir(seedDir);
    fs::create_directories(dir);
    auto make = [&](const std::string& name, bool deleteOne) {
        const fs::path work = dir / (name + ".d");
        fs::remove_all(work);
        fs::create_directories(work);
        {
            auto opened = ph::SqliteStore::Open((work / "prefs.sqlite").string());
            opened.store->SetInt("CurrentLevel", 7);
            opened.store->SetFloat("Volume", 0.5f);
            opened.store->SetString("Greeting", "hello");
            if (deleteOne) opened.store->DeleteKey("Volume");
        }
        fs::copy_file(work / "prefs.sqlite", dir / name, fs::copy_options::overwrite_existing);
        fs::remove_all(work);
    };
    make("store-values", false);
    make("store-deleted", true);
    std::ofstream(dir / "empty", std::ios::binary);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = [] {
        ph::Log::SetConsoleLevel(ph::LogLevel::Error);
        std::string dir = (fs::temp_directory_path() / "ph-fuzz-store-XXXXXX").string();
        if (!::mkdtemp(dir.data())) ::abort();
        return fs::path(dir);
    }();
    const fs::path dir = root / "data";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto opened = ph::SqliteStore::Open(file.string());
    ph::SettingsStore& store = *opened.store;
    (void)store.GetInt("CurrentLevel", 1);
    (void)store.GetString("Greeting", "");
    store.SetInt("FuzzWrites", store.GetInt("FuzzWrites", 0) + 1);
    if (opened.status == ph::SqliteStore::OpenStatus::Recovered) {
        // The unusable file is kept, byte for byte.
        std::ifstream kept(opened.movedAsidePath, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        if (bytes != std::string(reinterpret_cast<const char*>(data), size)) ::abort();
    }
    return 0;
}
