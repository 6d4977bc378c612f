// The hint zones: messages by key, object swaps, the panel's step hook.
#include "game/guidance/HintZones.h"

#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/guidance/HintUI.h"
#include "game/guidance/HintsManager.h"

// Turns trigger events in a level into hint messages and object swaps. TriggerHint passes its key
// to HintsManager, which looks up the text and writes it to the message line that all such zones
// share. HintUpdater works on its two objects directly, and Update_Hint finds the hint panel by
// its tag.
PH_DEFINE_COMPONENT(TriggerHint) {
    c.field("messageKey", &TriggerHint::messageKey)
        .enumField("requiredItem", &TriggerHint::requiredItem,
                   Vellum::InventorySystem::ItemTypeNames())
        .field("isHintShown", &TriggerHint::isHintShown);
}

PH_DEFINE_COMPONENT(HintUpdater) {
    c.field("shouldUpdateHint", &HintUpdater::shouldUpdateHint)
        .field("nextObj", &HintUpdater::nextObj)
        .field("currentObj", &HintUpdater::currentObj);
}

PH_DEFINE_COMPONENT(Update_Hint) {}

namespace {

void HideMessageLine() {
    if (HintsManager* manager = HintsManager::Instance.get()) manager->HideTriggeredHint();
}

}  // namespace

void TriggerHint::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    using Vellum::InventorySystem::Inventory;
    const Inventory* inventory = Inventory::Instance.get();
    // Checked on each entry, so a zone goes quiet once the item is held and speaks again if it is
    // lost.
    if (inventory && inventory->HasItem(requiredItem)) return;
    if (HintsManager* manager = HintsManager::Instance.get()) {
        manager->ShowTriggerHint(messageKey);
        isHintShown = true;
    }
}

// Hides the line whether or not this zone wrote it.
void TriggerHint::OnTriggerExit(ph::Collider& other) {
    if (other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) HideMessageLine();
}

void TriggerHint::OnDisable() {
    // Covers a zone switched off with the player still inside. The flag keeps zones that never
    // showed a message from touching the shared line.
    if (isHintShown) HideMessageLine();
}

void HintUpdater::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    if (shouldUpdateHint) shouldUpdateHint = false;
    // Later entries repeat the same two calls, so the swap does not toggle back.
    SetActive(nextObj, true);
    SetActive(currentObj, false);
}

void Update_Hint::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    if (ph::GameObject* tagged = gameObject().world().FindWithTag(Constant::TAG::HINT))
        if (auto* panel = tagged->GetComponent<HintUI>()) panel->UpdateHint();
}
