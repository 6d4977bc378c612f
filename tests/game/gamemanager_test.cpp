// Game states: the stack, the back button, the callback and the level restart.
#include <gtest/gtest.h>

#include "engine/data/Content.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/References.h"
#include "game/guidance/Assistant.h"

namespace {

// The Menu scene's one object carries the GameManager, while GamePlay has none, so a manager seen
// after a level load can only be the one kept from Menu.
class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto lib = std::make_shared<ph::ContentLibrary>();
        lib->addScene("Menu",
                      R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]}]})");
        lib->addScene("GamePlay", R"({"objects": []})");
        lib->setBuildList({"Menu", "GamePlay"});
        world_.setContent(lib);
        world_.loadSceneNow("Menu");
        gm_ = GameManager::Instance.get();
        // The callback list is static and outlives the fixture, and this listener captures `this`.
        // The token must be handed back in TearDown, or a later state change would write into a
        // destroyed `told_`.
        token_ = GameManager::onStateChange.add([this](GameState s) { told_.push_back(s); });
    }
    void TearDown() override { GameManager::onStateChange.remove(token_); }
    ph::World world_;
    GameManager* gm_ = nullptr;
    std::vector<GameState> told_;
    ph::CallbackToken token_;
};

// Each change pushes the state it leaves: NONE, then PAUSED. Back pops PAUSED into the current
// state, which leaves NONE on the stack as the previous one. Listeners hear of the step back too,
// hence three entries in `told_`.
TEST_F(GameManagerTest, TwoChangesThenBack) {
    ASSERT_NE(gm_, nullptr);
    gm_->SetGameState(GameState::PAUSED);
    gm_->SetGameState(GameState::SETTINGS);
    EXPECT_EQ(gm_->currentState(), GameState::SETTINGS);
    EXPECT_EQ(gm_->previousState(), GameState::PAUSED);
    EXPECT_EQ(gm_->previousStateStack,
              (std::vector<GameState>{GameState::NONE, GameState::PAUSED}));
    gm_->OnClickBackButton();
    EXPECT_EQ(gm_->currentState(), GameState::PAUSED);
    EXPECT_EQ(gm_->previousState(), GameState::NONE);
    EXPECT_EQ(told_,
              (std::vector<GameState>{GameState::PAUSED, GameState::SETTINGS, GameState::PAUSED}));
}

// Back on an empty stack must not raise the callback either. After STORE the stack holds just
// NONE; popping it empties the stack, and previousState() then answers NONE.
TEST_F(GameManagerTest, BackOnAnEmptyStackDoesNothing) {
    gm_->OnClickBackButton();
    EXPECT_EQ(gm_->currentState(), GameState::NONE);
    EXPECT_TRUE(told_.empty());
    gm_->SetGameState(GameState::STORE);
    gm_->OnClickBackButton();
    EXPECT_EQ(gm_->currentState(), GameState::NONE);
    EXPECT_EQ(gm_->previousState(), GameState::NONE) << "no state before the bottom one";
}

TEST_F(GameManagerTest, NextLevelCountsUpAndLoadsTheGameplaySceneAndTheManagerSurvives) {
    Constant::CurrLevel = 3;
    gm_->NextLevel();
    EXPECT_EQ(Constant::CurrLevel, 4);
    // The scene name is checked after one frame has run.
    world_.step(1.0 / 60);
    EXPECT_EQ(world_.activeSceneName(), "GamePlay");
    EXPECT_EQ(GameManager::Instance.get(), gm_) << "kept across the load";
}

// Uses no fixture, so that no listener is added and the callback is raised on an empty list.
TEST(GameManagerNoListener, StateChangesWithNobodyListening) {
    ph::World w;
    auto* gm = w.CreateGameObject("GM")->AddComponent<GameManager>();
    gm->SetGameState(GameState::GAMEPLAY);
    EXPECT_EQ(gm->currentState(), GameState::GAMEPLAY);
}

TEST_F(GameManagerTest, TheAssistantClosingShowsTheControlsOnlyWhileEnabled) {
    ASSERT_NE(gm_, nullptr);
    ph::GameObject* holder = world_.CreateGameObject("Refs", nullptr, false);
    auto* refs = holder->AddComponent<References>();
    holder->SetActive(true);
    References::Instance = refs;
    ph::GameObject* panel = world_.CreateGameObject("gamePlayPanel", nullptr, false);
    ph::GameObject* stick = world_.CreateGameObject("joyStick", nullptr, false);
    ph::GameObject* bar = world_.CreateGameObject("hintBar", nullptr, false);
    refs->gamePlayPanel = panel;
    refs->joyStick = stick;
    refs->hintBar = bar;

    // The same event is raised twice: a manager on an inactive object must ignore it, and
    // switching the object back on must make it listen again.
    gm_->gameObject().SetActive(false);
    Assistant::Active.raise();
    EXPECT_FALSE(panel->activeSelf() || stick->activeSelf() || bar->activeSelf());

    gm_->gameObject().SetActive(true);
    Assistant::Active.raise();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(stick->activeSelf());
    EXPECT_TRUE(bar->activeSelf());
    // The static pointer would otherwise outlive `holder`, which belongs to this test's world.
    References::Instance = nullptr;
}

}  // namespace
