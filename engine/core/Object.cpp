// The object table behind Ref<T>.
#include "engine/core/Object.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace ph {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::slots() {
    static std::vector<Slot> s(1);  // slot 0 is null
    return s;
}

std::vector<uint32_t>& ObjectRegistry::freeList() {
    static std::vector<uint32_t> f;
    return f;
}

ObjectId ObjectRegistry::add(Object* object) {
    PH_ASSERT_MAIN_THREAD("the object registry");
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    // A reused slot kept the generation that remove() bumped: after {5, 1} is removed, the slot's
    // next object gets {5, 2} and old handles still read null.
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].object = object;
    return {index, s[index].generation};
}

void ObjectRegistry::remove(ObjectId id) {
    PH_ASSERT_MAIN_THREAD("the object registry");
    auto& s = slots();
    // A stale or repeated id stops here, so an index cannot enter the free list twice and be given
    // to two objects.
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].object = nullptr;
    // On overflow the count skips 0, the generation of a default ObjectId.
    if (++s[id.index].generation == 0) s[id.index].generation = 1;
    freeList().push_back(id.index);
}

size_t ObjectRegistry::liveCount() {
    PH_ASSERT_MAIN_THREAD("the object registry");
    // Slot 0 is not an object: 10 slots with 3 free means 6 live.
    return slots().size() - 1 - freeList().size();
}

void EmptyRefDereferenced() {
    Log::Error("Dereferenced an empty reference (its object was destroyed or never set)");
    std::fflush(stderr);
    std::abort();
}

}  // namespace ph
