// The key door's guard: the key laid out, the unlock button offered at the door, the opening.
#include "game/characters/OpenDoorByKey.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/characters/DoorManual.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/GameParts.h"
#include "game/core/UserPrefs.h"
#include "game/guidance/HintsManager.h"
#include "game/ui/HUD.h"

using Vellum::InventorySystem::ItemType;

// Runs a locked door from laying out its key to unlocking it. Start switches on one of the key
// places. The trigger volume must then meet the door's collider, which stores the door, before the
// player's entry has an effect or OpenDoor can succeed. The player's entry leads to a hint, a
// locked pop-up or the unlock button, and leaving takes these down. OpenDoor checks the key again
// for itself, then opens the door and, where set, ends the level.
PH_DEFINE_COMPONENT(OpenDoorByKey) {
    // Invoke below passes HideUnlockPopup and DisableObjects as strings, so a rename has to change
    // both places.
    c.enumField("requiredKey", &OpenDoorByKey::requiredKey,
                Vellum::InventorySystem::ItemTypeNames())
        .field("keys", &OpenDoorByKey::keys)
        .field("levelEndOnOpen", &OpenDoorByKey::levelEndOnOpen)
        .field("disableObjects", &OpenDoorByKey::disableObjects)
        .field("ObjectsToDisable", &OpenDoorByKey::ObjectsToDisable)
        .method("HideUnlockPopup", &OpenDoorByKey::HideUnlockPopup)
        .method("DisableObjects", &OpenDoorByKey::DisableObjects)
        .method("PlaySoundDoorOpen", &OpenDoorByKey::PlaySoundDoorOpen);
}

namespace {

// The game manager's answer is final when there is one; the inventory itself is asked only without
// a manager, and with neither the key counts as missing.
bool InventoryHolds(ItemType key) {
    const GameManager* gm = GameManager::Instance.get();
    if (gm) return gm->hasKey(static_cast<int>(key), true);
    const auto* inventory = Vellum::InventorySystem::Inventory::Instance.get();
    return inventory && inventory->HasItem(static_cast<int>(key));
}

DoorManual* DoorOf(ph::GameObject* door) {
    return door ? door->GetComponent<DoorManual>() : nullptr;
}

void SetDoorCollider(ph::GameObject* door, bool on) {
    if (!door) return;
    if (auto* box = door->GetComponent<ph::BoxCollider>()) box->setEnabled(on);
}

}  // namespace

void OpenDoorByKey::playSound(const char* name) {
    if (SoundEffects* sound = FindPart<SoundEffects>(gameObject().world())) sound->PlaySound(name);
}

void OpenDoorByKey::traceDoor(const char* action) {
    const DoorManual* door = DoorOf(doorObject_.get());
    TraceDoorEvent(gameObject().world(), door ? door->doorName() : gameObject().name(), action);
}

void OpenDoorByKey::Start() {
    if (keys.empty()) return;
    // The key lies in a different place each play; a single place needs no draw.
    size_t index = 0;
    // The draw must stay below the size, as it indexes keys: with 3 places only 0, 1 and 2 are
    // valid.
    if (keys.size() > 1)
        index = static_cast<size_t>(
            gameObject().world().random().Range(0, static_cast<int>(keys.size())));
    // The other places are not switched off here, so they have to be inactive in the level
    // already.
    if (ph::GameObject* place = keys[index].get()) place->SetActive(true);
}

void OpenDoorByKey::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& o = other.gameObject();
    if (o.CompareTag(Constant::TAG::DOOR)) {
        doorObject_ = &o;
        // The door's own collider stays off while the guard stands; OpenDoor switches it back on.
        SetDoorCollider(&o, false);
        return;
    }
    const DoorManual* door = DoorOf(doorObject_.get());
    if (!o.CompareTag(Constant::TAG::PLAYER_CAM) || !door) return;
    HUD* hud = HUD::Instance.get();
    if (!hud) return;
    if (keys.empty()) {
        // No key lies anywhere: the hint bar says so and no button is offered.
        if (HintsManager* hints = HintsManager::Instance.get())
            hints->ShowTriggerMessage(Constant::doorLockTrigger_Hint);
        else
            ph::Log::Info(Constant::doorLockTrigger_Hint);
        return;
    }
    if (door->isClosedDoor) {
        // A door the level keeps shut answers with the locked pop-up: no key or advertisement
        // is offered for a door that would not open.
        hud->ShowDoorlockPopUp();
        return;
    }
    // The second argument is true while the key is still missing.
    hud->EnableUnlockKeyBtn(this, !InventoryHolds(requiredKey));
}

void OpenDoorByKey::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    HUD* hud = HUD::Instance.get();
    // The HUD is looked up again when the delayed call runs, so this is queued even when there is
    // none now.
    if (!keys.empty()) Invoke("HideUnlockPopup", 2.0f);
    if (HintsManager* hints = HintsManager::Instance.get()) hints->HideTriggeredHint();
    if (!hud) return;
    hud->HideDoorlockrPopUp();
    hud->DisableUnlockKeyBtn(this);
}

bool OpenDoorByKey::OpenDoor() {
    ph::GameObject* door = doorObject_.get();
    DoorManual* manual = DoorOf(door);
    if (!manual) {
        // Nothing to open yet (the volume has not met its door): the key, the guard and the
        // level stay as they are.
        ph::Log::Warning("OpenDoorByKey: " + gameObject().path() + ": no door found to open");
        return false;
    }
    // Both refusals come before the first change, so a failed call leaves the door and the guard
    // ready for another try. None skips the inventory.
    if (requiredKey != ItemType::None && !InventoryHolds(requiredKey)) {
        playSound("DoorLock");
        traceDoor("key missing");
        return false;
    }
    playSound("UnlockWithKey");
    traceDoor("unlocked");
    manual->OpenDoor(true);
    gameObject().SetActive(false);
    SetDoorCollider(door, true);
    if (levelEndOnOpen) {
        // Set before the cinematic starts, so whatever the cinematic runs already sees the level
        // as ended.
        UserPrefs::isLevelEnd = true;
        if (disableObjects) Invoke("DisableObjects", 1.0f);
        if (LevelCinematics* cinematics = FindPart<LevelCinematics>(gameObject().world()))
            cinematics->ShowCinematic(CinematicType::End, nullptr);
        else
            ph::Log::Warning("OpenDoorByKey: no level cinematics to play the end");
    }
    return true;
}

void OpenDoorByKey::HideUnlockPopup() {
    if (HUD* hud = HUD::Instance.get()) hud->HideDoorUnlockrPopUp();
}

void OpenDoorByKey::DisableObjects() {
    for (const auto& object : ObjectsToDisable)
        if (ph::GameObject* g = object.get()) g->SetActive(false);
}

void OpenDoorByKey::PlaySoundDoorOpen() {
    playSound("DoorOpen");
}
