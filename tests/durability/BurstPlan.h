// The writes a crash-durability trial makes, generated from a seed so that the writer and the
// checker agree on every one of them without talking: bursts of Set*, deletes and the odd
// DeleteAll over a few hundred keys, with short pauses between bursts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/store/SettingsStore.h"

namespace ph::durability {

// splitmix64: small, fast, and the same on every machine.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n); n > 0.
    uint64_t below(uint64_t n) { return next() % n; }

  private:
    uint64_t state_;
};

// One planned write, in the store's own terms.
struct PlannedWrite {
    StoreOp op = StoreOp::SetInt;
    std::string key;
    int i = 0;
    float f = 0;
    std::string s;
};

// The writes of one writer session, in order.
class BurstPlan {
  public:
    explicit BurstPlan(uint64_t seed) : rng_(seed), timing_(~seed) {}

    PlannedWrite next() {
        PlannedWrite w;
        w.key = "k" + std::to_string(rng_.below(kKeys));
        const uint64_t roll = rng_.below(1000);
        if (roll < 420) {
            w.op = StoreOp::SetInt;
            w.i = static_cast<int>(static_cast<uint32_t>(rng_.next()));
        } else if (roll < 620) {
            w.op = StoreOp::SetFloat;
            w.f = static_cast<float>(static_cast<int64_t>(rng_.next() % 2000001) - 1000000) / 64.0f;
        } else if (roll < 870) {
            w.op = StoreOp::SetString;
            w.s = text(rng_.below(200));
        } else if (roll < 890) {
            // Larger than a page: the row spills onto overflow pages.
            w.op = StoreOp::SetString;
            w.s = text(4000 + rng_.below(20000));
        } else if (roll < 995) {
            w.op = StoreOp::Delete;
        } else {
            w.op = StoreOp::DeleteAll;
            w.key.clear();
        }
        return w;
    }

    // Writes in the next burst (1..64) and the pause after it (0..999 microseconds), drawn apart
    // from the writes, so the checker can replay the writes alone.
    int burstLength() { return 1 + static_cast<int>(timing_.below(64)); }
    int pauseMicros() { return static_cast<int>(timing_.below(1000)); }

  private:
    static constexpr uint64_t kKeys = 300;

    std::string text(uint64_t length) {
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789 -_";
        std::string out;
        out.reserve(length + 2);
        for (uint64_t n = 0; n < length; ++n) {
            if (rng_.below(50) == 0) {
                out += "\xc3\xa9";  // é: some multi-byte UTF-8 too
            } else {
                out += kChars[rng_.below(sizeof kChars - 1)];
            }
        }
        return out;
    }

    Rng rng_;
    Rng timing_;
};

// What the store holds, key by key, as the checker models it.
using Model = std::map<std::string, StoreEntry>;

inline void Apply(Model& model, const PlannedWrite& w) {
    switch (w.op) {
        case StoreOp::SetInt:
            model[w.key] = {w.key, StoreType::Int, w.i, 0, {}};
            break;
        case StoreOp::SetFloat:
            model[w.key] = {w.key, StoreType::Float, 0, w.f, {}};
            break;
        case StoreOp::SetString:
            model[w.key] = {w.key, StoreType::String, 0, 0, w.s};
            break;
        case StoreOp::Delete:
            model.erase(w.key);
            break;
        case StoreOp::DeleteAll:
            model.clear();
            break;
    }
}

inline void Perform(SettingsStore& store, const PlannedWrite& w) {
    switch (w.op) {
        case StoreOp::SetInt:
            store.SetInt(w.key, w.i);
            break;
        case StoreOp::SetFloat:
            store.SetFloat(w.key, w.f);
            break;
        case StoreOp::SetString:
            store.SetString(w.key, w.s);
            break;
        case StoreOp::Delete:
            store.DeleteKey(w.key);
            break;
        case StoreOp::DeleteAll:
            store.DeleteAll();
            break;
    }
}

}  // namespace ph::durability
