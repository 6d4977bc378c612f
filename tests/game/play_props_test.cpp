// The props the child plays with: the item they need, the button's label, what comes on when
// played, and the win that follows a moment later unless the child is caught first.
#include <string>

#include "GameFixture.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Controls.h"
#include "game/player/Inventory.h"
#include "game/props/PlayProps.h"
#include "game/ui/HUD.h"

using ph::Vec3;

namespace {

using gametest::CaseName;
using gametest::PrintTo;

// The HUD with its win screen and a labelled interaction button, the inventory, a pad that is
// not held yet, the player's camera rig (away from everything) and the console at (0, 0, 5).
std::string Scene(const std::string& console) {
    return R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0], "components": [
     {"type": "BoxCollider", "size": [60, 0.2, 60]}]},
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelWinScreen": {"ref": "HUD/Win"}, "interactButton": {"ref": "HUD/interactButton"}}],
   "children": [{"name": "Win", "active": false},
     {"name": "interactButton", "active": false, "components": [{"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]},
  {"name": "Inventory", "components": [{"type": "Inventory"}]},
  {"name": "Pad", "components": [{"type": "Item", "itemType": "PsController"}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -20], "children": [
     {"name": "Rig", "tag": "PlayerCam", "position": [0, 0.5, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]}]}]},
  {"name": "Screen", "active": false},
  {"name": "Console", "position": [0, 0, 5], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "PlayWithProp", "objCol": {"ref": "Console"}, "playing": [{"ref": "Screen"}], )" +
           console + "}]}]}";
}

struct PlayCase {
    const char* name;
    const char* fields;  // the console's own, as a scene writes them
    bool holdsPad;
    const char* label;  // on the button while the child stands at the console
    bool plays;
    bool caught;  // an adult catches the child while he plays
};

class PlayProps : public gametest::GameWorld, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayProps, PlayOnlyWithTheirItemAndWinAMomentLater) {
    const PlayCase& c = GetParam();
    load(Scene(c.fields));
    run(0.1);
    if (c.holdsPad)
        Vellum::InventorySystem::Inventory::Instance->Add(
            find("Pad")->GetComponent<Vellum::InventorySystem::Item>());
    find("Player")->transform().setPosition({0, 0, 5});
    run(0.1);
    ASSERT_TRUE(find("interactButton")->activeSelf());
    EXPECT_EQ(find("Label")->GetComponent<ph::Text>()->text, c.label);
    auto* button = find("interactButton")->GetComponent<ph::Button>();
    button->onClick.raise();
    EXPECT_EQ(find("Screen")->activeSelf(), c.plays);
    EXPECT_EQ(find("interactButton")->activeSelf(), !c.plays);
    EXPECT_EQ(find("Console")->GetComponent<ph::BoxCollider>()->enabled(), !c.plays);
    if (c.caught) find("HUD")->GetComponent<HUD>()->LevelFailed(0);
    run(1.9);
    EXPECT_FALSE(find("Win")->activeSelf()) << "the win waits for the play to be seen";
    run(0.2);
    EXPECT_EQ(find("Win")->activeSelf(), c.plays && !c.caught);
    if (c.plays) {
        // A second tap (the button raised again by a stale listener) changes nothing.
        find("Screen")->SetActive(false);
        find("Console")->GetComponent<PlayWithProp>()->onCollection();
        EXPECT_FALSE(find("Screen")->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Props, PlayProps,
    ::testing::Values(PlayCase{"WithThePad", R"("DependencyObjectId": "PsController")", true,
                               "Play", true, false},
                      PlayCase{"WithoutThePad", R"("DependencyObjectId": "PsController")", false,
                               "Play", false, false},
                      PlayCase{"WithAnotherItemOnly", R"("DependencyObjectId": "TVRemote")", true,
                               "Play", false, false},
                      PlayCase{"NeedingNoItem", R"("DependencyObjectId": -1, "label": "Watch")",
                               false, "Watch", true, false},
                      PlayCase{"CaughtWhilePlaying", R"("DependencyObjectId": "PsController")",
                               true, "Play", true, true}),
    CaseName());

}  // namespace
