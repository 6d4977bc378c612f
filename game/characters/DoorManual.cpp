// Doors: the player's buttons, opening away from him, closing, the locked pop-up.
#include "game/characters/DoorManual.h"

#include "engine/tween/Tween.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameParts.h"
#include "game/core/PreferenceManager.h"
#include "game/player/Controller3DExample.h"
#include "game/ui/HUD.h"

// Two routes drive the same leaves and share DoorManual's isOpen. The player's route goes from the
// trigger volume to a HUD button, then through InterActDoor to OpenDoor or CloseDoor. The adults'
// route is EnemyDoorInteraction, which keeps a list of colliders in its own volume, tweens the
// leaves itself and raises isEnemieInTrigger so that the player's CloseDoor refuses. A closing
// swing reports its end by method name to the pivot, where CallbackDoor switches the collider back
// on.
PH_DEFINE_COMPONENT(DoorManual) {
    c.field("isEnemieInTrigger", &DoorManual::isEnemieInTrigger)
        .field("isOpen", &DoorManual::isOpen)
        .field("doorPivot", &DoorManual::doorPivot)
        .field("doorPivot2", &DoorManual::doorPivot2)
        .field("doorCollider", &DoorManual::doorCollider)
        .field("key", &DoorManual::key)
        .field("isClosedDoor", &DoorManual::isClosedDoor)
        .field("isSliding", &DoorManual::isSliding)
        .field("isFridge", &DoorManual::isFridge)
        .field("isMainGate", &DoorManual::isMainGate)
        .field("isBathroom", &DoorManual::isBathroom)
        .field("rotateDoorInInverse", &DoorManual::rotateDoorInInverse)
        .method("InterActDoor", &DoorManual::InterActDoor)
        .method("CloseDoor", &DoorManual::CloseDoor)
        .method("CloseDoorOnStart", &DoorManual::CloseDoorOnStart)
        .method("DisableDoorPopUp", &DoorManual::DisableDoorPopUp)
        .method("enableDoorCollider", &DoorManual::enableDoorCollider)
        .method("ShowTutorialPanel", &DoorManual::ShowTutorialPanel);
}

// Doors are named by the object that holds their hinge ("KitchenDoor"), when there is one.
std::string DoorManual::doorName() const {
    const ph::Transform* parent = transform().parent();
    return parent ? parent->gameObject().name() : gameObject().name();
}

// Player and adult events share this one kind, so the action text tells them apart: "open" against
// "adult open".
void TraceDoorEvent(ph::World& world, const std::string& door, const char* action) {
    world.trace().event("door").str("door", door).str("action", action);
}

void DoorManual::traceDoor(const char* action) {
    TraceDoorEvent(gameObject().world(), doorName(), action);
}

void DoorManual::playSound(const char* name) {
    if (SoundEffects* sound = FindPart<SoundEffects>(gameObject().world())) sound->PlaySound(name);
}

// The angles are an absolute local pose, not a step, so {0, 0, 0} shuts a leaf whichever way it
// swung. An empty leaf is skipped, which lets one-leaf and two-leaf doors share the same pair of
// calls.
void DoorManual::rotateLeaf(const ph::Ref<ph::GameObject>& leaf, ph::Vec3 euler, float seconds,
                            const char* onComplete) {
    ph::GameObject* g = leaf.get();
    if (!g) return;
    ph::TweenArgs args;
    args.rotation(euler).time(seconds).isLocal(true);
    // Delivered to the pivot itself, where a CallbackDoor re-arms the leaf's collider.
    if (onComplete) args.onComplete(onComplete);
    ph::Tween::RotateTo(*g, args);
}

void DoorManual::moveLeaf(const ph::Ref<ph::GameObject>& leaf, ph::Vec3 position, float seconds) {
    if (ph::GameObject* g = leaf.get())
        ph::Tween::MoveTo(*g, ph::TweenArgs().position(position).time(seconds).isLocal(true));
}

void DoorManual::OnTriggerEnter(ph::Collider& other) {
    ph::GameObject& o = other.gameObject();
    if (o.CompareTag(Constant::TAG::PLAYER_CAM)) {
        // Comes before the key test, so in the tutorial a door that opens by key shows the panel
        // too.
        if (Constant::IsTutorialLevel()) Invoke("ShowTutorialPanel", 1.0f);
        if (key) return;
        if (HUD* hud = HUD::Instance.get()) {
            if (isOpen)
                hud->showDoorCloseButton(this);
            else
                hud->showDoorOpenButton(this);
        }
        return;
    }
    // Takes the player's route, so isOpen becomes true here, unlike the fridge case in
    // EnemyDoorInteraction::open.
    if (o.CompareTag(Constant::TAG::NPC) && isFridge) OpenDoor(false);
}

void DoorManual::OnTriggerExit(ph::Collider& other) {
    // In the tutorial level the button stays up after the player walks away.
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM) || Constant::IsTutorialLevel())
        return;
    if (HUD* hud = HUD::Instance.get()) hud->hideDoorButton(this);
}

void DoorManual::InterActDoor() {
    if (isOpen)
        CloseDoor();
    else
        OpenDoor(false);
}

void DoorManual::OpenDoor(bool openedWithKey) {
    HUD* hud = HUD::Instance.get();
    // openedWithKey does not get past this test: isClosedDoor must already be false when a key
    // opens the door. A refusal leaves isOpen as it was and does not raise onInteract.
    if (isClosedDoor) {
        traceDoor("locked");
        if (hud) hud->ShowDoorlockPopUp();
        Invoke("DisableDoorPopUp", 2.0f);
        return;
    }
    playSound("DoorOpen");
    isOpen = true;
    traceDoor("open");
    ph::GameObject* player = gameObject().world().FindWithTag(Constant::TAG::PLAYER);
    if (Constant::IsTutorialLevel()) {
        PreferenceManager::setDoorUnlockTutorial(1);
        if (player)
            if (auto* mover = player->GetComponent<Controller3DExample>())
                mover->movementSpeed = kWalkSpeed;
    }
    // The order of these tests decides when several flags are set: fridge wins over sliding, and
    // sliding over main gate.
    if (isFridge) {
        rotateLeaf(doorPivot, {0, 0, -90}, 1);
    } else if (isSliding) {
        moveLeaf(doorPivot2, {-1.3f, 0, 0}, 1);
        moveLeaf(doorPivot, {1.3f, 0, 0}, 1);
    } else if (isMainGate) {
        rotateLeaf(doorPivot, {0, 0, 90}, 5);
        rotateLeaf(doorPivot2, {0, 0, -90}, 5);
    } else {
        // Swing away from the player's side of the door.
        float s = -1;
        if (player) {
            ph::Vec3 toDoor = transform().position() - player->transform().position();
            s = ph::Dot(transform().up(), toDoor) < 0 ? 1.0f : -1.0f;
        }
        if (rotateDoorInInverse) s = -s;
        rotateLeaf(doorPivot, {0, 0, 90 * s}, 1);
        rotateLeaf(doorPivot2, {0, 0, -90 * s}, 1);
    }
    if (hud) {
        // The old button goes first, then the closing one is offered, except after an opening by
        // key.
        hud->hideDoorButton(this);
        if (!openedWithKey) hud->showDoorCloseButton(this);
    }
    // Raised last, so listeners already find isOpen true and the buttons updated.
    onInteract.raise();
}

void DoorManual::CloseDoor() {
    // Refuses without sound or trace while an adult is in the doorway; the request is not kept for
    // later.
    if (isEnemieInTrigger) return;
    playSound("DoorClose");
    isOpen = false;
    traceDoor("close");
    if (isSliding) {
        moveLeaf(doorPivot2, {0, 0, 0}, 1);
        moveLeaf(doorPivot, {0, 0, 0}, 1);
        // moveLeaf has no completion callback, so a sliding door's collider comes on as the slide
        // starts, while a swinging door waits for its tween to end.
        enableDoorCollider();
    } else if (isMainGate) {
        rotateLeaf(doorPivot, {0, 0, 0}, 5);
        rotateLeaf(doorPivot2, {0, 0, 0}, 5);
    } else {
        // One leaf carries the callback. It is sent to this pivot, not to the DoorManual, so the
        // pivot needs a component that binds this name.
        rotateLeaf(doorPivot, {0, 0, 0}, 1, "enableDoorCollider");
        rotateLeaf(doorPivot2, {0, 0, 0}, 1);
    }
    if (HUD* hud = HUD::Instance.get()) {
        hud->hideDoorButton(this);
        hud->showDoorOpenButton(this);
    }
}

// Tests neither isOpen nor isEnemieInTrigger, so it also runs on a door that is shut already or
// has an adult in it.
void DoorManual::CloseDoorOnStart() {
    isOpen = false;
    traceDoor("shut");
    if (isMainGate) {
        rotateLeaf(doorPivot, {0, 0, 0}, 0);
        rotateLeaf(doorPivot2, {0, 0, 0}, 0);
        return;
    }
    rotateLeaf(doorPivot, {0, 0, 0}, 1, "enableDoorCollider");
    rotateLeaf(doorPivot2, {0, 0, 0}, 1);
}

// Turns the pivot passed in, about y instead of z, without sound, trace, buttons or onInteract.
void DoorManual::DoorTutorialOpen(ph::GameObject* pivot) {
    isOpen = true;
    if (pivot)
        ph::Tween::RotateTo(*pivot, ph::TweenArgs().rotation({0, 90, 0}).time(1).isLocal(true));
}

void DoorManual::DisableDoorPopUp() {
    if (HUD* hud = HUD::Instance.get()) hud->HideDoorlockrPopUp();
}

// Acts on the collider named by doorCollider, whereas CallbackDoor's method of the same name acts
// on its own object.
void DoorManual::enableDoorCollider() {
    if (ph::Collider* c = doorCollider.get()) c->setEnabled(true);
}

void DoorManual::ShowTutorialPanel() {
    if (HUD* hud = HUD::Instance.get()) hud->showDoorOpenTutorial();
}

PH_DEFINE_COMPONENT(CallbackDoor) {
    c.method("enableDoorCollider", &CallbackDoor::enableDoorCollider);
}

void CallbackDoor::enableDoorCollider() {
    if (auto* collider = GetComponent<ph::Collider>()) collider->setEnabled(true);
}

PH_DEFINE_COMPONENT(EnemyDoorInteraction) {
    c.field("doorObj", &EnemyDoorInteraction::doorObj)
        .field("doorPivot", &EnemyDoorInteraction::doorPivot)
        .field("doorPivot2", &EnemyDoorInteraction::doorPivot2)
        .field("isSlider", &EnemyDoorInteraction::isSlider)
        .field("isFridge", &EnemyDoorInteraction::isFridge)
        .field("isBathroom", &EnemyDoorInteraction::isBathroom)
        .field("openIverse", &EnemyDoorInteraction::openIverse)
        .method("enableDoorCollider", &EnemyDoorInteraction::enableDoorCollider)
        .method("TempClose", &EnemyDoorInteraction::TempClose)
        .method("CloseDoor", &EnemyDoorInteraction::CloseDoor);
}

namespace {
bool IsAdultOrCharacter(const ph::GameObject& o) {
    return o.CompareTag(Constant::TAG::ENEMY) || o.CompareTag(Constant::TAG::NPC);
}

// The vector means degrees when rotate is true and a local position otherwise. Both kinds take 1
// s, and an empty leaf is skipped.
void TweenLeaf(const ph::Ref<ph::GameObject>& leaf, bool rotate, ph::Vec3 to,
               const char* onComplete = nullptr) {
    ph::GameObject* g = leaf.get();
    if (!g) return;
    ph::TweenArgs args;
    if (rotate)
        args.rotation(to);
    else
        args.position(to);
    args.time(1).isLocal(true);
    if (onComplete) args.onComplete(onComplete);
    if (rotate)
        ph::Tween::RotateTo(*g, args);
    else
        ph::Tween::MoveTo(*g, args);
}
}  // namespace

// Uses the door's own name when there is one, so adult and player events for a door can be
// matched.
void EnemyDoorInteraction::traceAdult(const char* action) {
    const DoorManual* door = doorObj.get();
    TraceDoorEvent(gameObject().world(), door ? door->doorName() : gameObject().name(), action);
}

// Changes the list alone; the door's flag and leaves are left to the trigger handlers.
void EnemyDoorInteraction::pruneOccupants() {
    std::erase_if(occupants_, [](const ph::Ref<ph::Collider>& ref) {
        const ph::Collider* c = ref.get();
        return !c || !c->enabled() || !c->gameObject().activeInHierarchy();
    });
}

int EnemyDoorInteraction::occupants() {
    pruneOccupants();
    return static_cast<int>(occupants_.size());
}

void EnemyDoorInteraction::OnTriggerEnter(ph::Collider& other) {
    if (!IsAdultOrCharacter(other.gameObject())) return;
    // Stale entries must go before the size test below, or a vanished adult would stop the next
    // one from opening the door.
    pruneOccupants();
    for (const auto& ref : occupants_)
        if (ref.get() == &other) return;
    occupants_.emplace_back(&other);
    if (DoorManual* door = doorObj.get()) door->isEnemieInTrigger = true;
    // The first one in opens the door; the others walk through the open doorway.
    if (occupants_.size() == 1) open();
}

// With A and B inside, A leaving makes the list go from 2 to 1 and nothing moves; B leaving
// empties it, which frees the player's CloseDoor and shuts the door.
void EnemyDoorInteraction::OnTriggerExit(ph::Collider& other) {
    if (!IsAdultOrCharacter(other.gameObject())) return;
    std::erase_if(occupants_,
                  [&](const ph::Ref<ph::Collider>& ref) { return ref.get() == &other; });
    // Someone destroyed or switched off inside the volume must not hold the door open after the
    // last real exit.
    pruneOccupants();
    if (!occupants_.empty()) return;
    if (DoorManual* door = doorObj.get()) door->isEnemieInTrigger = false;
    CloseDoor();
}

void EnemyDoorInteraction::open() {
    DoorManual* door = doorObj.get();
    const bool wasOpen = door && door->isOpen;
    if (isFridge) {
        TweenLeaf(doorPivot, true, {0, 0, -90});
        traceAdult("adult open");
        return;  // a fridge door opened by an adult does not count as open
    }
    // A door the player has opened keeps its present angle, but the last adult to leave still
    // shuts it. With no doorObj this test never stops the opening.
    if (wasOpen) return;
    if (isSlider) {
        TweenLeaf(doorPivot2, false, {-1.3f, 0, 0});
        TweenLeaf(doorPivot, false, {1.3f, 0, 0});
    } else {
        // An adult's door always swings the same way, whichever side the adult comes from.
        TweenLeaf(doorPivot, true, {0, 0, openIverse ? -90.0f : 90.0f});
        TweenLeaf(doorPivot2, true, {0, 0, openIverse ? 90.0f : -90.0f});
    }
    if (door) door->isOpen = true;
    traceAdult("adult open");
}

void EnemyDoorInteraction::CloseDoor() {
    DoorManual* door = doorObj.get();
    if (isFridge) {
        TweenLeaf(doorPivot, true, {0, 0, 0});
        traceAdult("adult close");
        return;
    }
    // Nothing is tweened or traced when the door is already shut, for instance after
    // CloseDoorOnStart.
    if (door && !door->isOpen) return;
    if (isSlider) {
        TweenLeaf(doorPivot2, false, {0, 0, 0});
        TweenLeaf(doorPivot, false, {0, 0, 0});
    } else {
        TweenLeaf(doorPivot, true, {0, 0, 0}, "enableDoorCollider");
        TweenLeaf(doorPivot2, true, {0, 0, 0});
    }
    if (door) door->isOpen = false;
    traceAdult("adult close");
}

// Forwards to the door's doorCollider, so the completion name works on an object carrying this
// component too.
void EnemyDoorInteraction::enableDoorCollider() {
    if (DoorManual* door = doorObj.get()) door->enableDoorCollider();
}

// Moves the leaves alone: isOpen, the occupants and the trace stay as they were.
void EnemyDoorInteraction::TempClose() {
    TweenLeaf(doorPivot2, false, {0, 0, 0});
    TweenLeaf(doorPivot, false, {0, 0, 0});
}
