// Game states and the level restart entry points.
#include "game/core/GameManager.h"

#include "engine/core/AppInfo.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/core/Constant.h"
#include "game/core/References.h"
#include "game/guidance/Assistant.h"
#include "game/player/Inventory.h"

// Keeps the current game state with a stack of earlier ones, and turns button, transition and
// cinematic calls into scene loads, panel switches and inventory calls. SetGameState pushes and
// OnClickBackButton pops; both update the fields first and raise onStateChange last, so a listener
// that asks for the current state gets the new one. Other objects are reached through static
// instances, each tested before use because it may be unset.
ph::Ref<GameManager> GameManager::Instance;
GameManager::OnStateChange GameManager::onStateChange;
GameManager::OnStateChange GameManager::onTransitionComplete;

// The order has to follow GameState's values, since a name is looked up by value: LEVELCOMPLETE is
// 11 and stands at index 11.
const std::vector<std::string>& GameStateNames() {
    static const std::vector<std::string> names{
        "NONE",     "INTRO",         "GAMEPLAY",         "PAUSED",   "RATEUS",
        "SETTINGS", "LOADING",       "NO_ADS_AVAILABLE", "ENJOYING", "STORE",
        "SHARE",    "LEVELCOMPLETE", "CHARACTERSELECT",  "REWARD",   "DAILYREWARD",
        "FREECASH"};
    return names;
}

const char* GameStateName(GameState state) {
    return ph::EnumName(GameStateNames(), state);
}

PH_DEFINE_COMPONENT(GameManager) {
    c.method("OnClickBackButton", &GameManager::OnClickBackButton)
        .method("OnTransitionComplete", &GameManager::OnTransitionComplete)
        .method("NextLevel", &GameManager::NextLevel)
        .method("RestartLevel", &GameManager::RestartLevel)
        .method("CinematicEnd", &GameManager::CinematicEnd);
}

void GameManager::Awake() {
    ph::GameAnalytics::SetBuildAllPlatforms(ph::AppInfo::version);
    ph::GameAnalytics::Initialize();
    Instance = this;
    ph::DontDestroyOnLoad(&gameObject());
    previousStateStack.clear();
    previousStateStack.reserve(10);
}

void GameManager::OnEnable() {
    // The token is kept so that OnDisable removes this registration.
    cinematicEndToken_ = Assistant::Active.add([this] { CinematicEnd(); }, this);
}

void GameManager::OnDisable() {
    Assistant::Active.remove(cinematicEndToken_);
}

// Setting the state already in force still pushes it, so PAUSED set twice takes two back presses
// to leave.
void GameManager::SetGameState(GameState state) {
    previousStateStack.push_back(currentState_);
    previousState_ = currentState_;
    currentState_ = state;
    onStateChange.raise(currentState_);
}

void GameManager::OnClickBackButton() {
    if (previousStateStack.empty()) {
        ph::Log::Warning("GameManager: back pressed with no earlier state; nothing to go back to");
        return;
    }
    // Stepping back pushes nothing, so there is no way forward again. With GAMEPLAY over a stack
    // of NONE, INTRO, the state becomes INTRO, NONE stays stacked and is also the previous state.
    currentState_ = previousStateStack.back();
    previousStateStack.pop_back();
    // With the stack now empty there is no state before this one.
    previousState_ = previousStateStack.empty() ? GameState::NONE : previousStateStack.back();
    onStateChange.raise(currentState_);
}

void GameManager::OnTransitionComplete() {
    onTransitionComplete.raise(currentState_);
}

void GameManager::NextLevel() {
    ++Constant::CurrLevel;
    RestartLevel();
}

void GameManager::RestartLevel() {
    gameObject().world().LoadScene(1);
}

void GameManager::CinematicEnd() {
    References* refs = References::Instance.get();
    if (!refs) return;
    for (const auto* panel : {&refs->gamePlayPanel, &refs->joyStick, &refs->hintBar})
        if (ph::GameObject* g = panel->get()) g->SetActive(true);
}

bool GameManager::hasKey(int keyId, bool /*useSelected*/) const {
    // With no inventory alive the answer is false, as for a missing item.
    const auto* inventory = Vellum::InventorySystem::Inventory::Instance.get();
    return inventory && inventory->HasItem(keyId);
}

void GameManager::UseItem(Vellum::InventorySystem::ItemType itemType) {
    if (auto* inventory = Vellum::InventorySystem::Inventory::Instance.get())
        inventory->Remove(itemType);
}
