// Object identity and Ref<T>: generation-checked handles that read as empty once their target is
// destroyed. Every game-side reference to an object or component is a Ref.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "engine/core/MainThread.h"

namespace ph {

// Slot index plus generation; index 0 is the null id.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class Object;

// Process-wide table of live objects (main thread only; debug builds check it). Destroying an
// object frees its slot and bumps the slot's generation, so every handle to it reads empty from
// then on.
class ObjectRegistry {
  public:
    static ObjectId add(Object* object);
    static void remove(ObjectId id);
    static Object* get(ObjectId id) {
        PH_ASSERT_MAIN_THREAD("the object registry");
        auto& s = slots();
        if (id.index == 0 || id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t liveCount();

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& freeList();
};

// Base of GameObject and Component: a registered identity.
class Object {
  public:
    Object() : id_(ObjectRegistry::add(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectRegistry::remove(id_); }
    ObjectId id() const { return id_; }

  private:
    ObjectId id_;
};

[[noreturn]] void EmptyRefDereferenced();

// A handle to an object of type T (GameObject or a component class). Converts from T* and from
// Ref<Derived>; get() is nullptr once the target has been destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target)
        : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.id()) {}  // NOLINT(google-explicit-constructor)

    // Wraps a raw id whose target is known to be a T (used by the data loader).
    static Ref fromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

    T* get() const { return static_cast<T*>(ObjectRegistry::get(id_)); }
    T* operator->() const {
        T* p = get();
        if (!p) EmptyRefDereferenced();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

  private:
    ObjectId id_;
};

}  // namespace ph
