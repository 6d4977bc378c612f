// Props: the television's flip-book frame by frame and its empty sheets, the pulsing outline,
// the props that can be used again or only once (the cage, the window, the secret panel), the
// cat refused by a full inventory, the coffee that ignores a paused game, and the clown's burst.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Controls.h"
#include "game/player/Inventory.h"
#include "game/props/OpenableProps.h"
#include "game/props/ScreenProps.h"
#include "game/props/TimedProps.h"
#include "game/props/UsableProps.h"

using ph::Vec3;

namespace {

using gametest::CaseName;
using gametest::PrintTo;

// The HUD with its win screen and the interaction button, the inventory, the player's camera
// rig (away from everything), and `objects`.
std::string Scene(const std::string& objects) {
    // The fixed part ends with a comma, so `objects` must hold at least one JSON object and no
    // trailing comma. Win and the button start inactive, so finding one active later means that a
    // prop or the player's trigger turned it on.
    return R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0], "components": [
     {"type": "BoxCollider", "size": [60, 0.2, 60]}]},
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelWinScreen": {"ref": "HUD/Win"}, "interactButton": {"ref": "HUD/interactButton"}}],
   "children": [{"name": "Win", "active": false},
     {"name": "interactButton", "active": false, "components": [{"type": "Button"}]}]},
  {"name": "Inventory", "components": [{"type": "Inventory"}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -20], "children": [
     {"name": "Rig", "tag": "PlayerCam", "position": [0, 0.5, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]}]}]},)" +
           objects + "]}";
}

class Props : public gametest::GameWorld {
  protected:
    // The clip is added before a test loads its scene, because the cage's AudioSource refers to it
    // by the name Creak.
    void SetUp() override {
        GameWorld::SetUp();
        w.subsystem<ph::AudioLibrary>().add(ph::AudioClip::Silent("Creak", 1));
    }
    // Setting the position alone triggers nothing. The short run gives physics the frames to
    // notice that the rig's trigger box, 0.5 m up, now overlaps a prop's box.
    void walkTo(Vec3 at) {
        find("Player")->transform().setPosition(at);
        run(0.1);
    }
    // Raises the click handlers directly, without pointer input, so a test that cares whether the
    // button is offered must check that it is active first.
    void press() { find("interactButton")->GetComponent<ph::Button>()->onClick.raise(); }
};

// ---------------------------------------------------------------- the flip-book

struct Frame {
    // Offsets are fractions of the whole sheet: in a sheet of 4 columns and 2 rows one cell is
    // 0.25 wide and 0.5 high.
    float u, v;
};

struct SheetCase {
    const char* name;
    Vec3 size;
    std::vector<Frame> frames;  // the offsets after each step, from the first
};

class FlipBook : public Props, public ::testing::WithParamInterface<SheetCase> {};

// The material starts at offset (0.5, 0.5), a value the code would have to overwrite, so a sheet
// without frames can be seen to leave it alone.
TEST_P(FlipBook, StepsTheOffsetThroughTheSheetAndWraps) {
    const SheetCase& c = GetParam();
    load(Scene(R"({"name": "Screen", "position": [0, 0, 5], "components": [
        {"type": "MeshRenderer", "textureOffset": [0.5, 0.5, 0]},
        {"type": "PlayTVTexture", "targetRender": {"ref": "Screen"}, "size": )" +
               gametest::JsonVec(c.size) + R"(, "enabled": false}]})"));
    auto* tv = find("Screen")->GetComponent<PlayTVTexture>();
    // The component is loaded disabled and enabled here with no frame run afterwards, so only the
    // explicit UpdateTexture calls step the sheet.
    tv->setEnabled(true);
    ph::Material& screen = find("Screen")->GetComponent<ph::Renderer>()->material();
    for (size_t i = 0; i < c.frames.size(); ++i) {
        tv->UpdateTexture();
        EXPECT_FLOAT_EQ(screen.mainTextureOffset.u, c.frames[i].u) << "step " << i + 1;
        EXPECT_FLOAT_EQ(screen.mainTextureOffset.v, c.frames[i].v) << "step " << i + 1;
    }
}

// Steps 1 to 7 of the 4 by 2 sheet follow column = step % 4 and row = step / 4: step 6 is column
// 2, row 1, so (0.5, 0.5). With two columns and one row, the stepped frame and the wrap frame both
// land on column 1, so the offset stays at 0.5.
INSTANTIATE_TEST_SUITE_P(Props, FlipBook,
                         ::testing::Values(
                             // Columns 1 to 3 of row 0, the whole of row 1, the wrap frame, then
                             // column 1 again: column 0 of row 0 is never stepped to.
                             SheetCase{"FourByTwo",
                                       {4, 2, 0},
                                       {{0.25f, 0},
                                        {0.5f, 0},
                                        {0.75f, 0},
                                        {0, 0.5f},
                                        {0.25f, 0.5f},
                                        {0.5f, 0.5f},
                                        {0.75f, 0.5f},
                                        {0.25f, 0},
                                        {0.25f, 0}}},
                             SheetCase{"OneRow", {2, 1, 0}, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}},
                             // No frames: the screen keeps what it showed.
                             SheetCase{"NoColumns", {0, 2, 0}, {{0.5f, 0.5f}, {0.5f, 0.5f}}},
                             SheetCase{"NoRows", {4, 0, 0}, {{0.5f, 0.5f}}},
                             SheetCase{"Empty", {0, 0, 0}, {{0.5f, 0.5f}}}),
                         CaseName());

TEST_F(Props, TheFlipBookShowsItsFirstFrameAtOnceThenOneEveryDelay) {
    load(Scene(R"({"name": "Screen", "components": [{"type": "MeshRenderer"},
        {"type": "PlayTVTexture", "targetRender": {"ref": "Screen"}, "size": [4, 2, 0],
         "delay": 0.1}]})"));
    auto* tv = find("Screen")->GetComponent<PlayTVTexture>();
    w.step(gametest::kFrame);
    EXPECT_EQ(tv->index, 1);
    // The frame that steps the sheet adds no time: 7 frames (0.117 s) go by before the next.
    run(7 * gametest::kFrame);
    EXPECT_EQ(tv->index, 1);
    // The eighth frame after a step is the one that steps again, so at 60 frames a second a delay
    // of 0.1 s gives a period of about 0.133 s.
    run(gametest::kFrame);
    EXPECT_EQ(tv->index, 2);
    // Enabling again starts the sheet over.
    tv->setEnabled(false);
    tv->setEnabled(true);
    // Checked before another frame runs, since the first frame after enabling would already take
    // the index to 1.
    EXPECT_EQ(tv->index, 0);
}

// The two objects fail for different reasons: Screen has a renderer but no columns or rows, while
// Blank has a valid 4 by 2 sheet but no target renderer. A full second passes, many times the
// period of a working sheet.
TEST_F(Props, ASheetWithNoFramesOrNoScreenKeepsItsIndex) {
    load(Scene(R"({"name": "Screen", "components": [{"type": "MeshRenderer"},
        {"type": "PlayTVTexture", "targetRender": {"ref": "Screen"}, "size": [0, 0, 0]}]},
      {"name": "Blank", "components": [{"type": "PlayTVTexture", "size": [4, 2, 0]}]})"));
    run(1);
    EXPECT_EQ(find("Screen")->GetComponent<PlayTVTexture>()->index, 0);
    EXPECT_EQ(find("Blank")->GetComponent<PlayTVTexture>()->index, 0);
}

// ---------------------------------------------------------------- the outline

TEST_F(Props, TheOutlinePulsesUpToItsLimitAndBackOnlyWhileAnimating) {
    load(Scene(R"({"name": "Orb", "components": [{"type": "MeshRenderer"},
        {"type": "ChangeOutlineScript", "speed": 0.3}]})"));
    auto* outline = find("Orb")->GetComponent<ChangeOutlineScript>();
    ph::Material& mat = find("Orb")->GetComponent<ph::Renderer>()->material();
    run(0.5);
    // While shouldAnimate is false the property is not even written, so the material keeps its own
    // outline.
    EXPECT_FALSE(mat.HasFloat("_Outline"));
    outline->shouldAnimate = true;
    outline->magnitude = 0.05f;
    // A step of zero seconds adds nothing to magnitude, so the value written depends only on the
    // number set by hand and not on speed.
    w.step(0);
    EXPECT_NEAR(mat.GetFloat("_Outline"), 0.05f, 1e-5);
    // The outline is a triangle wave over magnitude with a period of 0.2, twice the limit: 0.13
    // gives 0.2 - 0.13 = 0.07.
    outline->magnitude = 0.13f;  // past the limit of 0.1: on the way back down
    w.step(0);
    EXPECT_NEAR(mat.GetFloat("_Outline"), 0.07f, 1e-5);
    // One whole period is taken off: 0.23 - 0.2 = 0.03.
    outline->magnitude = 0.23f;  // up again
    w.step(0);
    EXPECT_NEAR(mat.GetFloat("_Outline"), 0.03f, 1e-5);
}

// ---------------------------------------------------------------- used again, or once

TEST_F(Props, TheCageOpensOnEveryTapCreaksOnceAndFreesTheCatsCollider) {
    load(Scene(R"({"name": "Cage", "position": [0, 0, 5], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "OpenCage", "interactionBtn": {"ref": "HUD/interactButton"},
         "mObject": {"ref": "Cage/CageDoor"}, "catCollider": {"ref": "Cat"},
         "cageOpen": {"ref": "Cage"}},
        {"type": "AudioSource", "clip": "Creak", "playOnAwake": false}],
       "children": [{"name": "CageDoor"}]},
      {"name": "Cat", "position": [0, 0, 10], "components": [
        {"type": "BoxCollider", "isTrigger": true}]})"));
    // The scene loads the cat's collider enabled. The cage switches it off at the start, so the
    // cat cannot be picked up through the bars.
    run(0.1);
    auto* cat = find("Cat")->GetComponent<ph::BoxCollider>();
    EXPECT_FALSE(cat->enabled());
    auto* cage = find("Cage")->GetComponent<OpenCage>();
    for (int tap = 0; tap < 3; ++tap) {
        // Calls the handler directly, so the player can stay far away and the button plays no
        // part.
        cage->onCollection();
        run(1.1);
        // Euler angles are reported from 0 to 360, so a door swung by -90 degrees reads as 270.
        EXPECT_NEAR(find("CageDoor")->transform().localEulerAngles().y, 270, 0.5);
        // Shut again by hand, otherwise the next tap would pass on the angle left by the previous
        // one.
        find("CageDoor")->transform().setLocalEulerAngles({0, 0, 0});
    }
    EXPECT_TRUE(cat->enabled());
    // Counted over all three taps: the second and third opened the door without a sound.
    EXPECT_EQ(count({R"("kind":"sound")", R"("clip":"Creak")", R"("action":"play")"}), 1);
}

TEST_F(Props, TheWindowAndTheSecretPanelSwitchTheirCollidersOffSoTheyAreNotOfferedAgain) {
    load(Scene(R"({"name": "Stick", "components": [{"type": "Item", "itemType": "HockeyStick"}]},
      {"name": "Window", "position": [0, 0, 5], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "JamWindow", "DependencyObjectId": "HockeyStick", "objCol": {"ref": "Window"}}]},
      {"name": "Secret", "position": [6, 0, 5], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "SecretObject", "mObject": {"ref": "Secret/Panel"}}],
       "children": [{"name": "Panel"}]})"));
    run(0.1);
    auto* window = find("Window")->GetComponent<ph::BoxCollider>();
    find("Window")->GetComponent<JamWindow>()->onCollection();
    EXPECT_TRUE(window->enabled()) << "without the stick the window stays as it is";
    // The window's DependencyObjectId matches the item's itemType, not its object name Stick.
    // Adding it is the only change between the refused call and the one that works.
    Vellum::InventorySystem::Inventory::Instance->Add(
        find("Stick")->GetComponent<Vellum::InventorySystem::Item>());
    find("Window")->GetComponent<JamWindow>()->onCollection();
    EXPECT_FALSE(window->enabled());

    find("Secret")->GetComponent<SecretObject>()->onCollection();
    // The collider is off as soon as the call returns, before the panel has moved, so a second use
    // cannot start during the slide.
    EXPECT_FALSE(find("Secret")->GetComponent<ph::BoxCollider>()->enabled());
    run(1.1);
    EXPECT_NEAR(find("Panel")->transform().localPosition().y, 4, 1e-4);
    // The player now stands inside the panel's box. With the collider off there is no overlap to
    // report, so the button stays hidden.
    walkTo({6, 0, 5});
    EXPECT_FALSE(find("interactButton")->activeSelf());
}

// Four held items fill the inventory, so the cat would be the fifth. Unlike the cage and window
// tests, this one goes the whole way from trigger to button to pick-up.
TEST_F(Props, AFullInventoryRefusesTheCatWithItsNameAndLeavesEverythingInPlace) {
    std::string held;
    // Each kind serves as both object name and itemType, so the loop below can find the items by
    // the same words. Each entry ends with a comma because the cat's object follows it.
    for (const char* kind : {"Ladder", "Bowl", "DogFood", "Book"})
        held += R"({"name": ")" + std::string(kind) +
                R"(", "components": [{"type": "Item", "itemType": ")" + kind + R"("}]},)";
    load(Scene(held + R"({"name": "Cat", "position": [0, 0, 5], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "FreeCat", "mObject": {"ref": "Cat/Model"}, "enemyReaction": {"ref": "Reaction"}},
        {"type": "Item", "itemType": "Default"}], "children": [{"name": "Model"}]},
      {"name": "Reaction", "active": false})"));
    auto* inventory = Vellum::InventorySystem::Inventory::Instance.get();
    for (const char* kind : {"Ladder", "Bowl", "DogFood", "Book"})
        inventory->Add(find(kind)->GetComponent<Vellum::InventorySystem::Item>());
    walkTo({0, 0, 5});
    // An assertion, because pressing a button that was never offered would prove nothing about the
    // refusal.
    ASSERT_TRUE(find("interactButton")->activeSelf());
    press();
    // Leaves time for an effect that starts late, so the checks below do not pass merely by
    // looking too early.
    run(1);
    // The message carries the object's name, Cat, and not its itemType, Default.
    EXPECT_EQ(count({R"("level":"error")", "Can not add item to inventory: Cat"}), 1);
    // Still offered after the refusal, so the player can try again.
    EXPECT_TRUE(find("interactButton")->activeSelf());
    EXPECT_TRUE(find("Model")->activeSelf());
    EXPECT_FALSE(find("Reaction")->activeSelf());
    EXPECT_FALSE(find("Cat")->GetComponent<FreeCat>()->isPicked);
}

TEST_F(Props, TheCoffeeIsNotDrunkWhileTheGameIsPaused) {
    load(Scene(R"({"name": "Coffee", "position": [0, 0, -19], "components": [
        {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}, {"type": "CoffeeDrink"}]})"));
    run(0.1);
    // A time scale of 0 is how a pause looks to the props. The click handler is still called, so
    // the coffee itself has to ignore it.
    w.setTimeScale(0);
    find("Coffee")->GetComponent<CoffeeDrink>()->OnMouseDown();
    run(0.1);
    EXPECT_FALSE(find("Win")->activeSelf());
    // The cup has not moved from its place 1 m in front of the player.
    EXPECT_NEAR(find("Coffee")->transform().position().z, -19, 1e-5);
    w.setTimeScale(1);
    find("Coffee")->GetComponent<CoffeeDrink>()->OnMouseDown();
    // No frame runs between the click and this check, so the win screen must come up within the
    // call.
    EXPECT_TRUE(find("Win")->activeSelf());
    // Winning stops the game by the same time scale that was set back to 1 just above.
    EXPECT_EQ(w.timeScale(), 0);
}

// ---------------------------------------------------------------- the clown

TEST_F(Props, TheClownBurstsItsChunksOutHidesItselfAndIsRemovedAfterItsTime) {
    load(Scene(R"({"name": "Clown", "position": [0, 1, 5], "components": [
        {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody", "useGravity": false},
        {"type": "MeshRenderer"},
        {"type": "destruction", "Chunks": [{"ref": "Clown/Chunk"}], "HidingObjs": [{"ref": "Hat"}],
         "ExplosionForce": 500, "ChunksRotation": 2, "time": 1}],
       "children": [{"name": "Chunk", "active": false, "position": [3, 0, 0], "components": [
         {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "Rigidbody", "useGravity": false}]}]},
      {"name": "Hat"})"));
    run(0.1);
    ph::GameObject* clown = find("Clown");
    // The checks up to the chunk's activation run before another frame, so Crushing must make
    // these changes at once.
    clown->GetComponent<destruction>()->Crushing();
    EXPECT_FALSE(find("Hat")->activeSelf());
    EXPECT_FALSE(clown->GetComponent<ph::Renderer>()->enabled());
    EXPECT_FALSE(clown->GetComponent<ph::BoxCollider>()->enabled());
    // A kinematic body ignores forces, so the hidden clown stays put while it waits to be removed.
    EXPECT_TRUE(clown->GetComponent<ph::Rigidbody>()->isKinematic);
    ASSERT_TRUE(find("Chunk")->activeSelf());
    run(0.1);
    // The force turns into velocity only in a physics step, hence the short run before this. With
    // no rotation the forward axis is +z, so backward is negative.
    EXPECT_LT(find("Chunk")->GetComponent<ph::Rigidbody>()->velocity().z, -1)
        << "pushed backward along its forward axis";
    // Now 0.95 s after the burst, just short of the 1 s in `time`. The next 0.1 s takes it to 1.05
    // s, past the removal.
    run(0.85);
    EXPECT_FALSE(clown->isDestroyPending());
    run(0.1);
    // The world's list is searched by name because the `clown` pointer must not be used once the
    // object is destroyed.
    for (const auto& g : w.allObjects()) EXPECT_NE(g->name(), "Clown");
}

}  // namespace
