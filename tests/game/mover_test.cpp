// The character mover and the camera rotation, driven through a small room built from data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/data/Content.h"
#include "game/core/Constant.h"
#include "game/core/UserPrefs.h"
#include "game/player/CameraFollowExample.h"
#include "game/player/Controller3DExample.h"

using ph::Vec3;

namespace {

// The tests step in sixtieths of a second, so 30 frames are half a second.
constexpr float kFrame = 1.0f / 60.0f;

// A floor, the two joysticks, the camera rig with its camera, and the player with its model.
constexpr const char* kRoom = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "Controls", "children": [
        {"name": "MoveStick", "components": [{"type": "Joystick", "role": "move"}]},
        {"name": "LookStick", "components": [{"type": "Joystick", "role": "look"}]}]},
    {"name": "CameraRig", "components": [{"type": "Animator"}], "children": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, -3], "components": [
            {"type": "Camera"},
            {"type": "CameraFollowExample", "RotateJoystick": {"ref": "Controls/LookStick"}}]}]},
    {"name": "Player", "tag": "Player", "components": [
        {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "AudioSource"},
        {"type": "Controller3DExample", "movementSpeed": 5,
         "MovementJoystick": {"ref": "Controls/MoveStick"}, "mainCamera": {"ref": "CameraRig"},
         "CameraPivotTransform": {"ref": "CameraRig/Camera"}}],
     "children": [{"name": "Cocoon"}]}]})";

using gametest::CaseName;
using gametest::PrintTo;

// Folds an angle above 180 into the negative range, so limits on both sides of level can be
// compared directly: 345 becomes -15, while 20 stays 20.
float SignedPitch(const ph::Transform& t) {
    float x = t.localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

class MoverRoom : public ::testing::Test {
  protected:
    // The level and episode are static and outlive a test, so they are saved before anything is
    // changed. Level 2 is the default here because the first level of the first episode allows
    // only forward walking, which would hide sideways and backward movement in the other tests.
    void SetUp() override {
        savedLevel_ = Constant::CurrLevel;
        savedEpisode_ = Constant::CurrEP;
        Constant::CurrLevel = 2;
        UserPrefs::isLevelEndCutSceneStarted = false;
        auto lib = std::make_shared<ph::ContentLibrary>();
        // A non-empty result means the room data was rejected; the first error is read only in
        // that case, so indexing it is valid.
        auto errors = lib->addScene("Room", kRoom);
        ASSERT_TRUE(errors.empty()) << errors[0].text();
        lib->setBuildList({"Room"});
        w.setContent(lib);
        w.trace().setKeepLines(true);
        ASSERT_TRUE(w.loadSceneNow("Room"));
        player = w.Find("Player");
        mover = player->GetComponent<Controller3DExample>();
        // Found through the player's transform, since the model is a child of the player.
        cocoon = &player->transform().Find("Cocoon")->gameObject();
        footsteps = player->GetComponent<ph::AudioSource>();
        rig = w.Find("CameraRig");
        bob = rig->GetComponent<ph::Animator>();
        camera = w.Find("Camera");
        moveStick = w.Find("MoveStick")->GetComponent<ph::Joystick>();
        lookStick = w.Find("LookStick")->GetComponent<ph::Joystick>();
    }
    // Puts the static values back, so that a test's level, episode or cinematic flag does not leak
    // into the next one.
    void TearDown() override {
        Constant::CurrLevel = savedLevel_;
        Constant::CurrEP = savedEpisode_;
        UserPrefs::isLevelEndCutSceneStarted = false;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) w.step(kFrame);
    }
    // Average ground velocity of the player over `frames`, m/s.
    Vec3 walk(int frames) {
        // The displacement is divided by the time covered: 2.5 m over 30 frames is 2.5 / 0.5 = 5
        // m/s. Height is dropped, so the constant downward move does not count as walking.
        Vec3 from = player->transform().position();
        run(frames);
        Vec3 d = player->transform().position() - from;
        return Vec3{d.x, 0, d.z} / (static_cast<float>(frames) * kFrame);
    }
    ph::World w;
    ph::GameObject* player = nullptr;
    Controller3DExample* mover = nullptr;
    ph::GameObject* cocoon = nullptr;
    ph::AudioSource* footsteps = nullptr;
    ph::GameObject* rig = nullptr;
    ph::Animator* bob = nullptr;
    ph::GameObject* camera = nullptr;
    ph::Joystick* moveStick = nullptr;
    ph::Joystick* lookStick = nullptr;

  private:
    int savedLevel_ = 0;
    int savedEpisode_ = 0;
};

// ---------------------------------------------------------------- walking

struct WalkCase {
    const char* name;
    int level;
    float h, v;         // movement joystick, -1..1 (both 0: released)
    bool sprint;        // run button held, with movementSpeed 9
    float cameraYaw;    // degrees, the rig's turn
    float cameraPitch;  // degrees, the camera's own pitch (positive looks down)
    Vec3 velocity;      // m/s on the ground
    int episode = 1;    // the first level walks forward only in the first episode
};

class MoverWalking : public MoverRoom, public ::testing::WithParamInterface<WalkCase> {};

// Level and episode are set from the row, replacing the fixture's defaults, and then the average
// ground velocity over half a second is compared.
TEST_P(MoverWalking, MovesTheCharacterAsExpected) {
    const WalkCase& p = GetParam();
    Constant::CurrLevel = p.level;
    Constant::CurrEP = p.episode;
    // The turn goes on the rig and the pitch on the camera below it, the same split that the
    // camera rotation uses.
    rig->transform().setEulerAngles({0, p.cameraYaw, 0});
    camera->transform().setLocalEulerAngles({p.cameraPitch, 0, 0});
    if (p.sprint) {
        mover->isSprint = true;
        mover->movementSpeed = 9;
    }
    // A row with both axes at 0 means that the stick is never pressed, not that it is pressed at
    // its centre.
    if (p.h != 0 || p.v != 0) moveStick->press(p.h, p.v);
    Vec3 v = walk(30);
    EXPECT_NEAR(v.x, p.velocity.x, 0.05f);
    EXPECT_NEAR(v.z, p.velocity.z, 0.05f);
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.1f) << "stays on the floor";
}

// In level 1 of episode 1 only the forward axis counts, so a stick at (0.6, 0.8) gives 0.8 * 5 = 4
// m/s straight ahead. Elsewhere both axes work. A rig turned by 90 degrees sends forward along +x.
// A camera pitched down by 50 degrees must still give 5 m/s; the flattened direction without
// rescaling would give only about 3.2. Sprint ignores the stick and runs at 9 along the camera's
// heading, in level 1 too.
INSTANTIATE_TEST_SUITE_P(
    Player, MoverWalking,
    ::testing::Values(
        WalkCase{"Level1Forward", 1, 0, 1, false, 0, 0, {0, 0, 5}},
        WalkCase{"Level1HalfForwardIsHalfSpeed", 1, 0, 0.5f, false, 0, 0, {0, 0, 2.5f}},
        WalkCase{"Level1BackDoesNotMove", 1, 0, -1, false, 0, 0, {}},
        WalkCase{"Level1SidewaysDoesNotMove", 1, 1, 0, false, 0, 0, {}},
        WalkCase{"Level1ForwardRightGoesOnlyForward", 1, 0.6f, 0.8f, false, 0, 0, {0, 0, 4}},
        WalkCase{"Level2Sideways", 2, -1, 0, false, 0, 0, {-5, 0, 0}},
        WalkCase{"Level2HalfBack", 2, 0, -0.5f, false, 0, 0, {0, 0, -2.5f}},
        WalkCase{"ForwardIsWhereTheCameraLooks", 2, 0, 1, false, 90, 0, {5, 0, 0}},
        WalkCase{"CameraLookingDownStillWalksFlatAtFullSpeed", 2, 0, 1, false, 0, 50, {0, 0, 5}},
        WalkCase{"SprintReleasedFollowsTheCamera", 2, 0, 0, true, -90, 0, {-9, 0, 0}},
        WalkCase{"SprintIgnoresAStickPushedBack", 2, 0.5f, -1, true, 180, 0, {0, 0, -9}},
        WalkCase{"SprintInLevel1", 1, 1, 0, true, 0, 0, {0, 0, 9}},
        WalkCase{"Episode2Level1Sideways", 1, -1, 0, false, 0, 0, {-5, 0, 0}, 2},
        WalkCase{"Episode3Level1HalfBack", 1, 0, -0.5f, false, 0, 0, {0, 0, -2.5f}, 3}),
    CaseName());

// ---------------------------------------------------------------- walking feedback

struct FeedbackCase {
    const char* name;
    float h, v;
    bool sprint, rotateTutorial;
    // The starting flags differ between rows, so that a component switched by the mover can be
    // told from one left alone.
    bool stepsBefore, bobBefore;  // enabled flags before the frame
    bool stepsAfter, bobAfter;
};

class MoverFeedback : public MoverRoom, public ::testing::WithParamInterface<FeedbackCase> {};

TEST_P(MoverFeedback, SwitchesFootstepsAndCameraBob) {
    const FeedbackCase& p = GetParam();
    mover->isSprint = p.sprint;
    mover->isRotateTutorial = p.rotateTutorial;
    footsteps->setEnabled(p.stepsBefore);
    bob->setEnabled(p.bobBefore);
    if (p.h != 0 || p.v != 0) moveStick->press(p.h, p.v);
    // One frame is enough, as the flags are expected to switch at once.
    run(1);
    EXPECT_EQ(footsteps->enabled(), p.stepsAfter);
    EXPECT_EQ(bob->enabled(), p.bobAfter);
}

// Forward or right input turns both on, and so does sprint with the stick released. A released
// stick without sprint turns both off. Back or left input changes neither, which the row with
// steps off and bob on shows, since both keep their values. The rotate tutorial turns only the bob
// off, whichever way the stick points.
INSTANTIATE_TEST_SUITE_P(
    Player, MoverFeedback,
    ::testing::Values(
        FeedbackCase{"ReleasedSilencesBoth", 0, 0, false, false, true, true, false, false},
        FeedbackCase{"ForwardStartsBoth", 0, 1, false, false, false, false, true, true},
        FeedbackCase{"RightStartsBoth", 1, 0, false, false, false, false, true, true},
        FeedbackCase{"ForwardInRotateTutorialStopsOnlyTheBob", 0, 1, false, true, true, true, true,
                     false},
        FeedbackCase{"BackLeavesBothAsTheyWere", -1, -1, false, false, false, true, false, true},
        FeedbackCase{"BackInRotateTutorialStopsTheBob", 0, -1, false, true, true, true, true,
                     false},
        FeedbackCase{"SprintReleasedStartsBoth", 0, 0, true, false, false, false, true, true}),
    CaseName());

// ---------------------------------------------------------------- the model's turn

struct TurnCase {
    const char* name;
    float pivotPitch;  // degrees, positive looks down
    bool turns;
};

class MoverModelTurn : public MoverRoom, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(MoverModelTurn, FacesTheTravelUnlessThePivotIsTooSteep) {
    const TurnCase& p = GetParam();
    // The camera is the mover's pivot in this room, so its pitch decides whether the model may
    // turn.
    camera->transform().setLocalEulerAngles({p.pivotPitch, 0, 0});
    moveStick->press(1, 0);
    // The turn is gradual; a second and a half gives the model time to swing from +z round to +x.
    run(90);
    Vec3 f = cocoon->transform().forward();
    // A forward x above 0.95 is within about 18 degrees of the travel direction. The other branch
    // allows under 3 degrees of drift from the starting direction.
    if (p.turns) {
        EXPECT_GT(f.x, 0.95f) << "faces +x, the way he walks";
    } else {
        EXPECT_GT(f.z, 0.999f) << "keeps facing +z";
    }
    EXPECT_NEAR(f.y, 0.0f, 1e-4f) << "the model stays upright";
}

// Only a steep downward pitch stops the turn; looking up by 30 degrees does not.
INSTANTIATE_TEST_SUITE_P(Player, MoverModelTurn,
                         ::testing::Values(TurnCase{"Level", 0, true},
                                           TurnCase{"LookingUp", -30, true},
                                           TurnCase{"LookingDownSteeply", 75, false}),
                         CaseName());

TEST_F(MoverRoom, ReleasedStickKeepsTheModelAndSpeedZeroStillTurnsAndFalls) {
    // Walking backwards for a second turns the model round, which gives it a facing different from
    // its starting one to keep.
    moveStick->press(0, -1);
    run(60);
    const ph::Quat faced = cocoon->transform().rotation();
    EXPECT_LT(cocoon->transform().forward().z, -0.9f);
    moveStick->release();
    run(10);
    EXPECT_LT(ph::Angle(cocoon->transform().rotation(), faced), 0.01f) << "no turn back";

    // Controls taken away mid-air: no walking, the model still turns, the fixed fall goes on.
    player->transform().setPosition({0, 1, 0});
    // The speed is 0 but the stick is still read, so movement and turning can be checked apart.
    mover->movementSpeed = 0;
    moveStick->press(1, 0);
    // Three frames keep the player in the air: he falls 3 * 9.8 / 60 = 0.49 m from a height of 1
    // m.
    run(3);
    Vec3 at = player->transform().position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    // The fall is a constant 9.8 m/s and does not accelerate, so the distance grows evenly with
    // the frames.
    EXPECT_NEAR(at.y, 1.0f - 3 * 9.8f * kFrame, 1e-3f);
    // Three frames only begin the turn, so any lean towards +x is enough.
    EXPECT_GT(cocoon->transform().forward().x, 0.0f);
}

// ---------------------------------------------------------------- frozen input

class MoverFrozen : public MoverRoom, public ::testing::WithParamInterface<float> {};

// Once the mover is inactive it keeps walking with the last direction it read, but multiplies it
// by the current speed. A speed set to 0 after the freeze therefore stops him, and 3 moves him at
// 3 m/s.
TEST_P(MoverFrozen, ReusesTheLastMovementAtTheSpeedSet) {
    const float speed = GetParam();
    moveStick->press(1, 0);
    // The stick has to be read for a few frames first, so that there is a movement to reuse.
    run(5);
    mover->isActive = false;
    mover->movementSpeed = speed;
    moveStick->press(-1, 1);  // no longer read
    // The stick now points forward, which would switch the bob on if the feedback still ran;
    // staying off proves that it does not.
    bob->setEnabled(false);
    Vec3 v = walk(30);
    EXPECT_NEAR(v.x, speed, 0.05f);
    EXPECT_NEAR(v.z, 0.0f, 0.05f);
    // The stored movement is the bare direction without the speed, so it is the same for both
    // parameters.
    EXPECT_EQ(mover->movement, (Vec3{1, 0, 0}));
    EXPECT_FALSE(bob->enabled()) << "feedback is left alone";
}

INSTANTIATE_TEST_SUITE_P(Player, MoverFrozen, ::testing::Values(0.0f, 3.0f));

// ---------------------------------------------------------------- camera rotation

struct ViewCase {
    const char* name;
    bool touch;  // finger on the rotation joystick
    float h, v;  // its deflection
    int frames;
    float startPitch;  // degrees
    float yaw;         // degrees, the rig's turn afterwards (0..360)
    float pitch;       // degrees, the camera's signed pitch afterwards
};

class CameraView : public MoverRoom, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraView, TurnsAndKeepsThePitchInRange) {
    const ViewCase& p = GetParam();
    camera->transform().setLocalEulerAngles({p.startPitch, 0, 0});
    // press puts a finger on the stick, while setAxes only deflects it, which makes the case of a
    // deflection without a touch.
    if (p.touch) {
        lookStick->press(p.h, p.v);
    } else {
        lookStick->setAxes(p.h, p.v);
    }
    // The extremes are taken after each frame, so a pitch that overshoots the limit and comes back
    // is caught, which a check at the end would miss.
    float lowest = 0, highest = 0;
    for (int i = 0; i < p.frames; ++i) {
        run(1);
        lowest = std::min(lowest, SignedPitch(camera->transform()));
        highest = std::max(highest, SignedPitch(camera->transform()));
    }
    EXPECT_GE(lowest, -60.0f - 1e-3f);
    EXPECT_LE(highest, 60.0f + 1e-3f);
    EXPECT_NEAR(rig->transform().eulerAngles().y, p.yaw, 0.05f);
    EXPECT_NEAR(SignedPitch(camera->transform()), p.pitch, 0.05f);
    // Turning the rig and tilting the camera must not add any roll.
    EXPECT_NEAR(camera->transform().localEulerAngles().z, 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Player, CameraView,
    ::testing::Values(ViewCase{"RightTurnsTheRig", true, 0.5f, 0, 60, 0, 50, 0},
                      ViewCase{"LeftTurnsTheRig", true, -1, 0, 30, 0, 310, 0},
                      ViewCase{"UpTiltsTheCamera", true, 0, 0.2f, 30, 0, 0, -15},
                      ViewCase{"UpStopsAtMinus60", true, 0, 1, 120, 0, 0, -60},
                      ViewCase{"DownStopsAt60", true, 0, -1, 120, 0, 0, 60},
                      ViewCase{"DiagonalStaysInRange", true, 1, 1, 180, 0, 300, -60},
                      ViewCase{"FingerRestingTurnsNothing", true, 0, 0, 60, 20, 0, 20},
                      ViewCase{"NoFingerTurnsNothing", false, 1, 1, 60, 20, 0, 20}),
    CaseName());

TEST_F(MoverRoom, ViewHoldsStillDuringTheEndCinematicAndWithTheJoystickHidden) {
    // The stick stays fully deflected during both halves; 30 frames of that would normally turn
    // the rig by 50 degrees and take the pitch to its limit.
    lookStick->press(1, 1);
    UserPrefs::isLevelEndCutSceneStarted = true;
    run(30);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_NEAR(SignedPitch(camera->transform()), 0.0f, 1e-3f);

    // The flag is cleared before the joystick is hidden, so the second half tests the hidden
    // joystick alone.
    UserPrefs::isLevelEndCutSceneStarted = false;
    // The parent is switched off, not the stick, so the joystick counts as hidden through its
    // ancestors.
    w.Find("Controls")->SetActive(false);
    run(30);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_NEAR(SignedPitch(camera->transform()), 0.0f, 1e-3f);
}

// The follower learns about the finger from the joystick's events. It must drop its listeners when
// disabled or destroyed, and read the real state again when enabled.
TEST_F(MoverRoom, FingerStateFollowsTheJoystickAcrossDisableAndDestroy) {
    auto* follower = camera->GetComponent<CameraFollowExample>();
    run(1);
    lookStick->press(0.5f, 0);
    EXPECT_TRUE(follower->isFingerDown);
    follower->setEnabled(false);
    // Nobody listens at this moment, so the follower still holds its old finger state until it is
    // enabled again.
    lookStick->release();
    EXPECT_FALSE(lookStick->onFingerLifted.hasListeners());
    follower->setEnabled(true);
    EXPECT_FALSE(follower->isFingerDown) << "the lift missed while disabled is picked up";
    // A second touch shows that enabling restored the listeners as well as the state.
    lookStick->press(0.5f, 0);
    EXPECT_TRUE(follower->isFingerDown);

    ph::Destroy(camera);
    // Destruction is carried out during the step, so the listeners are checked only after one
    // frame.
    run(1);
    EXPECT_FALSE(lookStick->onFingerTouched.hasListeners());
    // Both joystick events fire once more after the follower is gone; a listener left behind would
    // be called on a destroyed component here.
    lookStick->release();
    lookStick->press(1, 1);
    run(1);
}

// ---------------------------------------------------------------- missing pieces

TEST(MoverAlone, MissingReferencesAreLoggedAndSkipped) {
    // This test has no fixture, so it saves the level itself and restores it at the end. The
    // checks in between are EXPECT ones, which do not leave the test early, so the restore is
    // reached.
    const int savedLevel = Constant::CurrLevel;
    Constant::CurrLevel = 2;
    ph::World w;
    // The trace has to keep its lines, since the warnings are searched for at the end.
    w.trace().setKeepLines(true);
    ph::GameObject* floor = w.CreateGameObject("Floor");
    // The box is 1 m thick, so a centre at -0.5 puts its top at height 0.
    floor->transform().setPosition({0, -0.5f, 0});
    floor->AddComponent<ph::BoxCollider>()->size = {10, 1, 10};
    ph::GameObject* player = w.CreateGameObject("Player");
    player->transform().setPosition({0, 1, 0});
    player->AddComponent<ph::CharacterController>()->center = {0, 1, 0};
    auto* mover = player->AddComponent<Controller3DExample>();
    // This camera has neither a joystick nor a parent to turn, so it must log both and carry on.
    w.CreateGameObject("LoneCamera")->AddComponent<CameraFollowExample>();
    for (int i = 0; i < 3; ++i) w.step(kFrame);
    // With nothing connected the player still drops 0.49 m in three frames, to a height of 0.51.
    EXPECT_NEAR(player->transform().position().y, 1.0f - 3 * 9.8f * kFrame, 1e-3f)
        << "still takes the fixed fall";
    // Called directly because there is no joystick to drive the movement; right then means +x of
    // the world.
    mover->MoveWithEvent(1, 0);
    EXPECT_GT(player->transform().position().x, 0.0f) << "without a camera it walks in world axes";

    // Each missing reference needs a warning of its own, so that a badly wired scene names what it
    // lacks.
    for (const char* what : {"MovementJoystick", "MainCamera", "Cocoon", "CameraPivotTransform",
                             "AudioSource", "mainCamera", "RotateJoystick", "no parent"})
        EXPECT_TRUE(phtest::TraceHas(w, {"\"warning\"", what})) << what;
    Constant::CurrLevel = savedLevel;
}

}  // namespace
