// The episodes: the objective a level past the objective table states from its own data, and an
// episode entered from the menu, played, won or lost and left through the result and pause
// screens, with each episode's current level on its own key and the unlocked levels shared.
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/ui/Graphics.h"
#include "game/core/Level.h"
#include "game/core/Objectives.h"
#include "game/core/PreferenceManager.h"
#include "game/guidance/Assistant.h"
#include "game/services/AdmobAdsManager.h"
#include "game/ui/HUD.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuParts.h"
#include "game/ui/ResultScreens.h"

namespace {

using gametest::GameWorld;

// A level list of `n` levels "Plain", with the level "Own" in place `ownAt` (from 1).
std::string Levels(int n, int ownAt) {
    std::string list;
    for (int i = 1; i <= n; ++i)
        list += std::string(i > 1 ? ", " : "") + (i == ownAt ? "\"Own\"" : "\"Plain\"");
    return "[" + list + "]";
}

// ---------------------------------------------------------------- objectives

// The assistant and the description panel come before the spawner, so their first frame runs
// before the level is built. Episode 1's level 2, episode 2's levels 1 and 6 and episode 3's
// level 6 carry a line of their own.
std::string ObjectiveScene() {
    return R"({"objects": [
      {"name": "Assistant", "components": [{"type": "Assistant",
         "instruction": {"ref": "./Text"}, "Panel": {"ref": "./Panel"}}],
       "children": [{"name": "Text", "components": [{"type": "Text"}]}, {"name": "Panel"}]},
      {"name": "Description", "components": [{"type": "Text"},
         {"type": "RetainDescription", "DescriptionText": {"ref": "Description"}}]},
      {"name": "Registry", "components": [{"type": "LevelSpawner", "levelEp1": )" +
           Levels(25, 2) +
           R"(, "levelEp2": ["Own", "Plain", "Plain", "Plain", "Plain", "Own", "Plain"],
         "levelEp3": )" +
           Levels(6, 6) + R"(}]}]})";
}

struct ObjectiveCase {
    const char* name;
    int episode, level;
    std::string objective;
};

class LevelObjective : public GameWorld, public ::testing::WithParamInterface<ObjectiveCase> {
  protected:
    void TearDown() override {
        Constant::Count = 1;
        LevelSpawner::currentLevel = 1;
        GameWorld::TearDown();
    }
    std::string text(const char* object) {
        ph::GameObject* g = find(object);
        return g ? g->GetComponent<ph::Text>()->text : "(none)";
    }
};

TEST_P(LevelObjective, IsTheTablesTextElseTheLevelsOwnLine) {
    const ObjectiveCase& c = GetParam();
    addTemplate("Plain", R"({"name": "Plain", "components": [{"type": "LevelData"}]})");
    addTemplate("Own", R"({"name": "Own", "components": [{"type": "LevelData",
        "objective": "Sneak past Miss T and take the teapot."}]})");
    addGamePlay(ObjectiveScene());
    startLevel(c.episode, c.level);
    run(gametest::kFrame);
    EXPECT_EQ(text("Description"), c.objective);
    find("Description")->GetComponent<RetainDescription>()->ContinueBtnPressed();  // time runs

    run(Assistant::kTypeInterval * double(c.objective.size() + 4));
    EXPECT_EQ(text("Text"), c.objective);
    // The HUD's objective button: the whole line at once.
    find("Text")->GetComponent<ph::Text>()->text = "left over";
    find("Assistant")->GetComponent<Assistant>()->ShowAssistant();
    EXPECT_EQ(text("Text"), c.objective);
}

const ObjectiveCase kObjectives[] = {
    {"Episode1TableWinsOverTheLevelsLine", 1, 2, AssistantText::Objective(1, 2)},
    {"Episode1WithoutALine", 1, 3, AssistantText::Objective(1, 3)},
    {"Episode2TableWinsOverTheLevelsLine", 2, 1, AssistantText::Objective(2, 1)},
    {"Episode2LastLevelOfTheTable", 2, 5, AssistantText::Objective(2, 5)},
    {"Episode2PastTheTableTheLevelsLine", 2, 6, "Sneak past Miss T and take the teapot."},
    {"Episode2PastTheTableWithoutALine", 2, 7, ""},
    {"Episode3PastTheTableTheLevelsLine", 3, 6, "Sneak past Miss T and take the teapot."},
};
INSTANTIATE_TEST_SUITE_P(Episodes, LevelObjective, ::testing::ValuesIn(kObjectives),
                         gametest::CaseName());

// ---------------------------------------------------------------- the episode flow

// The menu's episode buttons, its offer panel and loading overlay.
constexpr const char* kMenu =
    R"({"objects": [{"name": "MainMenu", "components": [{"type": "MainMenu",
    "waitingBG": {"ref": "./waitingBG"}, "DescriptionText": {"ref": "./waitingBG"},
    "rewardedPanel": {"ref": "./rewardedPanel"}, "textNotRewarded": {"ref": "./rewardedPanel/no"}}],
  "children": [{"name": "waitingBG", "active": false, "components": [{"type": "Text"}]},
               {"name": "rewardedPanel", "active": false, "children": [{"name": "no", "active": false}]}]}]})";

// Two levels in episodes 1 and 2, one in episode 3; the HUD with its three screens, no ads
// service, so every way out is taken at once.
constexpr const char* kGamePlay = R"({"objects": [
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD", "LevelWinScreen": {"ref": "Win"},
     "LevelFailScreen": {"ref": "Fail"}, "PauseScreen": {"ref": "Pause"}}]},
  {"name": "Registry", "components": [{"type": "LevelSpawner", "levelEp1": ["A1", "A2"],
     "levelEp2": ["B1", "B2"], "levelEp3": ["C1"]}]},
  {"name": "Wait", "active": false},
  {"name": "Win", "active": false, "components": [{"type": "LevelComplete",
     "nextBtn": {"ref": "./Next"}, "waitBG": {"ref": "../Wait"}, "waitHome": {"ref": "../Wait"}}],
   "children": [{"name": "Next"}]},
  {"name": "Fail", "active": false, "components": [{"type": "LevelFail", "waitBG": {"ref": "../Wait"}}]},
  {"name": "Pause", "active": false, "components": [{"type": "PauseScreen", "waitBG": {"ref": "../Wait"}}]}
]})";

enum class Entry { Offer, Direct, Episode3 };
enum class Outcome { Win, Fail, Pause };
enum class Leave { Next, Retry, Home };

struct Stored {
    int level1, level2, level3, locked;
};

struct JourneyCase {
    const char* name;
    Entry entry;
    Stored before;      // 0: not stored
    const char* built;  // the level the entry builds
    Outcome outcome;
    bool nextShown;  // after a win
    Leave leave;
    const char* after;  // the level built after leaving, or "Menu"
    Stored stored;      // the store once the screen has been left
};

class EpisodeJourney : public GameWorld, public ::testing::WithParamInterface<JourneyCase> {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        for (const char* level : {"A1", "A2", "B1", "B2", "C1"})
            addTemplate(level, std::string(R"({"name": ")") + level +
                                   R"(", "components": [{"type": "LevelData"}]})");
        ASSERT_TRUE(lib_->addScene("Menu", kMenu).empty());
        addGamePlay(kGamePlay);
    }
    void TearDown() override {
        Constant::Count = 1;
        LevelSpawner::currentLevel = 1;
        ph::Time::setTimeScale(1);
        GameWorld::TearDown();
    }
    void put(const char* key, int value) {
        if (value) w.store().SetInt(key, value);
    }
    Stored stored() {
        return {w.store().GetInt("Level1", 1), w.store().GetInt("Level2", 1),
                w.store().GetInt("Level3", 1), w.store().GetInt("LevelLocked", 1)};
    }
    std::string where() {
        if (w.activeSceneName() != "GamePlay") return w.activeSceneName();
        auto* spawner = w.FindObjectOfType<LevelSpawner>();
        LevelData* data = spawner ? spawner->currentLevelObject.get() : nullptr;
        return data ? data->gameObject().name() : "(nothing built)";
    }
};

TEST_P(EpisodeJourney, KeepsEachEpisodesProgressOnItsOwnKey) {
    const JourneyCase& c = GetParam();
    put("Level1", c.before.level1);
    put("Level2", c.before.level2);
    put("Level3", c.before.level3);
    put("LevelLocked", c.before.locked);
    PreferenceManager::setRewardedVideoPlayed(c.entry == Entry::Direct ? 1 : 0);
    ASSERT_TRUE(w.loadSceneNow("Menu"));
    run(gametest::kFrame);
    auto* menu = find("MainMenu")->GetComponent<MainMenu>();
    switch (c.entry) {
        case Entry::Offer:
            menu->ShowRewardedPanel();
            run(gametest::kFrame);
            ASSERT_EQ(w.activeSceneName(), "Menu");
            ASSERT_TRUE(find("rewardedPanel")->activeSelf());
            AdmobAdsManager::rewardUser.raise(RewardType::Episode2);  // the video has paid
            break;
        case Entry::Direct:
            menu->ShowRewardedPanel();
            break;
        case Entry::Episode3:
            menu->Episode3Tap();
            break;
    }
    EXPECT_TRUE(find("waitingBG")->activeSelf());
    run(3 * gametest::kFrame);
    ASSERT_EQ(where(), c.built);

    HUD* hud = HUD::Instance.get();
    ASSERT_NE(hud, nullptr);
    switch (c.outcome) {
        case Outcome::Win:
            hud->ShowLevelWin();
            EXPECT_EQ(find("Next")->activeSelf(), c.nextShown);
            break;
        case Outcome::Fail:
            hud->LevelFailed(0);
            break;
        case Outcome::Pause:
            hud->OnPausePressed();
            break;
    }
    run(gametest::kFrame);
    auto* win = find("Win")->GetComponent<LevelComplete>();
    auto* fail = find("Fail")->GetComponent<LevelFail>();
    auto* pause = find("Pause")->GetComponent<PauseScreen>();
    switch (c.leave) {
        case Leave::Next:
            win->OnNextPressed();
            break;
        case Leave::Retry:
            if (c.outcome == Outcome::Win)
                win->OnRetryPressed();
            else
                fail->OnRetryPressed();
            break;
        case Leave::Home:
            if (c.outcome == Outcome::Win)
                win->OnHomePressed();
            else if (c.outcome == Outcome::Fail)
                fail->OnHomePressed();
            else
                pause->OnHomePressed();
            break;
    }
    run(2.1 + 3 * gametest::kFrame);  // home waits 2 s behind its overlay
    EXPECT_EQ(where(), c.after);
    const Stored s = stored();
    EXPECT_EQ(s.level1, c.stored.level1);
    EXPECT_EQ(s.level2, c.stored.level2);
    EXPECT_EQ(s.level3, c.stored.level3);
    EXPECT_EQ(s.locked, c.stored.locked);
}

const JourneyCase kJourneys[] = {
    // Episode 2's first level won through the offer: the next one is episode 2's, and the
    // unlocked index (shared, at 4) is above the level won, so it stays.
    {"OfferThenWinThenNext",
     Entry::Offer,
     {4, 0, 0, 4},
     "B1",
     Outcome::Win,
     true,
     Leave::Next,
     "B2",
     {4, 2, 1, 4}},
    // The video already started: straight in, at the stored level; the last level of the
    // episode has no next; the shared index grows with the level won.
    {"DirectWinOfTheLastThenHome",
     Entry::Direct,
     {3, 2, 0, 1},
     "B2",
     Outcome::Win,
     false,
     Leave::Home,
     "Menu",
     {3, 3, 1, 2}},
    {"WinThenRetryBuildsTheSameLevel",
     Entry::Direct,
     {0, 0, 0, 5},
     "B1",
     Outcome::Win,
     true,
     Leave::Retry,
     "B1",
     {1, 2, 1, 5}},
    {"FailThenRetry",
     Entry::Direct,
     {0, 2, 0, 2},
     "B2",
     Outcome::Fail,
     false,
     Leave::Retry,
     "B2",
     {1, 2, 1, 2}},
    {"FailThenHome",
     Entry::Direct,
     {0, 2, 0, 2},
     "B2",
     Outcome::Fail,
     false,
     Leave::Home,
     "Menu",
     {1, 2, 1, 2}},
    {"PauseThenHome",
     Entry::Direct,
     {0, 0, 0, 0},
     "B1",
     Outcome::Pause,
     false,
     Leave::Home,
     "Menu",
     {1, 1, 1, 1}},
    {"Episode3WinThenHome",
     Entry::Episode3,
     {2, 2, 0, 3},
     "C1",
     Outcome::Win,
     false,
     Leave::Home,
     "Menu",
     {2, 2, 2, 3}},
    {"Episode3FailThenRetry",
     Entry::Episode3,
     {0, 0, 0, 0},
     "C1",
     Outcome::Fail,
     false,
     Leave::Retry,
     "C1",
     {1, 1, 1, 1}},
    // Stored past the episode's last level (won before): that level is played again, as itself.
    {"Episode3PastItsLastLevelPlaysItAgain",
     Entry::Episode3,
     {0, 0, 2, 0},
     "C1",
     Outcome::Win,
     false,
     Leave::Home,
     "Menu",
     {1, 1, 2, 2}},
};
INSTANTIATE_TEST_SUITE_P(Episodes, EpisodeJourney, ::testing::ValuesIn(kJourneys),
                         gametest::CaseName());

using NoLevels = GameWorld;

TEST_F(NoLevels, AnEpisodeWithoutLevelsSaysSoAndGoesBackToTheMenu) {
    addTemplate("A1", R"({"name": "A1", "components": [{"type": "LevelData"}]})");
    addGamePlay(R"({"objects": [{"name": "Registry", "components": [
        {"type": "LevelSpawner", "levelEp1": ["A1"]}]}]})");
    startLevel(2, 1);
    run(gametest::kFrame);
    EXPECT_FALSE(w.FindObjectOfType<LevelSpawner>()->currentLevelObject);
    EXPECT_EQ(count({"\"kind\":\"toast\"", "Episode 2 is coming soon!", "shown"}), 1);
    run(LevelSpawner::kBackToMenuDelay);
    EXPECT_EQ(w.activeSceneName(), "Menu");
    EXPECT_EQ(w.store().GetInt("Level2", 1), 1);
}

}  // namespace
