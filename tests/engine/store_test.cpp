// Settings store: behaviour shared by both backends, SQLite recovery, fallback and crash safety.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteStore.h"
#include "tests/ScratchDir.h"

namespace ph {
namespace {

namespace fs = std::filesystem;
using OpenStatus = SqliteStore::OpenStatus;
using phtest::ScratchDir;

// Collects error lines logged while it lives.
class ErrorLog {
  public:
    ErrorLog() {
        Log::SetSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) lines_.emplace_back(text);
        });
    }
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

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool sameFloat(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// ---- the contract both backends keep --------------------------------------------------------

struct MemoryBackend {
    std::unique_ptr<SettingsStore> open() { return std::make_unique<MemoryStore>(); }
};

struct SqliteBackend {
    ScratchDir dir{"ph-store"};
    std::unique_ptr<SettingsStore> open() {
        auto opened = SqliteStore::Open(dir.file("settings.db"));
        EXPECT_EQ(opened.status, OpenStatus::Created) << opened.report;
        return std::move(opened.store);
    }
};

struct BackendName {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};

template <typename Backend>
class SettingsStoreContract : public ::testing::Test {
  protected:
    Backend backend;
    std::unique_ptr<SettingsStore> store = backend.open();
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(SettingsStoreContract, Backends, BackendName);

TYPED_TEST(SettingsStoreContract, MissingKeysAnswerDefaultsAndReadsCreateNothing) {
    SettingsStore& s = *this->store;
    EXPECT_EQ(s.GetInt("volume"), 0);
    EXPECT_EQ(s.GetInt("volume", 7), 7);
    EXPECT_EQ(s.GetFloat("volume"), 0.0f);
    EXPECT_EQ(s.GetFloat("volume", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("volume"), "");
    EXPECT_EQ(s.GetString("volume", "loud"), "loud");
    EXPECT_FALSE(s.HasKey("volume"));
    EXPECT_TRUE(s.entries().empty());
}

// One value of each kind, including the awkward ones, read back as every type.
struct TypedCase {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(s.HasKey(c.name));
        EXPECT_EQ(s.GetInt(c.name, kIntDefault), c.type == StoreType::Int ? c.i : kIntDefault);
        const float f = s.GetFloat(c.name, kFloatDefault);
        EXPECT_TRUE(sameFloat(f, c.type == StoreType::Float ? c.f : kFloatDefault)) << f;
        if (c.type == StoreType::Float) {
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
    s.DeleteKey("never-set");
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetFloat("b", 9), 9);
    EXPECT_TRUE(s.HasKey("a"));
    EXPECT_TRUE(s.HasKey("c"));
    s.DeleteAll();
    EXPECT_TRUE(s.entries().empty());
    EXPECT_FALSE(s.HasKey("a"));
    s.SetInt("a", 4);  // still usable afterwards
    EXPECT_EQ(s.GetInt("a"), 4);
}

TYPED_TEST(SettingsStoreContract, EntriesAreSortedByKeyBytes) {
    SettingsStore& s = *this->store;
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
    ScratchDir dir{"ph-store"};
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
        EXPECT_TRUE(fs::exists(path + "-wal")) << "the file is expected in WAL mode";
    }
    auto reopened = SqliteStore::Open(path);
    ASSERT_EQ(reopened.status, OpenStatus::Opened) << reopened.report;
    const auto entries = reopened.store->entries();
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

struct CorruptCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
    bool withWal = false;   // also leave a -wal companion next to the file
    int earlierAsides = 0;  // .corrupt-<n> names already taken by an earlier recovery
};

TEST(SqliteStore, CorruptFilesAreMovedAsideIntactAndReplaced) {
    const std::vector<CorruptCase> cases = {
        {"garbage", [](const std::string& p) { writeBytes(p, std::string(4096, '\x5a')); }},
        {"text with a wal", [](const std::string& p) { writeBytes(p, "volume=3\nname=Ann\n"); },
         true},
        {"garbage header",
         [](const std::string& p) {
             makeSettingsFile(p, 50);
             std::string bytes = readBytes(p);
             for (size_t i = 16; i < 100; ++i) bytes[i] = static_cast<char>(i * 37);
             writeBytes(p, bytes);
         }},
        {"truncated database",
         [](const std::string& p) {
             makeSettingsFile(p, 2000);
             fs::resize_file(p, fs::file_size(p) / 3);
         },
         false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir{"ph-store"};
        const std::string path = dir.file("settings.db");
        c.damage(path);
        if (c.withWal) writeBytes(path + "-wal", "not a log");
        for (int n = 1; n <= c.earlierAsides; ++n) {
            writeBytes(path + ".corrupt-" + std::to_string(n), "earlier");
        }
        const std::string original = readBytes(path);
        ErrorLog errors;

        auto opened = SqliteStore::Open(path);

        ASSERT_EQ(opened.status, OpenStatus::Recovered) << opened.report;
        const std::string aside = path + ".corrupt-" + std::to_string(c.earlierAsides + 1);
        EXPECT_EQ(opened.movedAsidePath, aside);
        EXPECT_EQ(readBytes(aside), original);
        EXPECT_TRUE(errors.mentions(path));
        if (c.withWal) {
            EXPECT_EQ(readBytes(aside + "-wal"), "not a log");
        }
        for (int n = 1; n <= c.earlierAsides; ++n) {
            EXPECT_EQ(readBytes(path + ".corrupt-" + std::to_string(n)), "earlier");
        }
        ASSERT_TRUE(opened.store->persistent());
        EXPECT_TRUE(opened.store->entries().empty());
        opened.store->SetInt("fresh", 1);
        opened.store.reset();
        auto reopened = SqliteStore::Open(path);
        EXPECT_EQ(reopened.status, OpenStatus::Opened) << reopened.report;
        EXPECT_EQ(reopened.store->GetInt("fresh"), 1);
    }
}

// Another connection holding the write lock makes every write fail (after the busy wait).
TEST(SqliteStore, FailedWritesAreLoggedWithTheKeyAndNotReported) {
    ScratchDir dir{"ph-store"};
    const std::string path = dir.file("settings.db");
    auto opened = SqliteStore::Open(path);
    SettingsStore& store = *opened.store;
    store.SetInt("volume", 3);
    int observed = 0;
    store.setWriteObserver([&](const StoreWrite&) { ++observed; });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ErrorLog errors;
        store.SetInt("volume", 9);
        store.DeleteKey("volume");
        EXPECT_TRUE(errors.mentions("\"volume\""));
    }
    EXPECT_EQ(observed, 0);
    EXPECT_EQ(store.GetInt("volume"), 3);  // reads still answer while the lock is held

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.SetInt("volume", 9);
    EXPECT_EQ(store.GetInt("volume"), 9);
    EXPECT_EQ(observed, 1);
}

struct UnusableCase {
    const char* name;
    std::function<std::string(const ScratchDir& dir)> makePath;
    bool rootCanWrite = false;  // the folder permissions do not stop root
};

TEST(SqliteStore, UnusableLocationsFallBackToMemoryWithAReport) {
    const std::vector<UnusableCase> cases = {
        {"parent is a file",
         [](const ScratchDir& d) {
             writeBytes(d.file("plain"), "x");
             return d.file("plain") + "/settings.db";
         }},
        {"path is a folder",
         [](const ScratchDir& d) {
             fs::create_directory(d.file("settings.db"));
             return d.file("settings.db");
         }},
        {"read-only folder",
         [](const ScratchDir& d) {
             fs::create_directory(d.file("locked"));
             fs::permissions(d.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
             return d.file("locked") + "/settings.db";
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootCanWrite && geteuid() == 0) continue;
        ScratchDir dir{"ph-store"};
        const std::string path = c.makePath(dir);
        ErrorLog errors;

        auto opened = SqliteStore::Open(path);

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

void writeNumbered(SettingsStore& store, int i) {
    const std::string key = "key" + std::to_string(i);
    switch (i % 3) {
        case 0:
            store.SetInt(key, i * 31);
            break;
        case 1:
            store.SetFloat(key, static_cast<float>(i) + 0.5f);
            break;
        default:
            store.SetString(key, "value-" + std::to_string(i));
            break;
    }
}

bool holdsNumbered(SettingsStore& store, int i) {
    const std::string key = "key" + std::to_string(i);
    switch (i % 3) {
        case 0:
            return store.GetInt(key, -1) == i * 31;
        case 1:
            return store.GetFloat(key, -1) == static_cast<float>(i) + 0.5f;
        default:
            return store.GetString(key) == "value-" + std::to_string(i);
    }
}

// A child process writes keys and reports each one on a pipe once its Set* has returned; it is
// killed with SIGKILL while still writing. Every reported write must be in the reopened file.
TEST(SqliteStore, KilledWriterLosesNoAcknowledgedWrite) {
    for (const int killAfter : {1, 97, 500}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " acknowledged writes");
        ScratchDir dir{"ph-store"};
        const std::string path = dir.file("settings.db");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto opened = SqliteStore::Open(path);
            if (opened.status != OpenStatus::Created) _exit(2);
            for (int i = 0; i < 10'000'000; ++i) {
                writeNumbered(*opened.store, i);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
            }
            _exit(0);
        }
        close(fds[1]);

        std::vector<int> acknowledged;
        bool killed = false;
        int value = 0;
        size_t have = 0;
        for (;;) {
            const ssize_t n =
                read(fds[0], reinterpret_cast<char*>(&value) + have, sizeof value - have);
            if (n <= 0) break;  // end of file: the child is gone
            have += static_cast<size_t>(n);
            if (have < sizeof value) continue;
            have = 0;
            acknowledged.push_back(value);
            if (!killed && static_cast<int>(acknowledged.size()) >= killAfter) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended on its own with status " << status;
        ASSERT_GE(static_cast<int>(acknowledged.size()), killAfter);

        auto reopened = SqliteStore::Open(path);
        ASSERT_EQ(reopened.status, OpenStatus::Opened) << reopened.report;
        int lost = 0;
        int firstLost = -1;
        for (size_t i = 0; i < acknowledged.size(); ++i) {
            ASSERT_EQ(acknowledged[i], static_cast<int>(i));
            if (holdsNumbered(*reopened.store, acknowledged[i])) continue;
            if (lost++ == 0) firstLost = acknowledged[i];
        }
        EXPECT_EQ(lost, 0) << "first lost write: key" << firstLost << " of " << acknowledged.size();
        // Nothing beyond the one write that may have been in flight when the kill landed.
        EXPECT_LE(reopened.store->entries().size(), acknowledged.size() + 1);
    }
}

}  // namespace
}  // namespace ph
