// The reaction base: redirection of the adult when armed, reaction camera and reaction on entry.
#include "game/pranks/EnemyInteraction.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/characters/WayPoint.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/GameParts.h"
#include "game/core/References.h"
#include "game/ui/HUD.h"

PH_DEFINE_COMPONENT(EnemyInteraction) {
    c.field("disableRedirection", &EnemyInteraction::disableRedirection)
        .field("reactionCam", &EnemyInteraction::reactionCam)
        .method("OnInteraction", &EnemyInteraction::OnInteraction)
        .method("StopBeeper", &EnemyInteraction::StopBeeper);
}

// Runs whenever the object is enabled, so showing a prank object that carries this component is
// what arms it. With disableRedirection set, everything below is skipped, the report to
// BossReposition included. A missing WayPoint is logged, while a missing adult or route passes
// silently; in both cases WorkDone is still called.
void EnemyInteraction::OnEnable() {
    if (disableRedirection) return;
    ph::World& world = gameObject().world();
    ph::GameObject* enemy = adult();
    WayPoint* spot = GetComponent<WayPoint>();
    if (!spot) {
        ph::Log::Warning("EnemyInteraction " + gameObject().path() +
                         ": no WayPoint to send the adult to");
    } else if (WayPointMovement* route =
                   enemy ? enemy->GetComponent<WayPointMovement>() : nullptr) {
        route->RedirectPath(spot);
        traceReaction("redirect");
    }
    if (auto* boss = world.FindObjectOfType<BossReposition>()) boss->WorkDone();
}

// The camera goes on before OnInteraction, so an override starts with the reaction view already
// active. No earlier entry is remembered here: a reaction that must run once has to keep its own
// flag.
void EnemyInteraction::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    if (ph::GameObject* cam = reactionCam.get()) cam->SetActive(true);
    traceReaction("react");
    OnInteraction();
}

void EnemyInteraction::StopBeeper() {
    if (HUD* hud = HUD::Instance.get()) hud->HideBeeper();
}

SoundEffects* EnemyInteraction::soundManager() const {
    return FindPart<SoundEffects>(gameObject().world());
}

HUD* EnemyInteraction::WinningHud() {
    return TheHud();
}

// Static and given the caller as `by`, so components outside this hierarchy, such as
// VandalizeFloor, can win the same way and the warning still names them.
void EnemyInteraction::ShowWin(const ph::Component& by) {
    if (HUD* hud = WinningHud())
        hud->ShowLevelWin();
    else
        ph::Log::Warning(by.classInfo().name() + " " + by.gameObject().path() +
                         ": no HUD to win the level");
}

// Looked up on each call instead of being kept, so no pointer outlives the adult. The lookup
// yields a single object: with several adults tagged, it need not be the one that walked into the
// trigger.
ph::GameObject* EnemyInteraction::adult() const {
    return gameObject().world().FindWithTag(Constant::TAG::ENEMY);
}

void EnemyInteraction::adultState(Enemy_States state) const {
    ph::GameObject* enemy = adult();
    if (auto* anim = enemy ? enemy->GetComponent<EnemyAnimationController>() : nullptr)
        anim->ChnageAnimationState(state);
}

// `on` receives the timed call and `by` only labels the trace. The method is found by its name, so
// it has to be registered in the receiver's component definition. The trace line is written now,
// when the win is scheduled, and not when it happens.
void EnemyInteraction::ScheduleWin(ph::Component& on, const ph::Component& by,
                                   std::string_view method, float delay) {
    on.Invoke(method, delay);
    by.gameObject()
        .world()
        .trace()
        .event("prank")
        .str("op", "win")
        .str("by", by.gameObject().name())
        .str("method", method)
        .num("delay", delay);
}

void EnemyInteraction::scheduleWin(std::string_view method, float delay) {
    ScheduleWin(*this, *this, method, delay);
}

// The route and the animation are looked up separately and either may be missing. The win is
// scheduled regardless, so the level can still end without an adult in the scene.
void EnemyInteraction::runOff(std::string_view winMethod, float winDelay) {
    ph::GameObject* enemy = adult();
    if (WayPointMovement* route = enemy ? enemy->GetComponent<WayPointMovement>() : nullptr)
        route->isGhost = true;
    adultState(Enemy_States::Run);
    scheduleWin(winMethod, winDelay);
}

void EnemyInteraction::traceReaction(std::string_view op) const {
    gameObject()
        .world()
        .trace()
        .event("prank")
        .str("op", op)
        .str("by", gameObject().name())
        .str("class", classInfo().name());
}
