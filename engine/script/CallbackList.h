// Callback lists: subscribers in subscription order, raised over a snapshot so that adding or
// removing during a raise is safe. An entry owned by a destroyed object is skipped and dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace ph {

// Returned by add(); pass it to remove().
struct CallbackToken {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const CallbackToken&) const = default;
};

template <class... Args>
class CallbackList {
  public:
    using Fn = std::function<void(Args...)>;

    // `owner` (optional) ties the entry to an object: once it is destroyed the entry is dropped.
    CallbackToken add(Fn fn, const Object* owner = nullptr) {
        auto e = std::make_shared<Entry>();
        e->token = ++lastToken_;
        e->fn = std::move(fn);
        if (owner) {
            e->owner = owner->id();
            e->owned = true;
        }
        entries_.push_back(std::move(e));
        return {entries_.back()->token};
    }
    // Removes one entry; false when it was not (or no longer) subscribed.
    bool remove(CallbackToken token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token == token.value) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    // Removes every entry owned by `owner`.
    void removeOwner(const Object* owner) {
        if (!owner) return;
        ObjectId id = owner->id();
        std::erase_if(entries_, [id](const std::shared_ptr<Entry>& e) {
            if (e->owned && e->owner == id) {
                e->removed = true;
                return true;
            }
            return false;
        });
    }
    void clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    bool hasListeners() const {
        for (auto& e : entries_)
            if (alive(*e)) return true;
        return false;
    }
    size_t size() const { return entries_.size(); }

    // Calls every entry subscribed when the raise began, in order. Entries removed before their
    // turn are skipped; entries added during the raise wait for the next one.
    void raise(Args... args) {
        if (entries_.empty()) return;
        std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        bool dropDead = false;
        for (auto& e : snapshot) {
            if (e->removed) continue;
            if (!alive(*e)) {
                dropDead = true;
                continue;
            }
            e->fn(args...);
        }
        if (dropDead) {
            std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
                if (alive(*e)) return false;
                e->removed = true;
                return true;
            });
        }
    }
    void operator()(Args... args) { raise(args...); }

  private:
    struct Entry {
        uint64_t token = 0;
        Fn fn;
        ObjectId owner;
        bool owned = false;
        bool removed = false;
    };
    static bool alive(const Entry& e) { return !e.owned || ObjectRegistry::get(e.owner); }

    std::vector<std::shared_ptr<Entry>> entries_;
    uint64_t lastToken_ = 0;
};

using BasicCallBack = CallbackList<>;

}  // namespace ph
