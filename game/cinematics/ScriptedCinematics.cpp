// The scripted cinematic objects.
#include "game/cinematics/ScriptedCinematics.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/GameHelpers.h"
#include "game/core/References.h"
#include "game/ui/HUD.h"

namespace {

// Skips an unset source. Inside ArmyCinematic the coroutine member of the same name hides this
// function, so the calls there need the leading "::".
void Play(const ph::Ref<ph::AudioSource>& source) {
    if (ph::AudioSource* s = source.get()) s->Play();
}

}  // namespace

// ---------------------------------------------------------------- Cinematic

PH_DEFINE_COMPONENT(Cinematic) {
    c.field("cam", &Cinematic::cam).method("EnableCam", &Cinematic::EnableCam);
}

void Cinematic::Start() {
    // Searching by type finds the HUD without needing the References registry.
    if (HUD* hud = gameObject().world().FindObjectOfType<HUD>()) hud->DisableHudElements();
    Invoke("EnableCam", kCamDelay);
}

void Cinematic::EnableCam() {
    SetActive(cam, true);
}

// ---------------------------------------------------------------- PlaneCinematic

PH_DEFINE_COMPONENT(PlaneCinematic) {
    c.field("cinematicCamera", &PlaneCinematic::cinematicCamera)
        .field("cinematicObject", &PlaneCinematic::cinematicObject)
        .field("objectToDisable", &PlaneCinematic::objectToDisable)
        .field("cinematicStartDelay", &PlaneCinematic::cinematicStartDelay)
        .method("CamEnable", &PlaneCinematic::CamEnable)
        .method("Show", &PlaneCinematic::Show);
}

// Keeps the cinematic camera off until CamEnable, 0.9 s later by default. The HUD is reached only
// through the registry here, so without one that step is skipped and the camera still follows.
void PlaneCinematic::Start() {
    SetActive(cinematicCamera, false);
    References* refs = References::Instance.get();
    if (HUD* hud = refs ? refs->Hud() : nullptr) hud->DisableHudElements();
    Invoke("CamEnable", cinematicStartDelay);
}

// The camera goes on before objectToDisable goes off; an unset reference on either line is passed
// over by SetActive.
void PlaneCinematic::CamEnable() {
    SetActive(cinematicCamera, true);
    SetActive(objectToDisable, false);
}

void PlaneCinematic::Show() {
    ph::Log::Error("Hide Obj");
    gameObject().SetActive(false);
    // Switching off the own object does not leave the function, so this line still runs.
    SetActive(cinematicObject, false);
}

// ---------------------------------------------------------------- CinematicDog

PH_DEFINE_COMPONENT(CinematicDog) {
    c.field("navMesh", &CinematicDog::navMesh)
        .field("targetPoint", &CinematicDog::targetPoint)
        .field("animController", &CinematicDog::animController)
        .field("Cam", &CinematicDog::Cam)
        .field("plr", &CinematicDog::plr);
}

void CinematicDog::Start() {
    StartCoroutine("Play", Play());
}

// Sends the dog to one entry of targetPoint. An index past the end and an unset entry are treated
// alike: with a single point, goTo(1) finds 1 < 1 false, logs the warning and sets no destination,
// and the sequence in Play carries on.
void CinematicDog::goTo(size_t point) {
    ph::NavMeshAgent* agent = navMesh.get();
    ph::GameObject* target = point < targetPoint.size() ? targetPoint[point].get() : nullptr;
    if (!agent || !target) {
        ph::Log::Warning("CinematicDog " + gameObject().path() + ": no agent or no target point " +
                         std::to_string(point));
        return;
    }
    // The position is read once, so a target that moves later is not followed.
    agent->SetDestination(target->transform().position());
}

// The waits add up from the first frame: first walk at 2 s, animation at 5 s, second walk and the
// view pad's return at 7.5 s, camera and plr off at 7.6 s, the object itself off at 17.6 s.
// Changing one wait shifts everything after it.
ph::Routine CinematicDog::Play() {
    HUD* hud = TheHud();
    if (hud) SetActive(hud->CNControlCamera, false);
    co_await ph::Wait(2.0f);
    goTo(0);
    co_await ph::Wait(3.0f);
    if (ph::Animator* animator = animController.get()) animator->SetInteger("Anim", 1);
    co_await ph::Wait(2.5f);
    goTo(1);
    // Fetched again because 7.5 s have passed since the first lookup, and a raw pointer kept
    // across the waits could outlive its HUD.
    if ((hud = TheHud())) SetActive(hud->CNControlCamera, true);
    co_await ph::Wait(0.1f);
    SetActive(Cam, false);
    SetActive(plr, false);
    co_await ph::Wait(10.0f);
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- ArmyCinematic

PH_DEFINE_COMPONENT(ArmyCinematic) {
    c.field("wait1", &ArmyCinematic::wait1)
        .field("wait2", &ArmyCinematic::wait2)
        .field("wait3", &ArmyCinematic::wait3)
        .field("wait4", &ArmyCinematic::wait4)
        .field("Laugh", &ArmyCinematic::Laugh)
        .field("reload", &ArmyCinematic::reload)
        .field("footsteps", &ArmyCinematic::footsteps);
}

void ArmyCinematic::Start() {
    StartCoroutine("Play", Play());
}

// Each wait counts from the step before it. With waits of 1, 2, 3 and 4, reload plays at 1 s,
// Laugh at 3 s, the footsteps object goes on at 6 s and this object is destroyed at 10 s.
ph::Routine ArmyCinematic::Play() {
    co_await ph::Wait(wait1);
    ::Play(reload);
    co_await ph::Wait(wait2);
    ::Play(Laugh);
    co_await ph::Wait(wait3);
    // No Play call is made here: the sound is left to the source starting together with its
    // object.
    if (ph::AudioSource* steps = footsteps.get()) steps->gameObject().SetActive(true);
    co_await ph::Wait(wait4);
    // Anything parented under this object goes with it, so wait4 has to cover sounds that live
    // there.
    ph::Destroy(&gameObject());
}

// ---------------------------------------------------------------- ScientistCinematic

PH_DEFINE_COMPONENT(ScientistCinematic) {
    c.field("wait1", &ScientistCinematic::wait1)
        .field("wait2", &ScientistCinematic::wait2)
        .field("particalEffect1", &ScientistCinematic::particalEffect1)
        .field("particalEffect2", &ScientistCinematic::particalEffect2);
}

void ScientistCinematic::Start() {
    StartCoroutine("Play", Play());
}

// The second wait starts after the first effect: with waits of 2 and 3 the effects come on at 2 s
// and 5 s. Both are left on when the routine ends.
ph::Routine ScientistCinematic::Play() {
    co_await ph::Wait(wait1);
    SetActive(particalEffect1, true);
    co_await ph::Wait(wait2);
    SetActive(particalEffect2, true);
}

// ---------------------------------------------------------------- CinematicSounds

PH_DEFINE_COMPONENT(CinematicSounds) {
    // WorkingSound is registered so that the animation event can reach it by name.
    c.field("workingAudio", &CinematicSounds::workingAudio)
        .method("WorkingSound", &CinematicSounds::WorkingSound);
}

void CinematicSounds::WorkingSound() {
    ::Play(workingAudio);
}
