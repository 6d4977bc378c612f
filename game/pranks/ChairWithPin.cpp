// The prank spots' base: the offer, the guided approach and the placement of the ChairWithPin
// family.
#include "game/pranks/ChairWithPin.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/PreferenceManager.h"
#include "game/player/Inventory.h"
#include "game/pranks/PrankHelpers.h"
#include "game/ui/HUD.h"

using Vellum::InventorySystem::ItemType;

// Carries a prank spot from approach to placement. OnTriggerEnter either offers the button at once
// or, while the key tutorial value is 0, first stops the player and turns him toward the spot;
// both routes meet in OnRotateComplete. onCollection then makes the placement and may schedule
// RotateObject for the camera turn and level guidance. What varies between spots comes from
// traits(), and froze_ records that this spot has stopped the player, so that the later steps know
// to release him.
PH_DEFINE_COMPONENT(ChairWithPin) {
    // Level data may give the kind by name, whose position in the list is its number: Stool2 is 9.
    c.enumField("DependencyObjectId", &ChairWithPin::DependencyObjectId,
                Vellum::InventorySystem::ItemTypeNames())
        .field("pin", &ChairWithPin::pin)
        .field("pinPlaced", &ChairWithPin::pinPlaced)
        .field("camObj", &ChairWithPin::camObj)
        .field("hideBackTutorial", &ChairWithPin::hideBackTutorial)
        .field("backwardArrows", &ChairWithPin::backwardArrows)
        .field("ForwardArrows", &ChairWithPin::ForwardArrows)
        .field("blanketObject", &ChairWithPin::blanketObject)
        .method("onCollection", &ChairWithPin::onCollection)
        .method("OnRotateComplete", &ChairWithPin::OnRotateComplete)
        .method("RotateObject", &ChairWithPin::RotateObject);
}

// Keeps the other defaults of Traits; the button is offered on entry and guideExtras does nothing.
ChairWithPin::Traits ChairWithPin::unguided() {
    Traits t;
    t.guided = false;
    t.levelExtras = false;
    return t;
}

void ChairWithPin::Start() {
    // Replaces the base's first frame: no Item is looked up.
    collectableValue = 0;
    FindPlayerAndButton(*this);
}

// Both conditions matter: a spot with the trait that needs a Bowl (4) can still be used only once,
// while one with -1, no item, can be used again.
bool ChairWithPin::repeatable() const {
    return traits().repeatableWithoutItem && DependencyObjectId == -1;
}

bool ChairWithPin::canPlace() const {
    if (repeatable()) return true;
    return !placed() && Holds(DependencyObjectId);
}

ph::Vec3 ChairWithPin::guideTarget() const {
    return transform().position();
}

void ChairWithPin::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    beforeApproach();
    // Stored before either route, because OnRotateComplete copies it into playerCam.
    camObj = &other.gameObject();
    // The first placement sets the tutorial value to 1, so approaches after it skip the guided
    // turn.
    if (!traits().guided || PreferenceManager::getKeyTutorialValue() != 0) {
        OnRotateComplete();
        return;
    }
    SetPlayerSpeed(gameObject().world(), 0);
    froze_ = true;
    TurnToward(other.gameObject(), guideTarget(), kTurnTime);
    Invoke("OnRotateComplete", kOfferDelay);
}

void ChairWithPin::OnRotateComplete() {
    if (traits().logOffer) ph::Log::Info("Overided called");
    playerCam = camObj;
    // A spot used again and again brings back the button's holder its last use hid; without it
    // the offered button could never be pressed a second time.
    if (repeatable()) SetButtonHolderActive(interactionBtn, true);
    offerInteractionButton();
    addButtonListener(false);
    onOffer();
    // The guided turn is over: a player who cannot place here is not left standing still.
    if (froze_ && !canPlace()) {
        SetPlayerSpeed(gameObject().world(), kWalkSpeed);
        froze_ = false;
    }
}

void ChairWithPin::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    SetActive(interactionBtn, false);
    removeButtonListener();
    if (froze_) {
        // Without the cancel, a player who left during the turn would still be offered the button
        // after kOfferDelay.
        CancelInvoke("OnRotateComplete");
        SetPlayerSpeed(gameObject().world(), kWalkSpeed);
        froze_ = false;
    }
}

void ChairWithPin::onCollection() {
    // Turns away a repeated call on a used spot, and a call after the needed item has left the
    // inventory, before anything changes.
    if (!canPlace()) return;
    const Traits t = traits();
    if (t.setsSpeed) SetPlayerSpeed(gameObject().world(), kWalkSpeed);
    froze_ = false;
    if (!repeatable()) placedFlag() = true;
    SetActive(interactionBtn, false);
    SetButtonHolderActive(interactionBtn, false);
    showPrank();
    tracePlacement();
    // A negative delay means no RotateObject at all; 0 still schedules it.
    if (t.rotateDelay >= 0) Invoke("RotateObject", t.rotateDelay);
    if (ph::Collider* col = objCol.get()) col->setEnabled(false);
    if (PreferenceManager::getKeyTutorialValue() == 0) PreferenceManager::setKeyTutorialValue(1);
    afterPlacement();
}

void ChairWithPin::showPrank() {
    SetActive(pin, true);
}

void ChairWithPin::tracePlacement() {
    TracePrankPlaced(*this);
}

void ChairWithPin::afterPlacement() {
    if (Constant::IsTutorialLevel()) Constant::LogDesignEvent("Tutorial:Step5");
    if (DependencyObjectId == static_cast<int>(ItemType::TVRemote))
        ph::Log::Error("onBlanketThrown");
}

// The camera turn and the guidance are independent, so one spot may do both. With Turn::Player but
// no levelExtras, guideExtras returns at once.
void ChairWithPin::RotateObject() {
    const Traits t = traits();
    if (t.turnBack == Turn::PlayerCam) TurnCameraBack(*this, kTurnTime);
    if (t.turnBack == Turn::Player || t.levelExtras) guideExtras();
}

void ChairWithPin::guideExtras() {
    if (!traits().levelExtras) return;
    // The tutorial level is tested first, so the blanket appears on level 3 only when that is not
    // a tutorial level.
    if (Constant::IsTutorialLevel()) {
        guideBack();
    } else if (Constant::CurrLevel == 3) {
        SetActive(blanketObject, true);
    }
}

void ChairWithPin::guideBack() {
    SetActive(backwardArrows, true);
    SetActive(ForwardArrows, false);
    if (HUD* hud = TheHud()) hud->ShowBackwardTutorial();
    SetActive(hideBackTutorial, true);
}
