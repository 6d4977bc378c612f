// Typed reads and writes over a backend, the write observer, and the in-memory backend.
#include "engine/store/SettingsStore.h"

#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace ph {
namespace {

// Puts typed, exception-catching calls over the virtual backend hooks, and supplies a backend that
// keeps its entries in a map. Reads go through lookup, has or all, and fall back to a default when
// the hook throws or the stored type differs. Setters and deletes build a StoreWrite and pass it
// to write, which has the backend apply it and only then tells the observer. Failures caught on
// the way are logged here with the operation and key.
void reportFailure(std::string_view what, std::string_view key, const char* reason) {
    std::string line = "settings: ";
    line += what;
    line += " \"";
    line += key;
    line += "\" failed: ";
    line += reason;
    Log::Error(line);
}

// Runs a backend call, turning any exception into a logged failure and the fallback answer.
template <typename Fn, typename Result>
Result guarded(std::string_view what, std::string_view key, Result fallback, Fn&& fn) {
    try {
        return fn();
    } catch (const std::exception& e) {
        reportFailure(what, key, e.what());
    } catch (...) {
        reportFailure(what, key, "unknown exception");
    }
    return fallback;
}

}  // namespace

const char* StoreOpName(StoreOp op) {
    switch (op) {
        case StoreOp::SetInt:
            return "int";
        case StoreOp::SetFloat:
            return "float";
        case StoreOp::SetString:
            return "string";
        case StoreOp::Delete:
            return "delete";
        case StoreOp::DeleteAll:
            return "delete_all";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // about an unhandled new op.
    return "int";
}

// ---- SettingsStore --------------------------------------------------------------------------

int SettingsStore::GetInt(std::string_view key, int def) {
    return guarded("read", key, def, [&] {
        const auto entry = lookup(key);
        // Types are never converted: after SetFloat("x", 3), GetInt("x", 7) gives 7.
        if (!entry || entry->type != StoreType::Int) return def;
        // A hand-edited file may hold a 64-bit number; it is not a valid int setting.
        if (entry->i < std::numeric_limits<int>::min() ||
            entry->i > std::numeric_limits<int>::max()) {
            return def;
        }
        return static_cast<int>(entry->i);
    });
}

float SettingsStore::GetFloat(std::string_view key, float def) {
    return guarded("read", key, def, [&] {
        const auto entry = lookup(key);
        if (!entry || entry->type != StoreType::Float) return def;
        // SetFloat widened the value to double, which is exact, so narrowing it gives back the
        // same float.
        return static_cast<float>(entry->f);
    });
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) {
    // Written out rather than through guarded, whose fallback string would have to be built before
    // its try block is entered, letting a failed allocation escape.
    try {
        auto entry = lookup(key);
        if (!entry || entry->type != StoreType::String) return std::string(def);
        // The entry is this call's own copy, so moving its text out leaves the store unchanged.
        return std::move(entry->s);
    } catch (const std::exception& e) {
        reportFailure("read", key, e.what());
    } catch (...) {
        reportFailure("read", key, "unknown exception");
    }
    // Building the default can itself only fail for lack of memory; give up quietly then.
    try {
        return std::string(def);
    } catch (...) {
        return {};
    }
}

void SettingsStore::SetInt(std::string_view key, int value) {
    try {
        // Copying the key can throw before write is entered, and write's own handlers would not
        // see that; hence the try here.
        write(StoreWrite{StoreOp::SetInt, std::string(key), value, 0, {}});
    } catch (...) {
        reportFailure("write", key, "out of memory");
    }
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    try {
        write(StoreWrite{StoreOp::SetFloat, std::string(key), 0, value, {}});
    } catch (...) {
        reportFailure("write", key, "out of memory");
    }
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    try {
        write(StoreWrite{StoreOp::SetString, std::string(key), 0, 0, std::string(value)});
    } catch (...) {
        reportFailure("write", key, "out of memory");
    }
}

bool SettingsStore::HasKey(std::string_view key) {
    // A backend that throws makes the key look absent.
    return guarded("read", key, false, [&] { return has(key); });
}

void SettingsStore::DeleteKey(std::string_view key) {
    try {
        write(StoreWrite{StoreOp::Delete, std::string(key), 0, 0, {}});
    } catch (...) {
        reportFailure("delete", key, "out of memory");
    }
}

void SettingsStore::DeleteAll() {
    // No caller text is copied here, so there is no out-of-memory handler as in the other writes.
    write(StoreWrite{StoreOp::DeleteAll, {}, 0, 0, {}});
}

std::vector<StoreEntry> SettingsStore::entries() {
    return guarded("list", "*", std::vector<StoreEntry>{}, [&] { return all(); });
}

void SettingsStore::write(StoreWrite&& change) {
    // The backend gets the change by const reference, so the observer below sees the same key and
    // value. A hook that throws counts as not applied.
    const bool applied = guarded("write", change.key, false, [&] { return apply(change); });
    if (!applied || !observer_) return;
    try {
        // Runs after the change is applied, so reading the key here finds the new state. A write
        // made by the observer comes back through this method and calls it again. If it throws,
        // the change still stands.
        observer_(change);
    } catch (const std::exception& e) {
        reportFailure("write observer for", change.key, e.what());
    } catch (...) {
        reportFailure("write observer for", change.key, "unknown exception");
    }
}

// ---- MemoryStore ----------------------------------------------------------------------------

std::optional<StoreEntry> MemoryStore::lookup(std::string_view key) {
    // The map's std::less<> lets find take the string_view without building a std::string.
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

bool MemoryStore::has(std::string_view key) {
    return entries_.find(key) != entries_.end();
}

bool MemoryStore::apply(const StoreWrite& change) {
    switch (change.op) {
        case StoreOp::Delete: {
            const auto it = entries_.find(change.key);
            // Deleting a missing key still succeeds, so the observer is told of it too.
            if (it != entries_.end()) entries_.erase(it);
            return true;
        }
        case StoreOp::DeleteAll:
            entries_.clear();
            return true;
        case StoreOp::SetInt:
            // Replaces the whole entry, type included: a key holding the string "a" becomes Int
            // with an empty s, and GetString then gives its default.
            entries_[change.key] = {change.key, StoreType::Int, change.i, 0, {}};
            return true;
        case StoreOp::SetFloat:
            entries_[change.key] = {change.key, StoreType::Float, 0, change.f, {}};
            return true;
        case StoreOp::SetString:
            entries_[change.key] = {change.key, StoreType::String, 0, 0, change.s};
            return true;
    }
    // Only an op outside the enum gets here; false keeps the observer from being called.
    return false;
}

std::vector<StoreEntry> MemoryStore::all() {
    std::vector<StoreEntry> out;
    out.reserve(entries_.size());
    // Map order supplies the byte order that entries() promises: "Z" comes before "a".
    for (const auto& [key, entry] : entries_) out.push_back(entry);
    return out;
}

}  // namespace ph
