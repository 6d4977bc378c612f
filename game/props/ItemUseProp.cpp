// The prop used with the items it needs: its offer, the items used up and the win.
#include "game/props/ItemUseProp.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameParts.h"
#include "game/core/UserPrefs.h"
#include "game/pranks/PrankHelpers.h"
#include "game/ui/HUD.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::Item;
using Vellum::InventorySystem::ItemType;

PH_DEFINE_COMPONENT(ItemUseProp) {
    c.field("label", &ItemUseProp::label)
        .enumField("neededItems", &ItemUseProp::neededItems,
                   Vellum::InventorySystem::ItemTypeNames())
        .field("useUpItems", &ItemUseProp::useUpItems)
        .field("isUsed", &ItemUseProp::isUsed)
        .method("onCollection", &ItemUseProp::onCollection);
}

// None entries are skipped and an empty list passes. Each entry is checked alone, so a kind listed
// twice is satisfied by a single held item.
bool ItemUseProp::HoldsNeededItems() const {
    for (ItemType kind : neededItems)
        if (kind != ItemType::None && !Holds(static_cast<int>(kind))) return false;
    return true;
}

void ItemUseProp::offerWhenReady() {
    // OnTriggerStay calls this again and again, so `offered_` must stop repeats; without it the
    // button's listener would be added each time.
    if (!inside_ || offered_ || isUsed || !HoldsNeededItems()) return;
    offered_ = true;
    SetActive(collectCanvas, true);
    offerInteractionButton();
    addButtonListener(true);
}

void ItemUseProp::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    playerCam = &other.gameObject();
    inside_ = true;
    offerWhenReady();
}

// An item picked while standing here (a pick-up beside the prop) offers the prop at once.
void ItemUseProp::OnTriggerStay(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    inside_ = true;
    offerWhenReady();
}

// The button and canvas are cleared only if this prop offered them. Resetting both flags lets the
// next entry make the offer again.
void ItemUseProp::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    inside_ = false;
    if (offered_) {
        SetActive(interactionBtn, false);
        SetActive(collectCanvas, false);
        removeButtonListener();
    }
    offered_ = false;
}

void ItemUseProp::onCollection() {
    if (isUsed || !HoldsNeededItems()) return;
    // Set before the listeners run in raiseOnInteract, so a call back into this method returns at
    // once and no new offer is made.
    isUsed = true;
    isPicked = true;
    SetActive(interactionBtn, false);
    SetActive(collectCanvas, false);
    removeButtonListener();
    // Used up whether or not the item is marked for one use: the disc stays in the console.
    if (Inventory* inventory = Inventory::Instance.get(); inventory && useUpItems) {
        // One held item goes per entry in the list. With kinds A and B needed and A, A, B held,
        // one A stays.
        for (ItemType kind : neededItems) {
            for (const ph::Ref<Item>& held : inventory->items)
                if (Item* it = held.get(); it && it->type == kind) {
                    inventory->Remove(it);
                    // Leaving right after the removal matters: Remove may change the very list
                    // this loop is walking.
                    break;
                }
        }
    }
    ph::Log::Info(gameObject().name() + ": " + label);
    SetActive(mObject, true);
    SetActive(relatedParticle, false);
    SetActive(targetParticle, true);
    raiseOnInteract();
    if (ph::Collider* col = objCol.get()) col->setEnabled(false);
    if (!showLevelComplete) return;
    // The level is marked as ended at once, ahead of the cinematic or the HUD's wait.
    UserPrefs::isLevelEnd = true;
    // The cinematic takes precedence and ignores `waitTimeForLevelComplete`. Otherwise the delay
    // runs on the HUD itself, not on this prop; with neither, only the warning is logged.
    if (LevelCinematics* cinematics = FindPart<LevelCinematics>(gameObject().world()))
        cinematics->ShowCinematic(CinematicType::End, nullptr);
    else if (HUD* hud = Hud())
        hud->Invoke("ShowLevelWin", waitTimeForLevelComplete);
    else
        ph::Log::Warning("ItemUseProp " + gameObject().path() + ": no HUD to win the level");
}
