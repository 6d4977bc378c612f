// The cup, the chocolate, the coffee, the magic object and the markers.
#include "game/props/TimedProps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/pranks/PrankHelpers.h"
#include "game/ui/HUD.h"

// ---------------------------------------------------------------- PourCup

PH_DEFINE_COMPONENT(PourCup) {
    c.field("Particle", &PourCup::Particle)
        .field("Sauce", &PourCup::Sauce)
        .method("ActiveSauce", &PourCup::ActiveSauce)
        .method("Finish", &PourCup::Finish);
}

// The whole pour is set going here, so the cup plays it again each time it is switched on.
void PourCup::OnEnable() {
    SetActive(Particle, false);
    // The tip starts from the x part of the rotation's quaternion, as the cup was first tuned.
    const float from = transform().localRotation().x;
    // Each component of a unit quaternion lies between -1 and 1, so the end angle falls between 59
    // and 61 degrees.
    ph::Tween::RotateTo(gameObject(), ph::TweenArgs().x(from + kTip).time(kTipTime).isLocal(true));
    // Both delays count from this moment, not from each other. The sauce comes on 0.2 s before the
    // 0.7 s tip has finished.
    Invoke("ActiveSauce", kSauceAt);
    Invoke("Finish", kFinishAt);
}

void PourCup::ActiveSauce() {
    SetActive(Sauce, true);
}

void PourCup::Finish() {
    // The sauce has its own reference and is switched off by itself, so it is also off when the
    // cup is next enabled, until ActiveSauce runs.
    SetActive(Sauce, false);
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- ChoclateAnim

PH_DEFINE_COMPONENT(ChoclateAnim) {
    c.field("ChoclateBar1", &ChoclateAnim::ChoclateBar1)
        .field("ChoclateBar2", &ChoclateAnim::ChoclateBar2)
        .field("ChoclateBar3", &ChoclateAnim::ChoclateBar3)
        .field("ChoclateBase1", &ChoclateAnim::ChoclateBase1)
        .field("ChoclateBase2", &ChoclateAnim::ChoclateBase2)
        .field("particles", &ChoclateAnim::particles)
        .method("Bite1", &ChoclateAnim::Bite1)
        .method("Bite2", &ChoclateAnim::Bite2)
        .method("Bite3", &ChoclateAnim::Bite3)
        .method("HideParticle", &ChoclateAnim::HideParticle);
}

void ChoclateAnim::Start() {
    if (HUD* hud = TheHud()) hud->DisableHudElements();
    // The three bites are all timed from Start, at 2, 4 and 6 s, rather than each one scheduling
    // the next. Changing kBiteGap therefore moves all of them together.
    Invoke("Bite1", kBiteGap);
    Invoke("Bite2", 2 * kBiteGap);
    Invoke("Bite3", 3 * kBiteGap);
}

// The shared step behind the three bites: it plays the sound on this object, if it has one, and
// removes the eaten bar with its base. `crumbs` only decides whether the particles come on; the
// call that hides them is scheduled either way.
void ChoclateAnim::bite(const ph::Ref<ph::GameObject>& bar, const ph::Ref<ph::GameObject>& base,
                        bool crumbs) {
    if (auto* source = GetComponent<ph::AudioSource>()) source->Play();
    SetActive(bar, false);
    SetActive(base, false);
    if (crumbs) SetActive(particles, true);
    Invoke("HideParticle", kCrumbsTime);
}

void ChoclateAnim::Bite1() {
    bite(ChoclateBar1, ChoclateBase1, true);
}

void ChoclateAnim::Bite2() {
    bite(ChoclateBar2, ChoclateBase2, true);
}

void ChoclateAnim::Bite3() {
    // There are three bars but only two bases, so the last bite passes an empty reference, which
    // SetActive has to accept.
    bite(ChoclateBar3, nullptr, false);
}

void ChoclateAnim::HideParticle() {
    SetActive(particles, false);
}

// ---------------------------------------------------------------- CoffeeDrink

PH_DEFINE_COMPONENT(CoffeeDrink) {}

void CoffeeDrink::OnMouseDown() {
    ph::World& world = gameObject().world();
    ph::GameObject* player = world.FindWithTag(Constant::TAG::PLAYER);
    // A stopped clock also means the cup has been drunk or the game is halted, so the tap is
    // ignored.
    if (!player || ph::Time::timeScale() <= 0) return;
    // The distance is measured between the two objects' positions, and a child at exactly 3 m
    // still reaches the cup.
    if (ph::Distance(player->transform().position(), transform().position()) > kReach) return;
    transform().Translate(-transform().forward(), ph::Space::Self);
    // Stopping time before asking for the win also makes further taps fail the time scale check
    // above, so the win is not asked for twice while time stands still. The clock stops even when
    // no HUD is found.
    ph::Time::setTimeScale(0);
    if (auto* hud = On<HUD>(world.FindWithTag(Constant::TAG::HUD)))
        hud->ShowLevelWin();
    else
        ph::Log::Warning("CoffeeDrink " + gameObject().path() + ": no HUD to win the level");
}

// ---------------------------------------------------------------- MagicObjectScript

PH_DEFINE_COMPONENT(MagicObjectScript) {}

void MagicObjectScript::OnMouseDown() {
    ph::Log::Info("Magic Object has been clicked");
}

// ---------------------------------------------------------------- markers

PH_DEFINE_COMPONENT(AnimalTrap) {}
PH_DEFINE_COMPONENT(FridgeDoorScript) {}
