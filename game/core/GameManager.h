// The game-state manager: the current state with a stack of earlier ones, state-change callback
// lists, and the level restart entry points bound to buttons and transitions.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace Vellum::InventorySystem {
enum class ItemType : int;
}

enum class GameState : int {
    NONE = 0,
    INTRO = 1,
    GAMEPLAY = 2,
    PAUSED = 3,
    RATEUS = 4,
    SETTINGS = 5,
    LOADING = 6,
    NO_ADS_AVAILABLE = 7,
    ENJOYING = 8,
    STORE = 9,
    SHARE = 10,
    LEVELCOMPLETE = 11,
    CHARACTERSELECT = 12,
    REWARD = 13,
    DAILYREWARD = 14,
    FREECASH = 15,
};

// The names of the game states, by value.
const std::vector<std::string>& GameStateNames();
const char* GameStateName(GameState state);

class GameManager : public ph::Behaviour {
    PH_COMPONENT(GameManager, ph::Behaviour)
  public:
    using OnStateChange = ph::CallbackList<GameState>;

    static ph::Ref<GameManager> Instance;
    static OnStateChange onStateChange;         // told the new state after each change
    static OnStateChange onTransitionComplete;  // told the current state when a transition ends

    std::vector<GameState> previousStateStack;  // top is back()

    GameState currentState() const { return currentState_; }
    GameState previousState() const { return previousState_; }

    void Awake() override;
    void OnEnable() override;  // CinematicEnd listens to the assistant's Active
    void OnDisable() override;

    void SetGameState(GameState state);
    // Returns to the state on top of the stack; does nothing on an empty stack.
    void OnClickBackButton();
    void OnTransitionComplete();
    void NextLevel();
    void RestartLevel();
    // The assistant's panel closed: the gameplay panel, the joystick and the hint bar show.
    void CinematicEnd();

    // ---- items, for prank spots, tool spots, props and doors ----
    // The inventory holds an item of kind keyId (useSelected has no effect).
    bool hasKey(int keyId, bool useSelected) const;
    // Uses an item: a one-time-use item of the kind leaves the inventory.
    void UseItem(Vellum::InventorySystem::ItemType itemType);

  private:
    GameState currentState_ = GameState::NONE;
    GameState previousState_ = GameState::NONE;
    ph::CallbackToken cinematicEndToken_{};
};
