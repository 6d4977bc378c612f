// Level building: which template a gameplay load builds, where the player and the adults go, the
// start cinematic's hand-over, the doors of the first levels, checkpoints and the end point.
#include <cmath>
#include <functional>

#include "GameFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMesh.h"
#include "game/characters/DoorManual.h"
#include "game/characters/WayPoint.h"
#include "game/core/GameParts.h"
#include "game/core/Level.h"
#include "game/core/PreferenceManager.h"
#include "game/core/References.h"
#include "game/player/Interactable.h"
#include "game/ui/HUD.h"

using ph::Vec3;

namespace {

// Stand-ins for the parts that plug in beside the level build: they record what they are told.
class RecordingPatrol : public ph::Behaviour, public PatrolRoute {
    PH_COMPONENT(RecordingPatrol, ph::Behaviour)
  public:
    // Copies the arguments into plain fields and counts the call, so a test can check both what
    // route an adult was given and that it was handed over exactly once. The waypoints themselves
    // are not kept, just how many there were.
    void Init(const std::vector<ph::Ref<WayPoint>>& route, float delay, bool loop,
              bool random) override {
        routeSize = int(route.size());
        startDelay = delay;
        isLoop = loop;
        isRandom = random;
        ++inits;
    }
    // Minus one marks a route that was not handed over, since an empty route would record a size
    // of 0 and a zero delay is a legal value.
    int inits = 0, routeSize = -1;
    float startDelay = -1;
    bool isLoop = false, isRandom = false;
};
PH_DEFINE_COMPONENT(RecordingPatrol) {}

class RecordingCinematics : public ph::Behaviour, public LevelCinematics {
    PH_COMPONENT(RecordingCinematics, ph::Behaviour)
  public:
    // The completion callback is dropped, so a cinematic shown here does not end by itself. A test
    // that needs the hand-over calls EnableMomDad on the spawner in its place.
    void ShowCinematic(CinematicType type, std::function<void()>) override {
        shown.push_back(type);
    }
    std::vector<CinematicType> shown;
};
PH_DEFINE_COMPONENT(RecordingCinematics) {}

// A level: the player's start turned 90 degrees, Mom's route of two waypoints, Dad off.
std::string LevelJson(const std::string& name, const std::string& extra) {
    // The name is spliced into each reference path as well as into the root object, because paths
    // start at the root: "E1L1" gives "E1L1/WP1". The extra text lands inside the LevelData
    // component straight after selfTalkStartTime, so it must be empty or begin with a comma.
    return R"({"name": ")" + name + R"(", "components": [{"type": "LevelData",
        "PlayerStartPosition": {"ref": ")" +
           name + R"(/PlayerStart"},
        "MomStartPosition": {"ref": ")" +
           name + R"(/MomStart"},
        "DadStartPosition": {"ref": ")" +
           name + R"(/DadStart"},
        "MomlevelWayPoints": [{"ref": ")" +
           name + R"(/WP1"}, {"ref": ")" + name + R"(/WP2"}],
        "MomWaitBeforeWaypointMovement": 2, "MomWaypointLoopMovement": true,
        "selfTalkOnStart": {"ref": ")" +
           name + R"(/Line"}, "selfTalkStartTime": 3)" + extra + R"(}],
      "children": [
        {"name": "PlayerStart", "position": [1, 0, 2], "rotation": [0, 90, 0]},
        {"name": "MomStart", "position": [4, 0, 4], "rotation": [0, 180, 0]},
        {"name": "DadStart", "position": [-4, 0, 4]},
        {"name": "WP1", "components": [{"type": "WayPoint"}]},
        {"name": "WP2", "components": [{"type": "WayPoint"}]},
        {"name": "Line", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})";
}

// Mom starts inactive and Dad active, so a level that wants the opposite must really switch both.
// The pivots start at 80 and plus or minus 90 degrees, which leaves every door standing open for
// the shutting test. One caught clip is listed without voice records, which is what triggers the
// "momCatchClipVoice is empty" message. The text must end in "]}", since the cinematic test
// splices another object in there.
constexpr const char* kScene = R"({"objects": [
  {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD",
     "LevelWinScreen": {"ref": "HUD/Win"}, "flash": {"ref": "HUD/Flash"}}],
   "children": [{"name": "Win", "active": false}, {"name": "Flash", "active": false}]},
  {"name": "Registry", "components": [
     {"type": "References", "momAI": {"ref": "Mom"}, "dadAI": {"ref": "Dad"},
      "allDoors": [{"ref": "Front"}, {"ref": "Gate"}]},
     {"type": "LevelSpawner", "levelEp1": ["E1L1", "E1L2"], "levelEp2": ["E2L1"],
      "Mom": {"ref": "Mom"}, "Dad": {"ref": "Dad"}, "Player": {"ref": "Player"},
      "playerCam": {"ref": "Player/Rig"}, "momCatchClip": ["Yell"]}]},
  {"name": "Player", "tag": "Player", "children": [{"name": "Rig", "tag": "PlayerCam"}]},
  {"name": "Mom", "active": false, "components": [{"type": "RecordingPatrol"}]},
  {"name": "Dad", "components": [{"type": "RecordingPatrol"}]},
  {"name": "Front", "components": [{"type": "DoorManual", "doorPivot": {"ref": "Front/Pivot"}}],
   "children": [{"name": "Pivot", "rotation": [0, 0, 80]}]},
  {"name": "Gate", "components": [{"type": "DoorManual", "isMainGate": true,
     "doorPivot": {"ref": "Gate/Left"}, "doorPivot2": {"ref": "Gate/Right"}}],
   "children": [{"name": "Left", "rotation": [0, 0, 90]}, {"name": "Right", "rotation": [0, 0, -90]}]}
]})";

class Levels : public gametest::GameWorld {
  protected:
    // The base set-up runs first because the templates are registered into the world it prepares.
    // They have to exist before a test loads kScene, whose spawner names them. E1L1 asks for Mom,
    // E1L2 for Dad and a start cinematic, and E2L1 for neither adult.
    void SetUp() override {
        GameWorld::SetUp();
        addTemplate("E1L1", LevelJson("E1L1", R"(, "shouldMomEnableInLevel": true)"));
        addTemplate("E1L2", LevelJson("E1L2", R"(, "shouldDadEnableInLevel": true,
            "isStartCinematicOn": true)"));
        addTemplate("E2L1", LevelJson("E2L1", ""));
    }
    // Looks the spawner up afresh on each call. It needs a loaded scene with a Registry object, as
    // the result of find is dereferenced unchecked.
    LevelSpawner* spawner() { return find("Registry")->GetComponent<LevelSpawner>(); }
    // An empty string means that no level stands, which lets a test compare against "" instead of
    // handling a null reference.
    std::string built() {
        LevelData* data = spawner()->currentLevelObject.get();
        return data ? data->gameObject().name() : "";
    }
};

// ---------------------------------------------------------------- which level

struct ChoiceCase {
    const char* name;
    int episode;
    int replay;  // Constant.ReplayLevel before the load
    int stored;  // "Level" + episode in the store (0: none)
    const char* built;
    int currLevel;  // Constant.CurrLevel after the load
    bool warned;    // the spawner said it built another level than asked
};

class LevelChoice : public Levels, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LevelChoice, BuildsTheAskedLevelOrTheNearestTemplate) {
    const ChoiceCase& c = GetParam();
    // The episode, the replay request and the stored level are all set before the load, because
    // the build that follows picks its template from them.
    Constant::CurrEP = c.episode;
    Constant::ReplayLevel = c.replay;
    // Zero leaves the key out altogether, so those cases run against a store without an entry
    // rather than one holding 0. Episode 0 writes its own key, "Level0", although the templates it
    // is expected to build are those of episode 1.
    if (c.stored) w.store().SetInt("Level" + std::to_string(c.episode), c.stored);
    load(kScene);
    run(gametest::kFrame);
    EXPECT_EQ(built(), c.built);
    EXPECT_EQ(Constant::CurrLevel, c.currLevel);
    EXPECT_EQ(LevelSpawner::currentLevel, c.currLevel);
    // The replay request must be used up by the load; left set, it would steer the next load as
    // well.
    EXPECT_EQ(Constant::ReplayLevel, 0);
    // The three fragments must match in one record, and exactly one such record is wanted. The
    // level reported is the one built, not the one asked for: a stored 7 has to appear as
    // "Level2".
    EXPECT_EQ(count({"\"kind\":\"progression\"", "\"status\":\"start\"",
                     "\"p3\":\"Level" + std::to_string(c.currLevel) + "\""}),
              1);
    EXPECT_EQ(count({"LevelSpawner: episode"}), c.warned ? 1 : 0);
}

// Episode 1 has two templates, so the asked number is brought into the range 1 to 2: 7 becomes 2
// and -3 becomes 1, both with a warning. A missing entry gives level 1 without one. In the replay
// case the store says 2 and the replay says 1, and E1L1 must be built.
INSTANTIATE_TEST_SUITE_P(
    Spawner, LevelChoice,
    ::testing::Values(ChoiceCase{"FreshStoreBuildsLevelOne", 1, 0, 0, "E1L1", 1, false},
                      ChoiceCase{"StoredLevel", 1, 0, 2, "E1L2", 2, false},
                      ChoiceCase{"ReplayWinsOverTheStoredLevel", 1, 1, 2, "E1L1", 1, false},
                      ChoiceCase{"PastTheTemplatesBuildsTheLast", 1, 0, 7, "E1L2", 2, true},
                      ChoiceCase{"BelowOneBuildsTheFirst", 1, 0, -3, "E1L1", 1, true},
                      ChoiceCase{"EpisodeZeroUsesEpisodeOnesLevels", 0, 0, 2, "E1L2", 2, false},
                      ChoiceCase{"EpisodeTwo", 2, 0, 0, "E2L1", 1, false}),
    gametest::CaseName());

// kScene lists levels for episodes 1 and 2, so 3 has no list to fall back on. The failure must be
// logged as an error, and no progression record may claim that a level started.
TEST_F(Levels, AnEpisodeWithoutLevelsBuildsNothingAndSaysSo) {
    Constant::CurrEP = 3;
    load(kScene);
    run(gametest::kFrame);
    EXPECT_EQ(built(), "");
    EXPECT_EQ(count({"\"level\":\"error\"", "episode 3 has no levels"}), 1);
    EXPECT_EQ(count({"\"kind\":\"progression\""}), 0);
}

// ---------------------------------------------------------------- the house and the mesh

// A house: a 10 m square floor centred on x = `x`, and a radio in the hall.
std::string HouseJson(const std::string& name, int x) {
    // The floor box is 0.2 high and centred at -0.1, which puts its top at height 0. With x = 20
    // it spans 15 to 25, well apart from the scene's floor at -5 to 5, so a walkable spot tells
    // which house the mesh was built from. There is no Shed here, unlike in the scene's house.
    return R"({"name": ")" + name + R"(", "children": [{"name": "Floor", "position": [)" +
           std::to_string(x) +
           R"(, -0.1, 0], "scale": [10, 0.2, 10], "components": [{"type": "BoxCollider"}]},
           {"name": "Hall", "children": [{"name": "Radio", "components": [
             {"type": "AudioSource", "playOnAwake": false}]}]}]})";
}

// The scene holds HouseA (floor around x = 0), and a registry pointing into it; a level "L"
// names `house` and puts a 1 m chair 0.9 m high at the origin.
constexpr const char* kHouseScene = R"({"objects": [
  {"name": "HouseA", "children": [{"name": "Floor", "position": [0, -0.1, 0],
     "scale": [10, 0.2, 10], "components": [{"type": "BoxCollider"}]},
     {"name": "Hall", "children": [{"name": "Radio", "components": [
       {"type": "AudioSource", "playOnAwake": false}]}]},
     {"name": "Shed"}]},
  {"name": "Registry", "components": [{"type": "LevelSpawner", "levelEp1": ["L"],
     "house": {"ref": "HouseA"}}, {"type": "References", "momAI": {"ref": "HouseA/Floor"},
     "BG": {"ref": "HouseA/Hall/Radio"}, "dadAI": {"ref": "HouseA/Shed"}}]}
]})";

class LevelHouse : public Levels {
  protected:
    // Registers HouseB in every case, named or not, then builds level "L" in one frame. An empty
    // argument leaves the "house" key out of the level instead of writing an empty name. The
    // chair's centre at 0.45 with a height of 0.9 stands it exactly on the floor, covering -0.5 to
    // 0.5 in x and z.
    void build(const std::string& house) {
        addTemplate("HouseB", HouseJson("HouseB", 20));
        addTemplate("L", R"({"name": "L", "components": [{"type": "LevelData",
            "PlayerStartPosition": {"ref": "L/Start"})" +
                             (house.empty() ? "" : R"(, "house": ")" + house + "\"") + R"(}],
          "children": [{"name": "Start", "position": [-3, 0, 0]},
            {"name": "Chair", "position": [0, 0.45, 0], "scale": [1, 0.9, 1],
             "components": [{"type": "BoxCollider"}]}]})");
        load(kHouseScene);
        run(gametest::kFrame);
    }
    // Asks for the nearest mesh point in a small box around the spot, then accepts it only if it
    // lies within 1 cm sideways. The height is not compared, so the mesh may sit up to the 0.2
    // search extent away from 0.
    bool walkable(float x, float z) {
        // A polygon's box may reach over the spot while the polygon itself does not.
        ph::Vec3 hit;
        return w.subsystem<ph::NavMesh>().nearestPoint({x, 0, z}, {0.05f, 0.2f, 0.05f}, hit) &&
               std::abs(hit.x - x) < 0.01f && std::abs(hit.z - z) < 0.01f;
    }
};

struct HouseCase {
    const char* name;
    const char* house;     // what the level names
    const char* standing;  // the spawner's house after the build
    bool floorAt0, floorAt20;
    int errors;
    bool shedKept;  // the registry still has its shed (only the scene's house has one)
};

class LevelHouses : public LevelHouse, public ::testing::WithParamInterface<HouseCase> {};

TEST_P(LevelHouses, TheLevelIsPlayedInTheHouseItNames) {
    const HouseCase& c = GetParam();
    build(c.house);
    ph::GameObject* standing = spawner()->house.get();
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->name(), c.standing);
    EXPECT_TRUE(standing->activeInHierarchy());
    // The two probes lie on different floors, x = -3 on HouseA's and x = 20 on HouseB's. At z = 3
    // they are also clear of the chair at the origin, which would otherwise cut the mesh there.
    EXPECT_EQ(walkable(-3, 3), c.floorAt0);
    EXPECT_EQ(walkable(20, 3), c.floorAt20);
    EXPECT_EQ(count({"the level's house"}), c.errors);
    // The registry's references into the house lead into the house that stands.
    References* refs = w.Find("Registry")->GetComponent<References>();
    // The registry was wired to HouseA's objects, so after a swap each reference has to be found
    // again by its path inside the new house. momAI stands for a reference to an object, and BG
    // below for one to a component on a nested object.
    EXPECT_EQ(refs->momAI.get(), &standing->transform().Find("Floor")->gameObject());
    EXPECT_EQ(
        refs->BG.get(),
        standing->transform().Find("Hall/Radio")->gameObject().GetComponent<ph::AudioSource>());
    EXPECT_EQ(refs->dadAI.get() != nullptr, c.shedKept);
    // A path that the new house lacks cannot be followed, so the reference must be emptied and
    // reported once by name. Keeping it would leave the registry pointing into a house about to be
    // destroyed.
    EXPECT_EQ(count({"References.dadAI", "'HouseB' has no 'Shed'", "cleared"}), c.shedKept ? 0 : 1);
    run(gametest::kFrame);  // the house left behind is gone at the end of the frame
    int houses = 0;
    // rfind with position 0 tests for a prefix, so it counts HouseA and HouseB alike. Objects
    // already marked for destruction are left out.
    for (const auto& g : w.allObjects())
        if (g->name().rfind("House", 0) == 0 && !g->isDestroyPending()) ++houses;
    EXPECT_EQ(houses, 1);
}

// The unknown name is the failing case: one error is logged and the scene's house stays with its
// floor, its references and its shed. Naming HouseA has to behave just like naming nothing.
INSTANTIATE_TEST_SUITE_P(
    Level, LevelHouses,
    ::testing::Values(
        HouseCase{"NoneNamedKeepsTheScenes", "", "HouseA", true, false, 0, true},
        HouseCase{"TheScenesOwnIsKept", "HouseA", "HouseA", true, false, 0, true},
        HouseCase{"AnotherIsPutUpInItsPlace", "HouseB", "HouseB", false, true, 0, false},
        HouseCase{"AnUnknownOneLeavesTheScenes", "Nowhere", "HouseA", true, false, 1, true}),
    gametest::CaseName());

TEST_F(LevelHouse, TheMeshIsCutAroundTheLevelsFurniture) {
    build("HouseA");
    EXPECT_TRUE(walkable(-3, 0));
    // The chair belongs to the level and not to the house, so this fails if the mesh is built
    // before the level's furniture is in place.
    EXPECT_FALSE(walkable(0, 0)) << "the chair stands on walkable floor";
    // A walk straight across the chair's spot goes around it instead.
    std::vector<Vec3> corners;
    ASSERT_TRUE(w.subsystem<ph::NavMesh>().CalculatePath({-3, 0, 0}, {3, 0, 0}, corners));
    // A straight path has two corners, its start and its end. A third one proves that the route
    // bends.
    ASSERT_GE(corners.size(), 3u) << "a straight walk through the chair";
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        for (int k = 0; k <= 20; ++k) {
            // Each leg is sampled at 21 points, both ends included. On a leg of 6 m that is a step
            // of 0.3 m, short enough not to jump over a chair 1 m wide. The strict comparison
            // below allows a route that just touches the chair's edge.
            const Vec3 p = corners[i] + (corners[i + 1] - corners[i]) * (float(k) / 20);
            EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 0.5f)
                << "leg " << i << " crosses the chair at " << p.x << ", " << p.z;
        }
}

// ---------------------------------------------------------------- placing and switching on

TEST_F(Levels, PlacesThePlayerAndSwitchesOnTheLevelsAdultsWithTheirRoutes) {
    // Nothing is stored and no replay is set here, so this builds E1L1, the level that asks for
    // Mom and not for Dad.
    load(kScene);
    run(gametest::kFrame);
    ph::GameObject* player = find("Player");
    EXPECT_LT(ph::Distance(player->transform().position(), Vec3{1, 0, 2}), 1e-4f);
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 0.01);
    // The world heading of the camera rig is checked too, since turning the player must leave the
    // view facing the same way, at 90 degrees.
    EXPECT_NEAR(find("Rig")->transform().eulerAngles().y, 90, 0.01);

    ph::GameObject* mom = find("Mom");
    EXPECT_TRUE(mom->activeSelf());
    EXPECT_LT(ph::Distance(mom->transform().position(), Vec3{4, 0, 4}), 1e-4f);
    auto* patrol = mom->GetComponent<RecordingPatrol>();
    EXPECT_EQ(patrol->inits, 1);
    // These values come from LevelJson: two waypoints, a wait of 2 and looping on. The random flag
    // is not in the level's data and has to arrive as false.
    EXPECT_EQ(patrol->routeSize, 2);
    EXPECT_FLOAT_EQ(patrol->startDelay, 2);
    EXPECT_TRUE(patrol->isLoop);
    EXPECT_FALSE(patrol->isRandom);
    // Dad is active in the scene, so the build must switch him off when the level does not ask for
    // him, and must not hand him a route.
    EXPECT_FALSE(find("Dad")->activeSelf());
    EXPECT_EQ(find("Dad")->GetComponent<RecordingPatrol>()->inits, 0);
    EXPECT_EQ(Constant::HintCount, -1);
    // Mom's caught voice is asked for but the level has no voice records: said, and skipped.
    EXPECT_EQ(count({"momCatchClipVoice is empty"}), 1);
}

// ---------------------------------------------------------------- another family's adults

struct AdultCase {
    const char* name;
    const char* mom;      // what the level names for Mom's part
    const char* playing;  // the object in Mom's part after the build
    int errors;
};

class LevelAdults : public Levels, public ::testing::WithParamInterface<AdultCase> {};

TEST_P(LevelAdults, TheLevelsOwnAdultTakesMomsPartAndEverythingPointingAtHer) {
    const AdultCase& c = GetParam();
    // The template is inactive, so the later check that the adult is active proves that the build
    // switched her on. It carries its own RecordingPatrol to receive the route.
    addTemplate("MissT", R"({"name": "MissT", "active": false,
        "components": [{"type": "RecordingPatrol"}], "children": [{"name": "Pelvis"}]})");
    addTemplate("E1L1",
                LevelJson("E1L1", std::string(R"(, "shouldMomEnableInLevel": true)") +
                                      (*c.mom ? R"(, "mom": ")" + std::string(c.mom) + "\"" : "")));
    load(kScene);
    run(gametest::kFrame);
    ph::GameObject* playing = spawner()->Mom.get();
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->name(), c.playing);
    // Switched on, placed and sent on her route as the scene's own Mom would be.
    EXPECT_TRUE(playing->activeSelf());
    EXPECT_LT(ph::Distance(playing->transform().position(), Vec3{4, 0, 4}), 1e-4f);
    EXPECT_EQ(playing->GetComponent<RecordingPatrol>()->inits, 1);
    // The spawner and the registry hold separate references to Mom, and both must lead to whoever
    // plays her part. A stale one would point at an object that is destroyed at the end of the
    // frame.
    EXPECT_EQ(find("Registry")->GetComponent<References>()->momAI.get(), playing);
    EXPECT_EQ(count({"'" + std::string(c.mom) + "' for Mom's part"}), c.errors);
    // The conditional applies to the whole "errors == 0 && *c.mom" test, so a replacement record
    // is expected only when a name was given and found. With no name or an unknown one the count
    // must be 0.
    EXPECT_EQ(count({"\"kind\":\"adult\"", "\"as\":\"MissT\""}), c.errors == 0 && *c.mom ? 1 : 0);
    // The scene's caught lines are its own Mom's: the level's adult keeps her template's voice.
    EXPECT_EQ(count({"momCatchClipVoice is empty"}), std::string(c.playing) == "Mom" ? 1 : 0);
    run(gametest::kFrame);  // the one replaced is gone at the end of the frame
    int moms = 0;
    // Counts both possible adults by name, so it catches a scene's Mom left beside her replacement
    // as well as both having gone.
    for (const auto& g : w.allObjects())
        if ((g->name() == "Mom" || g->name() == "MissT") && !g->isDestroyPending()) ++moms;
    EXPECT_EQ(moms, 1);
}

INSTANTIATE_TEST_SUITE_P(Level, LevelAdults,
                         ::testing::Values(AdultCase{"NoneNamedKeepsTheScenes", "", "Mom", 0},
                                           AdultCase{"TheNamedOneReplacesHer", "MissT", "MissT", 0},
                                           AdultCase{"AnUnknownOneLeavesHer", "Nobody", "Mom", 1}),
                         gametest::CaseName());

TEST_F(Levels, TheSprayTakenInALevelIsGoneWhenTheNextStarts) {
    // The flag is static and outlives a scene, so a new load does not reset it by itself. It is
    // set before the load to show that the level build clears it.
    PreferenceManager::paintSpray = true;
    load(kScene);
    run(gametest::kFrame);
    EXPECT_FALSE(PreferenceManager::paintSpray);
}

TEST_F(Levels, DoorsShutWhenTheAdultsComeOnTheGateAtOnceTheOthersInASecond) {
    load(kScene);
    run(gametest::kFrame);
    // Both doors must report their shutting within the first frame, the gate and the ordinary one
    // alike. The difference checked below is how long the swing takes.
    EXPECT_EQ(count({"\"kind\":\"door\"", "\"action\":\"shut\""}), 2);
    run(2 * gametest::kFrame);
    // After three frames the gate's leaf, which began at 90 degrees, is already at 0, while the
    // front door's pivot, which began at 80, is still on its way. One more second must bring that
    // pivot to 0 too.
    EXPECT_NEAR(find("Left")->transform().localEulerAngles().z, 0, 0.01);
    EXPECT_GT(find("Pivot")->transform().localEulerAngles().z, 1) << "still swinging";
    run(1.0);
    EXPECT_NEAR(find("Pivot")->transform().localEulerAngles().z, 0, 0.01);
}

TEST_F(Levels, AStartCinematicTakesOverTheAdultsWhenTheSceneHasOne) {
    w.store().SetInt("Level1", 2);  // the cinematic level, with Dad
    // The last "]}" closes the object list and the scene, so replacing it with another object and
    // the same ending adds the controller to kScene without a second copy of the text.
    load(std::string(kScene).replace(std::string(kScene).rfind("]}"), 2,
                                     R"(, {"name": "Cine", "components": [
                                        {"type": "RecordingCinematics"}]}]})"));
    run(gametest::kFrame);
    auto* cine = find("Cine")->GetComponent<RecordingCinematics>();
    // An assertion and not an expectation, because the next line reads the first element and must
    // not run on an empty list.
    ASSERT_EQ(cine->shown.size(), 1u);
    EXPECT_EQ(cine->shown[0], CinematicType::Start);
    EXPECT_TRUE(find("Dad")->activeSelf()) << "as the scene left him";
    // Dad is active only because the scene left him so. Until the cinematic hands over he must
    // have no route, or he would set off during it.
    EXPECT_EQ(find("Dad")->GetComponent<RecordingPatrol>()->inits, 0);
    // Called by hand because RecordingCinematics drops its callback. It must then do what a level
    // without a cinematic does during the build: start Dad on his route once and leave Mom off,
    // since E1L2 does not ask for her.
    spawner()->EnableMomDad();  // the cinematic's end
    EXPECT_EQ(find("Dad")->GetComponent<RecordingPatrol>()->inits, 1);
    EXPECT_FALSE(find("Mom")->activeSelf());
}

TEST_F(Levels, WithoutACinematicControllerTheAdultsStayAsTheSceneLeftThem) {
    w.store().SetInt("Level1", 2);
    load(kScene);
    run(gametest::kFrame);
    EXPECT_FALSE(find("Mom")->activeSelf());
    EXPECT_EQ(find("Dad")->GetComponent<RecordingPatrol>()->inits, 0);
    EXPECT_EQ(count({"no cinematic controller"}), 1);
    // The missing controller is reported but does not stop the level, which still has to log its
    // start once.
    EXPECT_EQ(count({"\"status\":\"start\""}), 1);
}

// LevelJson sets selfTalkStartTime to 3. The first run stops at 2.9 seconds, before the line is
// due, and the second ends at 3.1, just after it.
TEST_F(Levels, TheOpeningLinePlaysAtItsTime) {
    load(kScene);
    run(2.9);
    EXPECT_EQ(count({"\"kind\":\"selftalk\""}), 0);
    run(0.2);
    EXPECT_EQ(count({"\"kind\":\"selftalk\"", "\"object\":\"Line\""}), 1);
}

// ---------------------------------------------------------------- the first levels' doors

struct BoundCase {
    const char* name;
    int episode;
    int stored;
    const char* locked;  // the door set whose door is locked ("" none)
};

class BoundedDoors : public gametest::GameWorld, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(BoundedDoors, LocksTheStoredLevelsSetInEpisodeOneOnly) {
    const BoundCase& c = GetParam();
    Constant::CurrEP = c.episode;
    // No stored case uses 9, so a lock chosen from this value would match none of the expected
    // doors.
    Constant::CurrLevel = 9;  // the stored level decides, not the one being played
    w.store().SetInt("Level" + std::to_string(c.episode), c.stored);
    load(R"({"objects": [
      {"name": "Area", "components": [{"type": "LevelBoundedArea",
        "doorsGameObjects": [{"ref": "D1"}], "doorsGameObjects2": [{"ref": "D2"}],
        "doorsGameObjects3": [{"ref": "D3"}], "doorsGameObjects4": [{"ref": "D4"}]}]},
      {"name": "D1", "components": [{"type": "DoorManual"}]},
      {"name": "D2", "components": [{"type": "DoorManual"}]},
      {"name": "D3", "components": [{"type": "DoorManual"}]},
      {"name": "D4", "components": [{"type": "DoorManual"}]}]})");
    run(gametest::kFrame);
    // All four doors are checked in each case, so a second locked door fails the test as surely as
    // a missing lock. An empty expected name equals none of them, which means that every door must
    // stay unlocked.
    for (const char* d : {"D1", "D2", "D3", "D4"})
        EXPECT_EQ(find(d)->GetComponent<DoorManual>()->isClosedDoor, std::string(d) == c.locked)
            << d;
}

// Level 2 appears in both episodes to single out the episode's effect: in episode 1 it locks D2,
// in episode 2 nothing. Level 5 lies just past the four door sets.
INSTANTIATE_TEST_SUITE_P(Level, BoundedDoors,
                         ::testing::Values(BoundCase{"FirstLevel", 1, 1, "D1"},
                                           BoundCase{"SecondLevel", 1, 2, "D2"},
                                           BoundCase{"FourthLevel", 1, 4, "D4"},
                                           BoundCase{"FifthLevelLocksNothing", 1, 5, ""},
                                           BoundCase{"OtherEpisodeLocksNothing", 2, 2, ""}),
                         gametest::CaseName());

// ---------------------------------------------------------------- end points

TEST_F(Levels, ACheckpointWinsOnceAndFlashesASecondLater) {
    load(R"({"objects": [
      {"name": "HUD", "tag": "HUD", "components": [{"type": "HUD"}]},
      {"name": "Flash", "active": false},
      {"name": "End", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                     {"type": "CheckPoint", "flashCam": {"ref": "Flash"}}]},
      {"name": "Player", "tag": "Player", "position": [0, 0, 6],
       "components": [{"type": "CharacterController", "radius": 0.3, "height": 1.5}]}]})");
    // The player waits at z = 6, outside the trigger, which reaches 1 m from the origin, so the
    // first entry comes from the loop below.
    run(0.1);
    ph::GameObject* player = find("Player");
    // Enters and leaves the trigger twice, 0.1 seconds each way. The second entry must not log
    // another completion.
    for (int pass = 0; pass < 2; ++pass) {
        player->transform().setPosition({0, 0, 0});
        run(0.1);
        player->transform().setPosition({0, 0, 6});
        run(0.1);
    }
    EXPECT_EQ(count({"\"status\":\"complete\""}), 1);
    EXPECT_FALSE(find("Flash")->activeSelf());
    // The loop took 0.4 seconds from the first entry, so the flash is still off there. Another 0.8
    // brings it to about 1.2, past the one-second delay.
    run(0.8);
    EXPECT_TRUE(find("Flash")->activeSelf());
}

TEST_F(Levels, TheEndPointOpensOnTheFramePickingTheLastItem) {
    load(R"({"objects": [
      {"name": "Manager", "components": [{"type": "CheckpointManager",
        "Checkpoints": [{"ref": "M1"}, {"ref": "M2"}, {"ref": "M3"}],
        "Interactables": [{"ref": "I1"}, {"ref": "I2"}, {"ref": "I3"}],
        "Endpoint": {"ref": "End"}}]},
      {"name": "M1"}, {"name": "M2"}, {"name": "M3"},
      {"name": "I1", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Interactable"}]},
      {"name": "I2", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Interactable"}]},
      {"name": "I3", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Interactable"}]},
      {"name": "End", "active": false}]})");
    // Sets the picked flag directly, without a player reaching for the item, so that the test
    // covers just the manager's reaction to it.
    auto pick = [&](const char* name) {
        find(name)->GetComponent<Interactable>()->isPicked = true;
    };
    // Picked out of list order on purpose: each item must hide the marker at its own index, and
    // two of three must not open the end point.
    pick("I2");
    pick("I1");
    run(0.1);
    EXPECT_FALSE(find("M1")->activeSelf());
    EXPECT_FALSE(find("M2")->activeSelf());
    EXPECT_TRUE(find("M3")->activeSelf());
    EXPECT_FALSE(find("End")->activeSelf());
    pick("I3");
    // A single step, where the earlier picks had 0.1 seconds, so opening the end point even one
    // frame late fails the test.
    w.step(gametest::kFrame);
    EXPECT_TRUE(find("End")->activeSelf());
    // With the end point open there is nothing left to watch, and the manager must have switched
    // itself off.
    EXPECT_FALSE(find("Manager")->GetComponent<CheckpointManager>()->enabled());
}

// With no items listed, none are left to pick, so the condition holds from the start. A manager
// that waited for a pick would leave such a level without an end.
TEST_F(Levels, AnEmptyItemListOpensTheEndPointAtOnce) {
    load(R"({"objects": [
      {"name": "Manager", "components": [{"type": "CheckpointManager", "Endpoint": {"ref": "End"}}]},
      {"name": "End", "active": false}]})");
    w.step(gametest::kFrame);
    EXPECT_TRUE(find("End")->activeSelf());
}

}  // namespace
