// The level's result and pause screens: the progress the level-complete screen stores, the next
// button where there is no next level, the fail card's reason picture, and what pause freezes.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphics.h"
#include "game/core/PreferenceManager.h"
#include "game/ui/HUD.h"
#include "game/ui/ResultScreens.h"

namespace {

using gametest::GameWorld;

// A gameplay scene holding a spawner with `levels` level templates and the three screens, all
// off; no ads service, so every way out is taken at once.
std::string Screens(int levels) {
    std::string list;
    for (int i = 1; i <= levels; ++i) list += std::string(i > 1 ? ", " : "") + "\"L\"";
    return R"({"objects": [
      {"name": "Registry", "components": [{"type": "LevelSpawner", "levelEp1": [)" +
           list + R"(]}]},
      {"name": "Wait", "active": false},
      {"name": "Win", "active": false, "components": [{"type": "LevelComplete",
         "nextBtn": {"ref": "./Next"}, "waitBG": {"ref": "../Wait"}, "waitHome": {"ref": "../Wait"}}],
       "children": [{"name": "Next"}]},
      {"name": "Fail", "active": false, "components": [{"type": "LevelFail",
         "messageImage": {"ref": "./Reason"}, "waitBG": {"ref": "../Wait"},
         "defaultSprite": "caught", "drownedSprite": "drowned", "dogHungrySprite": "hungry"}],
       "children": [{"name": "Reason", "components": [{"type": "UIRect"}, {"type": "Image"}]}]},
      {"name": "Pause", "active": false, "components": [{"type": "PauseScreen",
         "hudItem": {"ref": "../Buttons"}, "waitBG": {"ref": "../Wait"}}]},
      {"name": "Buttons"},
      {"name": "Music", "tag": "BGsound", "components": [{"type": "AudioSource", "volume": 0.4}]}
    ]})";
}

class ResultScreens : public GameWorld {
  protected:
    void build(int levels) {
        addTemplate("L", R"({"name": "L", "components": [{"type": "LevelData"}]})");
        load(Screens(levels));
        run(gametest::kFrame);
    }
};

struct ProgressCase {
    const char* name;
    int level;         // the level won
    int lockIndex;     // the stored level-locking index before
    int templates;     // level templates of the episode
    int lockAfter;     // stored after the win
    int currentAfter;  // the stored current level after
    bool next;         // the next button shows
};

class LevelProgress : public ResultScreens, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(LevelProgress, IsStoredWhenTheLevelCompleteScreenOpens) {
    const ProgressCase& c = GetParam();
    build(c.templates);
    Constant::CurrLevel = c.level;
    PreferenceManager::setLevelLockingIndex(c.lockIndex);
    PreferenceManager::setCurrentLevel(c.level);
    find("Win")->SetActive(true);
    EXPECT_EQ(PreferenceManager::getLevelLockingIndex(), c.lockAfter);
    EXPECT_EQ(PreferenceManager::getCurrentLevel(), c.currentAfter);
    EXPECT_EQ(find("Next")->activeSelf(), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Result, LevelProgress,
    ::testing::Values(ProgressCase{"TheHighestOpenLevelOpensTheNext", 4, 4, 25, 5, 5, true},
                      ProgressCase{"AnEarlierLevelLeavesTheIndex", 2, 7, 25, 7, 3, true},
                      ProgressCase{"TheLastLevelOfAnEpisodeIsTheCap", 25, 25, 25, 25, 25, false},
                      // Mended: only eight levels built so far, and no ninth to go to.
                      ProgressCase{"NoTemplateAfterThisOneHidesNext", 8, 8, 8, 9, 9, false}),
    gametest::CaseName());

struct ReasonCase {
    const char* name;
    const char* reason;
    const char* sprite;
};

class FailReason : public ResultScreens, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(FailReason, PicksTheFailCardsPicture) {
    build(1);
    HUD::levelFailReason = GetParam().reason;
    find("Fail")->SetActive(true);
    HUD::levelFailReason.clear();
    EXPECT_EQ(find("Reason")->GetComponent<ph::Image>()->sprite, GetParam().sprite);
}

INSTANTIATE_TEST_SUITE_P(Result, FailReason,
                         ::testing::Values(ReasonCase{"Drowned", "Drown", "drowned"},
                                           ReasonCase{"DogHungry", "Hungry", "hungry"},
                                           ReasonCase{"Caught", "", "caught"},
                                           ReasonCase{"AnyOtherReason", "Fell", "caught"}),
                         gametest::CaseName());

// Pause stops the game and silences the background; resume gives the time back and the
// background its full volume whatever it had; home loads the menu two seconds later.
TEST_F(ResultScreens, PauseFreezesTheGameAndResumeOrHomeGivesItBack) {
    build(1);
    auto* music = find("Music")->GetComponent<ph::AudioSource>();
    auto* pause = find("Pause")->GetComponent<PauseScreen>();
    find("Pause")->SetActive(true);
    EXPECT_EQ(w.timeScale(), 0.0f);
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_FALSE(find("Buttons")->activeSelf());
    pause->OnResumePressed();
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_TRUE(find("Buttons")->activeSelf());
    EXPECT_FALSE(find("Pause")->activeSelf());

    find("Pause")->SetActive(true);
    pause->OnHomePressed();
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_TRUE(find("Wait")->activeSelf());
    run(1.9);
    EXPECT_EQ(w.activeSceneName(), "GamePlay");
    run(0.2);
    EXPECT_EQ(w.activeSceneName(), "Menu");
}

}  // namespace
