// The reaction base: redirection of the adult when armed, reaction camera and reaction on entry.
#include "game/pranks/EnemyInteraction.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/characters/WayPoint.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/GameParts.h"
#include "game/core/References.h"
#include "game/ui/HUD.h"

PH_DEFINE_COMPONENT(EnemyInteraction) {
    c.field("disableRedirection", &EnemyInteraction::disableRedirection, false)
        .field("reactionCam", &EnemyInteraction::reactionCam)
        .method("OnInteraction", &EnemyInteraction::OnInteraction)
        .method("StopBeeper", &EnemyInteraction::StopBeeper);
}

void EnemyInteraction::OnEnable() {
    if (disableRedirection) return;
    ph::World& world = gameObject().world();
    ph::GameObject* adult = world.FindWithTag(Constant::TAG::ENEMY);
    WayPoint* spot = GetComponent<WayPoint>();
    if (!spot) {
        ph::Log::Warning("EnemyInteraction " + gameObject().path() +
                         ": no WayPoint to send the adult to");
    } else if (WayPointMovement* route =
                   adult ? adult->GetComponent<WayPointMovement>() : nullptr) {
        route->RedirectPath(spot);
    }
    if (auto* boss = world.FindObjectOfType<BossReposition>()) boss->WorkDone();
}

void EnemyInteraction::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    if (ph::GameObject* cam = reactionCam.get()) cam->SetActive(true);
    OnInteraction();
}

void EnemyInteraction::StopBeeper() {
    if (HUD* hud = HUD::Instance.get()) hud->HideBeeper();
}

SoundEffects* EnemyInteraction::soundManager() const {
    return FindPart<SoundEffects>(gameObject().world());
}
