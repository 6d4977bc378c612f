// The assistant's objective panel and the spoken-line components.
#include "game/guidance/Assistant.h"

#include "engine/physics/Collider.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Constant.h"
#include "game/core/GameHelpers.h"
#include "game/core/Level.h"
#include "game/core/Objectives.h"
#include "game/player/CameraScripts.h"

// Types the level's objective into the assistant's panel and brings on the controls once play may
// begin. Start clears the shared flag WayPointMovement::getReady and starts the typing coroutine;
// Update polls that flag and, when it turns true, hides the assistant's object and shows the pause
// button and joystick. Skip sets the flag itself after cutting the camera tour short, while
// onCloseTap hides the panel and raises Active. The spoken-line components further down each play
// one sound on a trigger of their own.
ph::BasicCallBack Assistant::Active;

PH_DEFINE_COMPONENT(Assistant) {
    c.field("CineCam", &Assistant::CineCam)
        .field("instruction", &Assistant::instruction)
        .field("Panel", &Assistant::Panel)
        .field("timer", &Assistant::timer)
        .field("pauseObject", &Assistant::pauseObject)
        .field("skipBtn", &Assistant::skipBtn)
        .field("joyStick", &Assistant::joyStick)
        .field("mainCameraObject", &Assistant::mainCameraObject)
        .field("closeBtn", &Assistant::closeBtn)
        .method("ShowAssistant", &Assistant::ShowAssistant)
        .method("onCloseTap", &Assistant::onCloseTap)
        .method("Skip", &Assistant::Skip)
        .method("showPanel", &Assistant::showPanel)
        .method("hidePanel", &Assistant::hidePanel)
        .method("OnMoveStart", &Assistant::OnMoveStart)
        .method("OnStop", &Assistant::OnStop);
}

// A spawner in the scene answers for the level it builds; without one the text is looked up by
// episode and level number.
std::string Assistant::CurrentObjective() const {
    if (const auto* spawner = gameObject().world().FindObjectOfType<LevelSpawner>())
        return spawner->objectiveOf(Constant::CurrEP);
    return AssistantText::Objective(Constant::CurrEP, LevelSpawner::currentLevel);
}

// False in a scene without a spawner, so the typing coroutine waits a frame only when there is a
// level still to be built.
bool Assistant::levelPending() const {
    const auto* spawner = gameObject().world().FindObjectOfType<LevelSpawner>();
    return spawner && !spawner->currentLevelObject;
}

void Assistant::Start() {
    // The skip button shows from the second start on: a retry, not the first time a level opens.
    if (Constant::Count < 2) {
        SetActive(skipBtn, false);
        // The count stops at 2: a start that finds 1 hides the button and leaves 2, so the next
        // start shows it.
        ++Constant::Count;
    } else {
        SetActive(skipBtn, true);
    }
    gameValue = 0;
    if (ph::Text* t = timer.get()) t->setEnabled(false);
    // The flag is static and may still be true from an earlier level; left so, Update would hide
    // the assistant at once.
    WayPointMovement::getReady = false;
    StartCoroutine("showTextTypewriter", showTextTypewriter());
}

void Assistant::Update() {
    // startMovement is not cleared again in this class, so the switch to play happens once. When
    // ShowAssistant turns the object back on later, Update leaves it showing.
    if (!WayPointMovement::getReady || startMovement) return;
    SetActive(pauseObject, true);
    startMovement = true;
    gameObject().SetActive(false);
    SetActive(joyStick, true);
}

void Assistant::OnDisable() {
    if (CameraWayPointMovement* cam = CineCam.get()) cam->OnWayPointReached.removeOwner(this);
}

// Starts from an emptied label and adds one character every 0.05 s, so a 40-character objective
// takes about 2 s.
ph::Routine Assistant::showTextTypewriter() {
    std::string objective = CurrentObjective();
    ph::Text* text = instruction.get();
    if (!text) co_return;
    text->text.clear();
    // A level's own line is known once the level is built, later in this first frame.
    if (objective.empty() && levelPending()) {
        co_await ph::EndOfFrame();
        objective = CurrentObjective();
    }
    for (char ch : objective) {
        // The label can disappear during a wait, so it is fetched again before each character.
        if (!(text = instruction.get())) co_return;
        text->text.push_back(ch);
        co_await ph::Wait(kTypeInterval);
    }
}

// Writes the text in one go instead of typing it. With no objective found, episode 2 blanks the
// label, while episode 4 keeps what it held.
void Assistant::ShowAssistant() {
    SetActive(Panel, true);
    gameObject().SetActive(true);
    SetActive(closeBtn, true);
    const std::string objective = CurrentObjective();
    // Outside the three episodes only a level's own line replaces what the panel holds.
    if (objective.empty() && (Constant::CurrEP < 1 || Constant::CurrEP > 3)) return;
    if (ph::Text* text = instruction.get()) text->text = objective;
}

void Assistant::onCloseTap() {
    SetActive(Panel, false);
    gameObject().SetActive(false);
    // Raised last, so that listeners find the panel already hidden.
    Active.raise();
}

void Assistant::Skip() {
    if (!CineCam) {
        if (ph::GameObject* tagged = gameObject().world().FindWithTag(Constant::TAG::CineCam))
            CineCam = tagged->GetComponent<CameraWayPointMovement>();
    }
    // Without an opening tour there is nothing to cut short, but the level still starts.
    if (CameraWayPointMovement* cam = CineCam.get()) {
        cam->gameObject().SetActive(false);
        if (cam->OnCinematicEnd.hasListeners()) cam->OnCinematicEnd.raise();
    }
    // Update reads this on its next run and makes the switch to play, just as it does when the
    // flag is set elsewhere.
    WayPointMovement::getReady = true;
    SetActive(mainCameraObject, true);
}

void Assistant::showPanel() {
    SetActive(Panel, true);
}

void Assistant::hidePanel() {
    SetActive(Panel, false);
}

void Assistant::OnMoveStart() {
    hidePanel();
}

void Assistant::OnStop() {
    StartCoroutine("showTextTypewriter", showTextTypewriter());
}

// ---------------------------------------------------------------- spoken lines

PH_DEFINE_COMPONENT(AsisstantDialogue) {
    c.field("assistantSound", &AsisstantDialogue::assistantSound);
}

// Being switched off is the cue here: the line plays as the object goes away.
void AsisstantDialogue::OnDisable() {
    if (ph::AudioSource* s = assistantSound.get()) s->Play();
}

PH_DEFINE_COMPONENT(DialogueWaterfall) {
    c.field("waterDialogue", &DialogueWaterfall::waterDialogue)
        .method("Enable", &DialogueWaterfall::Enable)
        .method("CallDialogue", &DialogueWaterfall::CallDialogue);
}

void DialogueWaterfall::Enable() {
    Invoke("CallDialogue", 1.0f);
}

void DialogueWaterfall::CallDialogue() {
    if (ph::AudioSource* s = waterDialogue.get()) s->Play();
}

PH_DEFINE_COMPONENT(SelfTalkOnStart) {
    c.field("selfTalkDialogue", &SelfTalkOnStart::selfTalkDialogue);
}

void SelfTalkOnStart::OnTriggerExit(ph::Collider& other) {
    if (!other.gameObject().CompareTag(Constant::TAG::PLAYER)) return;
    if (ph::AudioSource* s = selfTalkDialogue.get()) s->Play();
    // Turning the zone off keeps a second exit from repeating the line, and happens even when no
    // sound is assigned.
    gameObject().SetActive(false);
}
