// SQLite-backed settings: opening with integrity checks, moving bad files aside, typed rows.
#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace ph {
namespace fs = std::filesystem;

namespace {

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

// Why a file could not be used: Corrupt files are moved aside and replaced, Unusable ones
// (folder not writable, disk full, locked...) are left alone and the store falls back to memory.
enum class Failure { None, Corrupt, Unusable };

struct Attempt {
    sqlite3* db = nullptr;
    Failure failure = Failure::None;
    std::string reason;
};

Failure classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Failure::Corrupt
                                                                 : Failure::Unusable;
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

// Integrity check on a read-only connection, so nothing (not even a WAL checkpoint on close)
// writes to a file that may turn out to be damaged.
Attempt probe(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) return fail(db, Failure::Corrupt, "cannot be read: " + describe(db, rc));
    sqlite3_extended_result_codes(db, 1);
    std::string verdict;
    rc = runStatement(db, "PRAGMA quick_check", &verdict);
    if (rc != SQLITE_OK) return fail(db, classify(rc), describe(db, rc));
    if (verdict != "ok") return fail(db, Failure::Corrupt, "integrity check failed: " + verdict);
    closeDb(db);
    return {};
}

Attempt openReadWrite(const std::string& path) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(db, Failure::Unusable, describe(db, rc));
    sqlite3_extended_result_codes(db, 1);
    // SQLite quietly opens read-only when it may not write; that is no use for settings.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(db, Failure::Unusable, "read-only");
    // Another process writing the same file holds its lock for microseconds; wait that out, but
    // never stall the frame for long: past this the write fails and is logged.
    sqlite3_busy_timeout(db, 250);

    std::string mode;
    rc = runStatement(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(db, classify(rc), describe(db, rc));
    if (mode != "wal") {
        // Still crash-safe with a rollback journal, only slower; worth knowing about.
        Log::Warning("settings: " + path + " could not use WAL mode (journal mode " + mode + ")");
    }
    rc = runStatement(db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = runStatement(db, kSchema);
    if (rc != SQLITE_OK) return fail(db, classify(rc), describe(db, rc));
    return {db, Failure::None, {}};
}

// Renames path and its -wal/-shm companions to "<path>.corrupt-<n>[-wal|-shm]" with the first n
// for which none of the three exists. Returns the new main path, or empty with reason set.
std::string moveAside(const std::string& path, std::string& reason) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm"};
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

}  // namespace

struct SqliteStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* list = nullptr;

    ~Impl() {
        for (sqlite3_stmt* stmt : {select, exists, upsert, remove, clear, list}) {
            sqlite3_finalize(stmt);
        }
        closeDb(db);
    }

    // Prepares the statements kept for the life of the store. Fails (SQLITE_ERROR) on a valid
    // database whose settings table has another shape, i.e. a file that is not ours.
    int prepare() {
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
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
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

SqliteStore::OpenResult SqliteStore::Open(const std::string& path) {
    OpenResult result;
    auto inMemory = [&](const std::string& reason) {
        result.store = std::make_unique<MemoryStore>();
        result.status = OpenStatus::InMemory;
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

        Attempt attempt;
        if (hadData) attempt = probe(path);
        if (attempt.failure == Failure::None) attempt = openReadWrite(path);

        auto impl = std::make_unique<Impl>();
        impl->path = path;
        if (attempt.failure == Failure::None) {
            impl->db = attempt.db;
            if (const int rc = impl->prepare(); rc != SQLITE_OK) {
                attempt.reason = "not a settings file: " + describe(impl->db, rc);
                attempt.failure = (rc & 0xff) == SQLITE_ERROR ? Failure::Corrupt : classify(rc);
                impl = std::make_unique<Impl>();  // closes the connection before any rename
                impl->path = path;
            }
        }
        if (attempt.failure == Failure::Unusable) return inMemory(attempt.reason);

        if (attempt.failure == Failure::Corrupt) {
            Log::Error("settings: " + path + " is corrupt or unreadable (" + attempt.reason +
                       "); moving it aside");
            std::string moveFailure;
            result.movedAsidePath = moveAside(path, moveFailure);
            if (result.movedAsidePath.empty()) return inMemory(moveFailure);
            Attempt fresh = openReadWrite(path);
            if (fresh.failure != Failure::None) return inMemory(fresh.reason);
            impl->db = fresh.db;
            if (const int rc = impl->prepare(); rc != SQLITE_OK) {
                impl.reset();
                return inMemory(describe(nullptr, rc));
            }
            result.status = OpenStatus::Recovered;
            result.report = "settings: " + path + " was corrupt or unreadable; kept it as " +
                            result.movedAsidePath + " and started a new settings file";
            Log::Error(result.report);
        } else {
            result.status = hadData ? OpenStatus::Opened : OpenStatus::Created;
            result.report = std::string("settings: ") + (hadData ? "opened " : "created ") + path;
            Log::Info(result.report);
        }
        result.store.reset(new SqliteStore(std::move(impl)));
        return result;
    } catch (const std::exception& e) {
        return inMemory(e.what());
    }
}

std::optional<StoreEntry> SqliteStore::lookup(std::string_view key) {
    sqlite3_stmt* stmt = impl_->select;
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
    sqlite3_stmt* stmt = impl_->exists;
    StatementUse use(stmt);
    int rc = bindText(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) impl_->logError("read", key, rc);
    return false;
}

bool SqliteStore::apply(const StoreWrite& change) {
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
    switch (change.op) {
        case StoreOp::SetInt:
        case StoreOp::SetFloat:
        case StoreOp::SetString:
            stmt = impl_->upsert;
            rc = bindText(stmt, 1, change.key);
            break;
        case StoreOp::Delete:
            stmt = impl_->remove;
            rc = bindText(stmt, 1, change.key);
            break;
        case StoreOp::DeleteAll:
            stmt = impl_->clear;
            break;
    }
    if (stmt == nullptr) return false;
    StatementUse use(stmt);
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
    // Autocommit: the statement is its own transaction, committed to the WAL when step returns.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    impl_->logError(std::string("write ") + StoreOpName(change.op),
                    change.op == StoreOp::DeleteAll ? "*" : change.key, rc);
    return false;
}

std::vector<StoreEntry> SqliteStore::all() {
    std::vector<StoreEntry> out;
    sqlite3_stmt* stmt = impl_->list;
    StatementUse use(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto entry = entryFromRow(stmt, 1, 2);
        if (!entry) continue;
        const unsigned char* key = sqlite3_column_text(stmt, 0);
        if (key != nullptr) {
            entry->key.assign(reinterpret_cast<const char*>(key), sqlite3_column_bytes(stmt, 0));
        }
        out.push_back(std::move(*entry));
    }
    if (rc != SQLITE_DONE) impl_->logError("list", "*", rc);
    return out;
}

}  // namespace ph
