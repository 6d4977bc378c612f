// The level doors: card, lever, crowbar, locked, locker, secret, tutorial hand, scripted, double.
#include "game/doors/LevelDoors.h"

#include "game/characters/DoorManual.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Controls.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameManager.h"
#include "game/player/Inventory.h"
#include "game/pranks/PrankHelpers.h"

namespace {

void TraceDoor(ph::Component& door, const char* action) {
    TraceDoorEvent(door.gameObject().world(), door.gameObject().name(), action);
}

}  // namespace

// ---------------------------------------------------------------- DoorState

PH_DEFINE_COMPONENT(DoorState) {
    c.field("doorCard", &DoorState::doorCard).field("isCard", &DoorState::isCard);
}

// The key card belongs to the level's scripted events; its state is read by field name (the
// first component on the card that declares a bool cardValue) so the door does not depend on how
// the card is built.
bool DoorState::cardIsIn() const {
    const ph::GameObject* card = doorCard.get();
    if (!card) return false;
    for (const auto& component : card->components()) {
        const ph::FieldInfo* field = component->classInfo().findField("cardValue");
        // The cast below is valid only for a single bool, so a list or a field of another kind is
        // passed over and the search goes on.
        if (!field || field->kind != ph::FieldKind::Bool || field->isList) continue;
        // The first match decides, even when it is false.
        return *static_cast<const bool*>(field->scalar(*component));
    }
    return false;
}

void DoorState::Start() {
    if (!doorCard)
        ph::Log::Warning("DoorState " + gameObject().path() + ": no doorCard; the door stays shut");
    // The watch starts even without a card, since cardIsIn reads doorCard afresh on each check and
    // a card assigned later is still noticed.
    StartCoroutine("WatchCard", WatchCard());
}

ph::Routine DoorState::WatchCard() {
    bool traced = false;
    for (;;) {
        co_await ph::Wait(kCheckInterval);
        if (!cardIsIn()) continue;
        // Repeated on each check while the card is in, so a volume switched off elsewhere comes
        // back at the next one. Only the trace line is limited to once.
        if (auto* volume = GetComponent<ph::BoxCollider>()) volume->setEnabled(true);
        if (!traced) TraceDoor(*this, "card in");
        traced = true;
    }
}

// ---------------------------------------------------------------- DoorLiver

PH_DEFINE_COMPONENT(DoorLiver) {
    c.field("secretDoor", &DoorLiver::secretDoor)
        .field("panel", &DoorLiver::panel)
        .field("interactionBtn", &DoorLiver::interactionBtn)
        .method("onCollection", &DoorLiver::onCollection)
        .method("openDoor", &DoorLiver::openDoor);
}

void DoorLiver::OnTriggerEnter(ph::Collider& other) {
    if (other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) SetActive(interactionBtn, true);
}

void DoorLiver::OnTriggerExit(ph::Collider& other) {
    if (other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) SetActive(interactionBtn, false);
}

// Hiding the button first means the lever can't be pulled again from it until the player's camera
// re-enters the volume. The handle takes 1 s to tip and openDoor is due after 1 s, so the door
// starts moving as the handle comes to rest. The method is passed by name, so a rename must reach
// this string too.
void DoorLiver::onCollection() {
    SetActive(interactionBtn, false);
    TraceDoor(*this, "lever pulled");
    if (ph::GameObject* handle = panel.get())
        ph::Tween::RotateTo(*handle,
                            ph::TweenArgs().rotation({kPanelAngle, 0, 0}).time(1).isLocal(true));
    Invoke("openDoor", 1.0f);
}

void DoorLiver::openDoor() {
    ph::GameObject* door = secretDoor.get();
    if (!door) {
        ph::Log::Warning("DoorLiver " + gameObject().path() + ": no secretDoor to open");
        return;
    }
    TraceDoor(*this, "secret door open");
    // The target is a fixed local angle, so a second pull leaves the open door at 90 degrees
    // instead of turning it further.
    ph::Tween::RotateTo(*door, ph::TweenArgs().rotation({0, kDoorAngle, 0}).time(1).isLocal(true));
}

// ---------------------------------------------------------------- DoorOpenByCrowBar

PH_DEFINE_COMPONENT(DoorOpenByCrowBar) {
    c.enumField("DependencyObjectId", &DoorOpenByCrowBar::DependencyObjectId,
                Vellum::InventorySystem::ItemTypeNames())
        .field("pinPlaced", &DoorOpenByCrowBar::pinPlaced)
        .method("onCollection", &DoorOpenByCrowBar::onCollection);
}

bool DoorOpenByCrowBar::holdsItem() const {
    return Holds(DependencyObjectId);
}

// An active child stays hidden under an inactive parent, so the holder has to be switched on along
// with the button. A button without a holder or icon is accepted.
void DoorOpenByCrowBar::showButton(bool on) {
    ph::GameObject* button = interactionBtn.get();
    if (!button) return;
    if (ph::Transform* holder = button->transform().parent()) holder->gameObject().SetActive(on);
    button->SetActive(on);
    if (ph::Transform* icon = button->transform().GetChild(0)) icon->gameObject().SetActive(on);
}

void DoorOpenByCrowBar::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    playerCam = &other.gameObject();
    SetActive(collectCanvas, true);
    // The item is checked on entering only: a player who picks it up while inside the volume has
    // to leave and return to see the button.
    if (holdsItem()) showButton(true);
    // One entry per door on the button, however often the player comes back.
    addButtonListener(false);
}

void DoorOpenByCrowBar::OnTriggerExit(ph::Collider& other) {
    // With pinPlaced set, the button stays visible and its listener stays attached, because both
    // are undone together below.
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM) || pinPlaced) return;
    showButton(false);
    removeButtonListener();
}

void DoorOpenByCrowBar::onCollection() {
    // The listener is attached on entry whether or not the item is held, so possession is checked
    // again here. The trace line comes before the button lookup and is written even without a
    // button.
    if (!holdsItem()) return;
    TraceDoor(*this, "pried open");
    ph::GameObject* button = interactionBtn.get();
    if (!button) return;
    button->SetActive(false);
    if (ph::Transform* holder = button->transform().parent()) holder->gameObject().SetActive(false);
}

// ---------------------------------------------------------------- LockedDoor

PH_DEFINE_COMPONENT(LockedDoor) {}

// ---------------------------------------------------------------- LockerDoor

PH_DEFINE_COMPONENT(LockerDoor) {
    c.field("lockerDoor", &LockerDoor::lockerDoor);
}

void LockerDoor::Start() {
    // Replaces whatever the data put in the field; with no object of that name, the trigger does
    // nothing.
    lockerDoor = gameObject().world().Find("LockerDoor");
}

void LockerDoor::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    ph::GameObject* door = lockerDoor.get();
    if (!door) return;
    TraceDoor(*this, "locker open");
    // Walking up again repeats the tween toward the same yaw of -90, so the door does not turn any
    // further.
    ph::Tween::RotateTo(*door,
                        ph::TweenArgs().y(kOpenYaw).time(kOpenTime).easeType(ph::EaseType::Linear));
}

// ---------------------------------------------------------------- SecretDoor, SecretDoorEnable

PH_DEFINE_COMPONENT(SecretDoor) {}

void SecretDoor::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& o = other.gameObject();
    // The pair is matched by name alone, not by tag, so renaming either object breaks it. What
    // gets hidden is the object that entered, not this volume.
    if (o.name() != gameObject().name()) return;
    o.SetActive(false);
}

PH_DEFINE_COMPONENT(SecretDoorEnable) {}

void SecretDoorEnable::Start() {
    // The level is read once, so CurrLevel must be set before this object starts.
    if (Constant::CurrLevel == 5) gameObject().SetActive(false);
}

// ---------------------------------------------------------------- EnableDoor

PH_DEFINE_COMPONENT(EnableDoor) {
    c.field("Hand", &EnableDoor::Hand);
}

// Runs each time the door is enabled, so the hand is switched on again whenever the door comes
// back.
void EnableDoor::OnEnable() {
    if (Constant::IsTutorialLevel()) SetActive(Hand, true);
}

// ---------------------------------------------------------------- door_op

PH_DEFINE_COMPONENT(door_op) {
    c.field("door", &door_op::door).method("open", &door_op::open);
}

void door_op::open() {
    ph::GameObject* leaf = door.get();
    if (!leaf) return;
    TraceDoor(*this, "open");
    ph::Tween::RotateTo(*leaf, ph::TweenArgs().rotation({0, 90, 0}).time(1).isLocal(true));
}

// ---------------------------------------------------------------- OpenDoor

PH_DEFINE_COMPONENT(OpenDoor) {
    c.field("leftDoor", &OpenDoor::leftDoor)
        .field("RightDoor", &OpenDoor::RightDoor)
        .field("doorValue", &OpenDoor::doorValue)
        .method("DoorTrigger", &OpenDoor::DoorTrigger)
        .method("DoorTriggerClose", &OpenDoor::DoorTriggerClose)
        .method("DoorTriggerNeighbour", &OpenDoor::DoorTriggerNeighbour)
        .method("DoorTriggerCloseNeighbour", &OpenDoor::DoorTriggerCloseNeighbour);
}

// The turn is relative to where the leaves stand, so opening and closing have to alternate: from
// shut, -90 then 90 returns to 0, while two closings in a row would carry the leaves 90 degrees
// past shut. Either leaf may be missing.
void OpenDoor::swing(float left) {
    if (ph::GameObject* l = leftDoor.get())
        ph::Tween::RotateBy(*l, ph::TweenArgs().amount({0, left, 0}).time(kSwingTime));
    if (ph::GameObject* r = RightDoor.get())
        ph::Tween::RotateBy(*r, ph::TweenArgs().amount({0, -left, 0}).time(kSwingTime));
}

// Turns the leaves without touching doorValue, which is kept by OnTriggerEnter alone; pair this
// with DoorTriggerClose so that the value still matches the leaves.
void OpenDoor::DoorTrigger() {
    swing(-kQuarter);
}

void OpenDoor::DoorTriggerClose() {
    swing(kQuarter);
}

void OpenDoor::DoorTriggerNeighbour() {
    swing(-kQuarter);
}

void OpenDoor::DoorTriggerCloseNeighbour() {
    swing(kQuarter);
}

void OpenDoor::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    // doorValue changes as soon as the swing is started, not when it ends. Each entering adult
    // counts as one toggle, so two in a row open the door and then shut it.
    if (doorValue == 0) {
        ph::Log::Info("OPening the door");
        DoorTriggerNeighbour();
        doorValue = 1;
    } else {
        ph::Log::Info("Closing the door");
        DoorTriggerCloseNeighbour();
        doorValue = 0;
    }
}
