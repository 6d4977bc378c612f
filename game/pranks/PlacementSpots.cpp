// The unguided prank spots: their traits and the prank objects they show; the air conditioner's
// tilt and the test HUD's pin finder.
#include "game/pranks/PlacementSpots.h"

#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/ui/TestHud.h"

// ---------------------------------------------------------------- LooseChair

PH_DEFINE_COMPONENT(LooseChair) {
    c.field("ChairLoosen", &LooseChair::ChairLoosen);
}

// Differs from the plain unguided spot only in writing no log line on each offer.
ChairWithPin::Traits LooseChair::traits() const {
    Traits t = unguided();
    t.logOffer = false;
    return t;
}

// Replaces the base step without calling it, so `pin` is not shown from here; ChairLoosen takes
// its place.
void LooseChair::showPrank() {
    SetActive(ChairLoosen, true);
}

// ---------------------------------------------------------------- OilSpilt

PH_DEFINE_COMPONENT(OilSpilt) {}

ChairWithPin::Traits OilSpilt::traits() const {
    Traits t = unguided();
    t.turnBack = Turn::None;
    // Takes effect only while DependencyObjectId is -1. With an item set, the oil is placed once
    // like the other spots.
    t.repeatableWithoutItem = true;
    return t;
}

// ---------------------------------------------------------------- PlaceRat

PH_DEFINE_COMPONENT(PlaceRat) {
    c.field("Rat", &PlaceRat::Rat);
}

ChairWithPin::Traits PlaceRat::traits() const {
    return unguided();
}

void PlaceRat::showPrank() {
    SetActive(Rat, true);
}

// ---------------------------------------------------------------- BreakAC

PH_DEFINE_COMPONENT(BreakAC) {
    c.field("AC", &BreakAC::AC).field("BrokenAC", &BreakAC::BrokenAC);
}

ChairWithPin::Traits BreakAC::traits() const {
    return unguided();
}

// Swaps the two units within one call, so they are not left showing together.
void BreakAC::showPrank() {
    SetActive(AC, false);
    SetActive(BrokenAC, true);
}

PH_DEFINE_COMPONENT(ACBreak) {
    c.field("AC", &ACBreak::AC);
}

void ACBreak::OnEnable() {
    // The broken unit hangs tilted: x component lowered by 10 and w dropped, then normalised.
    ph::GameObject* ac = AC.get();
    if (!ac) return;
    const ph::Quat q = ac->transform().rotation();
    // An unrotated unit (0, 0, 0, 1) becomes (-10, 0, 0, 0) and normalises to (-1, 0, 0, 0), a
    // half turn about x. Without normalising, the length of 10 would not be a valid rotation.
    ac->transform().setRotation(ph::Quat{q.x - 10, q.y, q.z, 0}.normalized());
}

// ---------------------------------------------------------------- WaterBasketTrap

PH_DEFINE_COMPONENT(WaterBasketTrap) {}

ChairWithPin::Traits WaterBasketTrap::traits() const {
    Traits t = unguided();
    // A negative delay means RotateObject is not scheduled, so neither the turn back nor the guide
    // extras follow the placement.
    t.rotateDelay = -1;
    // Placement leaves the mover's speed as it is.
    t.setsSpeed = false;
    return t;
}

// ---------------------------------------------------------------- DetectPinObject

PH_DEFINE_COMPONENT(DetectPinObject) {
    c.field("HudObject", &DetectPinObject::HudObject)
        .field("pinObjectPosition", &DetectPinObject::pinObjectPosition)
        .method("PlacePinObject", &DetectPinObject::PlacePinObject);
}

// A HUD found by tag replaces whatever the scene assigned to HudObject; if none is found, the
// assigned reference stays.
void DetectPinObject::Start() {
    if (ph::GameObject* hud = gameObject().world().FindWithTag(Constant::TAG::HUD))
        HudObject = hud->GetComponent<TestHud>();
}

void DetectPinObject::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag("pinObject")) return;
    // Stored before the HUD is looked at, so the position is recorded even without one. It is a
    // copy taken at entry: it does not follow the object and is kept after the object leaves.
    pinObjectPosition = other.gameObject().transform().position();
    if (TestHud* hud = HudObject.get()) hud->ShowInteractionBtn();
}

void DetectPinObject::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag("pinObject")) return;
    if (TestHud* hud = HudObject.get()) hud->HideInteractionBtn();
}

// Switches off the finder's own object, not the pin object that entered.
void DetectPinObject::PlacePinObject() {
    gameObject().SetActive(false);
}
