// The level end triggers and the area exit.
#include "game/core/LevelEnd.h"
#include "game/core/GameHelpers.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/Constant.h"
#include "game/core/References.h"
#include "game/ui/HUD.h"

namespace {

// The win through the registry's HUD (the scene's first HUD); logged when there is none.
void WinLevel(const ph::Component& from) {
    HUD* hud = TheHud();
    // Without a HUD the win is dropped after the warning. Nothing here tries again, so the level
    // goes on until another win is asked for.
    if (!hud) {
        ph::Log::Warning(from.gameObject().path() + ": no HUD to win the level");
        return;
    }
    hud->ShowLevelWin();
}

}  // namespace

// ---------------------------------------------------------------- LevelEndOnTrigger

PH_DEFINE_COMPONENT(LevelEndOnTrigger) {
    c.field("relatedEffects", &LevelEndOnTrigger::relatedEffects)
        .field("levelCompleteTime", &LevelEndOnTrigger::levelCompleteTime)
        .field("disableObjects", &LevelEndOnTrigger::disableObjects)
        .field("ObjectsToDisable", &LevelEndOnTrigger::ObjectsToDisable)
        .method("Show", &LevelEndOnTrigger::Show);
}

// Colliders without the player tag are turned away first, so an adult or a prop passing through
// neither switches anything off nor schedules a win.
void LevelEndOnTrigger::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    SetActive(relatedEffects, false);
    if (disableObjects)
        for (const auto& object : ObjectsToDisable) SetActive(object, false);
    // Every arrival schedules a win; the HUD counts the first.
    Invoke("Show", levelCompleteTime);
}

void LevelEndOnTrigger::Show() {
    WinLevel(*this);
}

// ---------------------------------------------------------------- LevelWin

PH_DEFINE_COMPONENT(LevelWin) {
    c.method("Finish", &LevelWin::Finish);
}

void LevelWin::OnEnable() {
    Invoke("Finish", kDelay);
}

// Looks the HUD up by tag instead of through WinLevel, so it needs no registry. A missing tagged
// object and a tagged object that has no HUD component both end in the same warning, and the win
// is dropped.
void LevelWin::Finish() {
    ph::GameObject* tagged = gameObject().world().FindWithTag(Constant::TAG::HUD);
    HUD* hud = tagged ? tagged->GetComponent<HUD>() : nullptr;
    if (!hud) {
        ph::Log::Warning("LevelWin " + gameObject().path() + ": no object tagged HUD with a HUD");
        return;
    }
    hud->ShowLevelWin();
}

// ---------------------------------------------------------------- LevelEndOnEnable

PH_DEFINE_COMPONENT(LevelEndOnEnable) {
    c.field("target", &LevelEndOnEnable::target)
        .field("disableControlsOnEnable", &LevelEndOnEnable::disableControlsOnEnable)
        .method("SpinnerOn", &LevelEndOnEnable::SpinnerOn);
}

// A missing HUD only skips the hiding; the spinner is still scheduled. This class shows the end of
// a level but does not itself ask for the win.
void LevelEndOnEnable::Start() {
    if (disableControlsOnEnable)
        if (HUD* hud = gameObject().world().FindObjectOfType<HUD>()) hud->DisableHudElements();
    Invoke("SpinnerOn", kSpinnerDelay);
}

void LevelEndOnEnable::SpinnerOn() {
    SetActive(target, true);
}

// ---------------------------------------------------------------- Finish

PH_DEFINE_COMPONENT(Finish) {
    c.field("reached", &Finish::reached);
}

// The adult is matched by exact object name, not by tag, so renaming that object in the scene
// stops this win. The marker is tested only at the moment of entry: an arrival before it is on
// does not count, and switching it off during the wait does not cancel the win.
void Finish::OnTriggerEnter(ph::Collider& other) {
    if (other.gameObject().name() != kAdultName) return;
    const ph::GameObject* marker = reached.get();
    if (!marker || !marker->activeSelf()) return;
    StartCoroutine("WinLater", WinLater());
}

ph::Routine Finish::WinLater() {
    co_await ph::Wait(kDelay);
    WinLevel(*this);
}

// ---------------------------------------------------------------- LevelEnd, Next

PH_DEFINE_COMPONENT(LevelEnd) {
    c.field("time", &LevelEnd::time)
        .field("dialogue", &LevelEnd::dialogue)
        .method("Finish", &LevelEnd::Finish);
}

// `once` guards only the spoken line, and it is set even when no dialogue is assigned, so played()
// then reads true as well. The win is scheduled outside the guard: with a time of 15, arrivals at
// 0 s and 10 s ask for wins at 15 s and 25 s.
void LevelEnd::OnInteraction() {
    if (!once) {
        if (ph::AudioSource* line = dialogue.get()) line->Play();
        once = true;
    }
    Invoke("Finish", time);
}

void LevelEnd::Finish() {
    WinLevel(*this);
}

PH_DEFINE_COMPONENT(Next) {
    // Inside Next the name LevelEnd means this method, not the class defined above. OnInteraction
    // asks for it by the same string, so the two must change together.
    c.field("nextT", &Next::nextT).method("LevelEnd", &Next::LevelEnd);
}

void Next::OnInteraction() {
    SetActive(nextT, true);
    Invoke("LevelEnd", kDelay);
}

void Next::LevelEnd() {
    WinLevel(*this);
}

// ---------------------------------------------------------------- ExitCollider

PH_DEFINE_COMPONENT(ExitCollider) {
    c.field("internalSound", &ExitCollider::internalSound)
        .field("exitSound", &ExitCollider::exitSound)
        .field("entranceCollider", &ExitCollider::entranceCollider);
}

void ExitCollider::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    if (ph::AudioSource* sound = internalSound.get()) sound->Stop();
    SetActive(entranceCollider, true);
    // The clip plays at a point in the world rather than through a source on this object, because
    // the object itself is switched off next.
    if (!exitSound.empty()) ph::AudioSource::PlayClipAtPoint(exitSound, transform().position());
    gameObject().SetActive(false);
}

void ExitCollider::OnTriggerExit(ph::Collider& /*other*/) {
    ph::Time::setTimeScale(1);
}
