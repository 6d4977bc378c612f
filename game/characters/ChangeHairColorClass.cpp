// The hair-colour prank's trigger: stops the adult's rounds and sends it running to the target.
#include "game/characters/ChangeHairColorClass.h"
#include "game/core/GameHelpers.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/characters/NeighbourController.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/player/SecondaryCam.h"
#include "game/pranks/ToolSpots.h"

// An adult crossing the trigger after the mixing is done loses its waypoint route, and the static
// ChangeColor then tells listeners such as EnemyAnimationController at once. A coroutine follows:
// it switches the adult's second camera off, waits, switches it on again and then gives the agent
// its destination and speed. The animation therefore changes about two seconds before the new
// destination is set.
ph::BasicCallBack ChangeHairColorClass::ChangeColor;

PH_DEFINE_COMPONENT(ChangeHairColorClass) {
    c.field("target", &ChangeHairColorClass::target)
        .field("missTDialogue", &ChangeHairColorClass::missTDialogue);
}

void ChangeHairColorClass::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    const BottleMixing* mixing = gameObject().world().FindObjectOfType<BottleMixing>();
    // An entry before the mixing is done is not remembered; the adult has to enter again later.
    if (!mixing || !mixing->mixed) return;
    ph::GameObject& enemy = other.gameObject();
    if (auto* route = enemy.GetComponent<WayPointMovement>()) {
        route->Deactivate();
        route->setEnabled(false);
    }
    TracePrankReaction(*this);
    if (ChangeColor.hasListeners()) ChangeColor.raise();
    if (ph::AudioSource* dialogue = missTDialogue.get()) dialogue->Play();
    StartCoroutine("RunToTarget", RunToTarget(&enemy));
}

ph::Routine ChangeHairColorClass::RunToTarget(ph::Ref<ph::GameObject> enemy) {
    if (ph::GameObject* t = target.get()) t->SetActive(true);
    ph::GameObject* camObject = nullptr;
    if (ph::GameObject* e = enemy.get())
        if (auto* brain = e->GetComponent<NeighbourController>())
            if (SecondaryCam* cam = brain->secondaryCam.get()) camObject = &cam->gameObject();
    // Held as a Ref because the camera object may be destroyed during the wait; a raw pointer
    // would dangle.
    ph::Ref<ph::GameObject> camRef(camObject);
    if (camObject) camObject->SetActive(false);
    co_await ph::Wait(kCameraOff);
    if (ph::GameObject* cam = camRef.get()) cam->SetActive(true);
    ph::GameObject* e = enemy.get();
    if (!e) co_return;
    if (auto* agent = e->GetComponent<ph::NavMeshAgent>()) {
        // The position is read once, after the wait, so a target that moves later is not followed.
        if (ph::GameObject* t = target.get()) agent->SetDestination(t->transform().position());
        agent->speed = kRunSpeed;
    }
    // Straightens the model and leaves the state alone, so the Run set through ChangeColor stays.
    if (auto* anim = e->GetComponent<EnemyAnimationController>()) anim->OnAlert();
}
