// The assistant's panel: the objective it types per episode and level, the skip button by the
// start counter, the reopened panel's whole text at once, and the close handing over.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Graphics.h"
#include "game/characters/WayPointMovement.h"
#include "game/core/Level.h"
#include "game/core/Objectives.h"
#include "game/guidance/Assistant.h"
#include "tests/game/GameFixture.h"

namespace {

// Drives the assistant's panel through a hand-built object tree and checks the text it shows over
// simulated time. Each test sets the static episode, level and start counter first, then calls
// build(), whose last act is to activate the root. Frames are then stepped, and the typed text is
// compared with what AssistantText::Objective returns for the same episode and level. Those
// statics outlive the world, so TearDown puts most of them back.
class AssistantPanel : public gametest::GameWorld {
  protected:
    void build() {
        // Created inactive and activated only at the end of build(), so the component's fields are
        // all filled by then.
        root = w.CreateGameObject("Assistant", nullptr, false);
        assistant = root->AddComponent<Assistant>();
        ph::GameObject* panel = w.CreateGameObject("Panel", root, true);
        assistant->Panel = panel;
        assistant->instruction =
            w.CreateGameObject("instruction", panel, true)->AddComponent<ph::Text>();
        assistant->timer = w.CreateGameObject("timer", panel, true)->AddComponent<ph::Text>();
        skip = w.CreateGameObject("skipBtn", panel, true);
        assistant->skipBtn = skip;
        close = w.CreateGameObject("closeBtn", panel, false);
        assistant->closeBtn = close;
        root->SetActive(true);
    }
    void TearDown() override {
        Constant::Count = 1;
        LevelSpawner::currentLevel = 0;
        WayPointMovement::getReady = false;
        // Listeners may capture a test's locals by reference, as the closes counter is, so they
        // are dropped before the world is torn down.
        Assistant::Active.clear();
        GameWorld::TearDown();
    }
    std::string typed() const { return assistant->instruction->text; }

    ph::GameObject* root = nullptr;
    ph::GameObject* skip = nullptr;
    ph::GameObject* close = nullptr;
    Assistant* assistant = nullptr;
};

struct TypingCase {
    const char* name;
    // count is the start counter before the panel opens and countAfter the value one frame later.
    // A count of 1 hides the skip button and becomes 2; 2 and 3 show it and stay as they are.
    int episode, level, count;
    bool skipShown;
    int countAfter;
};

class AssistantTyping : public AssistantPanel, public ::testing::WithParamInterface<TypingCase> {};

const TypingCase kTyping[] = {
    {"FirstStartAfterLaunch", 1, 2, 1, false, 2},
    {"Retry", 1, 2, 2, true, 2},
    {"LastLevelOfEpisode1", 1, 25, 3, true, 3},
    {"Episode2", 2, 3, 1, false, 2},
    {"Episode3EndsWithALineBreak", 3, 4, 2, true, 2},
    {"Episode3TwoBlanks", 3, 3, 2, true, 2},
    {"PastTheTable", 1, 26, 2, true, 2},
    {"NoEpisode", 4, 1, 2, true, 2},
};

TEST_P(AssistantTyping, TypesTheObjectiveOneCharacterAtATime) {
    const TypingCase& c = GetParam();
    Constant::CurrEP = c.episode;
    LevelSpawner::currentLevel = c.level;
    Constant::Count = c.count;
    // Set to true beforehand so that the false expected below proves the panel cleared it.
    WayPointMovement::getReady = true;
    build();
    const std::string objective = AssistantText::Objective(c.episode, c.level);
    w.step(gametest::kFrame);
    EXPECT_EQ(skip->activeSelf(), c.skipShown);
    EXPECT_EQ(Constant::Count, c.countAfter);
    EXPECT_FALSE(WayPointMovement::getReady);
    EXPECT_FALSE(assistant->timer->enabled());
    EXPECT_EQ(typed(), objective.substr(0, 1));
    // One character shows after the first frame and about two more come in 0.1 s, so a text of
    // three or fewer could already be complete.
    if (objective.size() > 3) {
        run(0.05 * 2);
        EXPECT_LT(typed().size(), objective.size());
        EXPECT_EQ(typed(), objective.substr(0, typed().size()));
        EXPECT_GT(typed().size(), 1u);
    }
    // Allows 0.05 s a character plus 0.2 s of slack: 40 characters get 2.2 s.
    run(0.05 * static_cast<double>(objective.size()) + 0.2);
    EXPECT_EQ(typed(), objective);
}

INSTANTIATE_TEST_SUITE_P(Assistant, AssistantTyping, ::testing::ValuesIn(kTyping),
                         gametest::CaseName());

TEST_F(AssistantPanel, CloseWhileTypingStopsAndReopeningShowsTheWholeText) {
    Constant::CurrEP = 1;
    LevelSpawner::currentLevel = 2;
    int closes = 0;
    Assistant::Active.add([&closes] { ++closes; });
    build();
    // Long enough for roughly seven characters, so the close comes during typing.
    run(0.3);
    assistant->onCloseTap();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(assistant->Panel->activeSelf());
    const std::string partial = typed();
    // A second would add about twenty characters if typing still ran after the close.
    run(1.0);
    EXPECT_EQ(typed(), partial);

    assistant->ShowAssistant();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(close->activeSelf());
    // Checked with no frame stepped since reopening, so the whole text must be set within the
    // call. The half second after it shows that typing does not start over.
    EXPECT_EQ(typed(), AssistantText::Objective(1, 2));
    run(0.5);
    EXPECT_EQ(typed(), AssistantText::Objective(1, 2));
}

TEST_F(AssistantPanel, SkipWithoutAnOpeningTourStillLetsTheLevelStart) {
    Constant::CurrEP = 1;
    LevelSpawner::currentLevel = 2;
    build();
    ph::GameObject* joy = w.CreateGameObject("joyStick", nullptr, false);
    assistant->joyStick = joy;
    w.step(gametest::kFrame);
    assistant->Skip();
    // Holds as soon as Skip returns, whereas the hidden panel, the joystick and startMovement are
    // checked one frame later.
    EXPECT_TRUE(WayPointMovement::getReady);
    w.step(gametest::kFrame);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(joy->activeSelf());
    EXPECT_TRUE(assistant->startMovement);
}

}  // namespace
