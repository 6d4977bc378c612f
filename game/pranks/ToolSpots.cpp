// The tool spot and the bottle mixing: their offer, the item used up, the win and the pour.
#include "game/pranks/ToolSpots.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameManager.h"
#include "game/pranks/EnemyInteraction.h"
#include "game/pranks/PrankHelpers.h"
#include "game/ui/HUD.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::ItemType;

// ---------------------------------------------------------------- ToolPlacer

PH_DEFINE_COMPONENT(ToolPlacer) {
    c.enumField("itemType", &ToolPlacer::itemType, Vellum::InventorySystem::ItemTypeNames())
        .field("canPlaceMultipleTime", &ToolPlacer::canPlaceMultipleTime)
        .field("isToolPlaced", &ToolPlacer::isToolPlaced)
        .method("onCollection", &ToolPlacer::onCollection);
}

// ItemType::None passes before the inventory is asked, so a spot that needs no item works with
// nothing held.
bool ToolPlacer::itemAvailable() const {
    return itemType == ItemType::None || Holds(static_cast<int>(itemType));
}

// The item is checked before anything is shown, so entering without it leaves the canvas, the
// button and the listener untouched.
void ToolPlacer::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    if (!itemAvailable()) return;
    playerCam = &other.gameObject();
    SetActive(collectCanvas, true);
    offerInteractionButton();
    addButtonListener(true);
}

void ToolPlacer::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    SetActive(interactionBtn, false);
    removeButtonListener();
}

void ToolPlacer::onCollection() {
    // The press checks again what the entry checked, since the item may have gone or the tool been
    // placed since the button was offered.
    if (isToolPlaced || !itemAvailable()) return;
    if (itemType != ItemType::None) {
        // The GameManager has first call on using the item. The inventory is changed directly only
        // when there is no manager, so the item is not taken twice.
        if (GameManager* gm = GameManager::Instance.get())
            gm->UseItem(itemType);
        else if (Inventory* inventory = Inventory::Instance.get())
            inventory->Remove(itemType);
    }
    SetPlayerSpeed(gameObject().world(), kWalkSpeed);
    // A spot with `canPlaceMultipleTime` keeps the flag false, so the guard at the top never
    // blocks it; any other spot is closed after one use.
    isToolPlaced = !canPlaceMultipleTime;
    SetActive(interactionBtn, false);
    SetButtonHolderActive(interactionBtn, false);
    SetActive(mObject, true);
    if (showLevelComplete) {
        if (HUD* hud = TheHud()) {
            // The HUD is passed as the component that owns ShowLevelWin, while this spot is passed
            // as the source; the wait is the spot's own setting.
            EnemyInteraction::ScheduleWin(*hud, *this, "ShowLevelWin", waitTimeForLevelComplete);
        } else {
            ph::Log::Warning("ToolPlacer " + gameObject().path() + ": no HUD to win the level");
        }
    }
    SetActive(relatedParticle, false);
    SetActive(targetParticle, true);
    raiseOnInteract();
    if (ph::Collider* col = objCol.get()) col->setEnabled(false);
    // On the trace after what the placement set off (the interaction's listeners included).
    TracePrankPlaced(*this);
}

// ---------------------------------------------------------------- BottleMixing

PH_DEFINE_COMPONENT(BottleMixing) {
    c.field("anim", &BottleMixing::anim)
        .field("bottle", &BottleMixing::bottle)
        .field("leftBottle", &BottleMixing::leftBottle)
        .field("enemyEnabledCollider", &BottleMixing::enemyEnabledCollider)
        .field("escapeText", &BottleMixing::escapeText)
        .field("mixed", &BottleMixing::mixed)
        .method("onCollection", &BottleMixing::onCollection)
        .method("RotateObject", &BottleMixing::RotateObject)
        .method("DisableBottle", &BottleMixing::DisableBottle);
}

// The lookup has to come first, because `playerCam` is copied from the `player` it fills in.
void BottleMixing::Start() {
    FindPlayerAndButton(*this);
    playerCam = player;
}

// The pour, the drop and the escape text start at once; the camera turns after 1 s and the text
// goes with the left bottle after 3 s. `mixed` is set before the collider is enabled, so whatever
// reacts to that collider already reads true from getMixedBool.
void BottleMixing::onCollection() {
    SetAnimatorEnabled(anim, true);
    if (auto* drop = On<DropScript>(bottle.get())) drop->setEnabled(true);
    mixed = true;
    SetActive(enemyEnabledCollider, true);
    SetActive(escapeText, true);
    TracePrankPlaced(*this);
    Invoke("RotateObject", 1);
    Invoke("DisableBottle", 3);
}

void BottleMixing::RotateObject() {
    // Its player and playerCam are the same object: the look direction is zero.
    TurnCameraBack(*this, 1);
}

void BottleMixing::DisableBottle() {
    SetActive(leftBottle, false);
    SetActive(escapeText, false);
}
