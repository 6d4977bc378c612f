// Settings store: the contract every backend keeps (including a SQLite file that is locked or
// read-only throughout), SQLite recovery and foreign files, locks, read-only files, fallback, and
// crash safety against killed writers.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteStore.h"
#include "tests/ScratchDir.h"
#include "tests/durability/Durability.h"

namespace ph {
namespace {

namespace fs = std::filesystem;
using OpenStatus = SqliteStore::OpenStatus;

// The shared scratch folder, with the path of a file in it.
class TempDir : public phtest::ScratchDir {
  public:
    TempDir() : ScratchDir("ph-store") {}
    std::string file(const std::string& name) const { return (path() / name).string(); }
};

// Collects error lines logged while it lives.
class ErrorLog {
  public:
    // The sink copies the text into lines_, because the string_view it receives may not outlive
    // the call. It captures this, which is why the class can't be copied: a copy would leave the
    // sink pointing at the other object.
    ErrorLog() {
        Log::SetSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) lines_.emplace_back(text);
        });
    }
    // An empty sink is set here, not the one that was in place before, so two of these must not
    // overlap: the end of one would also stop the other from collecting.
    ~ErrorLog() { Log::SetSink({}); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    bool mentions(const std::string& text) const {
        for (const auto& line : lines_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

  private:
    std::vector<std::string> lines_;
};

// While it lives, the test runs as an ordinary user when it was started as root (whom no file
// permission stops), so read-only files and folders are read-only to it.
class Unprivileged {
  public:
    // The group is changed before the user, since a process that has given up root as its user may
    // no longer change its group. When the test was not started as root, nothing changes and
    // dropped_ stays false.
    Unprivileged() {
        if (geteuid() != 0) return;
        const passwd* nobody = getpwnam("nobody");
        dropped_ =
            nobody != nullptr && setegid(nobody->pw_gid) == 0 && seteuid(nobody->pw_uid) == 0;
        EXPECT_TRUE(dropped_) << "cannot drop root, so permissions cannot be tested";
    }
    // The reverse order of the constructor: root comes back as the user first, and that gives the
    // right to restore the group. It works because just the effective ids were changed, so the
    // saved user id is still root.
    ~Unprivileged() {
        if (!dropped_) return;
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

  private:
    bool dropped_ = false;
};

void setMode(const std::string& path, fs::perms mode) {
    fs::permissions(path, mode, fs::perm_options::replace);
}

// The execute bits stay on so that files inside can still be reached by name. With the write bits
// gone, no file can be created, renamed or deleted in the folder, and that includes SQLite's log
// beside the database.
constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kReadOnlyFile =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// Settings waits short enough for tests that wait them out on purpose.
SqliteStoreSettings quickWaits() {
    SqliteStoreSettings s;
    s.writeWaitMs = 5;
    s.openWaitMs = 10'000;
    s.closeWaitMs = 0;
    return s;
}

// The rows of a settings file, as another program reading it would see them.
std::map<std::string, std::string> rowsOf(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, type || ':' || quote(value) FROM settings", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// A level's worth of progress, and how rowsOf shows it.
void writeProgress(SettingsStore& store) {
    store.SetInt("Level1", 5);
    store.SetFloat("BestTime", 42.5f);
    store.SetString("Grounded", "2026-01-01");
    store.DeleteKey("Tutorial");
}
// The digit before the colon is the type as stored in the file: 0 for int, 1 for float, 2 for
// string. 42.5 has an exact binary form, so it prints without rounding digits.
const std::map<std::string, std::string> kProgressRows = {
    {"BestTime", "1:42.5"}, {"Grounded", "2:'2026-01-01'"}, {"Level1", "0:5"}};

bool holdsProgress(SettingsStore& store) {
    return store.GetInt("Level1") == 5 && store.GetFloat("BestTime") == 42.5f &&
           store.GetString("Grounded") == "2026-01-01" && !store.HasKey("Tutorial");
}

// A missing file reads as an empty string, so a caller that depends on the file being there has to
// check that separately.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// NaN differs from itself under ==, so two NaNs are matched explicitly. 0.0 and -0.0 count as
// equal here, and a test that cares about the sign must compare it as well.
bool sameFloat(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// ---- the contract both backends keep --------------------------------------------------------

struct MemoryBackend {
    std::unique_ptr<SettingsStore> open() { return std::make_unique<MemoryStore>(); }
};

struct SqliteBackend {
    TempDir dir;
    std::unique_ptr<SettingsStore> open() {
        auto opened = SqliteStore::Open(dir.file("settings.db"));
        EXPECT_EQ(opened.status, OpenStatus::Created) << opened.report;
        return std::move(opened.store);
    }
};

// Another connection holds the write lock for the whole test: every write is held in memory,
// over a file that already has a row (deleted, while held, before the test starts).
struct SqliteLockedBackend {
    TempDir dir;
    sqlite3* other = nullptr;
    // The order matters: the row is committed first, then the second connection takes the write
    // lock, then the delete is tried and has to stay in memory. The file still contains
    // "left-over" during the tests, so a store that read the file without applying its held
    // changes would show a key that should be gone.
    std::unique_ptr<SettingsStore> open() {
        const std::string path = dir.file("settings.db");
        auto opened = SqliteStore::Open(path, quickWaits());
        EXPECT_EQ(opened.status, OpenStatus::Created) << opened.report;
        opened.store->SetInt("left-over", 1);
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        opened.store->DeleteKey("left-over");
        EXPECT_EQ(opened.store->unsavedChanges(), 1u) << "the lock is expected to hold writes";
        return std::move(opened.store);
    }
    // Runs after the fixture has destroyed the store, so the store closes while the lock is still
    // held. With closeWaitMs at 0 that close doesn't wait for a lock that this same thread would
    // release later.
    ~SqliteLockedBackend() {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
};

// A settings file in a read-only folder, itself read-only: every write is held in memory.
struct SqliteReadOnlyBackend {
    TempDir dir;
    // Declared after dir and so destroyed before it: the process has its original user back by the
    // time the scratch folder is cleaned up.
    std::optional<Unprivileged> asUser;
    std::unique_ptr<SettingsStore> open() {
        const std::string folder = dir.file("data");
        const std::string path = folder + "/settings.db";
        // The temporary store is destroyed at the end of this statement, so the row is in the file
        // and the file is closed before the modes below are set. Opening also creates the "data"
        // folder, which nothing else here does.
        SqliteStore::Open(path).store->SetInt("left-over", 1);
        setMode(path, kReadOnlyFile);
        setMode(folder, kReadOnlyFolder);
        setMode(dir.file(""), kReadOnlyFolder);
        // Privileges are dropped after the modes are set, because changing a mode takes the file's
        // owner or root. From here on the store is opened by a user the permission bits really
        // stop.
        asUser.emplace();
        auto opened = SqliteStore::Open(path, quickWaits());
        EXPECT_EQ(opened.status, OpenStatus::Opened) << opened.report;
        EXPECT_TRUE(opened.readOnly) << opened.report;
        opened.store->DeleteKey("left-over");
        EXPECT_EQ(opened.store->unsavedChanges(), 1u);
        return std::move(opened.store);
    }
};

struct BackendName {
    // The index is ignored and the name comes from the type alone. A type without a branch falls
    // through to "Sqlite", so a new backend needs its own line to be told apart in the results.
    template <typename T>
    static std::string GetName(int) {
        if (std::is_same_v<T, MemoryBackend>) return "Memory";
        if (std::is_same_v<T, SqliteLockedBackend>) return "SqliteLocked";
        if (std::is_same_v<T, SqliteReadOnlyBackend>) return "SqliteReadOnly";
        return "Sqlite";
    }
};

template <typename Backend>
class SettingsStoreContract : public ::testing::Test {
  protected:
    // The backend must be declared before the store: it is built first, since open() is called on
    // it, and destroyed last, so its folder, lock and user outlive the store that depends on them.
    Backend backend;
    std::unique_ptr<SettingsStore> store = backend.open();
};

using Backends =
    ::testing::Types<MemoryBackend, SqliteBackend, SqliteLockedBackend, SqliteReadOnlyBackend>;
TYPED_TEST_SUITE(SettingsStoreContract, Backends, BackendName);

TYPED_TEST(SettingsStoreContract, MissingKeysAnswerDefaultsAndReadsCreateNothing) {
    // The fixture is a template, so its members are reached through this->; a plain store would
    // not be found.
    SettingsStore& s = *this->store;
    EXPECT_EQ(s.GetInt("volume"), 0);
    EXPECT_EQ(s.GetInt("volume", 7), 7);
    EXPECT_EQ(s.GetFloat("volume"), 0.0f);
    EXPECT_EQ(s.GetFloat("volume", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("volume"), "");
    EXPECT_EQ(s.GetString("volume", "loud"), "loud");
    EXPECT_FALSE(s.HasKey("volume"));
    // Checks two things: the reads above added no key, and in the backends that start with a held
    // delete the "left-over" row doesn't show through.
    EXPECT_TRUE(s.entries().empty());
}

// One value of each kind, including the awkward ones, read back as every type.
struct TypedCase {
    // The name doubles as the key. Of i, f and s just the one that matches type carries the value;
    // the helpers below fill the other two with zero or an empty string.
    std::string name;
    StoreType type;
    int i;
    float f;
    std::string s;
};

TypedCase intCase(const char* name, int v) {
    return {name, StoreType::Int, v, 0, ""};
}
TypedCase floatCase(const char* name, float v) {
    return {name, StoreType::Float, 0, v, ""};
}
TypedCase stringCase(const char* name, std::string v) {
    return {name, StoreType::String, 0, 0, std::move(v)};
}

TYPED_TEST(SettingsStoreContract, ValuesReadBackOnlyAsTheTypeTheyWereStoredWith) {
    const std::vector<TypedCase> cases = {
        intCase("zero", 0),
        intCase("int_min", std::numeric_limits<int>::min()),
        intCase("int_max", std::numeric_limits<int>::max()),
        floatCase("quarter", 3.25f),
        floatCase("negative_zero", -0.0f),
        floatCase("tiny", std::numeric_limits<float>::denorm_min()),
        floatCase("infinity", -std::numeric_limits<float>::infinity()),
        floatCase("nan", std::numeric_limits<float>::quiet_NaN()),
        stringCase("empty", ""),
        stringCase("unicode", "Grüße, 世界 ✓"),
        stringCase("embedded_nul", std::string("a\0b", 3)),
        stringCase("long", std::string(100'000, 'x')),
    };
    SettingsStore& s = *this->store;
    // The defaults are values that no case stores. A getter that returns one has therefore refused
    // the stored value, and can't have returned it by chance.
    constexpr int kIntDefault = -12345;
    constexpr float kFloatDefault = -6.5f;
    const std::string kStringDefault = "default";

    for (const auto& c : cases) {
        switch (c.type) {
            case StoreType::Int:
                s.SetInt(c.name, c.i);
                break;
            case StoreType::Float:
                s.SetFloat(c.name, c.f);
                break;
            case StoreType::String:
                s.SetString(c.name, c.s);
                break;
        }
    }
    // Reading starts after all cases are written, so the values must live side by side under their
    // keys. Each key is then asked for as all three types: "zero" must give 0 as an int, but -6.5
    // as a float and "default" as a string.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(s.HasKey(c.name));
        EXPECT_EQ(s.GetInt(c.name, kIntDefault), c.type == StoreType::Int ? c.i : kIntDefault);
        const float f = s.GetFloat(c.name, kFloatDefault);
        EXPECT_TRUE(sameFloat(f, c.type == StoreType::Float ? c.f : kFloatDefault)) << f;
        if (c.type == StoreType::Float) {
            // Needed on top of sameFloat, which accepts 0.0 for -0.0: a backend that lost the sign
            // of negative zero would pass the check above and fail here.
            EXPECT_EQ(std::signbit(f), std::signbit(c.f));
        }
        EXPECT_EQ(s.GetString(c.name, kStringDefault),
                  c.type == StoreType::String ? c.s : kStringDefault);
    }
    const auto entries = s.entries();
    ASSERT_EQ(entries.size(), cases.size());
    for (const auto& e : entries) {
        for (const auto& c : cases) {
            if (e.key == c.name) {
                EXPECT_EQ(e.type, c.type) << e.key;
            }
        }
    }
}

TYPED_TEST(SettingsStoreContract, OverwriteReplacesValueAndType) {
    SettingsStore& s = *this->store;
    s.SetInt("k", 1);
    s.SetInt("k", 2);
    EXPECT_EQ(s.GetInt("k"), 2);
    s.SetString("k", "two");
    // The key has changed from int to string, so the int getter must fall back to -1. Getting 2
    // would mean that the old value survived beside the new one.
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetString("k"), "two");
    s.SetFloat("k", 2.5f);
    EXPECT_EQ(s.GetString("k", "none"), "none");
    EXPECT_EQ(s.GetFloat("k"), 2.5f);
    const auto entries = s.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, StoreType::Float);
    EXPECT_EQ(entries[0].f, 2.5);
}

TYPED_TEST(SettingsStoreContract, DeleteKeyRemovesOneKeyAndDeleteAllRemovesEveryKey) {
    SettingsStore& s = *this->store;
    s.SetInt("a", 1);
    s.SetFloat("b", 2);
    s.SetString("c", "3");
    s.DeleteKey("b");
    // Deleting a key that doesn't exist must be accepted quietly and leave the other keys alone.
    s.DeleteKey("never-set");
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetFloat("b", 9), 9);
    EXPECT_TRUE(s.HasKey("a"));
    EXPECT_TRUE(s.HasKey("c"));
    // In the backends that hold their writes, this clear and the SetInt after it are both pending.
    // Their order has to be kept, or the new "a" would be wiped as well.
    s.DeleteAll();
    EXPECT_TRUE(s.entries().empty());
    EXPECT_FALSE(s.HasKey("a"));
    s.SetInt("a", 4);  // still usable afterwards
    EXPECT_EQ(s.GetInt("a"), 4);
}

TYPED_TEST(SettingsStoreContract, EntriesAreSortedByKeyBytes) {
    SettingsStore& s = *this->store;
    // Byte order, not dictionary order: "B" (0x42) comes before "a" (0x61), and "a b" before "aa"
    // because a space is 0x20. The accented key begins with byte 0xC3, which sorts last only if
    // bytes compare as unsigned; as signed chars it would come before the letters. The empty
    // string is a valid key and sorts first.
    for (const char* key : {"b", "\xc3\xa9t\xc3\xa9", "a b", "B", "aa", "a", ""}) s.SetInt(key, 1);
    std::vector<std::string> keys;
    for (const auto& e : s.entries()) keys.push_back(e.key);
    const std::vector<std::string> expected = {"", "B", "a", "a b", "aa", "b", "\xc3\xa9t\xc3\xa9"};
    EXPECT_EQ(keys, expected);
}

TYPED_TEST(SettingsStoreContract, WriteObserverSeesEveryWriteAndNoRead) {
    SettingsStore& s = *this->store;
    std::vector<std::string> seen;
    s.setWriteObserver([&](const StoreWrite& w) {
        // The space is added whether or not there is a key, so a delete-all, which has an empty
        // key, gives "delete_all " with a trailing space. std::to_string prints six decimals,
        // hence 0.500000 for 0.5.
        std::string line = std::string(StoreOpName(w.op)) + " " + w.key;
        if (w.op == StoreOp::SetInt) line += "=" + std::to_string(w.i);
        if (w.op == StoreOp::SetFloat) line += "=" + std::to_string(w.f);
        if (w.op == StoreOp::SetString) line += "=" + w.s;
        seen.push_back(line);
    });
    s.SetInt("lives", 3);
    s.SetFloat("volume", 0.5f);
    s.SetString("name", "Ann");
    s.GetInt("lives");
    s.HasKey("name");
    s.entries();
    s.DeleteKey("lives");
    s.DeleteAll();
    const std::vector<std::string> expected = {
        "int lives=3", "float volume=0.500000", "string name=Ann", "delete lives", "delete_all ",
    };
    EXPECT_EQ(seen, expected);
}

// ---- SQLite file handling -------------------------------------------------------------------

TEST(SqliteStore, ReopeningGivesBackEveryValueWithItsType) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        auto opened = SqliteStore::Open(path);
        ASSERT_EQ(opened.status, OpenStatus::Created) << opened.report;
        ASSERT_TRUE(opened.store->persistent());
        opened.store->SetInt("lives", -3);
        opened.store->SetFloat("volume", 0.75f);
        opened.store->SetString("name", "Ann");
        opened.store->SetInt("gone", 1);
        opened.store->DeleteKey("gone");
        // This has to be checked inside the block: SQLite normally removes the -wal file when the
        // last connection to a database closes.
        EXPECT_TRUE(fs::exists(path + "-wal")) << "the file is expected in WAL mode";
    }
    auto reopened = SqliteStore::Open(path);
    ASSERT_EQ(reopened.status, OpenStatus::Opened) << reopened.report;
    const auto entries = reopened.store->entries();
    // Three entries, because "gone" was deleted before the close. They come sorted by key, so the
    // indexes below follow the names and not the order of writing.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "lives");
    EXPECT_EQ(entries[0].type, StoreType::Int);
    EXPECT_EQ(entries[0].i, -3);
    EXPECT_EQ(entries[1].key, "name");
    EXPECT_EQ(entries[1].type, StoreType::String);
    EXPECT_EQ(entries[1].s, "Ann");
    EXPECT_EQ(entries[2].key, "volume");
    EXPECT_EQ(entries[2].type, StoreType::Float);
    EXPECT_EQ(entries[2].f, 0.75);
}

// Leaves a real settings file at path whose pages are mostly checkpointed into the main file.
void makeSettingsFile(const std::string& path, int keys) {
    auto opened = SqliteStore::Open(path);
    for (int i = 0; i < keys; ++i) {
        opened.store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
}

// Runs SQL on a database of another program's making (no settings store involved).
void makeForeignDatabase(const std::string& path, const char* sql, bool keepLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A log left beside the file, as a program killed before its checkpoint leaves it.
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

struct MovedAsideCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reportSays;                    // why it was moved, in the report
    std::vector<std::string> companions = {};  // files beside it that must move with it
    int earlierAsides = 0;                     // .corrupt-<n> names taken by an earlier recovery
};

TEST(SqliteStore, CorruptAndForeignFilesAreMovedAsideUntouchedAndReplaced) {
    const std::vector<MovedAsideCase> cases = {
        {"garbage", [](const std::string& p) { writeBytes(p, std::string(4096, '\x5a')); },
         "corrupt"},
        {"text with a wal",
         [](const std::string& p) {
             writeBytes(p, "volume=3\nname=Ann\n");
             // This file is no log, but it belongs to the old database by name. Left behind, it
             // would sit beside the fresh database that takes over the path.
             writeBytes(p + "-wal", "not a log");
         },
         "corrupt",
         {"-wal"}},
        {"garbage header",
         [](const std::string& p) {
             makeSettingsFile(p, 50);
             std::string bytes = readBytes(p);
             // The first 16 bytes hold SQLite's format marker and are kept, so the file still
             // looks like a database while the rest of its 100-byte header is nonsense. The page
             // size, for example, becomes 0x50 0x75, or 20597, which is not a power of two.
             for (size_t i = 16; i < 100; ++i) bytes[i] = static_cast<char>(i * 37);
             writeBytes(p, bytes);
         },
         "corrupt"},
        {"truncated database",
         [](const std::string& p) {
             makeSettingsFile(p, 2000);
             // The header stays valid, but two thirds of the pages it counts are gone, so the
             // damage is not visible from the first bytes. This case also has two earlier asides,
             // so the file must go to .corrupt-3.
             fs::resize_file(p, fs::file_size(p) / 3);
         },
         "corrupt",
         {},
         2},
        {"another program's database",
         [](const std::string& p) {
             makeForeignDatabase(p,
                                 "CREATE TABLE scores (name TEXT, points INTEGER);"
                                 "INSERT INTO scores VALUES ('Ann', 3), ('Bob', 5);");
         },
         "not a settings file"},
        {"a settings table of another shape",
         [](const std::string& p) {
             // The table has the right name but lacks the key, type and value columns, so
             // recognising a settings file takes more than finding a table called settings.
             makeForeignDatabase(p,
                                 "CREATE TABLE settings (name TEXT, setting INTEGER);"
                                 "INSERT INTO settings VALUES ('volume', 3);");
         },
         "not a settings file"},
        {"another program's database with its log",
         [](const std::string& p) {
             // Without a checkpoint at close, the table and its row are still in the -wal file.
             // Moving the main file alone would lose the other program's data, which is why the
             // log is listed as a companion.
             makeForeignDatabase(p,
                                 "PRAGMA journal_mode=WAL;"
                                 "CREATE TABLE scores (name TEXT, points INTEGER);"
                                 "INSERT INTO scores VALUES ('Ann', 3);",
                                 true);
         },
         "not a settings file",
         {"-wal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        c.make(path);
        for (int n = 1; n <= c.earlierAsides; ++n) {
            writeBytes(path + ".corrupt-" + std::to_string(n), "earlier");
        }
        // Taken before the open, since afterwards these names belong to the replacement. The
        // copies moved aside are compared with these bytes.
        const std::string original = readBytes(path);
        std::vector<std::string> originalCompanions;
        for (const auto& suffix : c.companions) {
            ASSERT_TRUE(fs::exists(path + suffix)) << suffix;
            originalCompanions.push_back(readBytes(path + suffix));
        }
        // Created after the damaged file has been made, so an error line that names the path comes
        // from the recovery and not from the setup.
        ErrorLog errors;

        auto opened = SqliteStore::Open(path);

        ASSERT_EQ(opened.status, OpenStatus::Recovered) << opened.report;
        EXPECT_NE(opened.report.find(c.reportSays), std::string::npos) << opened.report;
        // The first free number is expected: with no earlier asides that is 1, with two it is 3.
        // The loop further down checks that the earlier ones were not overwritten.
        const std::string aside = path + ".corrupt-" + std::to_string(c.earlierAsides + 1);
        EXPECT_EQ(opened.movedAsidePath, aside);
        // (Compared as a truth value: a mismatch would print both files.)
        EXPECT_TRUE(readBytes(aside) == original) << "the kept copy is byte for byte the old file";
        for (size_t i = 0; i < c.companions.size(); ++i) {
            EXPECT_TRUE(readBytes(aside + c.companions[i]) == originalCompanions[i])
                << c.companions[i];
        }
        EXPECT_TRUE(errors.mentions(path));
        for (int n = 1; n <= c.earlierAsides; ++n) {
            EXPECT_EQ(readBytes(path + ".corrupt-" + std::to_string(n)), "earlier");
        }
        ASSERT_TRUE(opened.store->persistent());
        EXPECT_TRUE(opened.store->entries().empty());
        opened.store->SetInt("fresh", 1);
        // The store is closed first, so "fresh" must come from the file. Opened as the next
        // status, and not Recovered, shows that the replacement is itself a valid settings file.
        opened.store.reset();
        auto reopened = SqliteStore::Open(path);
        EXPECT_EQ(reopened.status, OpenStatus::Opened) << reopened.report;
        EXPECT_EQ(reopened.store->GetInt("fresh"), 1);
    }
}

// Another connection holds the write lock for longer than a write waits: the level's progress
// is acknowledged, read back, and saved as soon as the lock is gone, however that moment comes.
struct HeldSaveCase {
    const char* name;
    std::function<void(std::unique_ptr<SettingsStore>& store)> save;
};

TEST(SqliteStore, WritesBlockedByAnotherConnectionsLockAreKeptAndSaved) {
    const std::vector<HeldSaveCase> cases = {
        {"by the next write", [](auto& store) { store->SetInt("Level2", 1); }},
        {"by a flush", [](auto& store) { EXPECT_TRUE(store->flush()); }},
        {"when the store closes", [](auto& store) { store.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        auto opened = SqliteStore::Open(path, quickWaits());
        // The pointer is moved out because each save step takes it by reference, and the closing
        // case destroys the store through it.
        std::unique_ptr<SettingsStore> store = std::move(opened.store);
        store->SetInt("Tutorial", 1);
        int observed = 0;
        store->setWriteObserver([&](const StoreWrite&) { ++observed; });

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. In WAL
        // mode readers still get in, which lets rowsOf look at the file while the lock is held.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            ErrorLog errors;
            writeProgress(*store);
            EXPECT_TRUE(errors.mentions("\"Level1\"")) << "each held write is reported";
            EXPECT_TRUE(errors.mentions(path));
        }
        // The observer is told of a write when it is made, whether or not it reached the file.
        // "Tutorial" was set before the observer was installed and is not counted.
        EXPECT_EQ(observed, 4);
        EXPECT_TRUE(holdsProgress(*store));
        EXPECT_EQ(store->unsavedChanges(), 4u);
        // None of the four changes has reached the file, the delete of "Tutorial" included,
        // although the store already answers as if all of them had.
        EXPECT_EQ(rowsOf(path), (std::map<std::string, std::string>{{"Tutorial", "0:1"}}));

        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        c.save(store);

        if (store) {
            EXPECT_EQ(store->unsavedChanges(), 0u);
        }
        auto rows = rowsOf(path);
        // Just the "next write" case adds this key. Erasing a key that isn't there does nothing,
        // so the three cases can share one comparison.
        rows.erase("Level2");
        EXPECT_EQ(rows, kProgressRows);
    }
}

// Pipes to and from a forked child, closed when done.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    void send() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
    // Blocks until a byte arrives; false means the pipe ended or the read failed.
    bool receive() {
        char c;
        return read(fds[0], &c, 1) == 1;
    }
};

// Forks a child that opens path, takes the lock with `lockSql`, says so, waits to be told
// (when `waitForGo`), holds the lock 200 ms more, lets go and exits.
pid_t holdLockInChild(const std::string& path, const char* lockSql, Pipe& locked, Pipe* go) {
    // Both the parent and a failed fork return here, with a child id or with -1, so callers check
    // for a positive value. The child opens its own connection, because SQLite connections must
    // not be carried across a fork. It leaves through _exit, so it never returns into the test or
    // runs the parent's destructors.
    const pid_t child = fork();
    if (child != 0) return child;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, lockSql, nullptr, nullptr, nullptr) != SQLITE_OK)
        _exit(2);
    locked.send();
    if (go != nullptr && !go->receive()) _exit(3);
    usleep(200'000);
    // In exclusive locking mode a commit doesn't release the file; closing the connection does.
    // After a plain BEGIN IMMEDIATE the commit is enough, so the two calls together serve both
    // kinds of lock.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
}

bool exitedCleanly(pid_t child) {
    // Also reaps the child. A death by signal counts as a failure, and so do the exit codes 2
    // (lock not taken) and 3 (no go signal).
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A second process holds the file through the writes and past the moment the game closes the
// store: the close waits for it, and the progress lands.
TEST(SqliteStore, ClosingWaitsForAnotherProcessToLetGoOfTheFile) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    SqliteStoreSettings settings = quickWaits();
    // 10 s leaves ample room for the 200 ms that the child keeps the lock after the go signal; the
    // default of quickWaits would give up at once.
    settings.closeWaitMs = 10'000;
    auto opened = SqliteStore::Open(path, settings);
    ASSERT_EQ(opened.status, OpenStatus::Created) << opened.report;

    Pipe locked, go;
    const pid_t child = holdLockInChild(path, "BEGIN IMMEDIATE", locked, &go);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(locked.receive());
    writeProgress(*opened.store);
    EXPECT_EQ(opened.store->unsavedChanges(), 4u) << "the child holds the lock";
    // Sent after the count is checked, so the lock is certain to be held during the four writes.
    // The child then keeps it for another 200 ms, and the close on the next line starts while the
    // file is still locked.
    go.send();
    opened.store.reset();

    EXPECT_TRUE(exitedCleanly(child));
    EXPECT_EQ(rowsOf(path), kProgressRows);
}

// Another process holds the file exclusively (not even reads get in) when the game starts: the
// open waits for it instead of starting from an empty store.
TEST(SqliteStore, ALockHeldAtOpenIsWaitedFor) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    writeProgress(*SqliteStore::Open(path).store);

    Pipe locked;
    const pid_t child = holdLockInChild(
        path, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM settings WHERE 0",
        locked, nullptr);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(locked.receive());
    auto opened = SqliteStore::Open(path, quickWaits());

    ASSERT_EQ(opened.status, OpenStatus::Opened) << opened.report;
    EXPECT_FALSE(opened.readOnly);
    EXPECT_TRUE(holdsProgress(*opened.store));
    // A change that is saved at once shows that the store came out of the wait as a normal
    // writable one, with nothing left pending.
    opened.store->SetInt("Level2", 2);
    EXPECT_EQ(opened.store->unsavedChanges(), 0u);
    EXPECT_TRUE(exitedCleanly(child));
}

// The wait at open is bounded: a lock that outlasts it gives a session-only store and says why.
TEST(SqliteStore, ALockHeldPastTheOpenWaitIsReported) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    writeProgress(*SqliteStore::Open(path).store);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           " DELETE FROM settings WHERE 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    SqliteStoreSettings settings = quickWaits();
    // The lock is released further down by this same thread, so the open can't succeed by waiting
    // longer. A short limit keeps the test quick.
    settings.openWaitMs = 50;

    auto opened = SqliteStore::Open(path, settings);

    EXPECT_EQ(opened.status, OpenStatus::InMemory);
    EXPECT_NE(opened.report.find("locked"), std::string::npos) << opened.report;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // A locked file must not be mistaken for a corrupt one: it stays under its own name with its
    // rows, and is not moved aside or replaced.
    EXPECT_EQ(rowsOf(path), kProgressRows) << "the file is left as it was";
}

// A settings file the game may read but not write: its values are there, changes are held (and
// reported), and saved once the file can be written again.
struct ReadOnlyCase {
    const char* name;
    bool folderReadOnly;
    bool fileReadOnly;
};

TEST(SqliteStore, ReadOnlyFilesOpenWithTheirValuesAndKeepChangesInMemory) {
    const std::vector<ReadOnlyCase> cases = {
        {"read-only file", false, true},
        {"read-only folder", true, true},
        {"read-only folder, writable file", true, false},
    };
    constexpr fs::perms kAll = fs::perms::all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.file("data");
        const std::string path = folder + "/settings.db";
        writeProgress(*SqliteStore::Open(path).store);
        const std::string before = readBytes(path);
        // The unprivileged user counts as "others" for these files, so the folders need read and
        // execute for others, or the path could not be reached at all. In the third case the file
        // itself is writable, but SQLite can't create its log beside it, and the store still has
        // to open as read-only.
        setMode(dir.file(""), kReadOnlyFolder);
        setMode(folder, c.folderReadOnly ? kReadOnlyFolder : kAll);
        setMode(path, c.fileReadOnly ? kReadOnlyFile : kAll);

        // Held in an optional so that the user can be switched back and dropped again in the
        // middle of the test.
        std::optional<Unprivileged> asUser(std::in_place);
        std::optional<ErrorLog> errors(std::in_place);
        auto opened = SqliteStore::Open(path, quickWaits());

        ASSERT_EQ(opened.status, OpenStatus::Opened) << opened.report;
        EXPECT_TRUE(opened.readOnly) << opened.report;
        EXPECT_TRUE(errors->mentions(path)) << "a read-only store is reported";
        SettingsStore& store = *opened.store;
        EXPECT_TRUE(holdsProgress(store));
        store.SetInt("Level2", 3);
        EXPECT_EQ(store.GetInt("Level2"), 3);
        EXPECT_EQ(store.unsavedChanges(), 1u);
        EXPECT_TRUE(errors->mentions("\"Level2\""));
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(readBytes(path) == before) << "nothing was written to the file";

        // Only the owner or root may change the modes, so the original user returns for two calls.
        // Privileges are then dropped again, so that the flush succeeds because of the new modes
        // and not because of root's rights. The same store must notice the change without being
        // reopened.
        asUser.reset();
        setMode(folder, kAll);
        setMode(path, kAll);
        asUser.emplace();
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.unsavedChanges(), 0u);
        opened.store.reset();
        asUser.reset();
        errors.reset();
        auto rows = rowsOf(path);
        EXPECT_EQ(rows["Level2"], "0:3");
        rows.erase("Level2");
        EXPECT_EQ(rows, kProgressRows);
    }
}

struct UnusableCase {
    const char* name;
    std::function<std::string(const TempDir& dir)> makePath;
};

TEST(SqliteStore, UnusableLocationsFallBackToMemoryWithAReport) {
    const std::vector<UnusableCase> cases = {
        {"parent is a file",
         [](const TempDir& d) {
             writeBytes(d.file("plain"), "x");
             return d.file("plain") + "/settings.db";
         }},
        {"path is a folder",
         [](const TempDir& d) {
             fs::create_directory(d.file("settings.db"));
             return d.file("settings.db");
         }},
        {"read-only folder without a file",
         [](const TempDir& d) {
             fs::create_directory(d.file("locked"));
             setMode(d.file("locked"), kReadOnlyFolder);
             setMode(d.file(""), kReadOnlyFolder);
             return d.file("locked") + "/settings.db";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The location is prepared before privileges are dropped, because the setup creates
        // folders and sets modes that the ordinary user could not.
        const std::string path = c.makePath(dir);
        Unprivileged asUser;
        ErrorLog errors;

        auto opened = SqliteStore::Open(path);

        // Even a location that can't be used gives a store, so callers need no null check here. It
        // works for the session, and persistent() is how they learn that nothing will be kept.
        ASSERT_NE(opened.store, nullptr);
        EXPECT_EQ(opened.status, OpenStatus::InMemory);
        EXPECT_FALSE(opened.store->persistent());
        EXPECT_NE(opened.report.find(path), std::string::npos) << opened.report;
        EXPECT_TRUE(errors.mentions(path));
        opened.store->SetString("name", "Ann");
        EXPECT_EQ(opened.store->GetString("name"), "Ann");
    }
}

// ---- durability against a killed process ----------------------------------------------------

// Writers are SIGKILLed at random points of bursts of writes, one after another on one file (so
// each starts from what the last kill left). After every kill the file passes SQLite's integrity
// check and holds every acknowledged write (tools/store-durability runs a thousand).
TEST(SqliteStore, KilledWritersLoseNoAcknowledgedWriteAndLeaveAnIntactFile) {
    TempDir dir;
    durability::TrialSettings settings;
    // The writer is a separate program whose path is a macro set outside this code, so it must be
    // built before this test runs.
    settings.writer = PH_STORE_WRITER_PATH;
    settings.file = dir.file("settings.db");
    settings.trials = 36;
    settings.seed = 20260101;

    const durability::TrialReport report = durability::RunTrials(settings);

    EXPECT_TRUE(report.ok()) << durability::Summary(report);
    // The two counts keep the test from passing without proving much: each of the 36 writers must
    // really have been killed, and more than 1000 acknowledged writes means about 28 or more per
    // trial on average.
    EXPECT_EQ(report.killed, settings.trials) << durability::Summary(report);
    EXPECT_GT(report.acknowledged, 1000) << durability::Summary(report);
}

}  // namespace
}  // namespace ph
