// The hint panel and the hint zones: what the first visit of an early level gives for free, what
// later levels charge an advertisement for, a level without hints, rewards of other kinds, the
// zones' required item, and the table's duplicate and missing keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Graphics.h"
#include "game/core/Constant.h"
#include "game/guidance/HintUI.h"
#include "game/guidance/HintsManager.h"
#include "game/player/Inventory.h"
#include "game/services/AdmobAdsManager.h"

namespace {

using gametest::GameWorld;

// The event time is a fraction of the state: 0.9 of 0.2 s is 0.18 s. The 0.3 s wait in
// revealedRows() depends on that, so a longer reveal here needs a longer wait there.
constexpr const char* kReveal = R"({"states": [{"name": "Reveal", "length": 0.2,
  "events": [{"time": 0.9, "function": "OnRevealed"}]}]})";

// The order of the children matters, because the tests reach them by index: 0 is the text and 1
// the cover. The Animator starts disabled, so a row stays covered until something enables it.
constexpr const char* kRow = R"({"name": "Row", "components": [{"type": "UIRect"}], "children": [
  {"name": "Text", "components": [{"type": "Text"}]},
  {"name": "Cover", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
  {"name": "Reveal", "components": [{"type": "Animator", "controller": "Reveal", "enabled": false},
                                    {"type": "HintReveal", "cover": {"ref": "../Cover"}}]}]})";

// Level 1 has two hints, level 2 three, level 3 none, level 4 two; the table has a key twice.
// Episode 2 has one level of hints of its own, episode 3 none yet.
constexpr const char* kScene = R"({"objects": [
  {"name": "HUD", "components": [{"type": "HUD", "joyStick": {"ref": "HUD/joyStick"},
     "touchPad_Obj": {"ref": "HUD/touchPad_Obj"}}],
   "children": [{"name": "joyStick"}, {"name": "touchPad_Obj"}]},
  {"name": "HintsManager", "components": [{"type": "HintsManager",
     "levelHints": [{"ref": "./L1"}, {"ref": "./L2"}, {"ref": "./L3"}, {"ref": "./L4"}],
     "levelHintsEp2": [{"ref": "./E2L1"}],
     "triggerHints": [{"ref": "./Loft"}, {"ref": "./Door"}, {"ref": "./Loft2"}]}],
   "children": [
    {"name": "E2L1", "components": [{"type": "LevelBaseHints", "defaultHint": "Doll", "hints": ["m1"]}]},
    {"name": "L1", "components": [{"type": "LevelBaseHints", "defaultHint": "Out", "hints": ["a1", "a2"]}]},
    {"name": "L2", "components": [{"type": "LevelBaseHints", "defaultHint": "Cake", "hints": ["b1", "b2", "b3"]}]},
    {"name": "L3", "components": [{"type": "LevelBaseHints", "defaultHint": "Plane"}]},
    {"name": "L4", "components": [{"type": "LevelBaseHints", "defaultHint": "Chair", "hints": ["d1", "d2"]}]},
    {"name": "Loft", "components": [{"type": "Hint", "key": "Loft", "description": "Find the ladder"}]},
    {"name": "Door", "components": [{"type": "Hint", "key": "Door", "description": "Door is locked"}]},
    {"name": "Loft2", "components": [{"type": "Hint", "key": "Loft", "description": "second"}]}]},
  {"name": "HintMod", "tag": "Hint", "components": [{"type": "HintUI",
     "defaultHintText": {"ref": "./Bar/Text"}, "hintsParent": {"ref": "./hintPanel/Rows"},
     "getHintButton": {"ref": "./hintPanel/getHintButton"},
     "videoIcon": {"ref": "./hintPanel/getHintButton/videoIcon"},
     "triggeredHint": {"ref": "./Line/Text"}, "triggerHintParent": {"ref": "./Line"},
     "hintPanel": {"ref": "./hintPanel"}, "hintRow": "Row"}],
   "children": [
    {"name": "Bar", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Line", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "hintPanel", "active": false, "children": [
      {"name": "Rows", "children": [{"name": "Row", "template": "Row", "active": false}]},
      {"name": "getHintButton", "children": [{"name": "videoIcon", "active": false}]}]}]},
  {"name": "Registry", "components": [{"type": "References", "noAdPanel": {"ref": "NoAd"}},
     {"type": "Inventory", "iconTypes": ["Ladder"], "iconSprites": ["ladder"]}]},
  {"name": "NoAd", "active": false},
  {"name": "Ads", "components": [{"type": "AdmobAdsManager"}, {"type": "AdsManager"}]},
  {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "TriggerHint", "messageKey": "Loft", "requiredItem": "Ladder"}]},
  {"name": "Ladder", "components": [{"type": "Item", "itemType": "Ladder"}]},
  {"name": "Cam", "tag": "PlayerCam", "position": [0, 0, -20],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]}]}
]})";

// The tests follow one path: start() loads the scene and shows the level's hints, press() or a
// raised reward asks for a reveal, and the result is read from Constant::HintCount, the covers and
// the traced design events.
class Hints : public GameWorld {
  protected:
    // These counters are static and survive both scene loads and tests. The value -1 matches no
    // level or episode, so the first level shown in a test counts as a fresh visit with its free
    // hint unspent.
    void SetUp() override {
        GameWorld::SetUp();
        HintUI::freeHintCount = 1;
        HintUI::previousPlayingLevel = -1;
        HintUI::previousPlayingEpisode = -1;
        HintUI::unlockedHintCount = 0;
    }
    // The scene loaded on `level` and the level's hints shown, as the level build does.
    void start(int level) {
        // The level must be set before the hints are shown. The row template and its controller
        // are registered before the load, since the scene names the template.
        Constant::CurrLevel = level;
        addTemplate("Row", kRow);
        // An empty string from addController means that it succeeded; otherwise it holds the
        // error.
        ASSERT_TRUE(ph::AnimationLibrary::of(w).addController("Reveal", kReveal).empty());
        load(kScene);
        showLevel();
    }
    // The level's hints loaded, and the panel open as the hint button leaves it: its rows play
    // their reveals only while it shows.
    void showLevel() {
        // A value no test expects, so that a count of 0 or more afterwards must have been set by
        // the panel itself and not left over from an earlier scene.
        Constant::HintCount = -1;
        panel().ShowLevelHint();
        at("HintMod/hintPanel")->SetActive(true);
        run(gametest::kFrame);
    }
    HintUI& panel() { return *find("HintMod")->GetComponent<HintUI>(); }
    // An object by its path from a root of the scene, inactive ones included.
    ph::GameObject* at(std::string_view path) {
        // The first part of the path names a root and the rest is looked up below it:
        // "HintMod/hintPanel/Rows" finds HintMod, then "hintPanel/Rows" under it. A path without a
        // slash gives the root itself.
        const size_t slash = path.find('/');
        ph::GameObject* root = find(path.substr(0, slash));
        if (!root || slash == std::string_view::npos) return root;
        ph::Transform* t = root->transform().Find(path.substr(slash + 1));
        if (!t) ADD_FAILURE() << "no object " << path;
        return t ? &t->gameObject() : nullptr;
    }
    // Reads the object's own flag, not its parents', so an icon can count as active while the
    // panel around it is closed.
    bool active(const char* path) {
        ph::GameObject* g = at(path);
        return g && g->activeSelf();
    }
    // A missing object gives "(none)" rather than an empty string, because some tests expect an
    // empty text and would otherwise pass without the object.
    std::string text(const char* path) {
        ph::GameObject* g = at(path);
        return g ? g->GetComponent<ph::Text>()->text : "(none)";
    }
    // How many rows have had their cover taken off.
    int revealedRows() {
        // Gives a reveal that has just begun time to reach its event, which takes the cover off.
        // Calling this therefore also moves the game on by 0.3 s.
        run(0.3);
        int n = 0;
        ph::Transform& rows = at("HintMod/hintPanel/Rows")->transform();
        // Starts at 1 because child 0 is the inactive template row, which is not a hint. Child 1
        // of each row is its cover.
        for (size_t i = 1; i < rows.childCount(); ++i)
            if (!rows.GetChild(i)->GetChild(1)->gameObject().activeSelf()) ++n;
        return n;
    }
    // Calls the panel's handler directly instead of pressing the button, so it can also be used
    // when the button is hidden.
    void press() {
        panel().OnClickGetHint();
        run(gametest::kFrame);
    }
    int design(const char* name) {
        // The closing quote is part of the pattern, so a longer event name that starts the same
        // way is not counted.
        return count({"\"kind\":\"design\"", "\"service\":\"game\"",
                      (std::string("\"name\":\"") + name + "\"").c_str()});
    }
};

TEST_F(Hints, FirstVisitOfLevel2GivesTheDefaultHintAndOneFreeRevealThenAsksForAnAdvertisement) {
    start(2);
    EXPECT_EQ(text("HintMod/Bar/Text"), "Cake");
    EXPECT_EQ(Constant::HintCount, 0);
    EXPECT_FALSE(active("HintMod/hintPanel/getHintButton/videoIcon"));
    EXPECT_EQ(text("HintMod/hintPanel/Rows/Row/Text"), "");  // the template keeps its own text
    ph::Transform& rows = at("HintMod/hintPanel/Rows")->transform();
    // The template and the three rows made for b1, b2 and b3, which makes child 3 the last hint.
    ASSERT_EQ(rows.childCount(), 4u);
    EXPECT_EQ(rows.GetChild(3)->GetChild(0)->gameObject().GetComponent<ph::Text>()->text, "b3");
    EXPECT_EQ(revealedRows(), 0);

    press();
    EXPECT_EQ(design("HintFreeUnlocked"), 1);
    EXPECT_EQ(Constant::HintCount, 1);
    EXPECT_EQ(revealedRows(), 1);
    // The icon marks what the next press will cost: hidden while the free reveal is left, shown
    // once it is spent.
    EXPECT_TRUE(active("HintMod/hintPanel/getHintButton/videoIcon"));

    press();  // no advertisement loaded: the request is refused
    EXPECT_EQ(design("HintFreeUnlocked"), 1);
    EXPECT_EQ(design("GetHintWatchVideoNoFill"), 1);
    EXPECT_TRUE(active("NoAd"));
    EXPECT_EQ(Constant::HintCount, 1);
    EXPECT_EQ(revealedRows(), 1);
}

struct LevelCase {
    const char* name;
    int level;
    bool iconAtStart;
    int freeReveals;  // presses that reveal without an advertisement
    int asks;         // presses that ask for one
};

class HintsByLevel : public Hints, public ::testing::WithParamInterface<LevelCase> {};

// Presses twice on each level. A refused request does not move the count, so HintCount must equal
// the number of free reveals. For level 9 that also means the panel sets the count to 0 although
// the level has no entry.
TEST_P(HintsByLevel, TheFirstRevealIsFreeOnlyUpToLevel3) {
    const LevelCase& c = GetParam();
    start(c.level);
    EXPECT_EQ(active("HintMod/hintPanel/getHintButton/videoIcon"), c.iconAtStart);
    press();
    press();
    EXPECT_EQ(design("HintFreeUnlocked"), c.freeReveals);
    EXPECT_EQ(design("GetHintWatchVideoNoFill"), c.asks);
    EXPECT_EQ(Constant::HintCount, c.freeReveals);
}

// On levels 1 and 2 the first press is free and the second asks for an advertisement; on level 4
// both ask. Level 9 has no entry, so its presses do neither. Level 3 has an entry without hints
// and gets a test of its own.
INSTANTIATE_TEST_SUITE_P(Hints, HintsByLevel,
                         ::testing::Values(LevelCase{"Level1", 1, false, 1, 1},
                                           LevelCase{"Level2", 2, false, 1, 1},
                                           LevelCase{"Level4", 4, true, 0, 2},
                                           LevelCase{"Level9OutsideTheData", 9, true, 0, 0}),
                         gametest::CaseName());

struct EpisodeHintsCase {
    const char* name;
    int episode, level;
    const char* defaultHint;  // "" when the episode's list has no entry for the level
    size_t rows;              // hint rows besides the template
};

class HintsByEpisode : public Hints, public ::testing::WithParamInterface<EpisodeHintsCase> {};

// The text "Doll" appears only in episode 2's list, so finding it in the dump tells which list
// GetAllTexts read.
TEST_P(HintsByEpisode, EachEpisodeReadsItsOwnList) {
    const EpisodeHintsCase& c = GetParam();
    Constant::CurrEP = c.episode;
    start(c.level);
    EXPECT_EQ(text("HintMod/Bar/Text"), std::string(c.defaultHint));
    EXPECT_EQ(at("HintMod/hintPanel/Rows")->transform().childCount(), c.rows + 1);
    HintsManager::Instance->GetAllTexts();
    EXPECT_EQ(HintsManager::Instance->allTexts.find("Default_Hint: Doll") != std::string::npos,
              c.episode == 2);
}

// Episode 3 is given no list in the scene, so it shows an empty bar and no rows. Episode 0 falls
// back to episode 1's list: its level 2 gives "Cake" and three rows.
INSTANTIATE_TEST_SUITE_P(Hints, HintsByEpisode,
                         ::testing::Values(EpisodeHintsCase{"Episode1", 1, 1, "Out", 2},
                                           EpisodeHintsCase{"Episode2HasItsOwn", 2, 1, "Doll", 1},
                                           EpisodeHintsCase{"Episode2PastItsList", 2, 2, "", 0},
                                           EpisodeHintsCase{"Episode3WithAnEmptyList", 3, 1, "", 0},
                                           EpisodeHintsCase{"EpisodeZeroPlaysEpisode1", 0, 2,
                                                            "Cake", 3}),
                         gametest::CaseName());

// Unlike level 9, level 3 does have an entry, so its default hint is shown although there is
// nothing to reveal. The press goes past the hidden button, and the handler must still neither
// unlock nor count anything.
TEST_F(Hints, ALevelWithoutHintsHidesTheGetHintButtonAtOnceAndTheHintButtonGivesTheSticksBack) {
    start(3);
    EXPECT_EQ(text("HintMod/Bar/Text"), "Plane");
    EXPECT_FALSE(active("HintMod/hintPanel/getHintButton"));
    press();
    EXPECT_EQ(design("HintFreeUnlocked"), 0);
    EXPECT_EQ(Constant::HintCount, 0);
}

// start() leaves the panel open, so finding it closed shows that ShowHintPanel closed it. The
// sticks are switched off first, as a caller would have them; a call that gave up early without
// restoring them would leave the player unable to move.
TEST_F(Hints, ALevelOutsideTheDataOpensNoPanelAndGivesTheSticksBack) {
    start(9);
    EXPECT_EQ(text("HintMod/Bar/Text"), "");
    find("joyStick")->SetActive(false);
    find("touchPad_Obj")->SetActive(false);
    panel().ShowHintPanel();
    EXPECT_FALSE(active("HintMod/hintPanel"));
    EXPECT_TRUE(active("HUD/joyStick"));
    EXPECT_TRUE(active("HUD/touchPad_Obj"));
}

TEST_F(Hints, AHiddenHintBarOpensNoPanelAndGivesTheSticksBack) {
    start(2);
    // start() opened the panel, so it is closed here to make the check below mean that the call
    // did not open it.
    at("HintMod/hintPanel")->SetActive(false);
    find("joyStick")->SetActive(false);
    find("HintMod")->SetActive(false);  // as the HUD leaves it under the map tutorial
    panel().ShowHintPanel();
    EXPECT_FALSE(active("HintMod/hintPanel"));
    EXPECT_TRUE(active("HUD/joyStick"));
}

struct RewardCase {
    const char* name;
    RewardType type;
    int revealed;
};

class HintsReward : public Hints, public ::testing::WithParamInterface<RewardCase> {};

// Level 4 gives no free reveal, so a count of 1 can come only from the reward. One number serves
// for the count, the open rows and the traced events, because a reward reveals at most one row.
TEST_P(HintsReward, OnlyAGetHintRewardRevealsTheNextRow) {
    start(4);
    AdmobAdsManager::rewardUser.raise(GetParam().type);
    EXPECT_EQ(Constant::HintCount, GetParam().revealed);
    EXPECT_EQ(revealedRows(), GetParam().revealed);
    EXPECT_EQ(design("GetHintVideoCompleted"), GetParam().revealed);
}

INSTANTIATE_TEST_SUITE_P(Hints, HintsReward,
                         ::testing::Values(RewardCase{"GetHint", RewardType::GetHint, 1},
                                           RewardCase{"UnlockLevel", RewardType::UnlockLevel, 0},
                                           RewardCase{"StealthOffer", RewardType::one, 0},
                                           RewardCase{"None", RewardType::NONE, 0}),
                         gametest::CaseName());

// Level 4 has two hints. The first two rewards reveal them, and the button goes once nothing is
// left; the third must not push the count past the number of rows or trace another completed
// video.
TEST_F(Hints, ARewardAfterTheLastHintRevealsNothing) {
    start(4);
    for (int i = 0; i < 3; ++i) AdmobAdsManager::rewardUser.raise(RewardType::GetHint);
    EXPECT_EQ(Constant::HintCount, 2);
    EXPECT_EQ(design("GetHintVideoCompleted"), 2);
    EXPECT_FALSE(active("HintMod/hintPanel/getHintButton"));
}

// The reward event is static, so raising it does not depend on the panel. A panel on an inactive
// object must not react to it.
TEST_F(Hints, ADisabledPanelTakesNoReward) {
    start(4);
    find("HintMod")->SetActive(false);
    AdmobAdsManager::rewardUser.raise(RewardType::GetHint);
    EXPECT_EQ(Constant::HintCount, 0);
}

// A retry rebuilds the rows from the scene, so the progress has to come from the static counters,
// which the load leaves alone.
TEST_F(Hints, ARetryOfTheSameLevelKeepsTheRevealedRowsAndTheSpentFreeHint) {
    start(2);
    press();
    ASSERT_EQ(revealedRows(), 1);
    ASSERT_TRUE(w.loadSceneNow("GamePlay"));  // the retry: a fresh scene, the counts kept
    showLevel();
    // showLevel() had set the count to -1, so this 1 was restored by the panel.
    EXPECT_EQ(Constant::HintCount, 1);
    EXPECT_EQ(revealedRows(), 1);
    EXPECT_TRUE(active("HintMod/hintPanel/getHintButton/videoIcon"));
    press();
    // Still one free unlock in total: the press after the retry must not be given a second one.
    EXPECT_EQ(design("HintFreeUnlocked"), 1);

    struct Visit {
        int episode, level;
    };
    // Another level, or the same number in another episode: a fresh visit.
    for (const Visit v : {Visit{1, 1}, Visit{2, 1}}) {
        // Makes sure that the level being left has a revealed row, or the zeros checked after the
        // load would prove nothing. On the second pass this press spends the free hint of the
        // visit before.
        press();
        ASSERT_GE(revealedRows(), 1);
        Constant::CurrEP = v.episode;
        Constant::CurrLevel = v.level;
        ASSERT_TRUE(w.loadSceneNow("GamePlay"));
        showLevel();
        EXPECT_EQ(Constant::HintCount, 0) << v.episode;
        EXPECT_EQ(revealedRows(), 0) << v.episode;
        EXPECT_FALSE(active("HintMod/hintPanel/getHintButton/videoIcon")) << v.episode;
    }
}

struct ZoneCase {
    const char* name;
    bool holdingLadder;
    int shown;  // times the message line was switched on
};

class HintZone : public Hints, public ::testing::WithParamInterface<ZoneCase> {};

// The camera rig enters the zone from 20 m away and leaves it again. Holding the ladder suppresses
// the message on the way in, but leaving must hide the line in both cases.
TEST_P(HintZone, ShowsItsMessageUnlessTheRequiredItemIsHeldAndLeavingHidesTheLine) {
    start(1);
    if (GetParam().holdingLadder)
        Vellum::InventorySystem::Inventory::Instance->Add(
            find("Ladder")->GetComponent<Vellum::InventorySystem::Item>());
    at("HintMod/Line")->SetActive(true);  // a line left on by another zone
    at("HintMod/Line")->SetActive(false);
    // The line was switched on by hand above and that was traced, so the test counts from here and
    // compares the difference.
    const int before = count({"\"object\":\"Line\"", "\"active\":true"});
    find("Cam")->transform().setPosition({0, 0, 0});
    run(0.1);
    EXPECT_EQ(count({"\"object\":\"Line\"", "\"active\":true"}) - before, GetParam().shown);
    if (GetParam().shown) {
        EXPECT_EQ(text("HintMod/Line/Text"), "Find the ladder");  // the first entry of the key
    }
    // Switched on by hand so that there is something to hide when the zone is left, even in the
    // case where the zone showed nothing.
    at("HintMod/Line")->SetActive(true);
    find("Cam")->transform().setPosition({0, 0, -20});
    run(0.1);
    EXPECT_FALSE(active("HintMod/Line"));
}

INSTANTIATE_TEST_SUITE_P(Hints, HintZone,
                         ::testing::Values(ZoneCase{"EmptyHanded", false, 1},
                                           ZoneCase{"HoldingTheLadder", true, 0}),
                         gametest::CaseName());

// The duplicate is reported once while the table is built, before any hint is asked for. A missing
// key must leave the line hidden, and the error must not keep a later valid key from working.
TEST_F(Hints, TheTableLogsADuplicateKeyOnWakeAndAMissingKeyOnUse) {
    start(1);
    EXPECT_EQ(count({"\"level\":\"error\"", "Already contain key:Loft"}), 1);
    HintsManager::Instance->ShowTriggerHint("Attic");
    EXPECT_EQ(count({"\"level\":\"error\"", "Key Not Found:Attic"}), 1);
    EXPECT_FALSE(active("HintMod/Line"));
    HintsManager::Instance->ShowTriggerHint("Door");
    EXPECT_TRUE(active("HintMod/Line"));
    EXPECT_EQ(text("HintMod/Line/Text"), "Door is locked");
}

TEST_F(Hints, TheTextDumpListsEveryLevelsHintsNumberedFromOne) {
    start(1);
    HintsManager::Instance->GetAllTexts();
    const std::string& all = HintsManager::Instance->allTexts;
    const std::string first =
        "Level_1\nDefault_Hint: Out\nLevelHints\n\nHint1: a1\nHint2: a2\n\n\n";
    EXPECT_EQ(all.substr(0, first.size()), first);
    // A level without hints keeps its heading and the blank lines around the empty list, so
    // "LevelHints" is followed by four line breaks before the next level.
    EXPECT_NE(all.find("Level_3\nDefault_Hint: Plane\nLevelHints\n\n\n\nLevel_4\n"),
              std::string::npos);
    // The last 12 characters are the 9 of "Hint2: d2" and three line breaks, which shows that the
    // dump ends with level 4, the last one in the list.
    EXPECT_EQ(all.substr(all.size() - 12), "Hint2: d2\n\n\n");
}

}  // namespace
