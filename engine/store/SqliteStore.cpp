// SQLite-backed settings: inspecting a file read-only before anything writes to it, moving bad
// or foreign files aside, waiting out other processes' locks, typed rows, and the changes held in
// memory while the file cannot take them.
#include "engine/store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

namespace ph {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
    " value"
    ") WITHOUT ROWID";

// The stored type codes (the file format: never renumber).
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// ms between two tries at a lock that SQLite reported busy without waiting for it.
constexpr int kRetryPauseMs = 10;

// Why a file could not be used. Corrupt and Foreign files are moved aside and replaced; a Locked
// one is waited for; ReadOnly and Unusable ones are left alone.
enum class Failure { None, Corrupt, Foreign, Locked, ReadOnly, Unusable };

struct Attempt {
    sqlite3* db = nullptr;
    Failure failure = Failure::None;
    std::string reason;
};

bool isLock(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Failure classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Failure::Corrupt;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Failure::Locked;
        case SQLITE_READONLY:
            return Failure::ReadOnly;
        default:
            return Failure::Unusable;
    }
}

std::string describe(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    text += " (code ";
    text += std::to_string(rc);
    text += ')';
    return text;
}

void closeDb(sqlite3* db) {
    if (db != nullptr) sqlite3_close_v2(db);
}

Attempt fail(sqlite3* db, Failure failure, std::string reason) {
    closeDb(db);
    return {nullptr, failure, std::move(reason)};
}

int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// "1 change", "3 changes".
std::string changes(size_t n) {
    return std::to_string(n) + (n == 1 ? " change" : " changes");
}

void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
}

// Runs a pragma or statement and collects the first column of its first row.
int runStatement(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstValue != nullptr) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// "file:" URI for a path, for the one open that needs a URI parameter.
std::string fileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// True when there is no write-ahead log beside the file with anything in it.
bool noPendingLog(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path + "-wal", ec);
    return ec || size == 0;
}

bool mayWrite(const std::string& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// A read-only connection that has read the schema once. Reading a WAL file normally creates its
// -wal and -shm companions, with the file's own permissions: beside a file we may not write they
// would come out read-only and keep the file read-only to everyone after it is made writable
// again. And in a folder we may not write they cannot be made at all. So when there is no log
// with anything in it (nobody is writing the file), such a file is read as immutable instead,
// which creates nothing.
Attempt openReadOnly(const std::string& path, Clock::time_point deadline) {
    bool immutable = !mayWrite(path) && noPendingLog(path);
    for (;;) {
        sqlite3* db = nullptr;
        const std::string name = immutable ? fileUri(path) + "?immutable=1" : path;
        int rc = sqlite3_open_v2(name.c_str(), &db,
                                 SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
        if (rc != SQLITE_OK) {
            return fail(db, Failure::Corrupt, "cannot be read: " + describe(db, rc));
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, msLeft(deadline));
        rc = runStatement(db, "SELECT count(*) FROM sqlite_schema");
        if (rc == SQLITE_OK) return {db, Failure::None, {}};
        const std::string reason = describe(db, rc);
        closeDb(db);
        if (!immutable && (rc == SQLITE_READONLY_DIRECTORY || rc == SQLITE_READONLY_CANTINIT) &&
            noPendingLog(path)) {
            immutable = true;
            continue;
        }
        if (isLock(rc) && msLeft(deadline) > 0) {
            pause();
            continue;
        }
        return {nullptr, classify(rc), reason};
    }
}

// The statements kept for the life of a connection. Preparing them fails (SQLITE_ERROR) on a
// database without a settings table of our shape, i.e. a file that is not ours.
struct Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* list = nullptr;

    int prepare(sqlite3* db) {
        struct Item {
            sqlite3_stmt** slot;
            const char* sql;
        };
        const Item items[] = {
            {&select, "SELECT type, value FROM settings WHERE key = ?1"},
            {&exists, "SELECT 1 FROM settings WHERE key = ?1"},
            {&upsert,
             "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
             " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&remove, "DELETE FROM settings WHERE key = ?1"},
            {&clear, "DELETE FROM settings"},
            {&list, "SELECT key, type, value FROM settings ORDER BY key"},
        };
        for (const Item& item : items) {
            const int rc =
                sqlite3_prepare_v3(db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.slot, nullptr);
            if (rc != SQLITE_OK) {
                finalize();
                return rc;
            }
        }
        return SQLITE_OK;
    }
    void finalize() {
        for (sqlite3_stmt** stmt : {&select, &exists, &upsert, &remove, &clear, &list}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
    }
};

// What a file on disk turned out to be, found without writing a byte to it.
Attempt inspect(const std::string& path, Clock::time_point deadline) {
    Attempt seen = openReadOnly(path, deadline);
    if (seen.failure != Failure::None) return seen;
    sqlite3* db = seen.db;
    std::string verdict;
    int rc = runStatement(db, "PRAGMA quick_check", &verdict);
    if (rc != SQLITE_OK) return fail(db, classify(rc), describe(db, rc));
    if (verdict != "ok") return fail(db, Failure::Corrupt, "integrity check failed: " + verdict);
    std::string objects;
    rc = runStatement(db, "SELECT count(*) FROM sqlite_schema", &objects);
    if (rc != SQLITE_OK) return fail(db, classify(rc), describe(db, rc));
    if (objects == "0") return {db, Failure::None, {}};  // no tables yet: a first start cut short
    Statements ours;
    rc = ours.prepare(db);
    ours.finalize();
    if ((rc & 0xff) == SQLITE_ERROR) {
        return fail(db, Failure::Foreign,
                    "a SQLite database without our settings table: " + describe(db, rc));
    }
    if (rc != SQLITE_OK) return fail(db, classify(rc), describe(db, rc));
    return {db, Failure::None, {}};
}

Attempt openReadWrite(const std::string& path, Clock::time_point deadline, int writeWaitMs) {
    for (;;) {
        sqlite3* db = nullptr;
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(db, classify(rc), describe(db, rc));
        sqlite3_extended_result_codes(db, 1);
        // SQLite quietly opens read-only when it may not write.
        if (sqlite3_db_readonly(db, "main") == 1) {
            return fail(db, Failure::ReadOnly, "the file is read-only");
        }
        sqlite3_busy_timeout(db, msLeft(deadline));
        std::string mode;
        rc = runStatement(db, "PRAGMA journal_mode=WAL", &mode);
        if (rc == SQLITE_OK) rc = runStatement(db, "PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK) rc = runStatement(db, kSchema);
        if (rc == SQLITE_OK) {
            if (mode != "wal") {
                // Still crash-safe with a rollback journal, only slower; worth knowing about.
                Log::Warning("settings: " + path + " could not use WAL mode (journal mode " + mode +
                             ")");
            }
            // From here on a lock is waited out only as long as a frame can afford.
            sqlite3_busy_timeout(db, writeWaitMs);
            return {db, Failure::None, {}};
        }
        const std::string reason = describe(db, rc);
        closeDb(db);
        if (isLock(rc) && msLeft(deadline) > 0) {
            pause();
            continue;
        }
        return {nullptr, classify(rc), reason};
    }
}

// Renames path and its companions to "<path>.corrupt-<n>[-wal|-shm|-journal]" with the first n
// for which none of them exists. Returns the new main path, or empty with reason set.
std::string moveAside(const std::string& path, std::string& reason) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    std::error_code ec;
    std::string target;
    for (int n = 1;; ++n) {
        target = path + ".corrupt-" + std::to_string(n);
        bool taken = fs::exists(target, ec);
        for (const char* suffix : kCompanions) taken = taken || fs::exists(target + suffix, ec);
        if (!taken) break;
    }
    fs::rename(path, target, ec);
    if (ec) {
        reason = "could not move it aside: " + ec.message();
        return {};
    }
    for (const char* suffix : kCompanions) {
        if (!fs::exists(path + suffix, ec)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            // A stale log left beside a fresh file would be replayed into it: stop here.
            reason =
                "moved the file to " + target + " but not its " + suffix + " file: " + ec.message();
            return {};
        }
    }
    return target;
}

// Binds UTF-8 text without copying; SQLite reads it during the following step only.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null destructor is SQLITE_STATIC: the bytes outlive the statement's use of them.
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), nullptr, SQLITE_UTF8);
}

// Resets a kept statement when a call is done with it, however it leaves.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

std::optional<StoreEntry> entryFromRow(sqlite3_stmt* stmt, int typeColumn, int valueColumn) {
    StoreEntry entry;
    switch (sqlite3_column_int(stmt, typeColumn)) {
        case kTypeInt:
            entry.type = StoreType::Int;
            entry.i = sqlite3_column_int64(stmt, valueColumn);
            break;
        case kTypeFloat:
            entry.type = StoreType::Float;
            // SQLite stores a NaN as NULL.
            entry.f = sqlite3_column_type(stmt, valueColumn) == SQLITE_NULL
                          ? std::numeric_limits<double>::quiet_NaN()
                          : sqlite3_column_double(stmt, valueColumn);
            break;
        case kTypeString: {
            entry.type = StoreType::String;
            const unsigned char* text = sqlite3_column_text(stmt, valueColumn);
            const int bytes = sqlite3_column_bytes(stmt, valueColumn);
            if (text != nullptr) entry.s.assign(reinterpret_cast<const char*>(text), bytes);
            break;
        }
        default:
            return std::nullopt;
    }
    return entry;
}

// The entry a held Set* stands for.
StoreEntry entryOf(const StoreWrite& w) {
    StoreEntry e;
    e.key = w.key;
    switch (w.op) {
        case StoreOp::SetFloat:
            e.type = StoreType::Float;
            e.f = w.f;
            break;
        case StoreOp::SetString:
            e.type = StoreType::String;
            e.s = w.s;
            break;
        default:
            e.type = StoreType::Int;
            e.i = w.i;
            break;
    }
    return e;
}

}  // namespace

struct SqliteStore::Impl {
    std::string path;
    SqliteStoreSettings settings;
    sqlite3* db = nullptr;
    bool writable = false;
    Statements st;
    // Changes the file has not taken yet, by key: the last Set* or DeleteKey of each key since
    // the last save, after a DeleteAll when `heldClear` is set. Saving them in one transaction
    // leaves the file as if every write had landed in order.
    std::map<std::string, StoreWrite, std::less<>> held;
    bool heldClear = false;
    std::string heldReason;               // why the last save failed
    Failure heldFailure = Failure::None;  // and what kind of failure it was

    ~Impl() {
        if (unsaved() > 0) {
            saveWithin(settings.closeWaitMs);
            if (unsaved() > 0) {
                Log::Error("settings: " + changes(unsaved()) + " could not be saved to " + path +
                           " (" + heldReason + ") and are lost");
            }
        }
        release();
    }

    void release() {
        st.finalize();
        closeDb(db);
        db = nullptr;
    }

    // Takes over a connection, closing the one in use; false (the connection closed, the old
    // one kept) when its statements do not prepare.
    bool adopt(sqlite3* connection, bool canWrite, std::string& reason) {
        Statements prepared;
        if (const int rc = prepared.prepare(connection); rc != SQLITE_OK) {
            reason = describe(connection, rc);
            closeDb(connection);
            return false;
        }
        release();
        db = connection;
        st = prepared;
        writable = canWrite;
        return true;
    }

    size_t unsaved() const { return held.size() + (heldClear ? 1 : 0); }

    void hold(const StoreWrite& change) {
        if (change.op == StoreOp::DeleteAll) {
            held.clear();
            heldClear = true;
        } else {
            held.insert_or_assign(change.key, change);
        }
    }

    // Runs one write as it stands; SQLITE_DONE when it happened.
    int step(const StoreWrite& change) {
        sqlite3_stmt* stmt = nullptr;
        switch (change.op) {
            case StoreOp::SetInt:
            case StoreOp::SetFloat:
            case StoreOp::SetString:
                stmt = st.upsert;
                break;
            case StoreOp::Delete:
                stmt = st.remove;
                break;
            case StoreOp::DeleteAll:
                stmt = st.clear;
                break;
        }
        if (stmt == nullptr) return SQLITE_MISUSE;
        StatementUse use(stmt);
        int rc = change.op == StoreOp::DeleteAll ? SQLITE_OK : bindText(stmt, 1, change.key);
        if (rc == SQLITE_OK) {
            switch (change.op) {
                case StoreOp::SetInt:
                    rc = sqlite3_bind_int(stmt, 2, kTypeInt);
                    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 3, change.i);
                    break;
                case StoreOp::SetFloat:
                    rc = sqlite3_bind_int(stmt, 2, kTypeFloat);
                    if (rc == SQLITE_OK) {
                        rc = std::isnan(change.f) ? sqlite3_bind_null(stmt, 3)
                                                  : sqlite3_bind_double(stmt, 3, change.f);
                    }
                    break;
                case StoreOp::SetString:
                    rc = sqlite3_bind_int(stmt, 2, kTypeString);
                    if (rc == SQLITE_OK) rc = bindText(stmt, 3, change.s);
                    break;
                case StoreOp::Delete:
                case StoreOp::DeleteAll:
                    break;
            }
        }
        return rc == SQLITE_OK ? sqlite3_step(stmt) : rc;
    }

    // Writes everything held in one transaction; SQLITE_OK (and nothing held) when it landed.
    int saveHeld() {
        if (held.size() == 1 && !heldClear) {
            // One change: its own autocommitted statement, as an ordinary write.
            const int rc = step(held.begin()->second);
            if (rc != SQLITE_DONE) return rc;
        } else {
            int rc = runStatement(db, "BEGIN IMMEDIATE");
            if (rc != SQLITE_OK) return rc;
            if (heldClear) rc = step({StoreOp::DeleteAll, {}, 0, 0, {}});
            for (auto it = held.begin(); it != held.end() && (rc == SQLITE_OK || rc == SQLITE_DONE);
                 ++it)
                rc = step(it->second);
            if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = runStatement(db, "COMMIT");
            if (rc != SQLITE_OK) {
                if (sqlite3_get_autocommit(db) == 0) runStatement(db, "ROLLBACK");
                return rc;
            }
        }
        held.clear();
        heldClear = false;
        return SQLITE_OK;
    }

    // Reopens a read-only connection for writing, waiting up to waitMs for a lock.
    bool reconnect(int waitMs) {
        Attempt rw = openReadWrite(path, Clock::now() + std::chrono::milliseconds(waitMs),
                                   settings.writeWaitMs);
        if (rw.failure != Failure::None) {
            heldReason = rw.reason;
            heldFailure = rw.failure;
            return false;
        }
        std::string reason;
        if (!adopt(rw.db, true, reason)) {
            heldReason = reason;
            heldFailure = Failure::Unusable;
            return false;
        }
        Log::Info("settings: " + path + " can be written again");
        return true;
    }

    // One try at saving what is held, within waitMs; false leaves it held with heldReason set.
    bool trySave(int waitMs) {
        if (!writable && !reconnect(waitMs)) return false;
        if (db == nullptr) return false;
        sqlite3_busy_timeout(db, waitMs);
        const size_t count = unsaved();
        const int rc = saveHeld();
        sqlite3_busy_timeout(db, settings.writeWaitMs);
        if (rc != SQLITE_OK) {
            heldReason = describe(db, rc);
            heldFailure = classify(rc);
            return false;
        }
        Log::Info("settings: saved " + changes(count) + " held in memory to " + path);
        return true;
    }

    // Tries until what is held lands, while the failure is another process's lock and waitMs
    // has not passed.
    bool saveWithin(int waitMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            if (unsaved() == 0) return true;
            if (trySave(msLeft(deadline))) return true;
            if (heldFailure != Failure::Locked || msLeft(deadline) == 0) return false;
            pause();
        }
    }

    void reportHeld(const StoreWrite& change) const {
        std::string line = "settings: ";
        line += StoreOpName(change.op);
        line += " \"";
        line += change.op == StoreOp::DeleteAll ? "*" : change.key;
        line += "\" could not be saved to ";
        line += path;
        line += " (";
        line += heldReason;
        line += "); kept in memory (";
        line += changes(unsaved());
        line += " unsaved), to be saved at the next write";
        Log::Error(line);
    }

    void logError(std::string_view what, std::string_view key, int rc) const {
        std::string line = "settings: ";
        line += what;
        line += " \"";
        line += key;
        line += "\" in ";
        line += path;
        line += " failed: ";
        line += describe(db, rc);
        Log::Error(line);
    }
};

SqliteStore::SqliteStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqliteStore::~SqliteStore() = default;

const std::string& SqliteStore::path() const {
    return impl_->path;
}

bool SqliteStore::readOnly() const {
    return !impl_->writable;
}

size_t SqliteStore::unsavedChanges() const {
    return impl_->unsaved();
}

bool SqliteStore::flush() {
    try {
        return impl_->unsaved() == 0 || impl_->trySave(impl_->settings.writeWaitMs);
    } catch (...) {
        return false;
    }
}

SqliteStore::OpenResult SqliteStore::Open(const std::string& path,
                                          const SqliteStoreSettings& settings) {
    OpenResult result;
    auto inMemory = [&](const std::string& reason) {
        result.store = std::make_unique<MemoryStore>();
        result.status = OpenStatus::InMemory;
        result.readOnly = false;
        result.report = "settings: cannot use " + path + " (" + reason +
                        "); settings are kept in memory for this session only";
        Log::Error(result.report);
        return std::move(result);
    };

    try {
        std::error_code ec;
        const fs::path file(path);
        if (path.empty()) return inMemory("no path given");
        if (file.has_parent_path() && !fs::exists(file.parent_path(), ec)) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) return inMemory("cannot create its folder: " + ec.message());
        }
        const fs::file_status status = fs::status(file, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            return inMemory("it is not a regular file");
        }
        const bool hadData = fs::exists(status) && fs::file_size(file, ec) > 0 && !ec;
        const auto deadline = Clock::now() + std::chrono::milliseconds(settings.openWaitMs);

        auto impl = std::make_unique<Impl>();
        impl->path = path;
        impl->settings = settings;

        // Nothing may write to a file before it is known to be a settings file of ours.
        Attempt seen;
        if (hadData) {
            seen = inspect(path, deadline);
            closeDb(seen.db);  // a reader left open would stall the switch to WAL below
            seen.db = nullptr;
        }
        if (seen.failure == Failure::Locked) {
            return inMemory("another process kept it locked for " +
                            std::to_string(settings.openWaitMs) + " ms: " + seen.reason);
        }
        if (seen.failure == Failure::ReadOnly || seen.failure == Failure::Unusable) {
            return inMemory(seen.reason);
        }

        std::string reason;
        if (seen.failure == Failure::None) {
            Attempt rw = openReadWrite(path, deadline, settings.writeWaitMs);
            if (rw.failure == Failure::None && impl->adopt(rw.db, true, reason)) {
                result.status = hadData ? OpenStatus::Opened : OpenStatus::Created;
                result.report =
                    std::string("settings: ") + (hadData ? "opened " : "created ") + path;
                Log::Info(result.report);
                result.store.reset(new SqliteStore(std::move(impl)));
                return result;
            }
            if (rw.failure != Failure::None) reason = rw.reason;
            if (hadData && rw.failure != Failure::Corrupt) {
                // Ours but not writable (read-only, or locked past the wait): read what it holds.
                Attempt ro = openReadOnly(path, deadline);
                std::string roReason;
                if (ro.failure == Failure::None && impl->adopt(ro.db, false, roReason)) {
                    impl->heldReason = reason;
                    impl->heldFailure = rw.failure;
                    result.status = OpenStatus::Opened;
                    result.readOnly = true;
                    result.report = "settings: " + path + " cannot be written (" + reason +
                                    "); its settings are read, changes are kept in memory";
                    Log::Error(result.report);
                    result.store.reset(new SqliteStore(std::move(impl)));
                    return result;
                }
                return inMemory(reason + "; reading it failed too: " +
                                (ro.failure != Failure::None ? ro.reason : roReason));
            }
            if (rw.failure != Failure::Corrupt) return inMemory(reason);
            seen.failure = Failure::Corrupt;
            seen.reason = reason;
        }

        // Corrupt, unreadable or another program's: kept as it is, under another name.
        const bool foreign = seen.failure == Failure::Foreign;
        Log::Error("settings: " + path +
                   (foreign ? " is not a settings file (" : " is corrupt or unreadable (") +
                   seen.reason + "); moving it aside");
        std::string moveFailure;
        result.movedAsidePath = moveAside(path, moveFailure);
        if (result.movedAsidePath.empty()) return inMemory(moveFailure);
        Attempt fresh = openReadWrite(path, deadline, settings.writeWaitMs);
        if (fresh.failure != Failure::None) return inMemory(fresh.reason);
        if (!impl->adopt(fresh.db, true, reason)) return inMemory(reason);
        result.status = OpenStatus::Recovered;
        result.report = "settings: " + path +
                        (foreign ? " was not a settings file" : " was corrupt or unreadable") +
                        "; kept it untouched as " + result.movedAsidePath +
                        " and started a new settings file";
        Log::Error(result.report);
        result.store.reset(new SqliteStore(std::move(impl)));
        return result;
    } catch (const std::exception& e) {
        return inMemory(e.what());
    }
}

std::optional<StoreEntry> SqliteStore::lookup(std::string_view key) {
    if (const auto it = impl_->held.find(key); it != impl_->held.end()) {
        if (it->second.op == StoreOp::Delete) return std::nullopt;
        return entryOf(it->second);
    }
    if (impl_->heldClear || impl_->db == nullptr) return std::nullopt;
    sqlite3_stmt* stmt = impl_->st.select;
    StatementUse use(stmt);
    int rc = bindText(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        impl_->logError("read", key, rc);
        return std::nullopt;
    }
    auto entry = entryFromRow(stmt, 0, 1);
    if (entry) entry->key = key;
    return entry;
}

bool SqliteStore::has(std::string_view key) {
    if (const auto it = impl_->held.find(key); it != impl_->held.end()) {
        return it->second.op != StoreOp::Delete;
    }
    if (impl_->heldClear || impl_->db == nullptr) return false;
    sqlite3_stmt* stmt = impl_->st.exists;
    StatementUse use(stmt);
    int rc = bindText(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) impl_->logError("read", key, rc);
    return false;
}

bool SqliteStore::apply(const StoreWrite& change) {
    Impl& m = *impl_;
    // The one write no retry can help: longer than SQLite will ever store.
    const auto limit = static_cast<size_t>(
        m.db != nullptr ? sqlite3_limit(m.db, SQLITE_LIMIT_LENGTH, -1) : 1'000'000'000);
    if (change.key.size() > limit || change.s.size() > limit) {
        Log::Error("settings: write " + std::string(StoreOpName(change.op)) + " of a key of " +
                   std::to_string(change.key.size()) + " bytes and a value of " +
                   std::to_string(change.s.size()) + " bytes is too long to store");
        return false;
    }
    if (m.writable && m.unsaved() == 0 && m.db != nullptr) {
        // Autocommit: the statement is its own transaction, committed to the WAL when step
        // returns.
        const int rc = m.step(change);
        if (rc == SQLITE_DONE) return true;
        m.heldReason = describe(m.db, rc);
        m.heldFailure = classify(rc);
        m.hold(change);
    } else {
        m.hold(change);
        if (m.trySave(m.settings.writeWaitMs)) return true;
    }
    m.reportHeld(change);
    return true;
}

std::vector<StoreEntry> SqliteStore::all() {
    Impl& m = *impl_;
    std::map<std::string, StoreEntry, std::less<>> merged;
    if (!m.heldClear && m.db != nullptr) {
        sqlite3_stmt* stmt = m.st.list;
        StatementUse use(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            auto entry = entryFromRow(stmt, 1, 2);
            if (!entry) continue;
            const unsigned char* key = sqlite3_column_text(stmt, 0);
            if (key != nullptr) {
                entry->key.assign(reinterpret_cast<const char*>(key),
                                  sqlite3_column_bytes(stmt, 0));
            }
            std::string name = entry->key;
            merged.insert_or_assign(std::move(name), std::move(*entry));
        }
        if (rc != SQLITE_DONE) m.logError("list", "*", rc);
    }
    for (const auto& [key, change] : m.held) {
        if (change.op == StoreOp::Delete) {
            merged.erase(key);
        } else {
            merged.insert_or_assign(key, entryOf(change));
        }
    }
    std::vector<StoreEntry> out;
    out.reserve(merged.size());
    for (auto& [key, entry] : merged) out.push_back(std::move(entry));
    return out;
}

const char* SqliteStore::StatusName(OpenStatus status) {
    switch (status) {
        case OpenStatus::Opened:
            return "opened";
        case OpenStatus::Created:
            return "created";
        case OpenStatus::Recovered:
            return "recovered";
        case OpenStatus::InMemory:
            return "in-memory";
    }
    return "?";
}

}  // namespace ph
