// Settings kept in a SQLite file: one autocommitted write per Set*, safe against a process crash.
#pragma once

#include <memory>
#include <string>

#include "engine/store/SettingsStore.h"

namespace ph {

// The file is in WAL mode with synchronous=NORMAL: when a Set* returns, its transaction is in
// the write-ahead log, so killing the process cannot lose it (a power cut may lose the last few).
class SqliteStore final : public SettingsStore {
  public:
    enum class OpenStatus {
        Opened,     // an existing settings file
        Created,    // there was no file (or an empty one); a new one was made
        Recovered,  // the file was corrupt or unreadable: moved aside, a new one was made
        InMemory,   // no file could be used; settings last for this session only
    };

    struct OpenResult {
        std::unique_ptr<SettingsStore> store;  // never null
        OpenStatus status = OpenStatus::InMemory;
        std::string report;          // one line describing what happened (also logged)
        std::string movedAsidePath;  // where the old file went, for Recovered
    };

    // Opens or creates the settings file at path, creating missing parent folders. A file that
    // is not a database, fails its integrity check or cannot be read is renamed, with its -wal
    // and -shm companions, to "<path>.corrupt-<n>" (first free n) and logged as an error; it is
    // never emptied or overwritten. When no file can be used the result holds a MemoryStore.
    static OpenResult Open(const std::string& path);

    ~SqliteStore() override;

    bool persistent() const override { return true; }
    const std::string& path() const;

  protected:
    std::optional<StoreEntry> lookup(std::string_view key) override;
    bool has(std::string_view key) override;
    bool apply(const StoreWrite& write) override;
    std::vector<StoreEntry> all() override;

  private:
    struct Impl;
    explicit SqliteStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace ph
