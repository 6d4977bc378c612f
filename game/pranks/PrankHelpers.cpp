// Small helpers the prank spots and the reactions share.
#include "game/pranks/PrankHelpers.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/player/Controller3DExample.h"
#include "game/player/Interactable.h"
#include "game/player/Inventory.h"
#include "game/ui/HUD.h"

using Vellum::InventorySystem::Inventory;

// An unset source is skipped, so callers can leave their sounds unassigned.
void Play(const ph::Ref<ph::AudioSource>& source) {
    if (ph::AudioSource* s = source.get()) s->Play();
}

void Stop(const ph::Ref<ph::AudioSource>& source) {
    if (ph::AudioSource* s = source.get()) s->Stop();
}

void Raise(ph::BasicCallBack& list) {
    if (list.hasListeners()) list.raise();
}

void SetAnimatorEnabled(const ph::Ref<ph::GameObject>& object, bool enabled) {
    if (auto* animator = On<ph::Animator>(object.get())) animator->setEnabled(enabled);
}

// Only a box collider on the component's own object is affected; other collider shapes and child
// objects keep working.
void DisableOwnBoxCollider(const ph::Component& c) {
    if (auto* box = c.GetComponent<ph::BoxCollider>()) box->setEnabled(false);
}

// When a GameManager exists its answer is final, even if it is no. The inventory is asked only
// without one, and with neither the item counts as not held.
bool Holds(int itemId) {
    if (GameManager* gm = GameManager::Instance.get()) return gm->hasKey(itemId, true);
    const Inventory* inventory = Inventory::Instance.get();
    return inventory && inventory->HasItem(itemId);
}

// The target is a point, read once, so a moving target is not followed. Height counts too: from
// (0, 1, 0) toward (0, 0, 1) the direction is (0, -1, 1), which looks 45 degrees down. The target
// must differ from the object's position, or there is no direction to look in.
void TurnToward(ph::GameObject& object, ph::Vec3 target, float seconds) {
    const ph::Quat look = ph::Quat::LookRotation(target - object.transform().position());
    ph::Tween::RotateTo(object, ph::TweenArgs().rotation(look.eulerAngles()).time(seconds));
}

// Overwrites the speed without saving the old one, so a caller that freezes the player must know
// what to restore.
void SetPlayerSpeed(ph::World& world, float speed) {
    if (auto* mover = On<Controller3DExample>(world.FindWithTag(Constant::TAG::PLAYER)))
        mover->movementSpeed = speed;
}

// Switches the button's parent, not the button itself; a button without a parent is left alone.
void SetButtonHolderActive(const ph::Ref<ph::GameObject>& button, bool active) {
    if (ph::GameObject* btn = button.get())
        if (ph::Transform* parent = btn->transform().parent())
            parent->gameObject().SetActive(active);
}

// `player` receives the object tagged as the player camera and is overwritten on every call. The
// button is filled in only when unset, so one assigned in the scene wins over the HUD's.
void FindPlayerAndButton(Interactable& spot) {
    spot.player = spot.gameObject().world().FindWithTag(Constant::TAG::PLAYER_CAM);
    if (!spot.interactionBtn)
        if (HUD* hud = spot.Hud()) spot.interactionBtn = hud->interactButton;
}

// Needs both references filled beforehand, `player` for instance by FindPlayerAndButton; if either
// is missing, the camera stays as it is.
void TurnCameraBack(Interactable& spot, float seconds) {
    ph::GameObject* cam = spot.playerCam.get();
    ph::GameObject* target = spot.player.get();
    if (cam && target) TurnToward(*cam, target->transform().position(), seconds);
}
