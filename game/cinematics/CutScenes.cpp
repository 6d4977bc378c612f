// The end cut-scene choice and the hooks used inside cinematic objects.
#include "game/cinematics/CutScenes.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LipSync.h"
#include "game/cinematics/CinematicController.h"
#include "game/core/GameHelpers.h"
#include "game/ui/HUD.h"

using Vellum::InventorySystem::Inventory;
using Vellum::InventorySystem::ItemTypeNames;

// Supplies the behaviours that cinematic objects use once they are switched on. CutSceneSelector
// turns its item data into conditions on wake and, on enable, picks one of two cut scenes; a
// failed check also changes the static state of the HUD and CinematicController, which decides how
// the level ends. The other hooks work alone, returning the main camera, starting lip sync or
// turning an object toward a target.
const std::vector<std::string>& LogicalOperationNames() {
    // The order follows the enum's values, with and_ = 0 and or_ = 1, so the two must change
    // together.
    static const std::vector<std::string> names{"and", "or"};
    return names;
}

// ---------------------------------------------------------------- CutSceneSelector

PH_DEFINE_COMPONENT(CutSceneSelector) {
    c.field("cutScene1", &CutSceneSelector::cutScene1)
        .field("cutScene2", &CutSceneSelector::cutScene2)
        .enumField("conditions", &CutSceneSelector::conditionTypes, ItemTypeNames())
        .enumField("importance", &CutSceneSelector::conditionImportance, LogicalOperationNames())
        .field("failtureReason", &CutSceneSelector::failtureReason);
}

void CutSceneSelector::Awake() {
    for (size_t i = 0; i < conditionTypes.size(); ++i) {
        SceneCondition condition;
        condition.type = conditionTypes[i];
        // Three items with one importance entry give the first item that entry and leave the other
        // two at `and`; surplus importance entries are ignored.
        if (i < conditionImportance.size()) condition.importance = conditionImportance[i];
        conditions.push_back(condition);
    }
}

void CutSceneSelector::OnEnable() {
    const Inventory* inventory = Inventory::Instance.get();
    // The first missing item decides the failure. With no conditions the succeeding scene is
    // chosen, and with conditions but no inventory the failing one is.
    for (const SceneCondition& condition : conditions) {
        // Every condition is required, whatever its importance says.
        if (inventory && inventory->HasItem(condition.type)) continue;
        HUD::levelFailReason = failtureReason;
        // This must happen before the end cinematic finishes, because OnEndCinematic reads the
        // flag then; the succeeding path leaves it untouched.
        CinematicController::isWin = false;
        SetActive(cutScene1, true);
        SetActive(cutScene2, false);
        return;
    }
    SetActive(cutScene1, false);
    SetActive(cutScene2, true);
}

// ---------------------------------------------------------------- CutSceneHandler

PH_DEFINE_COMPONENT(CutSceneHandler) {
    c.field("cutSceneData", &CutSceneHandler::cutSceneData)
        .method("EnableMainCamera", &CutSceneHandler::EnableMainCamera);
}

void CutSceneHandler::EnableMainCamera() {
    if (ph::GameObject* tagged = gameObject().world().FindWithTag("MainCamera"))
        if (auto* camera = tagged->GetComponent<ph::Camera>()) camera->setEnabled(true);
    // Runs even if no main camera was found, so the cut scene's object goes off either way.
    SetActive(cutSceneData, false);
}

// ---------------------------------------------------------------- TimelineEventHandler

PH_DEFINE_COMPONENT(TimelineEventHandler) {
    c.field("lipSync", &TimelineEventHandler::lipSync)
        .method("PlayDialogue", &TimelineEventHandler::PlayDialogue);
}

void TimelineEventHandler::OnEnable() {
    // Speech starts whenever the object is enabled, so switching it on is enough to cue the line.
    PlayDialogue();
}

void TimelineEventHandler::PlayDialogue() {
    if (ph::LipSync* sync = lipSync.get())
        sync->Play();
    else
        ph::Log::Warning("TimelineEventHandler " + gameObject().path() + ": no lip sync to play");
}

// ---------------------------------------------------------------- LookTowardsMomCin

PH_DEFINE_COMPONENT(LookTowardsMomCin) {
    c.field("target", &LookTowardsMomCin::target);
}

void LookTowardsMomCin::Update() {
    // Repeated on each update so that the object keeps facing a moving target; without a target
    // its rotation is left alone.
    if (ph::GameObject* t = target.get()) transform().LookAt(t->transform().position());
}
