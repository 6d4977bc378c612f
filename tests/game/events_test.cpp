// The level scripts: objects kept out of some levels, the turning props, the fidget spinner, the
// chandelier and the adults' answer to it and to the cat, the car, the day-and-night tint and the
// hit effect.
#include <cmath>
#include <string>

#include "GameFixture.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/characters/EnemyAnimationController.h"
#include "game/events/LevelEvents.h"
#include "game/events/Motion.h"
#include "game/events/SkyAndEffects.h"
#include "game/ui/HUD.h"

namespace {

using gametest::PrintTo;

// The registry and a HUD whose win screen is "Win", then `objects`.
std::string Scene(const std::string& objects) {
    // Puts the given objects after a comma inside the scene's list, so the text must hold at least
    // one object, with commas between several and none at the end. The win screen starts inactive,
    // which makes its activation visible in the trace.
    return R"({"objects": [
  {"name": "Registry", "components": [{"type": "References"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD", "LevelWinScreen": {"ref": "HUD/Win"}}],
   "children": [{"name": "Win", "active": false}]},
  )" + objects +
           "\n]}";
}

class Events : public gametest::GameWorld {
  protected:
    // Counts activations of the win screen in the trace, not calls to the HUD, so a second win
    // call that leaves an active screen as it is adds nothing.
    int wins() { return count({R"("object":"Win","active":true)"}); }
    void put(const char* name, ph::Vec3 at) { find(name)->transform().setPosition(at); }
};

// ---------------------------------------------------------------- objects of some levels

struct LevelCase {
    const char* name;
    const char* component;  // with its fields, as a scene writes it
    int level;
    bool gone;
};

class LevelOnlyObjects : public Events, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelOnlyObjects, GoOnTheirFirstFrameOnlyInTheirLevel) {
    const LevelCase& c = GetParam();
    // Set before the scene loads, so the component finds the level in place on its first frame.
    Constant::CurrLevel = c.level;
    load(Scene(std::string(R"({"name": "Prop", "components": [)") + c.component + "]}"));
    EXPECT_TRUE(find("Prop")->activeSelf()) << "nothing happens before the first frame";
    run(0.05);
    EXPECT_EQ(find("Prop")->activeSelf(), !c.gone);
}

// DisableObject answers to either of its two numbers: 4 and 7 both remove the prop, 5 does not.
// With neither number written the prop stays, at level 0 as well, so a missing number must not
// count as level 0.
INSTANTIATE_TEST_SUITE_P(
    Events, LevelOnlyObjects,
    ::testing::Values(
        LevelCase{"WindowInLevel3", R"({"type": "DisableWindow"})", 3, true},
        LevelCase{"WindowInLevel4", R"({"type": "DisableWindow"})", 4, false},
        LevelCase{"ClosetInLevel6", R"({"type": "DisableCloset"})", 6, true},
        LevelCase{"ClosetInLevel3", R"({"type": "DisableCloset"})", 3, false},
        LevelCase{"DoorMatInLevel8", R"({"type": "DisableDoorMat"})", 8, true},
        LevelCase{"PictureInLevel9", R"({"type": "DisablePicture"})", 9, true},
        LevelCase{"FreezerInLevel10", R"({"type": "DisableFreezer"})", 10, true},
        LevelCase{"FreezerInLevel1", R"({"type": "DisableFreezer"})", 1, false},
        LevelCase{"ObjectFirstLevel",
                  R"({"type": "DisableObject", "levelNumber": 4, "levelNumber2": 7})", 4, true},
        LevelCase{"ObjectSecondLevel",
                  R"({"type": "DisableObject", "levelNumber": 4, "levelNumber2": 7})", 7, true},
        LevelCase{"ObjectOtherLevel",
                  R"({"type": "DisableObject", "levelNumber": 4, "levelNumber2": 7})", 5, false},
        LevelCase{"ObjectNoLevelsInLevel1", R"({"type": "DisableObject"})", 1, false},
        LevelCase{"ObjectNoLevelsBeforeTheMenu", R"({"type": "DisableObject"})", 0, false}),
    gametest::CaseName());

// ---------------------------------------------------------------- turning props

struct TurnCase {
    const char* name;
    const char* component;
    double seconds;
    ph::Vec3 euler;  // degrees, read back in [0, 360)
};

class TurningProps : public Events, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurningProps, TurnAtTheirRate) {
    const TurnCase& c = GetParam();
    load(Scene(std::string(R"({"name": "Prop", "components": [)") + c.component + "]}"));
    run(c.seconds);
    const ph::Vec3 e = find("Prop")->transform().localEulerAngles();
    // Angles are compared as plain numbers, with no wrap at 360. The tolerance spans about three
    // frames of a 10 degrees/s turn (0.17 degrees each) but not one frame of Rotate at 180
    // degrees/s (3 degrees), so that case must land on the exact frame.
    EXPECT_NEAR(e.x, c.euler.x, 0.6);
    EXPECT_NEAR(e.y, c.euler.y, 0.6);
    EXPECT_NEAR(e.z, c.euler.z, 0.6);
}

// Each loop of ContinuousRotation starts again from its first angle: 12.5 s is 2.5 s into the
// second loop, so -25 degrees, read as 335, and not -125. Spinner has turned -5 degrees about z
// after 5 s, read as 355. Rotate gives 90 x 2 x 0.5 s = 90 degrees, and with no speed written it
// stands still.
INSTANTIATE_TEST_SUITE_P(
    Events, TurningProps,
    ::testing::Values(
        // -100 degrees about y every 10 s, linear: half way after 5 s, and on past a full loop
        TurnCase{"ContinuousRotationHalfWay", R"({"type": "ContinuousRotation"})", 5, {0, 310, 0}},
        TurnCase{
            "ContinuousRotationSecondLoop", R"({"type": "ContinuousRotation"})", 12.5, {0, 335, 0}},
        TurnCase{"SpinnerHalfWay", R"({"type": "Spinner"})", 5, {0, 0, 355}},
        TurnCase{"RotateScaledBySpeed",
                 R"({"type": "Rotate", "rotateAngle": [0, 90, 0], "speed": 2})",
                 0.5,
                 {0, 90, 0}},
        TurnCase{"RotateStandingStill",
                 R"({"type": "Rotate", "rotateAngle": [0, 90, 0]})",
                 1,
                 {0, 0, 0}}),
    gametest::CaseName());

// ---------------------------------------------------------------- the fidget spinner

class FidgetSpinnerGame : public Events {
  protected:
    // The world must exist before the scene loads, and the scene before the two pointers are
    // taken. A failed assertion here keeps the test body from running on a null pointer.
    void SetUp() override {
        Events::SetUp();
        load(Scene(R"(
  {"name": "Wheel", "components": [{"type": "AudioSource", "clip": "Whoosh", "loop": true},
     {"type": "Rotate", "rotateAngle": [0, 0, 10]}]},
  {"name": "Hand", "active": false},
  {"name": "Game", "components": [{"type": "FidgetSpinner", "spinner": {"ref": "Wheel"},
     "Tutorialhand": {"ref": "Hand"}, "levelCompleteWait": 1}]})"));
        game = find("Game")->GetComponent<FidgetSpinner>();
        wheel = find("Wheel")->GetComponent<Rotate>();
        ASSERT_TRUE(game && wheel);
    }
    static ph::PointerEventData At(float x, float y) {
        ph::PointerEventData e;
        e.x = x;
        e.y = y;
        return e;
    }
    FidgetSpinner* game = nullptr;
    Rotate* wheel = nullptr;
};

TEST_F(FidgetSpinnerGame, ADragSpinsItWithAHumAsLoudAsItIsFastAndItKeepsItsSpeedAfterRelease) {
    run(0.09);
    EXPECT_FALSE(find("Hand")->activeSelf());
    run(0.03);
    EXPECT_TRUE(find("Hand")->activeSelf()) << "the hand shows 0.1 s in";

    game->OnPointerDown(At(300, 400));  // 500 px from the corner
    game->OnDrag(At(180, 240));         // 300 px: (500 - 300) / (1/60 s x 500) = 24
    run(gametest::kFrame);
    EXPECT_NEAR(wheel->speed, 24, 1e-3);
    // 24 / 30 = 0.8: the volume follows the size of the speed and ignores its sign, so the -36
    // below gives 1.2, which is not cut off at 1.
    EXPECT_NEAR(find("Wheel")->GetComponent<ph::AudioSource>()->volume, 0.8, 1e-4);

    // Measured from the press at 500 px, not from the last drag at 300: (500 - 800) / (1/60 s x
    // 500) = -36. Taking 300 as the start would give -60.
    game->OnDrag(At(480, 640));  // 800 px, the other way
    run(gametest::kFrame);
    EXPECT_NEAR(wheel->speed, -36, 1e-3);
    EXPECT_NEAR(find("Wheel")->GetComponent<ph::AudioSource>()->volume, 1.2, 1e-4);

    // A paused frame has no frame time: the spinner keeps what it had instead of dividing by 0.
    w.setTimeScale(0);
    game->OnDrag(At(0, 0));
    w.step(gametest::kFrame);
    EXPECT_NEAR(wheel->speed, -36, 1e-3);
    w.setTimeScale(1);

    game->OnDrag(At(480, 640));
    game->OnPointerUp(At(480, 640));
    EXPECT_FALSE(game->isDown);
    EXPECT_FALSE(find("Hand")->activeSelf());
    const ph::Vec3 before = find("Wheel")->transform().localEulerAngles();
    run(0.5);
    EXPECT_NEAR(wheel->speed, -36, 1e-3);
    // The turn is towards smaller angles, so it is old minus new; adding 360 before the remainder
    // keeps it positive across the wrap. From 10 to 190 degrees, for example, 10 - 190 + 360 =
    // 180.
    const float turned =
        std::fmod(before.z - find("Wheel")->transform().localEulerAngles().z + 360, 360.0f);
    EXPECT_NEAR(turned, 180, 1) << "-36 x 10 degrees/s for 0.5 s";
}

// Releases fall at 0 s and 0.5 s, each with a win due levelCompleteWait (1 s) later. The checks
// stand at 0.95 s, before both wins, at 1.05 s, between them, and at 2.05 s, after the second one
// at 1.5 s.
TEST_F(FidgetSpinnerGame, EachReleaseSchedulesAWinUnlessTheWinIsAlreadyCalled) {
    game->onPointerDown();
    game->onPointerUp();
    run(0.5);
    game->onPointerDown();
    game->onPointerUp();
    run(0.45);
    EXPECT_EQ(wins(), 0);
    run(0.1);
    EXPECT_EQ(wins(), 1) << "1 s after the first release";
    EXPECT_TRUE(find("HUD")->GetComponent<HUD>()->IsInvoking("ShowLevelWin"))
        << "the second release's win is still pending";
    run(1);
    EXPECT_EQ(wins(), 1) << "the HUD counts the first win only";

    game->isLevelCompleteCalled = true;
    game->onPointerDown();
    game->onPointerUp();
    EXPECT_FALSE(find("HUD")->GetComponent<HUD>()->IsInvoking("ShowLevelWin"));
}

// ---------------------------------------------------------------- the chandelier and the cat

TEST_F(Events, TheChandelierFallsOnTheNeighborOnlyOnceTheCatIsOutAndTheLevelIsWon3sLater) {
    // The zone's trigger reaches 1 m from the origin on each axis, so both adults wait outside it
    // at z = -10. The chandelier hangs at x = 20, clear of the zone, and stays up until the script
    // turns its gravity on.
    load(Scene(R"(
  {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
     {"type": "Gravity", "cat": {"ref": "Cat"}, "point": {"ref": "Point"}}]},
  {"name": "Cat", "active": false},
  {"name": "Point"},
  {"name": "Chandelier", "tag": "Chandler", "position": [20, 5, 0],
   "components": [{"type": "BoxCollider", "size": [1, 0.4, 1]}, {"type": "Rigidbody", "useGravity": false}]},
  {"name": "Neighbor", "position": [0, 0, -10], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
  {"name": "Visitor", "position": [5, 0, -10], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})"));
    auto* body = find("Chandelier")->GetComponent<ph::Rigidbody>();
    run(0.1);

    put("Neighbor", {0, 0, 0});
    run(0.2);
    EXPECT_FALSE(body->useGravity) << "no cat yet";
    EXPECT_TRUE(find("Point")->activeSelf());

    // Taken out before the cat appears, so that the Neighbor's return below is a fresh entry and
    // the visitor is alone in the zone meanwhile.
    put("Neighbor", {0, 0, -10});
    find("Cat")->SetActive(true);
    put("Visitor", {0, 0, 0});
    run(0.2);
    EXPECT_FALSE(body->useGravity) << "only the adult named Neighbor brings it down";

    put("Neighbor", {0, 0, 0});
    run(gametest::kFrame * 2);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(find("Point")->activeSelf());
    EXPECT_EQ(count({R"("kind":"script","op":"fall","object":"Chandelier")"}), 1);
    // Two frames and 2.9 s make about 2.93 s since the entry, just short of the 3 s wait; the next
    // 0.2 s carry it past. From 5 m a free fall passes 1 m after about 0.9 s, so the chandelier is
    // long down.
    run(2.9);
    EXPECT_EQ(wins(), 0);
    EXPECT_LT(find("Chandelier")->transform().position().y, 1);
    run(0.2);
    EXPECT_EQ(wins(), 1);
}

TEST_F(Events, AdultsShoutWhenTheChandelierIsReachedAndHearTheCatOnlyWhileTheirDriverIsOn) {
    ASSERT_TRUE(
        ph::AnimationLibrary::of(w).addController("Adult", gametest::kAdultController).empty());
    load(Scene(R"(
  {"name": "Mom", "components": [{"type": "Animator", "controller": "Adult"},
     {"type": "EnemyAnimationController", "animatorController": {"ref": "Mom"}}]},
  {"name": "Cat", "active": false},
  {"name": "Watch", "components": [{"type": "CatPlaced", "Cat": {"ref": "Cat"}}]})"));
    int raises = 0;
    // CatPlace is a static event that outlives this test, and the probe holds a reference to the
    // local counter, so it has to be removed by its token before the test returns.
    const ph::CallbackToken probe = CatPlaced::CatPlace.add([&raises] { ++raises; });

    run(0.1);
    EXPECT_EQ(raises, 0) << "the cat is not out";
    find("Cat")->SetActive(true);
    run(gametest::kFrame * 10);
    EXPECT_EQ(raises, 10) << "once a frame while the cat is out";
    EXPECT_EQ(count({R"("kind":"enemy_state")"}), 0) << "the adults do nothing on the cat";

    Gravity::reached.raise();
    EXPECT_EQ(count({R"("kind":"enemy_state","object":"Mom","state":"ShoutInFear")"}), 1);

    // With the probe gone, the adult's driver is what is left listening. Disabling it must take it
    // off both events, or they would go on calling a driver that is switched off.
    CatPlaced::CatPlace.remove(probe);
    EXPECT_TRUE(CatPlaced::CatPlace.hasListeners());
    find("Mom")->GetComponent<EnemyAnimationController>()->setEnabled(false);
    EXPECT_FALSE(CatPlaced::CatPlace.hasListeners());
    EXPECT_FALSE(Gravity::reached.hasListeners());
}

// ---------------------------------------------------------------- the car

TEST_F(Events, TheCarTakesOneAdultAwayFor20sAndASecondOneReachingItMeanwhileStays) {
    // The roll of -90 degrees lays the 8 m side of the trigger along the world's x, 4 m each way
    // from the car. Both adults start at z = -10, outside it.
    load(Scene(R"(
  {"name": "Car", "rotation": [0, 0, -90], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 8, 2]},
     {"type": "AudioSource", "clip": "Running", "loop": true},
     {"type": "CarScript", "carSound": {"ref": "Car"}, "tire1": {"ref": "Car/Tire"}}],
   "children": [{"name": "Tire"}]},
  {"name": "Mom", "tag": "Enemy", "position": [0, 0, -10], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
  {"name": "Dad", "tag": "Enemy", "position": [5, 0, -10], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})"));
    auto* car = find("Car")->GetComponent<CarScript>();
    run(0.1);

    put("Mom", {0, 0, 0});
    run(0.1);
    EXPECT_FALSE(find("Mom")->activeSelf());
    EXPECT_TRUE(car->move);
    EXPECT_EQ(car->enemy.get(), find("Mom"));

    // The car rolls along its own -y, which its roll turns to the world's -x, at 4 m/s.
    const float x0 = find("Car")->transform().position().x;
    run(1);
    EXPECT_NEAR(find("Car")->transform().position().x, x0 - 4, 0.05);

    put("Dad", find("Car")->transform().position());
    run(0.1);
    EXPECT_TRUE(find("Dad")->activeSelf()) << "one drive at a time";
    EXPECT_EQ(car->enemy.get(), find("Mom"));

    // Since Mom was put in the trigger 0.1 + 1 + 0.1 = 1.2 s have run; 18.7 s more make 19.9 s,
    // just before the 20 s are up, and the next 0.2 s reach 20.1 s.
    run(20 - 1.3);
    EXPECT_FALSE(find("Mom")->activeSelf());
    run(0.2);
    EXPECT_TRUE(find("Mom")->activeSelf());
    EXPECT_FALSE(car->move);
    EXPECT_FALSE(find("Car")->activeSelf());
    EXPECT_EQ(count({R"("kind":"script","op":"park","object":"Car","enemy":"Mom")"}), 1);
}

// ---------------------------------------------------------------- the day-and-night tint

struct SkyCase {
    const char* name;
    float hour;
    float red;  // start 0, peak 1, end 0.5
};

class DayNightTint : public Events, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(DayNightTint, FollowsTheDayFromStartToPeakThenToEnd) {
    const SkyCase& c = GetParam();
    load(Scene(R"(
  {"name": "Sky", "components": [{"type": "uSkyManager"},
     {"type": "DayNightCycle", "_uSkyManager": {"ref": "Sky"}, "generalMaterialData": [{"ref": "Sky/Walls"}]}],
   "children": [{"name": "Walls", "components": [
     {"type": "mColorValues", "colorStartValue": [0, 0, 0], "colorPeakValue": [1, 1, 1], "colorEndValue": [0.5, 0.5, 0.5]},
     {"type": "mMaterialColor", "Mat": "Walls", "colorValues": {"ref": "Sky/Walls"}}]}]},
  {"name": "Wall", "components": [{"type": "MeshRenderer", "material": "Walls"}]})"));
    auto* cycle = find("Sky")->GetComponent<DayNightCycle>();
    // The call itself carries the tint through to the material: no frame is run before the checks.
    // The wall shows it because its renderer and the mMaterialColor name the same material, Walls.
    cycle->setTime(c.hour);
    EXPECT_FLOAT_EQ(find("Sky")->GetComponent<uSkyManager>()->Timeline, c.hour);
    EXPECT_NEAR(find("Wall")->GetComponent<ph::Renderer>()->sharedMaterial()->color.r, c.red, 1e-5);
    // The day fraction is not clamped: hour 30 gives 1.25 here, although its colour stays at the
    // end value.
    EXPECT_FLOAT_EQ(cycle->Timeline(), c.hour / 24);
}

INSTANTIATE_TEST_SUITE_P(
    Events, DayNightTint,
    ::testing::Values(SkyCase{"Midnight", 0, 0}, SkyCase{"Morning", 7.2f, 0.3f},
                      SkyCase{"AtThePeak", 14.4f, 0.6f},
                      // past the peak the same fraction of the day blends
                      // peak to end: 1 + (0.5 - 1) x 0.625
                      SkyCase{"JustPastThePeak", 15, 0.6875f}, SkyCase{"Evening", 19.2f, 0.6f},
                      SkyCase{"EndOfDay", 24, 0.5f}, SkyCase{"PastTheEndIsClamped", 30, 0.5f}),
    gametest::CaseName());

// ---------------------------------------------------------------- the hit effect

TEST_F(Events, AHitMarksTheRenderersOfTheCollidersInReachOnTheEffectsLayers) {
    addTemplate("Mark", R"({"name": "Mark", "components": [{"type": "MaterialOnHit"}]})");
    // Far is 4 m away with a reach of 2, Pond is on the Water layer outside the mask, and Bare has
    // no renderer, so each fails one condition. Near's renderer is on its child, so the search has
    // to go below the collider's object.
    load(Scene(R"(
  {"name": "Dart", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.2},
     {"type": "EffectSettings", "EffectRadius": 2, "LayerMask": 1},
     {"type": "OnEnemyFromCollisionDebuff", "EffectSettings": {"ref": "Dart"}, "Effect": "Mark"}]},
  {"name": "Near", "position": [1.5, 0, 0], "components": [{"type": "BoxCollider"}],
   "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "MeshRenderer"}]}]},
  {"name": "Far", "position": [4, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer"}]},
  {"name": "Pond", "layer": "Water", "position": [-1.5, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer"}]},
  {"name": "Bare", "position": [0, 0, 1.5], "components": [{"type": "BoxCollider"}]},
  {"name": "Stone", "position": [0, 0, -20], "components": [{"type": "SphereCollider", "radius": 0.1}]})"));
    run(0.1);
    EXPECT_EQ(count({R"("op":"hit")"}), 0);
    // The Stone touching the Dart sets the hit off; Near is within the effect's reach but does not
    // touch the Dart's 0.2 trigger, so nothing happened before.
    put("Stone", {0, 0, 0});
    run(0.1);
    EXPECT_EQ(count({R"("kind":"script","op":"hit","object":"Mark","target":"Near")"}), 1);
    EXPECT_EQ(count({R"("op":"hit")"}), 1)
        << "out of reach, on another layer or with nothing to draw";
    // The trace names the collider's object, Near, but the mark hangs under Body, which has the
    // renderer, and a zero local position places it right on it.
    const auto& marked = find("Body")->transform().children();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0]->gameObject().name(), "Mark");
    EXPECT_EQ(marked[0]->localPosition(), (ph::Vec3{0, 0, 0}));
}

}  // namespace
