// Settings kept in a SQLite file: one autocommitted write per Set*, safe against a process crash;
// a file that is locked or read-only keeps its changes in memory until they can be saved.
#pragma once

#include <memory>
#include <string>

#include "engine/store/SettingsStore.h"

namespace ph {

// How long the store waits for other processes that hold the file.
struct SqliteStoreSettings {
    int writeWaitMs = 250;    // ms a write waits for another process's lock before it is kept
                              // in memory (and saved by a later write, flush() or the close)
    int openWaitMs = 10000;   // ms Open waits for a lock another process holds on the file
    int closeWaitMs = 10000;  // ms the close waits for a lock to save changes held in memory
};

// The file is in WAL mode with synchronous=NORMAL: when a Set* returns and nothing is held in
// memory (unsavedChanges() is 0), its transaction is in the write-ahead log, so killing the
// process cannot lose it (a power cut may lose the last few).
//
// A write the file cannot take (another process holds the lock past writeWaitMs, the file is
// read-only, the disk is full) is not dropped: it is logged as an error, kept in memory where
// every read sees it, and saved, together with everything else held, in one transaction by the
// next write, by flush(), or when the store is closed (waiting up to closeWaitMs for a lock).
// Only a change that still cannot be saved at the close is lost, with an error saying so.
class SqliteStore final : public SettingsStore {
  public:
    enum class OpenStatus {
        Opened,     // an existing settings file (see OpenResult::readOnly)
        Created,    // there was no file (or an empty one); a new one was made
        Recovered,  // the file was corrupt, unreadable or another program's: moved aside, a
                    // new one was made
        InMemory,   // no file could be used; settings last for this session only
    };

    struct OpenResult {
        std::unique_ptr<SettingsStore> store;  // never null
        OpenStatus status = OpenStatus::InMemory;
        bool readOnly = false;       // Opened, but the file can only be read for now: stored
                                     // values read back, changes are held in memory (logged)
        std::string report;          // one line describing what happened (also logged)
        std::string movedAsidePath;  // where the old file went, for Recovered
    };

    // Opens or creates the settings file at path, creating missing parent folders.
    // - The file is inspected on a read-only connection before anything may write to it.
    // - A file that is not a database, fails its integrity check or cannot be read, and a valid
    //   database that is not a settings file (tables, but no settings table of ours), is renamed
    //   untouched, with its -wal, -shm and -journal companions, to "<path>.corrupt-<n>" (first
    //   free n) and logged as an error; it is never emptied, modified or overwritten. A database
    //   with no tables at all (a first start cut short) is taken as ours.
    // - A lock another process holds is waited for, up to openWaitMs.
    // - A settings file that can be read but not written opens read-only (readOnly).
    // When no file can be used the result holds a MemoryStore.
    static OpenResult Open(const std::string& path, const SqliteStoreSettings& settings = {});
    // "opened", "created", "recovered" or "in-memory": how traces and reports name a status.
    static const char* StatusName(OpenStatus status);

    ~SqliteStore() override;

    bool persistent() const override { return true; }
    bool flush() override;
    size_t unsavedChanges() const override;

    const std::string& path() const;
    // True while the connection can only read (the file or its folder is read-only, or it was
    // still locked when Open gave up waiting). Every write tries to reopen it for writing.
    bool readOnly() const;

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
