// Per-level objects, timed clean-ups, the rose and the flag switches.
#include "game/events/LevelSwitches.h"

#include "game/characters/Animation_Controller.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/events/EventTrace.h"

// ---------------------------------------------------------------- objects of some levels

PH_DEFINE_COMPONENT(DisableInLevel) {}

// Runs the check once for the whole family: each subclass supplies its level through the virtual
// HiddenInLevel(). DisableCloset returns 6, so its object goes off when CurrLevel is 6 and is left
// alone in other levels.
void DisableInLevel::Start() {
    if (Constant::CurrLevel == HiddenInLevel()) gameObject().SetActive(false);
}

// Nothing to register in these five: the level is fixed in each class's override, so moving an
// object to another level is a code change.
PH_DEFINE_COMPONENT(DisableWindow) {}
PH_DEFINE_COMPONENT(DisableCloset) {}
PH_DEFINE_COMPONENT(DisableDoorMat) {}
PH_DEFINE_COMPONENT(DisablePicture) {}
PH_DEFINE_COMPONENT(DisableFreezer) {}

// The two numbers are alternatives. With levelNumber 4 and levelNumber2 left at -1, the object
// goes off in level 4 and nowhere else.
PH_DEFINE_COMPONENT(DisableObject) {
    c.field("levelNumber", &DisableObject::levelNumber)
        .field("levelNumber2", &DisableObject::levelNumber2);
}

void DisableObject::Start() {
    // Levels count from 1, so the unset -1 never matches.
    if (Constant::CurrLevel == levelNumber || Constant::CurrLevel == levelNumber2)
        gameObject().SetActive(false);
}

// ---------------------------------------------------------------- timed clean-ups

PH_DEFINE_COMPONENT(CleanRoom) {
    // Done and Finish are registered because Invoke finds them by these strings; a renamed method
    // needs its Invoke call changed with it.
    c.field("SpideWeb", &CleanRoom::SpideWeb)
        .method("Done", &CleanRoom::Done)
        .method("Finish", &CleanRoom::Finish);
}

void CleanRoom::OnEnable() {
    Invoke("Done", 1);
}

void CleanRoom::Done() {
    SetActive(SpideWeb, false);
    // Finish is timed from here, not from OnEnable, so the object goes about 2 s after enabling.
    // Changing the first delay moves both steps.
    Invoke("Finish", 1);
}

void CleanRoom::Finish() {
    gameObject().SetActive(false);
}

PH_DEFINE_COMPONENT(DisableSray) {
    c.method("SprayDisable", &DisableSray::SprayDisable);
}

void DisableSray::OnEnable() {
    Invoke("SprayDisable", kDelay);
}

void DisableSray::SprayDisable() {
    gameObject().SetActive(false);
}

PH_DEFINE_COMPONENT(DisableNext) {
    c.field("Replay", &DisableNext::Replay).field("Home", &DisableNext::Home);
}

// The lift is relative to where each button stands, in world space: a button at y 100 ends at y
// 130. An unset button is skipped and the other still moves.
void DisableNext::OnEnable() {
    for (const auto& button : {Replay, Home})
        if (ph::GameObject* g = button.get())
            g->transform().setPosition(g->transform().position() + ph::Vec3{0, kLift, 0});
    gameObject().SetActive(false);
}

PH_DEFINE_COMPONENT(Level6Cutout) {
    c.field("part1", &Level6Cutout::part1)
        .field("part2", &Level6Cutout::part2)
        .field("cutOutTime", &Level6Cutout::cutOutTime)
        .method("SwitchParts", &Level6Cutout::SwitchParts);
}

// cutOutTime is read once here; changing it later does not move a switch already scheduled.
void Level6Cutout::Start() {
    Invoke("SwitchParts", cutOutTime);
}

// Both flags change in the same call, so no frame is drawn with both parts or with neither because
// of this switch.
void Level6Cutout::SwitchParts() {
    SetActive(part1, false);
    SetActive(part2, true);
}

// ---------------------------------------------------------------- the rose

PH_DEFINE_COMPONENT(GiveRose) {
    c.field("Rose", &GiveRose::Rose)
        .field("thankYouVoice", &GiveRose::thankYouVoice)
        .method("DialogueAssistant", &GiveRose::DialogueAssistant);
}

// EnableRose gets here by enabling the component rather than by calling a method, so all the work
// hangs on OnEnable.
void GiveRose::OnEnable() {
    SetActive(Rose, true);
    // The character's animation controller takes the pose; without one, its animator's "State".
    if (auto* controller = GetComponent<Animation_Controller>()) {
        controller->ChangeAnimationState(ANIMATION_STATES::Take_Flower);
    } else if (auto* animator = gameObject().GetComponentInChildren<ph::Animator>()) {
        animator->SetInteger("State", kTakeFlower);
        TraceScript(gameObject(), "pose").str("state", "Take_Flower");
    } else {
        // A missing animator costs just the pose: the rose is already shown and the thanks are
        // still scheduled below.
        ph::Log::Warning("GiveRose: " + gameObject().path() + ": no animator for the rose pose");
    }
    Invoke("DialogueAssistant", kThanksDelay);
}

void GiveRose::DialogueAssistant() {
    // The voice is optional; without one the rose is given silently.
    if (ph::AudioSource* voice = thankYouVoice.get()) voice->Play();
}

PH_DEFINE_COMPONENT(EnableRose) {}

void EnableRose::OnEnable() {
    ph::GameObject* assistant = gameObject().world().FindWithTag(kAssistantTag);
    // A missing assistant and an assistant without GiveRose both end as null here, so one check
    // covers the two cases.
    GiveRose* rose = assistant ? assistant->GetComponent<GiveRose>() : nullptr;
    if (!rose) {
        ph::Log::Warning("EnableRose: no object tagged Assistant with a GiveRose");
        return;
    }
    rose->setEnabled(true);
}

// ---------------------------------------------------------------- flag switches

PH_DEFINE_COMPONENT(SwitchOnOff) {
    c.field("SwitchOn", &SwitchOnOff::SwitchOn).field("objects", &SwitchOnOff::objects);
}

// Set on wake, so the flags are in place before the first-frame Start code. The one flag goes to
// the whole list: SwitchOn false turns every entry off.
void SwitchOnOff::Awake() {
    for (const auto& object : objects) SetActive(object, SwitchOn);
}

namespace events {

PH_DEFINE_COMPONENT(SetActive) {
    c.field("btn", &SetActive::btn);
}

void SetActive::Start() {
    // Copies the button's own flag, not whether its parents are active, and copies it once: later
    // changes to the button are not followed. With no button the object keeps the state it has.
    const ph::GameObject* source = btn.get();
    if (!source) return;
    gameObject().SetActive(source->activeSelf());
}

}  // namespace events
