// The HUD's outcome extras (rating prompt, flash), its door buttons in the first level, and the
// collect button's flight of an item to the camera.
#include <algorithm>

#include "GameFixture.h"
#include "game/characters/DoorManual.h"
#include "game/core/GameParts.h"
#include "game/core/PreferenceManager.h"
#include "game/core/References.h"
#include "game/ui/HUD.h"

using ph::Vec3;

namespace {

using gametest::PrintTo;

// A collectable the scene can name by type. It only counts its onCollection calls, so the flight
// test can tell none, one and two collections apart; picked() turns true with the first of them.
class FlownItem : public ph::Behaviour, public PickableItem {
    PH_COMPONENT(FlownItem, ph::Behaviour)
  public:
    void onCollection() override { ++collected; }
    bool picked() const override { return collected > 0; }
    int collected = 0;
};
PH_DEFINE_COMPONENT(FlownItem) {}

// DoorTutorial starts active and the other panels and buttons start inactive, so a test that reads
// activeSelf sees what the HUD itself switched. Player and Rig give no position, so the camera's
// local (0, 1, -4) is also its world position, eight metres from the cake at (0, 1, 4).
constexpr const char* kHud = R"({"objects": [
  {"name": "Registry", "components": [{"type": "References",
     "playerCamera": {"ref": "Player/Rig/Camera"}}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelWinScreen": {"ref": "HUD/Win"}, "rateUsPanel": {"ref": "HUD/RateUs"},
     "flash": {"ref": "HUD/Flash"}, "interactButton": {"ref": "HUD/Open"},
     "doorCloseBtn": {"ref": "HUD/Close"}, "DoorOpenTutorialPanel": {"ref": "HUD/DoorTutorial"}}],
   "children": [{"name": "Win", "active": false}, {"name": "RateUs", "active": false},
                {"name": "Flash", "active": false}, {"name": "Open", "active": false},
                {"name": "Close", "active": false}, {"name": "DoorTutorial", "active": true}]},
  {"name": "Player", "tag": "Player", "children": [{"name": "Rig", "children": [
     {"name": "Camera", "position": [0, 1, -4], "components": [{"type": "CameraFollowExample"}]}]}]},
  {"name": "DoorA", "components": [{"type": "DoorManual"}]},
  {"name": "DoorB", "components": [{"type": "DoorManual"}]},
  {"name": "Cake", "tag": "Collectable", "position": [0, 1, 4], "components": [{"type": "FlownItem"}]}
]})";

class Hud : public gametest::GameWorld {
  protected:
    // Reads the static Instance, so a scene with a HUD must be loaded before the first call.
    HUD* hud() { return HUD::Instance.get(); }
    DoorManual* door(const char* name) { return find(name)->GetComponent<DoorManual>(); }
};

// The first four values are set up before the win, and `prompt` and `flash` are what the screen
// must then show. `stored` is saved under "Level" plus the episode, so episode 2 with 5 writes
// Level2 = 5. Each row gives `level` and `stored` the same number, so the table does not show
// which of the two decides.
struct WinCase {
    const char* name;
    int episode, level, stored;
    bool rated;
    bool prompt, flash;
};

class HudWin : public Hud, public ::testing::WithParamInterface<WinCase> {};

TEST_P(HudWin, OffersTheRatingAndFlashesOnlyInTheirLevels) {
    const WinCase& c = GetParam();
    load(kHud);
    run(gametest::kFrame);
    // Episode, level, stored progress and the rated flag must all be in place before ShowLevelWin,
    // because the panels are checked straight after it with no frame run in between.
    Constant::CurrEP = c.episode;
    Constant::CurrLevel = c.level;
    w.store().SetInt("Level" + std::to_string(c.episode), c.stored);
    if (c.rated) PreferenceManager::setHasRated();
    hud()->ShowLevelWin();
    EXPECT_TRUE(find("Win")->activeSelf());
    EXPECT_EQ(find("RateUs")->activeSelf(), c.prompt);
    EXPECT_EQ(find("Flash")->activeSelf(), c.flash);
}

// Unrated wins prompt at levels 3 and 6 of episode 1 but not at 4, and a rated player at 3 gets no
// prompt. A stored 5 flashes in episode 2 but not in episode 1, and episode 2 with 9 prompts
// without a flash.
INSTANTIATE_TEST_SUITE_P(
    Outcome, HudWin,
    ::testing::Values(WinCase{"SixthLevelUnratedPrompts", 1, 6, 6, false, true, false},
                      WinCase{"FourthLevelDoesNot", 1, 4, 4, false, false, false},
                      WinCase{"ThirdLevelUnratedPrompts", 1, 3, 3, false, true, false},
                      WinCase{"ThirdLevelRatedDoesNot", 1, 3, 3, true, false, false},
                      WinCase{"EpisodeTwoStoredFiveFlashes", 2, 5, 5, true, false, true},
                      WinCase{"EpisodeTwoStoredThreeDoesNot", 2, 3, 3, true, false, false},
                      WinCase{"EpisodeTwoStoredNinePromptsButDoesNotFlash", 2, 9, 9, false, true,
                              false},
                      WinCase{"EpisodeOneStoredFiveNever", 1, 5, 5, true, false, false}),
    gametest::CaseName());

TEST_F(Hud, FirstLevelDoorButtonsStayHiddenAndTheDoorTutorialClosesOnce) {
    load(kHud);
    run(gametest::kFrame);
    Constant::CurrLevel = 1;
    hud()->showDoorOpenButton(door("DoorA"));
    hud()->showDoorCloseButton(door("DoorA"));
    EXPECT_FALSE(find("Open")->activeSelf());
    EXPECT_FALSE(find("Close")->activeSelf());
    // Neither button is showing here, yet the first hide still has to close the tutorial. The
    // second, for another door, is there to show that the Step2 event is not sent again.
    hud()->hideDoorButton(door("DoorA"));
    hud()->hideDoorButton(door("DoorB"));
    EXPECT_FALSE(find("DoorTutorial")->activeSelf());
    EXPECT_EQ(count({"\"service\":\"game\"", "Tutorial:Step2"}), 1);
}

TEST_F(Hud, LaterLevelsShowTheButtonsOfTheCurrentDoorOnly) {
    Constant::CurrLevel = 2;
    load(kHud);
    run(gametest::kFrame);
    hud()->showDoorOpenButton(door("DoorA"));
    EXPECT_TRUE(find("Open")->activeSelf());
    hud()->hideDoorButton(door("DoorB"));  // another door leaving does not hide A's button
    EXPECT_TRUE(find("Open")->activeSelf());
    // Offering to close the same door swaps the buttons: Close comes on and Open goes off without
    // a hide call in between.
    hud()->showDoorCloseButton(door("DoorA"));
    EXPECT_TRUE(find("Close")->activeSelf());
    EXPECT_FALSE(find("Open")->activeSelf());
    hud()->hideDoorButton(door("DoorA"));
    EXPECT_FALSE(find("Close")->activeSelf());
    EXPECT_EQ(count({"Tutorial:Step2"}), 0);
}

TEST_F(Hud, CollectFliesTheItemUpAndHalfwayToTheCameraThenCollectsIt) {
    load(kHud);
    run(gametest::kFrame);
    w.setTimeScale(0);  // the collection tutorial paused the game
    hud()->OnCollect(false);
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    ph::GameObject* cake = find("Cake");
    float highest = 0;
    // The peak is passed during the flight, so the height is sampled after each frame; a single
    // reading at the end could miss it. The cake starts at y = 1, which puts the expected peak at
    // 1.5.
    for (int f = 0; f < 31; ++f) {
        w.step(gametest::kFrame);
        highest = std::max(highest, cake->transform().position().y);
    }
    EXPECT_NEAR(highest, 1.5, 0.02) << "up by half a unit first";
    // With the 31 frames above, this brings the flight to 30 frames plus 0.5 s. The cake is then
    // at the midpoint but not yet collected; collecting and hiding belong to the last 0.52 s.
    run(0.5 - gametest::kFrame);
    EXPECT_LT(ph::Distance(cake->transform().position(), Vec3{0, 1, 0}), 0.02f)
        << "halfway between (0, 1, 4) and the camera at (0, 1, -4)";
    EXPECT_EQ(cake->GetComponent<FlownItem>()->collected, 0);
    run(0.52);
    EXPECT_FALSE(cake->activeSelf());
    EXPECT_EQ(cake->GetComponent<FlownItem>()->collected, 1);
}

}  // namespace

namespace {

TEST_F(Hud, TheRegistryFindsTheHudOnceAndKeepsIt) {
    load(kHud);
    auto* refs = find("Registry")->GetComponent<References>();
    EXPECT_EQ(refs->Hud(), HUD::Instance.get());
    EXPECT_EQ(refs->Hud(), HUD::Instance.get());
    // Two Hud() calls but one search: the second is answered from the kept pointer. Player() is
    // asked only after this check, so looking for it cannot change the count.
    EXPECT_EQ(refs->searches(), 1);
    EXPECT_EQ(refs->Player(), nullptr) << "no player controller in this scene";
}

}  // namespace
