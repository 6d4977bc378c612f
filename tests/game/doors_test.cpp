// Doors: the adults' doorway counting its occupants, the key guard before it has found its door,
// the lock sets and the lock volume, the level-gated door scripts, and the drawer and door set.
#include <algorithm>

#include "GameFixture.h"
#include "game/characters/DoorManual.h"
#include "game/characters/OpenDoorByKey.h"
#include "game/doors/DoorLocks.h"
#include "game/doors/DrawerSet.h"
#include "game/doors/LevelDoors.h"
#include "game/player/Inventory.h"

using ph::Vec3;

namespace {

// Brings an angle of 0 to 360 degrees into the range above -180 up to 180, so that 270 reads as
// -90 and 359.95 as -0.05. Without it a leaf resting a hair below zero would fail a near-zero
// check. It takes off one turn at most.
float SignedAngle(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

// ---------------------------------------------------------------- a doorway of two adults

constexpr const char* kDoorway = R"({"objects": [
  {"name": "Door", "components": [{"type": "DoorManual", "doorPivot": {"ref": "Door/Pivot"}}],
   "children": [{"name": "Pivot"}]},
  {"name": "AdultVolume", "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
     {"type": "EnemyDoorInteraction", "doorObj": {"ref": "Door"}, "doorPivot": {"ref": "Door/Pivot"}}]},
  {"name": "Mom", "tag": "Enemy", "position": [0, 0, 6],
   "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]},
  {"name": "Cat", "tag": "NPC", "position": [0, 0, -6],
   "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 0.6, "center": [0, 0.3, 0]}]}
]})";

// How the second of two occupants goes: walks out, or drops out without an exit.
enum class SecondGoes { WalksOut, Deactivated, Stays };

// The flag openAfter drives all the final checks: the door's state, its occupied flag, the number
// of close actions and the pivot's angle.
struct DoorwayCase {
    const char* name;
    SecondGoes second;
    bool openAfter;  // once the first has walked out
};

class Doorway : public gametest::GameWorld, public ::testing::WithParamInterface<DoorwayCase> {};

// Mom is the first occupant and Cat the second, but Cat goes first when it goes at all. Mom's walk
// out then closes the door only if nobody is left in the volume.
TEST_P(Doorway, TheLastOccupantToLeaveClosesTheDoor) {
    const DoorwayCase& c = GetParam();
    // The level is static state, set before the load so that the scene's components see it from
    // the moment they wake.
    Constant::CurrLevel = 2;
    load(kDoorway);
    auto* door = find("Door")->GetComponent<DoorManual>();
    auto* volume = find("AdultVolume")->GetComponent<EnemyDoorInteraction>();
    ph::GameObject* mom = find("Mom");
    ph::GameObject* cat = find("Cat");
    // Both adults stand at 6 units from the door for a moment, so that moving them in is a real
    // entry into the volume.
    run(0.1);
    // The volume reaches from z -1 to 1. At 0.5 with a radius of 0.3 the capsule ends at 0.8,
    // wholly inside, and Cat mirrors this on the other side.
    mom->transform().setPosition({0, 0, 0.5f});
    run(0.1);
    cat->transform().setPosition({0, 0, -0.5f});
    // Longer than the door's swing: the pivot is checked to a tenth of a degree and must have come
    // to rest.
    run(1.1);
    EXPECT_EQ(volume->occupants(), 2);
    EXPECT_EQ(count({"\"action\":\"adult open\""}), 1);  // the second walks through the open door
    EXPECT_NEAR(SignedAngle(find("Pivot")->transform().localEulerAngles().z), 90, 0.1);

    // In the Stays case neither line runs and Cat is still in the doorway when Mom leaves.
    if (c.second == SecondGoes::WalksOut) cat->transform().setPosition({0, 0, -6});
    if (c.second == SecondGoes::Deactivated) cat->SetActive(false);
    // Cat's going is handled in a step of its own, before Mom moves, so the two departures can't
    // fall together.
    run(0.1);
    mom->transform().setPosition({0, 0, 6});
    run(1.1);
    EXPECT_EQ(door->isOpen, c.openAfter);
    EXPECT_EQ(door->isEnemieInTrigger, c.openAfter);
    EXPECT_EQ(count({"\"action\":\"adult close\""}), c.openAfter ? 0 : 1);
    // A closed pivot may settle just under zero and read as nearly 360, hence the signed angle.
    EXPECT_NEAR(SignedAngle(find("Pivot")->transform().localEulerAngles().z), c.openAfter ? 90 : 0,
                0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Doors, Doorway,
    ::testing::Values(DoorwayCase{"BothWalkOut", SecondGoes::WalksOut, false},
                      DoorwayCase{"OneStaysInTheDoorway", SecondGoes::Stays, true},
                      // switched off inside the volume: no exit comes, it no longer holds the door
                      DoorwayCase{"OneSwitchedOffInside", SecondGoes::Deactivated, false}),
    gametest::CaseName());

// ---------------------------------------------------------------- the key guard

constexpr const char* kKeyDoor = R"({"objects": [
  {"name": "Registry", "components": [{"type": "Inventory"}]},
  {"name": "Door", "tag": "Door", "position": [0, 0, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]},
     {"type": "DoorManual", "key": true}]},
  {"name": "Guard", "position": [0, 0, 30], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
     {"type": "OpenDoorByKey", "levelEndOnOpen": true, "keys": [{"ref": "Key"}]}]},
  {"name": "Key", "active": false, "components": [{"type": "Item", "itemType": "DoorKey"}]}
]})";

// The field lockSounds is the expected number of "key missing" actions. It is 0 both when the door
// opens and when no door was found, so it tells a missing key from a missing door.
struct GuardCase {
    const char* name;
    bool foundDoor;  // the guard's volume has met the door
    bool holdsKey;
    bool opens;
    int lockSounds;
};

class KeyGuard : public gametest::GameWorld, public ::testing::WithParamInterface<GuardCase> {};

// OpenDoor is called directly, and its result must agree with its effects: the door opens, the
// guard object switches itself off and the level ends, or none of these happens.
TEST_P(KeyGuard, OpensOnlyAFoundDoorWithTheKey) {
    const GuardCase& c = GetParam();
    Constant::CurrLevel = 4;
    load(kKeyDoor);
    run(0.1);
    // The guard starts 30 units away, far out of reach of the door's volume. Moving it to the
    // origin makes the two triggers overlap, and the run further down lets the guard notice.
    if (c.foundDoor) find("Guard")->transform().setPosition({0, 0, 0});
    // The key goes straight into the inventory, with no pickup, so its object can stay inactive.
    // Instance is a static, used only after the scene holding the Inventory component has loaded
    // and run.
    if (c.holdsKey)
        Vellum::InventorySystem::Inventory::Instance->Add(
            find("Key")->GetComponent<Vellum::InventorySystem::Item>());
    run(0.1);
    auto* guard = find("Guard")->GetComponent<OpenDoorByKey>();
    auto* door = find("Door")->GetComponent<DoorManual>();
    EXPECT_EQ(guard->OpenDoor(), c.opens);
    EXPECT_EQ(door->isOpen, c.opens);
    EXPECT_EQ(guard->gameObject().activeSelf(), !c.opens);
    // The scene sets levelEndOnOpen, so here the end of the level must follow the opening exactly.
    EXPECT_EQ(UserPrefs::isLevelEnd, c.opens);
    EXPECT_EQ(count({"\"action\":\"unlocked\""}), c.opens ? 1 : 0);
    EXPECT_EQ(count({"\"action\":\"key missing\""}), c.lockSounds);
    // The flag is static and would leak into the next test, where a refused door expects it to be
    // false. The checks above are EXPECTs, so this reset is reached even after one fails.
    UserPrefs::isLevelEnd = false;
}

// The first case holds the key but has met no door: it must neither open anything nor report a
// missing key.
INSTANTIATE_TEST_SUITE_P(Doors, KeyGuard,
                         ::testing::Values(GuardCase{"NoDoorYetEvenWithTheKey", false, true, false,
                                                     0},
                                           GuardCase{"WithoutTheKey", true, false, false, 1},
                                           GuardCase{"WithTheKey", true, true, true, 0}),
                         gametest::CaseName());

// ---------------------------------------------------------------- locks

// `sets` copies of one lock component, each over its own `locks` inactive lock objects: `fields`
// is the component up to its list field's name, the list of the set's locks follows.
std::string LockSets(int sets, int locks, const std::string& fields) {
    // For one set of two locks the result is a root Set0 whose component lists ./L0 and ./L1, with
    // the children L0 and L1, both inactive. With no locks the list and the children are empty but
    // the JSON stays valid.
    std::string json = R"({"objects": [)";
    for (int s = 0; s < sets; ++s) {
        const std::string set = "Set" + std::to_string(s);
        std::string refs, children;
        for (int i = 0; i < locks; ++i) {
            const std::string lock = "L" + std::to_string(i);
            // The lock names repeat in each set, so the reference is relative to the set's own
            // object; a bare L0 would not say which set is meant.
            refs += (i ? ", " : "") + std::string(R"({"ref": "./)") + lock + "\"}";
            children +=
                (i ? ", " : "") + std::string(R"({"name": ")") + lock + R"(", "active": false})";
        }
        // The caller's text leaves its component object open after the list's name. The closing
        // marks here end the list, the component and the component array, in that order.
        json += (s ? ", " : "") + std::string(R"({"name": ")") + set + R"(", "components": [)" +
                fields + "[" + refs + "]}], \"children\": [" + children + "]}";
    }
    return json + "]}";
}

class DoorScene : public gametest::GameWorld {
  protected:
    // How many locks of each set are laid out.
    std::vector<int> laidOut(int sets, int locks) {
        // The index is the set's number and the value its count of active locks. It is built from
        // the parents' names, so the order in which the world lists its objects doesn't matter.
        std::vector<int> out;
        for (const auto& g : w.allObjects()) {
            const ph::Transform* parent = g->transform().parent();
            // Roots have no parent and are skipped, the sets themselves included. The rfind from
            // position 0 is a prefix test, so only children of an object named Set-something
            // count.
            if (!parent || parent->gameObject().name().rfind("Set", 0) != 0) continue;
            // "Set12" gives 12. The rest of the name must begin with a number, or stoul throws.
            const size_t set = std::stoul(parent->gameObject().name().substr(3));
            if (out.size() <= set) out.resize(set + 1);
            // An inactive lock adds 0 but has still made room for its set, so a set with nothing
            // laid out shows up as 0 and is not left out.
            out[set] += g->activeSelf() ? 1 : 0;
        }
        // With locks, the highest set number plus one must equal the number of sets; without locks
        // no child exists and the vector stays empty.
        EXPECT_EQ(static_cast<int>(out.size()), locks ? sets : 0);
        return out;
    }
};

// The fields min and max go into the component as they are, while fewest and most are the counts
// that must really occur, after the exclusive maximum and the length of the list have had their
// say.
struct LockCase {
    const char* name;
    int locks, min, max;
    int fewest, most;  // locks laid out, over many plays
};

class DoorLockSets : public DoorScene, public ::testing::WithParamInterface<LockCase> {};

// The 40 sets in one scene stand for 40 plays. Both extremes must turn up among them: if three
// counts are equally likely, a given one is missed with a chance of (2/3)^40, about one in ten
// million.
TEST_P(DoorLockSets, LaysOutFromMinUpToBelowMaxNeverMoreThanTheList) {
    const LockCase& c = GetParam();
    constexpr int kPlays = 40;
    load(LockSets(kPlays, c.locks,
                  R"({"type": "DoorLocks", "minlockedDoor": )" + std::to_string(c.min) +
                      ", \"maxlockedDoor\": " + std::to_string(c.max) + ", \"doorLocks\": "));
    run(gametest::kFrame);
    const std::vector<int> counts = laidOut(kPlays, c.locks);
    // This has to come before the two lines below, since min_element and max_element return end()
    // for an empty vector, which must not be dereferenced.
    if (counts.empty()) return;  // no lock objects: nothing laid out, nothing broken
    EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), c.fewest);
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), c.most);
}

// A maximum of 4 allows up to 3 locks and a maximum of 1 allows none. A minimum of 3 over a list
// of two is cut to 2.
INSTANTIATE_TEST_SUITE_P(Doors, DoorLockSets,
                         ::testing::Values(LockCase{"OneToThree", 4, 1, 4, 1, 3},
                                           LockCase{"MaxIsExclusive", 3, 0, 1, 0, 0},
                                           LockCase{"MaxBeyondTheList", 2, 3, 9, 2, 2}),
                         gametest::CaseName());

TEST_F(DoorScene, LockSystemLaysOutOneLockByDefaultAndNoneWhenCaughtBased) {
    for (const bool caughtBased : {false, true}) {
        load(LockSets(10, 3, R"({"type": "LockSystem", "Locks": )"));
        // The content's "type" names the class: the system's own type is set in code.
        if (caughtBased)
            for (const auto& g : w.allObjects())
                if (auto* system = g->GetComponent<LockSystem>())
                    system->type = LockSystemType::CaughtBased;
        // The layout is made in this first frame, after the type was set above. Setting the type
        // after the frame would come too late for the CaughtBased pass.
        run(gametest::kFrame);
        for (int n : laidOut(10, 3)) EXPECT_EQ(n, caughtBased ? 0 : 1) << caughtBased;
    }
}

// Each lock volume sits on one door, LockA on Lockable and LockB on Plain, so both doors are met
// and only their tags differ. The locked one must then also refuse InterActDoor.
TEST_F(DoorScene, ALockVolumeLocksTheLockableDoorItMeetsOnly) {
    Constant::CurrLevel = 3;
    load(R"({"objects": [
      {"name": "Lockable", "tag": "KeyUnlockDoor", "components": [
         {"type": "BoxCollider", "isTrigger": true}, {"type": "DoorManual"}]},
      {"name": "Plain", "tag": "Door", "position": [5, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true}, {"type": "DoorManual"}]},
      {"name": "LockA", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "DisableDoor"}]},
      {"name": "LockB", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "DisableDoor"}]}
    ]})");
    run(0.1);
    EXPECT_TRUE(find("Lockable")->GetComponent<DoorManual>()->isClosedDoor);
    EXPECT_FALSE(find("Plain")->GetComponent<DoorManual>()->isClosedDoor);
    find("Lockable")->GetComponent<DoorManual>()->InterActDoor();
    EXPECT_FALSE(find("Lockable")->GetComponent<DoorManual>()->isOpen);
}

// ---------------------------------------------------------------- the card door

// A key card as the card door sees it: anything that declares a bool cardValue.
class TestKeyCard : public ph::Behaviour {
    PH_COMPONENT(TestKeyCard, ph::Behaviour)
  public:
    bool cardValue = false;
};

// DoorState can't name this class, which is local to the test, so it can reach the value only
// through the field name registered here.
PH_DEFINE_COMPONENT(TestKeyCard) {
    c.field("cardValue", &TestKeyCard::cardValue);
}

TEST_F(DoorScene, TheCardDoorArmsItsVolumeOnceTheCardIsInAndKeepsItArmed) {
    load(R"({"objects": [
      {"name": "CardDoor", "components": [{"type": "BoxCollider", "isTrigger": true, "enabled": false},
                                          {"type": "DoorState", "doorCard": {"ref": "Card"}}]},
      {"name": "Card", "components": [{"type": "MeshRenderer"}, {"type": "TestKeyCard"}]}
    ]})");
    auto* volume = find("CardDoor")->GetComponent<ph::BoxCollider>();
    // Half a second with the card out shows that time alone doesn't arm the volume.
    run(0.5);
    EXPECT_FALSE(volume->enabled());
    // The value is set and the card hidden before the next frame, so the door first sees the value
    // on an object that is already inactive.
    find("Card")->GetComponent<TestKeyCard>()->cardValue = true;
    find("Card")->SetActive(false);  // a picked card hides; the door still reads it
    run(0.03);
    EXPECT_TRUE(volume->enabled());
    // Switching the volume off by hand shows that the door keeps enabling it, and doesn't do so
    // only at the moment the card goes in. The action is still traced once.
    volume->setEnabled(false);
    run(0.03);
    EXPECT_TRUE(volume->enabled());
    EXPECT_EQ(count({"\"action\":\"card in\""}), 1);
}

// ---------------------------------------------------------------- level-gated door scripts

struct LevelCase {
    const char* name;
    int level;
    bool hand;     // EnableDoor shows the tutorial hand
    bool doorway;  // SecretDoorEnable keeps its doorway
};

class LevelGatedDoors : public gametest::GameWorld,
                        public ::testing::WithParamInterface<LevelCase> {};

// Both scripts act within the first two frames. Level 4 is the neutral case, with the hand left
// hidden and the doorway left standing.
TEST_P(LevelGatedDoors, TheHandInLevelOneTheSecretDoorwayGoneInLevelFive) {
    const LevelCase& c = GetParam();
    Constant::CurrLevel = c.level;
    load(R"({"objects": [
      {"name": "Door", "components": [{"type": "EnableDoor", "Hand": {"ref": "Hand"}}]},
      {"name": "Hand", "active": false},
      {"name": "Doorway", "components": [{"type": "SecretDoorEnable"}]}
    ]})");
    run(gametest::kFrame * 2);
    EXPECT_EQ(find("Hand")->activeSelf(), c.hand);
    EXPECT_EQ(find("Doorway")->activeSelf(), c.doorway);
}

INSTANTIATE_TEST_SUITE_P(Doors, LevelGatedDoors,
                         ::testing::Values(LevelCase{"Level1", 1, true, true},
                                           LevelCase{"Level4", 4, false, true},
                                           LevelCase{"Level5", 5, false, false}),
                         gametest::CaseName());

// Each entry of Mom flips the doors, so three passes open, close and open them. Cat carries
// another tag and must change nothing.
TEST_F(DoorScene, TheDoubleDoorTogglesOnEachAdultAndIgnoresOthers) {
    load(R"({"objects": [
      {"name": "Double", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
         {"type": "OpenDoor", "leftDoor": {"ref": "Left"}, "RightDoor": {"ref": "Right"}}]},
      {"name": "Left", "position": [-1, 0, 0]}, {"name": "Right", "position": [1, 0, 0]},
      {"name": "Mom", "tag": "Enemy", "position": [0, 0, 6],
       "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]},
      {"name": "Cat", "tag": "NPC", "position": [0, 0, -6],
       "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 0.6, "center": [0, 0.3, 0]}]}
    ]})");
    ph::GameObject* mom = find("Mom");
    const auto yaw = [&](const char* leaf) {
        return SignedAngle(find(leaf)->transform().eulerAngles().y);
    };
    const float expected[] = {-90, 0, -90};  // the left leaf after each pass
    // The angles are read after Mom has left again, so a door that closed on exit would fail the
    // first pass. The right leaf always mirrors the left one.
    for (float left : expected) {
        mom->transform().setPosition({0, 0, 0});
        run(1.1);
        mom->transform().setPosition({0, 0, 6});
        run(0.1);
        EXPECT_NEAR(yaw("Left"), left, 0.1);
        EXPECT_NEAR(yaw("Right"), -left, 0.1);
    }
    find("Cat")->transform().setPosition({0, 0, 0});
    run(1.1);
    EXPECT_NEAR(yaw("Left"), -90, 0.1);
    // Two openings and one closing for Mom's three passes; Cat's entry would have made it two
    // closings.
    EXPECT_EQ(count({"OPening the door"}), 2);
    EXPECT_EQ(count({"Closing the door"}), 1);
}

// ---------------------------------------------------------------- drawer and door set

struct EaseCase {
    const char* name;
    const char* type;
    const char* direction;
    // The piece starts at (1, 2, 3). A side drawer moves 0.4 along z and a middle one 0.5 along x,
    // which is five sixths of the box's 0.48 and 0.6.
    Vec3 position;  // local, once eased open (the box is 0.6 wide and 0.48 deep)
    Vec3 euler;     // local, degrees
};

class DrawerAndDoor : public gametest::GameWorld, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(DrawerAndDoor, EasesOpenAndBackToWhereItStarted) {
    const EaseCase& c = GetParam();
    load(
        std::string(R"({"objects": [{"name": "Piece", "position": [1, 2, 3], "rotation": [10, 0, 0],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.6, 0.2, 0.48]},
                     {"type": "h002_openAnim_S", "Type": ")") +
        c.type + R"(", "Direction": ")" + c.direction + R"("}]}]})");
    run(gametest::kFrame);
    ph::GameObject* piece = find("Piece");
    // Opening takes both messages, the way back only sandAnimOpen again: that message flips the
    // direction, while the animation stays switched on from the first time.
    piece->SendMessage("sandAnimOpen");
    piece->SendMessage("sandAnimOn", 1);
    run(5);
    // Easing need not land exactly on its target, so positions may be off by 0.01 and rotations by
    // half a degree after five seconds.
    const auto near = [](Vec3 a, Vec3 b) { return ph::Distance(a, b) < 0.01f; };
    EXPECT_TRUE(near(piece->transform().localPosition(), c.position));
    // Rotations are compared by the angle between quaternions, because one rotation can be written
    // as several Euler triples and the piece starts already tilted by 10 degrees.
    const ph::Quat open = ph::Quat::Euler(c.euler);
    EXPECT_LT(ph::Angle(piece->transform().localRotation(), open), 0.5f);
    piece->SendMessage("sandAnimOpen");
    run(5);
    EXPECT_TRUE(near(piece->transform().localPosition(), {1, 2, 3}));
    EXPECT_LT(ph::Angle(piece->transform().localRotation(), ph::Quat::Euler(10, 0, 0)), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Doors, DrawerAndDoor,
    ::testing::Values(EaseCase{"DrawerLeft", "Drawer", "Left", {1, 2, 3.4f}, {10, 0, 0}},
                      EaseCase{"DrawerRight", "Drawer", "Right", {1, 2, 2.6f}, {10, 0, 0}},
                      EaseCase{"DrawerMiddle", "Drawer", "Middle", {1.5f, 2, 3}, {10, 0, 0}},
                      EaseCase{"DoorLeft", "Door", "Left", {1, 2, 3}, {10, 90, 0}},
                      EaseCase{"DoorRight", "Door", "Right", {1, 2, 3}, {10, -90, 0}},
                      EaseCase{"DoorMiddle", "Door", "Middle", {1, 2, 3}, {10, 0, 90}}),
    gametest::CaseName());

// The tool's box reaches 2 units to each side in x, so Drawer at 1 and Cupboard at -1 are inside
// and Far at 20 is not.
TEST_F(DoorScene, TheNumberingToolNumbersWhatIsInItsBoxAndOpensByNumber) {
    addTemplate("Label", R"({"name": "Label", "components": [{"type": "Text"}]})");
    load(R"({"objects": [
      {"name": "Carrier", "children": [{"name": "Tool", "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
         {"type": "h002_openDoor_S", "keyNumberP": "Label"}]}]},
      {"name": "Drawer", "tag": "DRAWER", "position": [1, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.2, 0.5]}, {"type": "h002_openAnim_S"}]},
      {"name": "Cupboard", "tag": "DOOR", "position": [-1, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.1]}, {"type": "h002_openAnim_S", "Type": "Door"}]},
      {"name": "Far", "tag": "DOOR", "position": [20, 0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true}, {"type": "h002_openAnim_S", "Type": "Door"}]}
    ]})");
    run(0.1);
    auto* tool = find("Tool")->GetComponent<h002_openDoor_S>();
    EXPECT_TRUE(tool->numbered().empty());  // the carrier has not moved yet
    // The tool is moved through its parent, and by just 0.2, so that both pieces stay well inside
    // the box.
    find("Carrier")->transform().setPosition({0, 0, 0.2f});
    run(0.1);
    ASSERT_EQ(tool->numbered().size(), 2u);
    int labels = 0;
    // Adds 1 for each live label. Objects waiting to be destroyed can still be in the world's list
    // and must not count.
    for (const auto& g : w.allObjects()) labels += g->name() == "Label" && !g->isDestroyPending();
    EXPECT_EQ(labels, 2);
    // Number 2 is index 1. The piece is taken from the tool's own list, so the test doesn't depend
    // on whether the drawer or the cupboard was numbered first.
    ph::GameObject* second = tool->numbered()[1].get();
    tool->pressDigit(2, false);
    auto* anim = second->GetComponent<h002_openAnim_S>();
    EXPECT_TRUE(anim->open);
    EXPECT_TRUE(anim->animOn);
    EXPECT_FALSE(tool->numbered()[0]->GetComponent<h002_openAnim_S>()->open);
    // The second argument adds ten to the digit, and with two pieces numbered 11 is past the end.
    tool->pressDigit(1, true);  // number 11
    EXPECT_EQ(count({"Out of range"}), 1);
}

TEST_F(DoorScene, ThePendulumSwingsAboutThirtyDegreesEitherSide) {
    load(R"({"objects": [{"name": "Pendulum", "components": [{"type": "h002_swing"}]}]})");
    float lowest = 0, highest = 0;
    // The extremes are sampled after each single frame; one long run would show only where the
    // pendulum stopped.
    for (int frame = 0; frame < 600; ++frame) {
        run(gametest::kFrame);
        // For a turn about z this is the sine of half the angle, not degrees: 0.25 means 2 *
        // asin(0.25), about 29 degrees.
        const float z = find("Pendulum")->transform().localRotation().z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    // Forward it turns back just past 0.25, backward just past -0.2: about 29 and 23 degrees.
    EXPECT_GT(highest, 0.25f);
    // The outer bounds leave room for the overshoot of the frame in which it turns back: 0.26 is
    // about 30 degrees and -0.215 about 25.
    EXPECT_LT(highest, 0.26f);
    EXPECT_LT(lowest, -0.2f);
    EXPECT_GT(lowest, -0.215f);
}

}  // namespace
