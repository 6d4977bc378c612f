// The menu: the level tiles' marks from the stored progress, the tile's gates and timed load,
// the episode groups, the paged views' drags, the objective texts and the loading description.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/AppInfo.h"
#include "engine/core/Clock.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "game/core/Objectives.h"
#include "game/core/PreferenceManager.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuParts.h"
#include "tests/game/GameFixture.h"

namespace {

// A menu with its level screen holding tiles 1 to 5, the loading overlay and the grounding panel.
std::string MenuScene() {
    // Each tile's child order matters: label() takes the text by its position after Lock, Current
    // and Done.
    std::string tiles;
    for (int n = 1; n <= 5; ++n) {
        const std::string i = std::to_string(n);
        // The comma goes before every tile but the first, so the joined JSON array has no trailing
        // comma.
        tiles += std::string(n > 1 ? ", " : "") + R"({"name": "Level)" + i +
                 R"(", "components": [
          {"type": "LevelScreen", "index": )" +
                 i +
                 R"(, "LockedObj": {"ref": "./Lock"}, "currentObj": {"ref": "./Current"}},
          {"type": "ButtonLocStateManagement", "index": )" +
                 i +
                 R"(, "label": {"ref": "./Label"}, "unlockedState": {"ref": "./Done"}}],
          "children": [{"name": "Lock"}, {"name": "Current"}, {"name": "Done"},
                       {"name": "Label", "components": [{"type": "Text", "color": [0.5, 0.5, 0.5, 1]}]}]})";
    }
    // waitingBG and rewardedAD start inactive, so finding one active later shows that a press
    // opened it. DescriptionText points at waitingBG itself, because the Text component sits on
    // that object and not on a child.
    return R"({"objects": [{"name": "MainMenu", "components": [{"type": "MainMenu",
        "storyBoard": {"ref": "./storyBoard"}, "levelScreen": {"ref": "./levelScreen"},
        "waitingBG": {"ref": "./waitingBG"}, "DescriptionText": {"ref": "./waitingBG"},
        "rewardedAD": {"ref": "./rewardedAD"}}], "children": [
      {"name": "storyBoard"},
      {"name": "levelScreen", "active": false, "children": [)" +
           tiles + R"(]},
      {"name": "waitingBG", "active": false, "components": [{"type": "Text"}]},
      {"name": "rewardedAD", "active": false}]}]})";
}

class Menu : public gametest::GameWorld {
  protected:
    // The base SetUp has to come first, because the lines after it use the world and the content
    // library.
    void SetUp() override {
        GameWorld::SetUp();
        ph::AppInfo::culture = "en-US";
        // Time stands at a fixed moment, so the grounding cases can store times before or after it
        // and get the same result on each run. now_ is read before the clock is moved into the
        // world, since the local pointer is empty after that.
        auto clock = std::make_unique<ph::ManualClock>(*ph::DateTime::FromCivil(2026, 3, 1, 12));
        now_ = clock->Now();
        w.setClock(std::move(clock));
        ASSERT_TRUE(lib_->addScene("Menu", MenuScene()).empty());
        // An empty GamePlay scene is enough: the tests only check that it becomes the active
        // scene.
        addGamePlay(R"({"objects": []})");
    }
    // The progress is stored before the scene loads, so whatever reads it, at load or when the
    // play button opens the level screen, sees the wanted value.
    void openMenu(int lockingIndex) {
        PreferenceManager::setLevelLockingIndex(lockingIndex);
        ASSERT_TRUE(w.loadSceneNow("Menu"));
        menu = find("MainMenu")->GetComponent<MainMenu>();
        menu->OnPlayButtonPressed();
    }
    // Looks an object up by its full path, because names such as Lock repeat under each tile. It
    // reads the object's own flag, so an inactive parent does not count. Objects waiting to be
    // destroyed are skipped, and a path that matches nothing fails the test as well as returning
    // false.
    bool active(const std::string& path) {
        for (const auto& g : w.allObjects())
            if (g->path() == path && !g->isDestroyPending()) return g->activeSelf();
        ADD_FAILURE() << "no object " << path;
        return false;
    }
    // Index 3 is the Label child, fourth after Lock, Current and Done in MenuScene; reordering
    // those children breaks this lookup.
    ph::Text* label(int tile) {
        return find("Level" + std::to_string(tile))
            ->transform()
            .GetChild(3)
            ->gameObject()
            .GetComponent<ph::Text>();
    }
    // Set by openMenu, so it stays null until a test calls that.
    MainMenu* menu = nullptr;
    // The frozen clock's time, the base for the stored grounding times.
    ph::DateTime now_;
};

// The expected state of one tile: its three marks, then the font style and colour of its label.
struct TileCase {
    const char* name;
    int tile;
    bool locked, current, done;
    bool bold, black;
};

class MenuTiles : public Menu, public ::testing::WithParamInterface<TileCase> {};

// With three levels open: 1 and 2 done, 3 current, the rest locked and left as they were.
TEST_P(MenuTiles, ShowTheirStateFromTheLevelLockingIndex) {
    openMenu(3);
    const TileCase& c = GetParam();
    const std::string tile = "MainMenu/levelScreen/Level" + std::to_string(c.tile);
    EXPECT_EQ(active(tile + "/Lock"), c.locked);
    EXPECT_EQ(active(tile + "/Current"), c.current);
    EXPECT_EQ(active(tile + "/Done"), c.done);
    // The comparison is checked against the expected flag, so a locked tile fails if its label
    // turns bold, just as the current one fails if it does not.
    EXPECT_EQ(label(c.tile)->fontStyle == ph::FontStyle::Bold, c.bold);
    // Labels start at mid grey in the scene, so black can only come from the menu's own code.
    EXPECT_EQ(label(c.tile)->color == (ph::Color{0, 0, 0, 1}), c.black);
}

// The marks all start active in the data, so a false here means that the menu switched the mark
// off. Tile 3 loses Lock and Done and keeps Current, while tile 4 loses only Current.
const TileCase kTiles[] = {
    {"Done1", 1, false, false, true, false, true},
    {"Done2", 2, false, false, true, false, true},
    {"Current3", 3, false, true, false, true, true},
    {"Locked4", 4, true, false, true, false, false},  // the done mark is left as the data has it
    {"Locked5", 5, true, false, true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Menu, MenuTiles, ::testing::ValuesIn(kTiles), gametest::CaseName());

TEST_F(Menu, ALockedTileDoesNothing) {
    openMenu(3);
    // Level 4 is one past the locking index of 3, the nearest tile that must refuse the press.
    menu->BtnPressed(4);
    // An open tile loads after a tenth of a second, so 0.3 s is long enough for a load started by
    // mistake to show.
    run(0.3);
    EXPECT_EQ(w.activeSceneName(), "Menu");
    EXPECT_FALSE(active("MainMenu/waitingBG"));
    EXPECT_EQ(count({R"("kind":"design")", "MainMenu:LevelScreen:Level4"}), 0);
    // The level is still the one from before the press, not 4.
    EXPECT_EQ(Constant::CurrLevel, 1);
}

TEST_F(Menu, AnOpenTileStoresItsLevelAndLoadsTheGameplayATenthOfASecondLater) {
    openMenu(3);
    // Starts from another episode, so the check for 1 below proves that the press itself sets the
    // episode.
    Constant::CurrEP = 3;
    menu->BtnPressed(2);
    EXPECT_EQ(Constant::CurrEP, 1);
    EXPECT_EQ(Constant::CurrLevel, 2);
    // The level goes to the stored preferences as well as to the static value checked above.
    EXPECT_EQ(PreferenceManager::getCurrentLevel(), 2);
    EXPECT_FALSE(active("MainMenu/storyBoard"));
    EXPECT_TRUE(active("MainMenu/waitingBG"));
    EXPECT_EQ(find("waitingBG")->GetComponent<ph::Text>()->text,
              "In fridge, there is a chocolate cake. You have to eat it by avoiding your mom.");
    // Half the delay has passed, so the menu must still be the active scene.
    run(0.05);
    EXPECT_EQ(w.activeSceneName(), "Menu");
    // Brings the total to about 0.15 s, past the delay of 0.1 s.
    run(0.1);
    EXPECT_EQ(w.activeSceneName(), "GamePlay");
}

struct GroundingCase {
    const char* name;
    int adsCounter;
    double groundedInSeconds;  // from now; 0: none stored
    bool gated;                // the grounding panel instead of the level
    int counterAfter;
    int rewardedAfter;  // the episode-2 flag, 1 before the press
};

class MenuGrounding : public Menu, public ::testing::WithParamInterface<GroundingCase> {};

TEST_P(MenuGrounding, AGroundedPlayerGetsThePanelInsteadOfTheLevel) {
    const GroundingCase& c = GetParam();
    PreferenceManager::setAdsCounter(c.adsCounter);
    // The flag starts at 1, so a reset to 0 can be told from a flag left alone.
    PreferenceManager::setRewardedVideoPlayed(1);
    // Zero skips the call, which leaves the preference unset; that is a different case from
    // storing a time already past.
    if (c.groundedInSeconds != 0)
        PreferenceManager::setGroundedTime(now_.addSeconds(c.groundedInSeconds));
    openMenu(3);
    menu->BtnPressed(1);
    // Checked before any time runs: the panel has to answer the press at once, while the level
    // load is delayed.
    EXPECT_EQ(active("MainMenu/rewardedAD"), c.gated);
    // Twice the load delay, so a gated press has had time to show that it starts no load.
    run(0.2);
    EXPECT_EQ(w.activeSceneName(), c.gated ? "Menu" : "GamePlay");
    EXPECT_EQ(PreferenceManager::getAdsCounter(), c.counterAfter);
    EXPECT_EQ(PreferenceManager::getRewardedVideoPlayed(), c.rewardedAfter);
}

// The gate needs both a counter of at least 2 and a grounded time still ahead. Counter 2 with 3600
// s left is gated, counter 1 with the same time plays, and counter 5 with a time 60 s ago plays
// too. The counter and the flag go back to 0 only when no grounding time lies ahead.
const GroundingCase kGrounding[] = {
    {"NothingStored", 0, 0, false, 0, 0},
    {"CounterHighNoTimeStored", 5, 0, false, 0, 0},
    {"CounterHighTimePassed", 5, -60, false, 0, 0},
    {"CounterHighStillGrounded", 2, 3600, true, 2, 1},
    {"CounterLowStillGrounded", 1, 3600, false, 1, 1},  // plays, and nothing is reset
};
INSTANTIATE_TEST_SUITE_P(Menu, MenuGrounding, ::testing::ValuesIn(kGrounding),
                         gametest::CaseName());

// One press sequence and the state expected after it. The press is a function, so a row can call
// more than one button, as the back case does.
struct EpisodeCase {
    const char* name;
    int lockingIndex;
    std::function<void(EpisodeManager&)> press;
    bool easy, medium, hard, menuShown;
};

class Episodes : public gametest::GameWorld, public ::testing::WithParamInterface<EpisodeCase> {};

TEST_P(Episodes, TheHarderGroupsOpenWithProgress) {
    const EpisodeCase& c = GetParam();
    // Stored before the manager exists, so it finds the progress whenever it chooses to read it.
    PreferenceManager::setLevelLockingIndex(c.lockingIndex);
    ph::GameObject* root = w.CreateGameObject("Episodes");
    auto* manager = root->AddComponent<EpisodeManager>();
    // The order fixes the indexes used below: 0 is easy, 1 medium, 2 hard. Each group starts
    // hidden, so a visible one was opened by the press.
    for (const char* name : {"Easy", "Medium", "Hard"}) {
        ph::GameObject* g = w.CreateGameObject(name, root);
        g->SetActive(false);
        manager->episodes.emplace_back(g);
    }
    // The menu starts visible, so a refused press is expected to leave it showing.
    manager->episodeMenu = w.CreateGameObject("EpisodeMenu", root);
    c.press(*manager);
    EXPECT_EQ(manager->episodes[0]->activeSelf(), c.easy);
    EXPECT_EQ(manager->episodes[1]->activeSelf(), c.medium);
    EXPECT_EQ(manager->episodes[2]->activeSelf(), c.hard);
    EXPECT_EQ(manager->episodeMenu->activeSelf(), c.menuShown);
}

const auto kEasy = [](EpisodeManager& m) { m.ShowEasyEpisodes(); };
const auto kMedium = [](EpisodeManager& m) { m.ShowMediumEpisodes(); };
const auto kHard = [](EpisodeManager& m) { m.ShowHardEpisodes(); };
// The rows sit on both sides of each limit: the medium group stays shut at 5 and opens at 6, the
// hard one stays shut at 10 and opens at 11. Opening a group hides the episode menu, and going
// back reverses both.
const EpisodeCase kEpisodes[] = {
    {"EasyAlways", 1, kEasy, true, false, false, false},
    {"MediumAtFiveStaysShut", 5, kMedium, false, false, false, true},
    {"MediumAtSix", 6, kMedium, false, true, false, false},
    {"HardAtTenStaysShut", 10, kHard, false, false, false, true},
    {"HardAtEleven", 11, kHard, false, false, true, false},
    {"BackFromMedium", 6,
     [](EpisodeManager& m) {
         m.ShowMediumEpisodes();
         m.BackButtonMediumEpisodes();
     },
     false, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(Menu, Episodes, ::testing::ValuesIn(kEpisodes), gametest::CaseName());

struct DragCase {
    const char* name;
    float from, to;
    int pageAfter;  // starting on the middle page
};

class PagedDrag : public gametest::GameWorld, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PagedDrag, ADragToTheRightGoesBackAndToTheLeftOn) {
    ph::GameObject* pages = w.CreateGameObject("Pages");
    for (const char* page : {"A", "B", "C"}) w.CreateGameObject(page, pages);
    auto* view = pages->AddComponent<ph::PagingView>();
    // Starting on the middle of three pages leaves room to move either way.
    view->goToPage(1);
    auto* drag = w.CreateGameObject("View")->AddComponent<DragScrollRect>();
    drag->_paing = pages;
    ph::PointerEventData begin{GetParam().from, 0, GetParam().from, 0, 0, 0};
    // The end event has the new x in its first field, while its third keeps the x where the drag
    // began.
    ph::PointerEventData end{GetParam().to, 0, GetParam().from, 0, 0, 0};
    drag->OnBeginDrag(begin);
    drag->OnEndDrag(end);
    EXPECT_EQ(drag->startPoint, GetParam().from);
    EXPECT_EQ(drag->endPoint, GetParam().to);
    EXPECT_EQ(view->currentPage, GetParam().pageAfter);
}

// From 100 to 300 is a drag to the right, so page 1 becomes 0. From 300 to 100 it becomes 2, and
// with equal points the page does not change.
const DragCase kDrags[] = {
    {"RightIsPrevious", 100, 300, 0},
    {"LeftIsNext", 300, 100, 2},
    {"SamePlaceStays", 200, 200, 1},
};
INSTANTIATE_TEST_SUITE_P(Menu, PagedDrag, ::testing::ValuesIn(kDrags), gametest::CaseName());

// Texts are compared exactly, so the double space and the closing line break in the expected
// strings count.
TEST(Objectives, EveryEpisodeHasItsTextsAndNothingOutsideThem) {
    EXPECT_EQ(AssistantText::Objective(1, 1),
              "Your friends are missing you in playground. Go outside and play with your friends.");
    EXPECT_EQ(AssistantText::Objective(1, 25),
              "Your friends want you to come play cricket with them. Find your cricket stuff and "
              "go outside to play.");
    EXPECT_EQ(AssistantText::Objective(3, 3),
              "Find secret lever to open a hidden door in wall.  Rumors are these are locker for "
              "drugs");
    EXPECT_EQ(AssistantText::Objective(3, 4),
              "There is a secret basement in this house. Find out.\n");
    // The first episode has 25 levels and the other two have 5. Each level in range needs some
    // text, and the numbers just outside, 0 and 26 or 0 and 6, give an empty string.
    for (int episode = 1; episode <= 3; ++episode) {
        const int levels = episode == 1 ? 25 : 5;
        for (int level = 1; level <= levels; ++level)
            EXPECT_FALSE(AssistantText::Objective(episode, level).empty()) << episode << level;
        EXPECT_EQ(AssistantText::Objective(episode, 0), "");
        EXPECT_EQ(AssistantText::Objective(episode, levels + 1), "");
    }
    EXPECT_EQ(AssistantText::Objective(4, 1), "");
}

struct DescriptionCase {
    const char* name;
    int episode, replay, level;
    std::string text;
};

class Description : public gametest::GameWorld,
                    public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(Description, ShowsTheLevelTheNextButtonBuilds) {
    Constant::CurrEP = GetParam().episode;
    Constant::ReplayLevel = GetParam().replay;
    Constant::CurrLevel = GetParam().level;
    // The panel is created inactive, so the description can be given its text component before
    // activation makes it fill that in.
    ph::GameObject* panel = w.CreateGameObject("Panel", nullptr, false);
    auto* description = panel->AddComponent<LevelDescription>();
    description->DescriptionText = panel->AddComponent<ph::Text>();
    panel->SetActive(true);
    EXPECT_EQ(description->DescriptionText->text, GetParam().text);
}

// A replay value other than 0 wins over the current level. With replay 0 the text is for the level
// after the current one: 1 gives the chocolate cake text, the same one that pressing tile 2 shows.
// After 25 comes 26, which has no text. Episode two shows one fixed line even with a replay level
// set.
const DescriptionCase kDescriptions[] = {
    {"EpisodeTwo", 2, 3, 1, "Explore the House...!!!"},
    {"Replay", 1, 3, 1,
     "Collect Remote Plane from your xBox room and play with it outside the house."},
    {"AfterTheCurrent", 1, 0, 1,
     "In fridge, there is a chocolate cake. You have to eat it by avoiding your mom."},
    {"AfterTheLast", 1, 0, 25, ""},
};
INSTANTIATE_TEST_SUITE_P(Menu, Description, ::testing::ValuesIn(kDescriptions),
                         gametest::CaseName());

}  // namespace
