// Persistent key-value settings (the game's preferences) and the in-memory store used by tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ph {

enum class StoreType { Int, Float, String };

// One stored key with its typed value; only the member matching `type` is meaningful.
struct StoreEntry {
    std::string key;
    StoreType type = StoreType::Int;
    int64_t i = 0;
    double f = 0;
    std::string s;
};

enum class StoreOp { SetInt, SetFloat, SetString, Delete, DeleteAll };

// "int", "float", "string", "delete", "delete_all": the op's name on the trace.
const char* StoreOpName(StoreOp op);

// A write that has just succeeded. For DeleteAll the key is empty; for deletes no value is set.
struct StoreWrite {
    StoreOp op = StoreOp::SetInt;
    std::string key;
    int64_t i = 0;
    double f = 0;
    std::string s;
};

// Typed key-value store. Reading a missing key, or one stored with another type, gives the
// caller's default and never creates the key. Nothing here throws: a backend failure is logged
// and the read answers its default. A write the backend cannot save at once may be held in
// memory by it (reads see it, unsavedChanges() counts it) and saved later; a write it refuses
// outright is dropped, logged, and not reported to the observer. One thread uses a store at a
// time.
class SettingsStore {
  public:
    using WriteObserver = std::function<void(const StoreWrite&)>;

    virtual ~SettingsStore() = default;
    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int def = 0);
    float GetFloat(std::string_view key, float def = 0);
    std::string GetString(std::string_view key, std::string_view def = "");

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every entry, sorted by key (byte order).
    std::vector<StoreEntry> entries();

    // Called after each successful write, deletes included; empty to remove.
    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

    // True when values outlive the process.
    virtual bool persistent() const = 0;
    // Saves what the backend holds in memory for want of a writable file. True when nothing is
    // left unsaved.
    virtual bool flush() { return true; }
    // Keys whose last change is held in memory, not yet saved (a held DeleteAll counts as one).
    virtual size_t unsavedChanges() const { return 0; }

  protected:
    // Backend hooks. lookup/has/all report failures by returning nothing; apply returns false
    // when the write did not happen. They may throw; the public calls catch.
    virtual std::optional<StoreEntry> lookup(std::string_view key) = 0;
    virtual bool has(std::string_view key) = 0;
    virtual bool apply(const StoreWrite& write) = 0;
    virtual std::vector<StoreEntry> all() = 0;

  private:
    void write(StoreWrite&& write);

    WriteObserver observer_;
};

// Keeps everything in a map; values last as long as the object.
class MemoryStore final : public SettingsStore {
  public:
    bool persistent() const override { return false; }

  protected:
    std::optional<StoreEntry> lookup(std::string_view key) override;
    bool has(std::string_view key) override;
    bool apply(const StoreWrite& write) override;
    std::vector<StoreEntry> all() override;

  private:
    std::map<std::string, StoreEntry, std::less<>> entries_;
};

}  // namespace ph
