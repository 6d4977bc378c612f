// Locking doors for one play: a lock volume that locks the door it meets, a set of lock objects
// of which a random number is laid out, and a lock system that lays out one lock of its list.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

// Which lock a LockSystem lays out: one at random, or none (the caught-based system lays out
// its locks elsewhere).
enum class LockSystemType { Default = 0, CaughtBased = 1 };
// "Default", "CaughtBased", by value.
const std::vector<std::string>& LockSystemTypeNames();

class LockSystem : public ph::Behaviour {
    PH_COMPONENT(LockSystem, ph::Behaviour)
  public:
    LockSystemType type = LockSystemType::Default;
    std::vector<ph::Ref<ph::GameObject>> Locks;  // inactive lock objects; one is switched on

    void Start() override;
};

// Lays out between minlockedDoor (inclusive) and maxlockedDoor (exclusive) of its lock objects,
// drawn at random, each one at most once.
class DoorLocks : public ph::Behaviour {
    PH_COMPONENT(DoorLocks, ph::Behaviour)
  public:
    std::vector<ph::Ref<ph::GameObject>> doorLocks;  // inactive lock objects, usually DisableDoor
    int minlockedDoor = 0;
    int maxlockedDoor = 0;

    void Start() override;
};

// A lock volume: the door tagged "KeyUnlockDoor" that it meets is locked for this play.
class DisableDoor : public ph::Behaviour {
    PH_COMPONENT(DisableDoor, ph::Behaviour)
  public:
    static constexpr const char* kLockableTag = "KeyUnlockDoor";

    void OnTriggerEnter(ph::Collider& other) override;
};
