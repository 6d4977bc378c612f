// The reactions of a frightened or angry adult: the cry, the line that follows it, the win.
#include "game/pranks/ScareReactions.h"

#include "engine/physics/Collider.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/pranks/PrankHelpers.h"
#include "game/ui/HUD.h"

namespace {

// The adult's first fright: the cry at once, the reaction's DialogueCall `dialogueDelay` s later.
// True on the first call only; `once` remembers it for the level.
bool FirstCry(ph::Component& reaction, bool& once, const ph::Ref<ph::AudioSource>& cry,
              float dialogueDelay) {
    // The flag is set before the cry plays and is not cleared here, so later calls return false
    // with no cry and no second DialogueCall.
    if (once) return false;
    once = true;
    Play(cry);
    // The method is named by a string, so a component passed in here must register its own
    // DialogueCall, as RatReaction and VandalizeReaction do.
    reaction.Invoke("DialogueCall", dialogueDelay);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- AngryReaction

ph::BasicCallBack AngryReaction::OnTrapReaction;

// Names given to Invoke and scheduleWin match the strings registered in blocks like this one;
// rename a method in both places.
PH_DEFINE_COMPONENT(AngryReaction) {
    c.field("dialogue", &AngryReaction::dialogue)
        .field("once", &AngryReaction::once)
        .method("OnInteraction", &AngryReaction::OnInteraction)
        .method("levelWinSituation", &AngryReaction::levelWinSituation);
}

// Only the spoken line is limited to the first entry. The win request sits outside the guard, so a
// later entry, or a level saved with `once` already set, still asks for it.
void AngryReaction::OnInteraction() {
    if (!once) {
        Play(dialogue);
        once = true;
    }
    scheduleWin("levelWinSituation", kWinDelay);
}

void AngryReaction::levelWinSituation() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- RatReaction

PH_DEFINE_COMPONENT(RatReaction) {
    c.field("vandalizeReact", &RatReaction::vandalizeReact)
        .field("dialogue", &RatReaction::dialogue)
        .field("once", &RatReaction::once)
        .method("OnInteraction", &RatReaction::OnInteraction)
        .method("ChangeAnimation", &RatReaction::ChangeAnimation)
        .method("DialogueCall", &RatReaction::DialogueCall)
        .method("LevelComplete", &RatReaction::LevelComplete);
}

void RatReaction::OnInteraction() {
    Invoke("ChangeAnimation", kChangeDelay);
}

void RatReaction::ChangeAnimation() {
    // The result is ignored because the win is asked for on repeated entries too.
    FirstCry(*this, once, vandalizeReact, kDialogueDelay);
    scheduleWin("LevelComplete", kWinDelay);
}

void RatReaction::DialogueCall() {
    Play(dialogue);
}

void RatReaction::LevelComplete() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- VandalizeReaction

PH_DEFINE_COMPONENT(VandalizeReaction) {
    c.field("vandalizeReact", &VandalizeReaction::vandalizeReact)
        .field("dialogue", &VandalizeReaction::dialogue)
        .field("once", &VandalizeReaction::once)
        .field("Anim_time", &VandalizeReaction::Anim_time)
        .method("OnInteraction", &VandalizeReaction::OnInteraction)
        .method("DialogueCall", &VandalizeReaction::DialogueCall)
        .method("LevelComplete", &VandalizeReaction::LevelComplete);
}

// The first entry cries at once and speaks 1 s later. The win counts from the entry by
// `Anim_time`, a registered field that defaults to 8 s, so a value under 1 would have the win come
// before the line.
void VandalizeReaction::OnInteraction() {
    if (FirstCry(*this, once, vandalizeReact, kDialogueDelay)) {
        if (Constant::CurrLevel == 2)
            if (HUD* hud = WinningHud()) hud->disableCountrols();
        // AngryAnimation is looked up on this same object; without one the reaction goes on and
        // still reaches the win.
        if (auto* angry = GetComponent<AngryAnimation>()) angry->setEnabled(true);
    }
    scheduleWin("LevelComplete", Anim_time);
}

void VandalizeReaction::DialogueCall() {
    Play(dialogue);
}

void VandalizeReaction::LevelComplete() {
    ShowWin(*this);
}

// ---------------------------------------------------------------- BlanketTrigger

ph::BasicCallBack BlanketTrigger::OnReachedAtRoom;

PH_DEFINE_COMPONENT(BlanketTrigger) {
    c.method("levelWinSituation", &BlanketTrigger::levelWinSituation);
}

// This class is a plain Behaviour, so it filters by tag itself and goes through the static
// ScheduleWin, naming itself as the component that owns the method.
void BlanketTrigger::OnTriggerEnter(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::ENEMY)) return;
    Raise(OnReachedAtRoom);
    EnemyInteraction::ScheduleWin(*this, *this, "levelWinSituation", kWinDelay);
}

void BlanketTrigger::levelWinSituation() {
    if (HUD* hud = TheHud()) hud->ShowLevelWin();
}
