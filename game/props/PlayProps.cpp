// The console, the pool table and the television the child plays with.
#include "game/props/PlayProps.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/UserPrefs.h"
#include "game/player/Inventory.h"
#include "game/pranks/PrankHelpers.h"
#include "game/ui/HUD.h"

// ---------------------------------------------------------------- PlayWithProp

PH_DEFINE_COMPONENT(PlayWithProp) {
    c.field("label", &PlayWithProp::label)
        .field("playing", &PlayWithProp::playing)
        .field("played", &PlayWithProp::played)
        .method("onCollection", &PlayWithProp::onCollection)
        .method("PlayedOut", &PlayWithProp::PlayedOut);
}

// A missing item leaves `played` false and the button in place, so the tap can be repeated later.
// An id of None skips the inventory question altogether.
void PlayWithProp::onCollection() {
    using Vellum::InventorySystem::ItemType;
    if (played) return;
    if (DependencyObjectId != static_cast<int>(ItemType::None) && !Holds(DependencyObjectId))
        return;
    // Set before the win is scheduled, so a second call returns at the top and cannot start
    // another timer.
    played = true;
    SetActive(interactionBtn, false);
    removeButtonListener();
    if (ph::Collider* col = objCol.get()) col->setEnabled(false);
    for (const auto& object : playing) SetActive(object, true);
    raiseOnInteract();
    // The level is flagged as ending when play starts, waitTimeForLevelComplete seconds before
    // PlayedOut asks for the win. The level can still be lost in between, which is why PlayedOut
    // checks again.
    UserPrefs::isLevelEnd = true;
    Invoke("PlayedOut", waitTimeForLevelComplete);
}

void PlayWithProp::PlayedOut() {
    if (Constant::LevelWinFailDone) return;  // caught while playing: the level is already lost
    if (HUD* hud = Hud())
        hud->ShowLevelWin();
    else
        ph::Log::Warning("PlayWithProp " + gameObject().path() + ": no HUD to win the level");
}
