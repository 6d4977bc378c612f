// The guided prank spots: their traits, the cookies' slide and the main door's water trap.
#include "game/pranks/GuidedSpots.h"

#include "engine/tween/Tween.h"
#include "game/characters/DoorManual.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/pranks/PrankHelpers.h"

// ---------------------------------------------------------------- ThronePlacement

PH_DEFINE_COMPONENT(ThronePlacement) {}

ChairWithPin::Traits ThronePlacement::traits() const {
    Traits t;
    t.turnBack = Turn::None;
    t.levelExtras = false;
    return t;
}

// ---------------------------------------------------------------- CookiePlacement

PH_DEFINE_COMPONENT(CookiePlacement) {
    c.field("freshCookies", &CookiePlacement::freshCookies)
        .field("rottenCookies", &CookiePlacement::rottenCookies)
        .field("cookiesPlaced", &CookiePlacement::cookiesPlaced)
        .method("DisableFreshCookie", &CookiePlacement::DisableFreshCookie);
}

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

// ---------------------------------------------------------------- WaterTrap

PH_DEFINE_COMPONENT(WaterTrap) {
    c.field("barrePosition", &WaterTrap::barrePosition)
        .field("runPosition", &WaterTrap::runPosition);
}

ChairWithPin::Traits WaterTrap::traits() const {
    Traits t;
    t.turnBack = Turn::Player;
    return t;
}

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
    ph::GameObject* mainDoor = gameObject().world().FindWithTag("MainDoor");
    ph::Transform* first = mainDoor ? mainDoor->transform().GetChild(0) : nullptr;
    if (ph::Transform* inner = first ? first->GetChild(0) : nullptr)
        inner->gameObject().SetActive(true);
}

void WaterTrap::afterPlacement() {
    Constant::LogDesignEvent("Tutorial:Step4");
    if (Constant::IsTutorialLevel()) Constant::LogDesignEvent("Tutorial:Step5");
}

void WaterTrap::guideExtras() {
    ph::GameObject* body = player.get();
    ph::GameObject* run = runPosition.get();
    if (body && run) TurnToward(*body, run->transform().position(), kTurnTime);
    guideBack();
}
