// The prank spots: offer, guided approach and placement of the ChairWithPin family, the tool
// spot, the bottle mixing and the small prank helpers.
#include "game/pranks/PrankSpots.h"
#include "game/core/GameHelpers.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/characters/DoorManual.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/PreferenceManager.h"
#include "game/core/References.h"
#include "game/player/Controller3DExample.h"
#include "game/pranks/EnemyInteraction.h"
#include "game/ui/HUD.h"
#include "game/ui/TestHud.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::ItemType;

namespace {

// The inventory holds an item of this kind (through the game manager when there is one).
bool Holds(int itemId) {
    // When a game manager exists its answer is final, and the inventory is not asked as well. With
    // neither present the result is false, so a spot that needs an item cannot be used.
    if (GameManager* gm = GameManager::Instance.get()) return gm->hasKey(itemId, true);
    const Inventory* inventory = Inventory::Instance.get();
    return inventory && inventory->HasItem(itemId);
}

// Turns `object` over `seconds` to look from its position toward `target` (identity for none).
void TurnToward(ph::GameObject& object, ph::Vec3 target, float seconds) {
    // The full offset is used, height included, so a target above or below the object also pitches
    // it.
    const ph::Quat look = ph::Quat::LookRotation(target - object.transform().position());
    ph::Tween::RotateTo(object, ph::TweenArgs().rotation(look.eulerAngles()).time(seconds));
}

}  // namespace

// ---------------------------------------------------------------- ChairWithPin

PH_DEFINE_COMPONENT(ChairWithPin) {
    // The strings handed to Invoke in this class, "OnRotateComplete" and "RotateObject", match
    // method names registered here, so a rename has to change both places.
    c.field("DependencyObjectId", &ChairWithPin::DependencyObjectId)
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

void ChairWithPin::Start() {
    // Replaces the base's first frame: no Item is looked up.
    collectableValue = 0;
    // This is the object tagged PLAYER_CAM, not the body tagged PLAYER whose mover setMoverSpeed
    // changes.
    player = gameObject().world().FindWithTag(Constant::TAG::PLAYER_CAM);
    // A button that is already assigned is kept; the HUD's button only fills an empty reference.
    if (!interactionBtn)
        if (HUD* hud = Hud()) interactionBtn = hud->interactButton;
}

bool ChairWithPin::canPlace() const {
    // This test has to come before the placed flag and the inventory. An OilSpilt with id -1 may
    // be used at any time, while one with a real item id falls through to the same rule as the
    // other spots.
    if (traits().repeatableWithoutItem && DependencyObjectId == -1) return true;
    return !placed() && Holds(DependencyObjectId);
}

// The speed is overwritten and the old value is not kept, so whoever freezes the player gives back
// kWalkSpeed rather than an earlier speed. Without a body or a mover nothing happens.
void ChairWithPin::setMoverSpeed(float speed) {
    ph::GameObject* body = gameObject().world().FindWithTag(Constant::TAG::PLAYER);
    if (Controller3DExample* mover = body ? body->GetComponent<Controller3DExample>() : nullptr)
        mover->movementSpeed = speed;
}

ph::Vec3 ChairWithPin::guideTarget() const {
    return transform().position();
}

void ChairWithPin::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    // Runs ahead of the guided check, so a member's preparation also happens on entries that skip
    // the turn.
    beforeApproach();
    // Has to be set before OnRotateComplete runs, which copies it to playerCam.
    camObj = &other.gameObject();
    // The turn and the freeze need both a guided spot and a key tutorial value of 0; every other
    // entry gets the offer at once.
    if (!traits().guided || PreferenceManager::getKeyTutorialValue() != 0) {
        OnRotateComplete();
        return;
    }
    setMoverSpeed(0);
    // Remembers that this spot took the speed away, so that leaving, a refused offer or a
    // placement knows there is something to undo.
    froze_ = true;
    TurnToward(other.gameObject(), guideTarget(), kTurnTime);
    // The offer comes after 0.5 s while the turn lasts 1 s, so the button appears halfway through
    // the turn.
    Invoke("OnRotateComplete", kOfferDelay);
}

// Reached directly from OnTriggerEnter or, on a guided entry, through the timer. The spot is
// offered without asking canPlace; onCollection does that when the button is tapped.
void ChairWithPin::OnRotateComplete() {
    if (traits().logOffer) ph::Log::Info("Overided called");
    playerCam = camObj;
    // A spot used again and again brings back the button's holder its last use hid; without it
    // the offered button could never be pressed a second time.
    const Traits t = traits();
    if (t.repeatableWithoutItem && DependencyObjectId == -1)
        if (ph::GameObject* btn = interactionBtn.get())
            if (ph::Transform* parent = btn->transform().parent())
                parent->gameObject().SetActive(true);
    offerInteractionButton();
    addButtonListener(false);
    onOffer();
    // The guided turn is over: a player who cannot place here is not left standing still.
    if (froze_ && !canPlace()) {
        setMoverSpeed(kWalkSpeed);
        froze_ = false;
    }
}

void ChairWithPin::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    SetActive(interactionBtn, false);
    removeButtonListener();
    // The timer is started only on the path that sets froze_, so this one flag covers both.
    // Without the cancel, a player leaving within 0.5 s would still get the offer of a spot he is
    // no longer at.
    if (froze_) {
        CancelInvoke("OnRotateComplete");
        setMoverSpeed(kWalkSpeed);
        froze_ = false;
    }
}

void ChairWithPin::onCollection() {
    // Asked again at the tap, because the item or the placed flag may have changed since the
    // offer.
    if (!canPlace()) return;
    const Traits t = traits();
    if (t.setsSpeed) setMoverSpeed(kWalkSpeed);
    froze_ = false;
    // Goes through placedFlag() so that a member can keep its own flag: CookiePlacement marks
    // cookiesPlaced and leaves pinPlaced alone. An item-free repeatable spot stays unmarked, or
    // canPlace's rule for it would lose its sense.
    if (!(t.repeatableWithoutItem && DependencyObjectId == -1)) placedFlag() = true;
    SetActive(interactionBtn, false);
    // Hiding the parent takes the whole holder away, not just the button. OnRotateComplete shows
    // it again for item-free repeatable spots.
    if (ph::GameObject* btn = interactionBtn.get())
        if (ph::Transform* parent = btn->transform().parent())
            parent->gameObject().SetActive(false);
    showPrank();
    tracePlacement();
    // The delay is 1.2 s by default and 2.2 s for the cookies; the -1 of WaterBasketTrap means
    // that RotateObject is not scheduled at all.
    if (t.rotateDelay >= 0) Invoke("RotateObject", t.rotateDelay);
    if (ph::Collider* col = objCol.get()) col->setEnabled(false);
    // The first placement ends the guided approach: with the value at 1, OnTriggerEnter offers
    // guided spots at once.
    if (PreferenceManager::getKeyTutorialValue() == 0) PreferenceManager::setKeyTutorialValue(1);
    afterPlacement();
}

void ChairWithPin::showPrank() {
    SetActive(pin, true);
}

void ChairWithPin::tracePlacement() {
    TracePrankPlaced(*this);
}

// An override replaces this body completely, so WaterTrap has to log the level 1 step itself.
void ChairWithPin::afterPlacement() {
    if (Constant::CurrLevel == 1) Constant::LogDesignEvent("Tutorial:Step5");
    if (DependencyObjectId == static_cast<int>(ItemType::TVRemote))
        ph::Log::Error("onBlanketThrown");
}

// Turn::PlayerCam turns the camera here, whereas Turn::Player turns nothing here and leaves the
// turn to guideExtras. With Turn::None and no levelExtras, as in ThronePlacement, the call has no
// effect.
void ChairWithPin::RotateObject() {
    const Traits t = traits();
    if (t.turnBack == Turn::PlayerCam) {
        ph::GameObject* cam = playerCam.get();
        ph::GameObject* target = player.get();
        if (cam && target) TurnToward(*cam, target->transform().position(), kTurnTime);
    }
    if (t.turnBack == Turn::Player || t.levelExtras) guideExtras();
}

void ChairWithPin::guideExtras() {
    // Needed although the caller tests levelExtras too, since Turn::Player alone is enough to get
    // here.
    if (!traits().levelExtras) return;
    if (Constant::CurrLevel == 1) {
        SetActive(backwardArrows, true);
        SetActive(ForwardArrows, false);
        if (HUD* hud = TheHud()) hud->ShowBackwardTutorial();
        SetActive(hideBackTutorial, true);
    } else if (Constant::CurrLevel == 3) {
        SetActive(blanketObject, true);
    }
}

// ---------------------------------------------------------------- members

PH_DEFINE_COMPONENT(LooseChair) {
    c.field("ChairLoosen", &LooseChair::ChairLoosen);
}

// What is not set keeps its default: the camera still turns back 1.2 s after placement and the
// mover gets its speed back.
ChairWithPin::Traits LooseChair::traits() const {
    Traits t;
    t.guided = false;
    t.logOffer = false;
    t.levelExtras = false;
    return t;
}

// Replaces the base step, so pin is not shown by this spot.
void LooseChair::showPrank() {
    SetActive(ChairLoosen, true);
}

PH_DEFINE_COMPONENT(OilSpilt) {}

// The repeatable trait takes effect only together with DependencyObjectId -1; with an item id the
// oil is placed once. showPrank is inherited, so the oil is whatever pin refers to.
ChairWithPin::Traits OilSpilt::traits() const {
    Traits t;
    t.guided = false;
    t.turnBack = Turn::None;
    t.levelExtras = false;
    t.repeatableWithoutItem = true;
    return t;
}

PH_DEFINE_COMPONENT(PlaceRat) {
    c.field("Rat", &PlaceRat::Rat);
}

// Differs from LooseChair only in keeping the log line on each offer.
ChairWithPin::Traits PlaceRat::traits() const {
    Traits t;
    t.guided = false;
    t.levelExtras = false;
    return t;
}

void PlaceRat::showPrank() {
    SetActive(Rat, true);
}

PH_DEFINE_COMPONENT(ThronePlacement) {}

// Keeps the guided approach of the base but does nothing after the placement delay.
ChairWithPin::Traits ThronePlacement::traits() const {
    Traits t;
    t.turnBack = Turn::None;
    t.levelExtras = false;
    return t;
}

PH_DEFINE_COMPONENT(CookiePlacement) {
    c.field("freshCookies", &CookiePlacement::freshCookies)
        .field("rottenCookies", &CookiePlacement::rottenCookies)
        .field("cookiesPlaced", &CookiePlacement::cookiesPlaced)
        .method("DisableFreshCookie", &CookiePlacement::DisableFreshCookie);
}

// The longer delay lets both slides finish first: the fresh cookies move from 0 to 1 s, the rotten
// ones from 1 to 2 s, and the camera turns back at 2.2 s.
ChairWithPin::Traits CookiePlacement::traits() const {
    Traits t;
    t.rotateDelay = kRotateDelayCookies;
    t.levelExtras = false;
    return t;
}

void CookiePlacement::showPrank() {
    if (ph::GameObject* fresh = freshCookies.get())
        ph::Tween::MoveTo(*fresh,
                          ph::TweenArgs().position(kFreshAt).time(kSlideTime).isLocal(true));
    // Scheduled even without fresh cookies, so the rotten ones still appear after 1 s.
    Invoke("DisableFreshCookie", kSlideTime);
}

void CookiePlacement::DisableFreshCookie() {
    SetActive(freshCookies, false);
    if (ph::GameObject* rotten = rottenCookies.get()) {
        ph::Tween::MoveTo(*rotten,
                          ph::TweenArgs().position(kRottenAt).time(kSlideTime).isLocal(true));
        rotten->SetActive(true);
    }
}

PH_DEFINE_COMPONENT(BreakAC) {
    c.field("AC", &BreakAC::AC).field("BrokenAC", &BreakAC::BrokenAC);
}

ChairWithPin::Traits BreakAC::traits() const {
    Traits t;
    t.guided = false;
    t.levelExtras = false;
    return t;
}

// A swap of two objects; either may be missing without stopping the other.
void BreakAC::showPrank() {
    SetActive(AC, false);
    SetActive(BrokenAC, true);
}

PH_DEFINE_COMPONENT(WaterTrap) {
    c.field("barrePosition", &WaterTrap::barrePosition)
        .field("runPosition", &WaterTrap::runPosition);
}

// Turn::Player sends RotateObject straight to this class's guideExtras, which turns the player
// toward runPosition.
ChairWithPin::Traits WaterTrap::traits() const {
    Traits t;
    t.turnBack = Turn::Player;
    return t;
}

// Falls back to the trap's own position, so the guided turn has a target even when no barrel is
// assigned.
ph::Vec3 WaterTrap::guideTarget() const {
    ph::GameObject* barrel = barrePosition.get();
    return barrel ? barrel->transform().position() : transform().position();
}

void WaterTrap::beforeApproach() {
    // The door shuts the way an adult shuts it, without offering the player its buttons: the
    // child stands at the trap, not at the door. The tag sits on the door's root, the adults'
    // side on the volume below it.
    ph::GameObject* mainDoor = gameObject().world().FindWithTag("MainDoor");
    if (auto* door = mainDoor ? mainDoor->GetComponentInChildren<EnemyDoorInteraction>() : nullptr)
        door->CloseDoor();
}

void WaterTrap::onOffer() {
    // The offer of this spot also shows the prompt over it.
    SetActive(collectCanvas, true);
}

void WaterTrap::showPrank() {
    SetActive(pin, true);
    // The object to show is found by its place in the hierarchy, the first child of the door's
    // first child. Reordering the door's children would make this show something else.
    ph::GameObject* mainDoor = gameObject().world().FindWithTag("MainDoor");
    ph::Transform* first = mainDoor ? mainDoor->transform().GetChild(0) : nullptr;
    if (ph::Transform* inner = first ? first->GetChild(0) : nullptr)
        inner->gameObject().SetActive(true);
}

// Step4 is logged in every level and Step5 only in level 1, where the two follow in that order.
void WaterTrap::afterPlacement() {
    Constant::LogDesignEvent("Tutorial:Step4");
    if (Constant::CurrLevel == 1) Constant::LogDesignEvent("Tutorial:Step5");
}

// Unlike the base version this asks neither levelExtras nor the level, so the arrows and the
// backward tutorial appear wherever this trap is placed.
void WaterTrap::guideExtras() {
    ph::GameObject* body = player.get();
    ph::GameObject* run = runPosition.get();
    if (body && run) TurnToward(*body, run->transform().position(), kTurnTime);
    SetActive(backwardArrows, true);
    SetActive(ForwardArrows, false);
    if (HUD* hud = TheHud()) hud->ShowBackwardTutorial();
    SetActive(hideBackTutorial, true);
}

PH_DEFINE_COMPONENT(WaterBasketTrap) {}

// Since the approach is not guided, this spot never freezes the player, and with setsSpeed off its
// placement leaves the mover's speed as it is.
ChairWithPin::Traits WaterBasketTrap::traits() const {
    Traits t;
    t.guided = false;
    t.rotateDelay = -1;
    t.setsSpeed = false;
    t.levelExtras = false;
    return t;
}

// ---------------------------------------------------------------- ToolPlacer

PH_DEFINE_COMPONENT(ToolPlacer) {
    c.enumField("itemType", &ToolPlacer::itemType, Vellum::InventorySystem::ItemTypeNames())
        .field("canPlaceMultipleTime", &ToolPlacer::canPlaceMultipleTime)
        .field("isToolPlaced", &ToolPlacer::isToolPlaced)
        .method("onCollection", &ToolPlacer::onCollection);
}

// None passes without asking the inventory, so such a spot works with empty hands.
bool ToolPlacer::itemAvailable() const {
    return itemType == ItemType::None || Holds(static_cast<int>(itemType));
}

void ToolPlacer::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER_CAM)) return;
    // Without the item there is no offer at all, whereas the ChairWithPin family offers first and
    // refuses at the tap.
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
    // The item is tested again because it may have been used elsewhere between the offer and the
    // tap.
    if (isToolPlaced || !itemAvailable()) return;
    // The item is used up through the manager or, without one, taken from the inventory directly.
    // Only one of the two runs, so a single placement does not charge twice.
    if (itemType != ItemType::None) {
        if (GameManager* gm = GameManager::Instance.get())
            gm->UseItem(itemType);
        else if (Inventory* inventory = Inventory::Instance.get())
            inventory->Remove(itemType);
    }
    ph::GameObject* body = gameObject().world().FindWithTag(Constant::TAG::PLAYER);
    if (Controller3DExample* mover = body ? body->GetComponent<Controller3DExample>() : nullptr)
        mover->movementSpeed = kWalkSpeed;
    // With canPlaceMultipleTime the flag stays false and the guard at the top lets a later tap
    // through.
    isToolPlaced = !canPlaceMultipleTime;
    SetActive(interactionBtn, false);
    if (ph::GameObject* btn = interactionBtn.get())
        if (ph::Transform* parent = btn->transform().parent())
            parent->gameObject().SetActive(false);
    SetActive(mObject, true);
    if (showLevelComplete) {
        if (HUD* hud = TheHud()) {
            // The win is scheduled by method name after waitTimeForLevelComplete seconds, while
            // the steps below still run right away.
            EnemyInteraction::ScheduleWin(*hud, *this, "ShowLevelWin", waitTimeForLevelComplete);
        } else {
            ph::Log::Warning("ToolPlacer " + gameObject().path() + ": no HUD to win the level");
        }
    }
    SetActive(relatedParticle, false);
    SetActive(targetParticle, true);
    // Listeners run once the tool and the particles are already switched, so they see the finished
    // placement.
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

void BottleMixing::Start() {
    player = gameObject().world().FindWithTag(Constant::TAG::PLAYER_CAM);
    // Both references hold the same object from here on, which RotateObject depends on.
    playerCam = player;
    if (!interactionBtn)
        if (HUD* hud = Hud()) interactionBtn = hud->interactButton;
}

// The steps are independent, so a missing animator or bottle does not stop the mixing. The camera
// turn follows after 1 s, and the escape text stays for 3 s.
void BottleMixing::onCollection() {
    if (ph::GameObject* a = anim.get())
        if (auto* animator = a->GetComponent<ph::Animator>()) animator->setEnabled(true);
    if (ph::GameObject* b = bottle.get())
        if (auto* drop = b->GetComponent<DropScript>()) drop->setEnabled(true);
    mixed = true;
    SetActive(enemyEnabledCollider, true);
    SetActive(escapeText, true);
    TracePrankPlaced(*this);
    Invoke("RotateObject", 1);
    Invoke("DisableBottle", 3);
}

void BottleMixing::RotateObject() {
    // Its player and playerCam are the same object: the look direction is zero.
    ph::GameObject* cam = playerCam.get();
    ph::GameObject* body = player.get();
    // With the camera at (2, 1, 3) the direction is (2, 1, 3) minus itself, so TurnToward gets no
    // direction and the 1 s turn ends at the identity rotation.
    if (cam && body) TurnToward(*cam, body->transform().position(), 1);
}

void BottleMixing::DisableBottle() {
    SetActive(leftBottle, false);
    SetActive(escapeText, false);
}

// ---------------------------------------------------------------- helpers

ph::BasicCallBack BlanketTrigger::OnReachedAtRoom;

PH_DEFINE_COMPONENT(BlanketTrigger) {
    c.method("levelWinSituation", &BlanketTrigger::levelWinSituation);
}

void BlanketTrigger::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    // The list is static and shared by all blanket triggers, so a listener hears of an arrival at
    // any of them. It is raised at once, 5 s ahead of the win.
    if (OnReachedAtRoom.hasListeners()) OnReachedAtRoom.raise();
    Invoke("levelWinSituation", kWinDelay);
    // Traced when the win is scheduled, not when it is shown; the delay field holds the 5 s
    // between the two.
    gameObject()
        .world()
        .trace()
        .event("prank")
        .str("op", "win")
        .str("by", gameObject().name())
        .str("method", "levelWinSituation")
        .num("delay", kWinDelay);
}

void BlanketTrigger::levelWinSituation() {
    // The HUD is looked up when the timer fires; if there is none by then, no win is shown.
    if (HUD* hud = TheHud()) hud->ShowLevelWin();
}

PH_DEFINE_COMPONENT(DetectPinObject) {
    c.field("HudObject", &DetectPinObject::HudObject)
        .field("pinObjectPosition", &DetectPinObject::pinObjectPosition)
        .method("PlacePinObject", &DetectPinObject::PlacePinObject);
}

void DetectPinObject::Start() {
    // When a tagged HUD exists its TestHud replaces the assigned reference; otherwise the assigned
    // one stays.
    if (ph::GameObject* hud = gameObject().world().FindWithTag(Constant::TAG::HUD))
        HudObject = hud->GetComponent<TestHud>();
}

void DetectPinObject::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag("pinObject")) return;
    // A snapshot taken at entry; it does not follow the object as it moves inside the volume.
    pinObjectPosition = other.gameObject().transform().position();
    if (TestHud* hud = HudObject.get()) hud->ShowInteractionBtn();
}

void DetectPinObject::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag("pinObject")) return;
    if (TestHud* hud = HudObject.get()) hud->HideInteractionBtn();
}

void DetectPinObject::PlacePinObject() {
    // Switches off the detector's own object, not the pin object that entered.
    gameObject().SetActive(false);
}

PH_DEFINE_COMPONENT(ACBreak) {
    c.field("AC", &ACBreak::AC);
}

void ACBreak::OnEnable() {
    // The broken unit hangs tilted: x component lowered by 10 and w dropped, then normalised.
    ph::GameObject* ac = AC.get();
    if (!ac) return;
    const ph::Quat q = ac->transform().rotation();
    // Components of a unit quaternion lie between -1 and 1, so x ends between -11 and -9 and
    // outweighs y and z. From the identity this gives (-10, 0, 0, 0), normalised to (-1, 0, 0, 0),
    // a half turn about x. The length is never zero, so normalising is well defined.
    ac->transform().setRotation(ph::Quat{q.x - 10, q.y, q.z, 0}.normalized());
}
