// The lock volume, the random lock sets and the lock system.
#include "game/doors/DoorLocks.h"

#include <string>

#include "engine/core/Random.h"
#include "game/characters/DoorManual.h"

// Switches on randomly drawn lock objects when their component starts, and closes doors that touch
// a lock volume. LockSystem and DoorLocks share the world's random generator and only activate
// objects; DisableDoor does the locking, by setting isClosedDoor on the DoorManual it meets.
const std::vector<std::string>& LockSystemTypeNames() {
    static const std::vector<std::string> names = {"Default", "CaughtBased"};
    return names;
}

PH_DEFINE_COMPONENT(LockSystem) {
    c.enumField("type", &LockSystem::type, LockSystemTypeNames())
        .field("Locks", &LockSystem::Locks);
}

void LockSystem::Start() {
    if (type != LockSystemType::Default || Locks.empty()) return;
    const int pick = gameObject().world().random().Range(0, static_cast<int>(Locks.size()));
    if (ph::GameObject* lock = Locks[static_cast<size_t>(pick)].get()) lock->SetActive(true);
}

PH_DEFINE_COMPONENT(DoorLocks) {
    c.field("doorLocks", &DoorLocks::doorLocks)
        .field("minlockedDoor", &DoorLocks::minlockedDoor)
        .field("maxlockedDoor", &DoorLocks::maxlockedDoor);
}

void DoorLocks::Start() {
    ph::Random& random = gameObject().world().random();
    // With 2 and 5 the count is 2, 3 or 4, and the loop stops earlier if the list runs out.
    const int count = random.Range(minlockedDoor, maxlockedDoor);
    for (int i = 0; i < count && !doorLocks.empty(); ++i) {
        const auto pick = static_cast<size_t>(random.Range(0, static_cast<int>(doorLocks.size())));
        if (ph::GameObject* lock = doorLocks[pick].get()) lock->SetActive(true);
        // Removing the entry keeps it from being drawn twice; an empty reference is removed too
        // and still uses up one draw.
        doorLocks.erase(doorLocks.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

PH_DEFINE_COMPONENT(DisableDoor) {}

void DisableDoor::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& o = other.gameObject();
    if (!o.CompareTag(kLockableTag)) return;
    DoorManual* door = o.GetComponent<DoorManual>();
    if (!door || door->isClosedDoor) return;
    door->isClosedDoor = true;
    TraceDoorEvent(gameObject().world(), door->doorName(), "locked for this play");
}
