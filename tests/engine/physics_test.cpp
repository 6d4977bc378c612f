// Physics: trigger enter/stay/exit over real steps, switching colliders, changes made inside
// hooks, ray casts, overlaps, rigid bodies, collider geometry and colliders from scene data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/data/Content.h"
#include "engine/physics/Physics.h"
#include "tests/TraceCount.h"

using namespace ph;
using phtest::CountTraceLines;
using phtest::TraceHas;

namespace {

// At 0.02 s a step, 50 steps are one second of simulated time. The rigid body tests rely on this
// when they compare distances and speeds with per-second values.
constexpr double kStep = 0.02;  // one frame = one fixed step

// One log shared by every probe in every world. As a function-local static it is built on first
// use and outlives each test, so lines from one test would reach the next unless the fixture
// clears it.
std::vector<std::string>& Hooks() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes "Self.Enter(Other)" for every trigger hook and "Self.Collision(Other)" for contacts.
class PhysicsProbe : public Behaviour {
    PH_COMPONENT(PhysicsProbe, Behaviour)
  public:
    void OnTriggerEnter(Collider& other) override { note("Enter", other); }
    void OnTriggerStay(Collider& other) override { note("Stay", other); }
    void OnTriggerExit(Collider& other) override { note("Exit", other); }
    // Copies the contact into lastCollision so that a test can still read it after the step.
    // Unlike the trigger hooks, this one does not go through note and so never runs onHook.
    void OnCollisionEnter(const Collision& c) override {
        Hooks().push_back(name() + ".Collision(" + c.gameObject->name() + ")");
        lastCollision = c;
    }
    // The line is logged before onHook runs. A callback that throws, or that switches objects off,
    // therefore still leaves a record that the hook arrived.
    void note(const char* what, Collider& other) {
        Hooks().push_back(name() + "." + what + "(" + other.name() + ")");
        if (onHook) onHook(what, other);
    }
    // Lets a single test act from inside a trigger hook. It is empty unless the test sets it, and
    // calling an empty std::function throws, hence the check in note.
    std::function<void(const std::string&, Collider&)> onHook;
    Collision lastCollision;
};
PH_DEFINE_COMPONENT(PhysicsProbe) {}

// Puts a probe beside the collider on the same object, so each placed object logs its own side of
// a pair. Callers finish the setup through the returned pointer, such as size, layer or radius,
// before they take the first step.
template <class T>
T* Place(World& w, const std::string& name, Vec3 pos, bool trigger = false) {
    GameObject* g = w.CreateGameObject(name);
    g->transform().setPosition(pos);
    g->AddComponent<PhysicsProbe>();
    T* c = g->AddComponent<T>();
    c->isTrigger = trigger;
    return c;
}

// Builds a collider from a shape kind, so that a table of cases can combine shapes freely. Sizes
// stay at their defaults except for the cone, and a kind outside the four gives null.
Collider* AddShape(World& w, ColliderShape kind, const std::string& name, Vec3 pos, bool trigger) {
    switch (kind) {
        case ColliderShape::Box:
            return Place<BoxCollider>(w, name, pos, trigger);
        case ColliderShape::Sphere:
            return Place<SphereCollider>(w, name, pos, trigger);
        case ColliderShape::Capsule:
            return Place<CapsuleCollider>(w, name, pos, trigger);
        case ColliderShape::ConvexMesh: {
            auto* m = Place<MeshCollider>(w, name, pos, trigger);
            m->points = MeshCollider::Cone(2, 90);  // apex at pos, opening along +z
            // Moves the cone back by half its length of 2. It then spans z -1 to 1 around the
            // object, and a visitor near the object's position is well inside it rather than at
            // the tip.
            m->center = {0, 0, -1};
            return m;
        }
    }
    return nullptr;
}

// Swapping with an empty vector hands over the lines and empties the log in one go. Each call thus
// returns only what was logged since the call before, and some tests call it just to discard the
// lines of their setup.
std::vector<std::string> TakeHooks() {
    std::vector<std::string> out;
    out.swap(Hooks());
    return out;
}

// Compares whole lines, so "A.Enter(B)" does not match "A.Enter(BC)". std::count returns a signed
// number, and the cast avoids a signed and unsigned comparison with the expected values.
size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// GoogleTest builds a new fixture for each test, so every test gets its own world. The hook log is
// not part of the world and has to be emptied separately in SetUp.
class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { Hooks().clear(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) w.step(kStep);
    }
    World w;
};

// ---------------------------------------------------------------- trigger pairs

struct PairCase {
    const char* name;
    ColliderShape volume;
    ColliderShape visitor;
    bool visitorIsTrigger;
    // When this is set, the visitor is a CharacterController, and the visitor shape and trigger
    // flag of the case are not read.
    bool visitorIsCharacter;
};

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// The volume stays put; the visitor is moved by its transform through it.
TEST_P(TriggerPairs, EnterOnceStayEachStepExitOnce) {
    const PairCase& p = GetParam();
    AddShape(w, p.volume, "Volume", {0, 0, 0}, true);
    Collider* visitor;
    if (p.visitorIsCharacter) {
        visitor = Place<CharacterController>(w, "Visitor", {10, 0, 0});
    } else {
        visitor = AddShape(w, p.visitor, "Visitor", {10, 0, 0}, p.visitorIsTrigger);
    }
    // The visitor waits 10 m away, so any line logged here would be a pair formed without contact.
    steps(2);
    EXPECT_TRUE(TakeHooks().empty());

    visitor->transform().setPosition({0, 0, 0.2f});
    // The first of the three steps gives Enter and the other two give Stay, which is why two Stay
    // lines are expected per side.
    steps(3);
    visitor->transform().setPosition({10, 0, 0});
    // The first step after the move gives Exit. The second shows that nothing more follows once
    // the pair has ended.
    steps(2);

    std::vector<std::string> h = TakeHooks();
    EXPECT_EQ(Count(h, "Volume.Enter(Visitor)"), 1u);
    EXPECT_EQ(Count(h, "Visitor.Enter(Volume)"), 1u);
    EXPECT_EQ(Count(h, "Volume.Stay(Visitor)"), 2u);
    EXPECT_EQ(Count(h, "Visitor.Stay(Volume)"), 2u);
    EXPECT_EQ(Count(h, "Volume.Exit(Visitor)"), 1u);
    EXPECT_EQ(Count(h, "Visitor.Exit(Volume)"), 1u);
    // Each side logs 1 Enter, 2 Stay and 1 Exit, so two sides make 8 lines. The total rules out
    // stray hooks that the single counts would miss.
    EXPECT_EQ(h.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerPairs,
    ::testing::Values(
        PairCase{"BoxVolumeSolidSphere", ColliderShape::Box, ColliderShape::Sphere, false, false},
        PairCase{"SphereVolumeSolidBox", ColliderShape::Sphere, ColliderShape::Box, false, false},
        PairCase{"TriggerWithTrigger", ColliderShape::Box, ColliderShape::Capsule, true, false},
        PairCase{"ConeVolumeCharacter", ColliderShape::ConvexMesh, ColliderShape::Capsule, false,
                 true},
        PairCase{"CapsuleVolumeSolidCone", ColliderShape::Capsule, ColliderShape::ConvexMesh, false,
                 false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PhysicsTest, StaticPairsThatOverlapFromTheStartEnter) {
    // The room reaches from -2 to 2 in x and z and the table sits inside it. Neither has a rigid
    // body and neither moves, so the overlap has to be found without any motion to prompt it.
    Place<BoxCollider>(w, "Room", {0, 0, 0}, true)->size = {4, 3, 4};
    Place<BoxCollider>(w, "Table", {1, 0, 1});
    steps(1);
    // Comparing the whole list also fixes the order: the trigger's object hears of the pair before
    // the solid's object does.
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"Room.Enter(Table)", "Table.Enter(Room)"}));
    steps(1);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"Room.Stay(Table)", "Table.Stay(Room)"}));
}

TEST_F(PhysicsTest, IgnoringLayersFormNoPairsButRaysStillSeeThem) {
    // The layer matrix is static and not part of the world, so this change would carry over into
    // later tests. The reset at the end of the test undoes it.
    Layers::IgnoreLayerCollision(9, 10);
    auto* cone = Place<BoxCollider>(w, "Cone", {0, 0, 0}, true);
    cone->gameObject().setLayer(9);
    // The wall covers x 0 to 1 and the cone's box reaches x = 0.5, so they do overlap. Only the
    // ignored layers can explain a missing Enter.
    Place<BoxCollider>(w, "Wall", {0.5f, 0, 0})->gameObject().setLayer(10);
    Place<SphereCollider>(w, "Visitor", {0, 0, 0.3f});  // Default layer: still pairs
    steps(2);
    std::vector<std::string> h = TakeHooks();
    EXPECT_EQ(Count(h, "Cone.Enter(Wall)"), 0u);
    EXPECT_EQ(Count(h, "Cone.Enter(Visitor)"), 1u);
    RaycastHit hit;
    // The ray meets the wall's top at y = 0.5 after 4.5 m, within its length of 10. Ignoring a
    // layer pair affects pairs between colliders and leaves queries alone.
    EXPECT_TRUE(Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, hit, 10, LayerMask::Only(10)));
    EXPECT_TRUE(Layers::GetIgnoreLayerCollision(10, 9)) << "the matrix is symmetric";
    Layers::IgnoreLayerCollision(9, 10, false);
    EXPECT_FALSE(Layers::GetIgnoreLayerCollision(9, 10));
    Layers::ResetLayerCollisions();
}

TEST_F(PhysicsTest, TwoSolidsNeverPair) {
    Place<BoxCollider>(w, "A", {0, 0, 0});
    // The centres are only 0.2 m apart, so the shapes clearly overlap. The silence comes from
    // neither being a trigger and neither having a rigid body.
    Place<SphereCollider>(w, "B", {0, 0, 0.2f});
    steps(3);
    EXPECT_TRUE(TakeHooks().empty());
}

struct SwitchCase {
    const char* name;
    bool onVolume;      // switch the trigger volume (else the visitor)
    bool byDeactivate;  // deactivate its object (else disable the collider)
};

class TriggerSwitching : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

// A pair is dropped without a word when either side goes off, and starts again with Enter when it
// comes back. Code that counts visitors by Enter and Exit must allow for the Exit that is not
// sent.
TEST_P(TriggerSwitching, OffSendsNoExitAndOnAgainEntersAfresh) {
    const SwitchCase& p = GetParam();
    auto* volume = Place<BoxCollider>(w, "Volume", {0, 0, 0}, true);
    auto* visitor = Place<SphereCollider>(w, "Visitor", {0, 0, 0});
    // The two pointer types have no common type for the conditional operator, so one branch is
    // cast to the base class and the other converts to match.
    Collider* target = p.onVolume ? static_cast<Collider*>(volume) : visitor;
    auto setOn = [&](bool on) {
        if (p.byDeactivate) {
            target->gameObject().SetActive(on);
        } else {
            target->setEnabled(on);
        }
    };
    steps(2);
    // Throws away the Enter and Stay lines of the first two steps, so the checks below see only
    // the effect of switching.
    TakeHooks();

    setOn(false);
    steps(3);
    EXPECT_TRUE(TakeHooks().empty()) << "no exit and no stay while switched off";

    setOn(true);
    steps(1);
    EXPECT_EQ(TakeHooks(),
              (std::vector<std::string>{"Volume.Enter(Visitor)", "Visitor.Enter(Volume)"}));

    // Off and on again between two steps also starts the pair over.
    setOn(false);
    setOn(true);
    // At this step the collider is on, just as it was at the last one. Comparing the two states
    // alone would give Stay, so the switch itself has to be noticed when it happens.
    steps(1);
    EXPECT_EQ(TakeHooks(),
              (std::vector<std::string>{"Volume.Enter(Visitor)", "Visitor.Enter(Volume)"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerSwitching,
                         ::testing::Values(SwitchCase{"VolumeDisabled", true, false},
                                           SwitchCase{"VolumeDeactivated", true, true},
                                           SwitchCase{"VisitorDisabled", false, false},
                                           SwitchCase{"VisitorDeactivated", false, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(PhysicsTest, HooksReachDisabledComponentsButNotInactiveObjects) {
    auto* volume = Place<BoxCollider>(w, "Volume", {0, 0, 0}, true);
    Place<SphereCollider>(w, "Visitor", {0, 0, 0});
    // Only the probe is disabled here. The collider stays on, so the pair still forms and the
    // disabled probe still receives its hook.
    volume->GetComponent<PhysicsProbe>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(Count(TakeHooks(), "Volume.Enter(Visitor)"), 1u);

    // A child collider keeps its own object's hooks: the parent's probe hears nothing.
    GameObject* parent = w.CreateGameObject("Parent");
    parent->AddComponent<PhysicsProbe>();
    GameObject* child = w.CreateGameObject("Sensor", parent);
    child->AddComponent<SphereCollider>()->isTrigger = true;
    steps(1);
    // rfind with position 0 can match only at the start of the line, so a result of 0 means the
    // line begins with "Parent.". Lines from the volume and the visitor about the sensor are
    // allowed.
    for (const std::string& line : TakeHooks()) EXPECT_NE(line.rfind("Parent.", 0), 0u) << line;
}

TEST_F(PhysicsTest, AHookThatThrowsIsLoggedAndTheOthersStillRun) {
    // Kept lines are what TraceHas searches, so this has to be set before the step that logs the
    // error.
    w.trace().setKeepLines(true);
    auto* volume = Place<BoxCollider>(w, "Volume", {0, 0, 0}, true);
    Place<SphereCollider>(w, "Visitor", {0, 0, 0});
    volume->GetComponent<PhysicsProbe>()->onHook = [](const std::string&, Collider&) {
        throw std::runtime_error("boom");
    };
    steps(1);
    // The volume's hook throws first, yet the visitor's hook of the same pair still arrives and
    // the exception does not escape from the step.
    EXPECT_EQ(Count(TakeHooks(), "Visitor.Enter(Volume)"), 1u);
    EXPECT_TRUE(TraceHas(w, {"PhysicsProbe.OnTriggerEnter on 'Volume' threw: boom"}));
}

// Two volumes report the same visitor in one step; the first hook switches the visitor off and
// moves it away. The step's other events still arrive; the change shows from the next step on.
TEST_F(PhysicsTest, ChangesInsideHooksApplyAfterTheStep) {
    // VolumeA covers x -0.5 to 0.5 and VolumeB -0.2 to 0.8. The visitor, 0.4 m wide and moved to x
    // = 0.15, covers -0.05 to 0.35 and so enters both in the same step.
    Place<BoxCollider>(w, "VolumeA", {0, 0, 0}, true);
    Place<BoxCollider>(w, "VolumeB", {0.3f, 0, 0}, true);
    auto* visitor = Place<SphereCollider>(w, "Visitor", {10, 0, 0});
    visitor->radius = 0.2f;
    steps(1);
    // The lambda holds the test's locals by reference, which is sound because it runs only in
    // steps taken inside this test. It acts on Enter alone.
    visitor->GetComponent<PhysicsProbe>()->onHook = [&](const std::string& what, Collider&) {
        if (what != "Enter") return;
        visitor->setEnabled(false);
        visitor->transform().setPosition({50, 0, 0});
        w.Destroy(w.Find("VolumeB"));
    };
    visitor->transform().setPosition({0.15f, 0, 0});
    steps(1);
    std::vector<std::string> h = TakeHooks();
    EXPECT_EQ(Count(h, "Visitor.Enter(VolumeA)"), 1u);
    EXPECT_EQ(Count(h, "Visitor.Enter(VolumeB)"), 1u);
    // VolumeB still gets its Enter although the visitor's hook asked for its destruction, because
    // a step delivers all the events it has already gathered.
    EXPECT_EQ(Count(h, "VolumeB.Enter(Visitor)"), 1u);
    steps(2);
    EXPECT_TRUE(TakeHooks().empty()) << "switched off: no exit, no stay";
}

TEST_F(PhysicsTest, ResizeAndScaleTakeEffectAtTheNextStep) {
    auto* volume = Place<BoxCollider>(w, "Volume", {0, 0, 0}, true);
    // The visitor covers x 1.75 to 2.25. The unit box reaches only 0.5, the box of size 5 reaches
    // 2.5, and the unit box scaled by 4 reaches 2. The hooks thus go none, Enter, Exit and Enter.
    Place<SphereCollider>(w, "Visitor", {2, 0, 0})->radius = 0.25f;
    steps(1);
    EXPECT_TRUE(TakeHooks().empty());
    volume->size = {5, 1, 1};
    steps(1);
    EXPECT_EQ(Count(TakeHooks(), "Volume.Enter(Visitor)"), 1u);
    volume->size = {1, 1, 1};
    steps(1);
    EXPECT_EQ(Count(TakeHooks(), "Volume.Exit(Visitor)"), 1u);
    volume->transform().setLocalScale({4, 1, 1});
    steps(1);
    EXPECT_EQ(Count(TakeHooks(), "Volume.Enter(Visitor)"), 1u);
}

TEST_F(PhysicsTest, TriggerTraceIsOffUntilAsked) {
    w.trace().setKeepLines(true);
    Place<BoxCollider>(w, "Volume", {0, 0, 0}, true);
    auto* visitor = Place<SphereCollider>(w, "Visitor", {0, 0, 0});
    steps(1);
    // The Enter of the first step came before the flag and left no trace line. The Exit below
    // reaches two objects as hooks but counts as one trace line, since the trace is per pair.
    w.subsystem<PhysicsWorld>().setTraceTriggers(true);
    visitor->transform().setPosition({9, 0, 0});
    steps(1);
    EXPECT_EQ(CountTraceLines(w, {"\"kind\":\"trigger\""}), 1)
        << "only the exit, after the flag was set";
}

// ---------------------------------------------------------------- ray casts

struct RayCase {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    std::vector<std::string> layers;  // empty: every layer
    const char* expect;               // "" for no hit
    // The distance and the normal are compared only when a hit is expected, so cases without a hit
    // leave them at zero.
    float distance;
    Vec3 normal;
};

class Raycasts : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
  protected:
    // Along +z from the origin: a near box on "Furniture", a trigger, a far wall on "Occluder",
    // a sphere above; a rotated box and a cone off to the side.
    void SetUp() override {
        // This override replaces the base SetUp, so the base has to be called by hand or the
        // shared hook log would not be cleared.
        PhysicsTest::SetUp();
        Layers::define("Furniture", 9);
        Layers::define("Occluder", 8);
        auto* table = Place<BoxCollider>(w, "Table", {0, 0, 3});
        table->gameObject().setLayer(9);
        // Spans z 1 to 2, between the origin and the table. A ray along +z has to pass through the
        // trigger before it can reach a solid.
        Place<BoxCollider>(w, "Volume", {0, 0, 1.5f}, true)->size = {3, 3, 1};
        auto* wall = Place<BoxCollider>(w, "Wall", {0, 0, 6});
        wall->size = {10, 3, 0.2f};
        wall->gameObject().setLayer(8);
        Place<SphereCollider>(w, "Ball", {0, 5, 0})->radius = 1;
        auto* crate = Place<BoxCollider>(w, "Crate", {5, 0, 0});
        // Turned by 45 degrees about y, the crate points a vertical edge toward -z, so a ray along
        // +z beside that edge meets a slanted face.
        crate->transform().setEulerAngles({0, 45, 0});
        auto* cone = Place<MeshCollider>(w, "Cone", {-5, 0, 0});
        cone->points = MeshCollider::Cone(2, 60);
        auto* pill = Place<CapsuleCollider>(w, "Pill", {0, -5, 0});
        pill->direction = 0;
    }
};

TEST_P(Raycasts, FirstSolidHitByDistance) {
    const RayCase& p = GetParam();
    LayerMask mask = LayerMask::All();
    if (!p.layers.empty()) {
        // Starts from an empty mask and adds the named layers. Starting from All would leave every
        // layer in, and the mask would filter nothing.
        mask = LayerMask::None();
        for (const std::string& l : p.layers) mask = mask.with(Layers::index(l));
    }
    RaycastHit hit;
    bool got = Physics::Raycast(p.origin, p.direction, hit, p.maxDistance, mask);
    if (std::string(p.expect).empty()) {
        EXPECT_FALSE(got) << hit.gameObject->name();
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.gameObject->name(), p.expect);
    EXPECT_EQ(hit.collider->gameObject().name(), p.expect);
    EXPECT_NEAR(hit.distance, p.distance, 1e-3f);
    // The direction is normalised because cases may pass one of any length. One uses a length of
    // 10 and still expects a distance of 2, so distances are in metres and not in multiples of the
    // direction.
    Vec3 expectPoint = p.origin + p.direction.normalized() * p.distance;
    EXPECT_NEAR(Distance(hit.point, expectPoint), 0, 1e-3f);
    EXPECT_NEAR(Distance(hit.normal, p.normal), 0, 1e-3f);
}

const float kInf = std::numeric_limits<float>::infinity();
// About 0.707, used in two roles: the distance from the turned crate's centre to its vertical
// edge, and each component of a unit normal at 45 degrees.
const float kDiag = 0.5f * std::sqrt(2.0f);

// The crate's ray runs 0.2 m beside the edge, where the face lies 0.2 m further back, so it
// travels 3 - (0.707 - 0.2) = 2.493 m. The pill's ray is 0.2 m off the centre of a cap of radius
// 0.5 and meets it sqrt(0.25 - 0.04) = 0.458 m below that centre, after 2.542 m. The ray that
// starts inside the table goes on to the wall, 5.9 - 3 = 2.9 m away.
INSTANTIATE_TEST_SUITE_P(
    Cases, Raycasts,
    ::testing::Values(
        RayCase{"NearestOfSeveralPastTheTrigger",
                {0, 0, 0},
                {0, 0, 1},
                kInf,
                {},
                "Table",
                2.5f,
                {0, 0, -1}},
        RayCase{"MaskSkipsTheNearer",
                {0, 0, 0},
                {0, 0, 1},
                kInf,
                {"Occluder"},
                "Wall",
                5.9f,
                {0, 0, -1}},
        RayCase{"TooShort", {0, 0, 0}, {0, 0, 1}, 2.4f, {}, "", 0, {}},
        RayCase{"LongEnough", {0, 0, 0}, {0, 0, 1}, 2.6f, {}, "Table", 2.5f, {0, 0, -1}},
        RayCase{"StartingInsideSkipsThatCollider",
                {0, 0, 3},
                {0, 0, 1},
                kInf,
                {},
                "Wall",
                2.9f,
                {0, 0, -1}},
        RayCase{"TriggerOnlyIsNoHit", {-2, 0, 1.5f}, {1, 0, 0}, 3, {}, "", 0, {}},
        RayCase{"SphereFromBelowWithUnnormalisedDirection",
                {0, 2, 0},
                {0, 10, 0},
                kInf,
                {},
                "Ball",
                2,
                {0, -1, 0}},
        RayCase{"RotatedBoxFace",
                {5.2f, 0, -3},
                {0, 0, 1},
                kInf,
                {},
                "Crate",
                3 - (kDiag - 0.2f),
                {kDiag, 0, -kDiag}},
        RayCase{"ConeFlatBase", {-5, 0, 5}, {0, 0, -1}, kInf, {}, "Cone", 3, {0, 0, 1}},
        RayCase{"CapsuleAlongXCap",
                {0.7f, -8, 0},
                {0, 1, 0},
                kInf,
                {},
                "Pill",
                3 - std::sqrt(0.25f - 0.04f),
                {0.2f / 0.5f, -std::sqrt(0.21f) / 0.5f, 0}},
        RayCase{"MaskWithNothingOnIt", {0, 0, 0}, {0, 0, 1}, kInf, {"UI"}, "", 0, {}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PhysicsTest, RaysSeeCollidersAddedOrSwitchedSinceTheLastStep) {
    RaycastHit hit;
    auto* box = Place<BoxCollider>(w, "Box", {0, 0, 2});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "before any step";
    box->setEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->setEnabled(true);
    // The move comes after the switch and no step follows, yet the ray finds the near face at 4 -
    // 0.5 = 3.5.
    box->transform().setPosition({0, 0, 4});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f) << "a switched collider comes back where it is now";
    box->transform().setPosition({0, 0, 6});
    // A plain move does not count as a switch, so the test takes a step before it expects the new
    // place.
    steps(1);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f) << "moved by its transform: seen after the step";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "zero direction";
}

// ---------------------------------------------------------------- overlaps

TEST_F(PhysicsTest, OverlapsWithMasksAndTriggers) {
    Place<BoxCollider>(w, "Near", {1, 0, 0});
    Place<SphereCollider>(w, "Far", {5, 0, 0});
    Place<BoxCollider>(w, "Zone", {-1, 0, 0}, true);
    auto* hidden = Place<BoxCollider>(w, "Hidden", {0, 1, 0});
    hidden->gameObject().setLayer(3);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->name());
        return out;
    };
    using V = std::vector<std::string>;
    // The query includes triggers unless told otherwise, so the zone is listed. The names come in
    // the order in which the objects were placed, and the comparison depends on that order.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1)), (V{"Near", "Zone", "Hidden"}));
    // Removing layer 3 drops Hidden and ignoring triggers drops Zone, which leaves one of the
    // three.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1, LayerMask::All().without(3),
                                           QueryTriggers::Ignore)),
              (V{"Near"}));
    // The second argument holds half extents: the box covers x 1.4 to 4.6 and just touches Near,
    // which ends at 1.5, and Far, which begins at 4.5. Read as full sizes it would cover 2.2 to
    // 3.8 and find neither.
    EXPECT_EQ(names(Physics::OverlapBox({3, 0, 0}, {1.6f, 0.1f, 0.1f})), (V{"Near", "Far"}));
    // Turned a quarter about y, the long box no longer reaches along x.
    EXPECT_EQ(names(Physics::OverlapBox({3, 0, 0}, {1.6f, 0.1f, 0.1f}, Quat::Euler(0, 90, 0))),
              (V{}));
}

// ---------------------------------------------------------------- rigid bodies

TEST_F(PhysicsTest, ScenesWithoutRigidbodiesHaveNoDynamicsWorld) {
    Place<BoxCollider>(w, "Floor", {0, 0, 0});
    // Steps alone must not create the dynamics world. The next test shows that it exists once a
    // Rigidbody has been through a step.
    steps(2);
    EXPECT_FALSE(w.subsystem<PhysicsWorld>().hasDynamics());
}

TEST_F(PhysicsTest, FallingBodyLandsAndCollidesOnce) {
    auto* floor = Place<BoxCollider>(w, "Floor", {0, -0.5f, 0});
    floor->size = {10, 1, 10};
    // With a radius of 0.5 the ball falls 2.5 m before it touches the floor, whose top is at y =
    // 0. That takes about 0.7 s and ends at about 7 m/s, so the limit of 6 below leaves room for
    // stepping error.
    auto* ball = Place<SphereCollider>(w, "Ball", {0, 3, 0});
    ball->gameObject().AddComponent<Rigidbody>()->mass = 2;
    steps(1);
    EXPECT_TRUE(w.subsystem<PhysicsWorld>().hasDynamics());
    // Three seconds, so the ball lies on the floor for most of them. The count of one collision
    // line then shows that a resting contact is not reported again.
    steps(150);
    std::vector<std::string> h = TakeHooks();
    EXPECT_EQ(Count(h, "Ball.Collision(Floor)"), 1u);
    EXPECT_EQ(Count(h, "Floor.Collision(Ball)"), 1u);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "resting on the floor";
    const Collision& c = ball->GetComponent<PhysicsProbe>()->lastCollision;
    EXPECT_GT(c.normal.y, 0.9f) << "from the floor toward the ball";
    EXPECT_GT(c.relativeSpeed, 6.0f);  // about sqrt(2 g 2.5)
    EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().magnitude(), 0.1f);
}

TEST_F(PhysicsTest, ForcesImpulsesAndGravitySwitch) {
    auto* ball = Place<SphereCollider>(w, "Ball", {0, 0, 0});
    auto* rb = ball->gameObject().AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 2;
    // An impulse of 4 on a mass of 2 changes the speed by 2 m/s. It is readable before any step,
    // and one second later the ball has moved 2 m.
    rb->AddForce({0, 0, 4}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 2, 1e-5f) << "an impulse shows at once";
    steps(50);  // 1 s
    EXPECT_NEAR(ball->transform().position().z, 2, 0.05f);
    EXPECT_NEAR(ball->transform().position().y, 0, 1e-4f) << "no gravity";
    rb->setVelocity({});
    for (int i = 0; i < 50; ++i) {
        // The force acts for one step only, so it is added again before each one. 2 N on 2 kg for
        // 50 steps of 0.02 s brings the speed to 1 m/s.
        rb->AddRelativeForce({0, 0, 2});  // 1 m/s^2 along the body's own z
        steps(1);
    }
    EXPECT_NEAR(rb->velocity().z, 1, 0.02f);
    // Only a clear spin in the positive direction is checked, since the exact rate depends on the
    // body's inertia.
    rb->AddTorque({0, 1, 0}, ForceMode::Impulse);
    steps(1);
    EXPECT_GT(rb->angularVelocity().y, 0.1f);
}

// ---------------------------------------------------------------- geometry for the nav bake

struct GeometryCase {
    const char* name;
    // Builds the shape inside the test's own world, so the returned pointer is valid for the whole
    // test and is not the caller's to delete.
    std::function<Collider*(World&)> make;
    Vec3 boundsMin, boundsMax;
};

class ColliderGeometry : public PhysicsTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ColliderGeometry, BoundsAndOutwardTriangles) {
    Collider* c = GetParam().make(w);
    Collider::Bounds b = c->bounds();
    EXPECT_NEAR(Distance(b.min, GetParam().boundsMin), 0, 1e-4f);
    EXPECT_NEAR(Distance(b.max, GetParam().boundsMax), 0, 1e-4f);
    std::vector<Vec3> verts{{9, 9, 9}};  // existing content: indices must be offset past it
    std::vector<int> idx;
    c->appendTriangles(verts, idx);
    // Twelve indices are four triangles, the fewest that can enclose a solid.
    ASSERT_GE(idx.size(), 12u);
    ASSERT_EQ(idx.size() % 3, 0u);
    // Every shape in the table is convex, so the middle of its bounds lies inside it. A triangle
    // faces outward when its normal points the same way as the line from this middle to the
    // triangle's own centre.
    Vec3 mid = (b.min + b.max) * 0.5f;
    for (size_t i = 0; i < idx.size(); i += 3) {
        // Index 0 is the vertex that was there beforehand. A shape that failed to offset its
        // indices would refer to it and fail here.
        ASSERT_GT(idx[i], 0);
        Vec3 p0 = verts[static_cast<size_t>(idx[i])], p1 = verts[static_cast<size_t>(idx[i + 1])],
             p2 = verts[static_cast<size_t>(idx[i + 2])];
        Vec3 n = Cross(p1 - p0, p2 - p0);
        EXPECT_GT(Dot(n, (p0 + p1 + p2) / 3.0f - mid), 0) << "triangle " << i / 3 << " faces in";
        for (Vec3 p : {p0, p1, p2}) {
            EXPECT_GE(p.y, b.min.y - 1e-4f);
            EXPECT_LE(p.y, b.max.y + 1e-4f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderGeometry,
    ::testing::Values(GeometryCase{"ScaledBoxWithCenter",
                                   [](World& w) {
                                       auto* b = Place<BoxCollider>(w, "B", {1, 0, 0});
                                       b->size = {2, 1, 1};
                                       b->center = {0, 1, 0};
                                       // The scale applies to the offset as well as the size. The
                                       // centre goes from 1 to 2 in y and the half height from 0.5
                                       // to 1, so the box spans y 1 to 3.
                                       b->transform().setLocalScale({1, 2, 1});
                                       return b;
                                   },
                                   {0, 1, -0.5f},
                                   {2, 3, 0.5f}},
                      GeometryCase{"QuarterTurnedBox",
                                   [](World& w) {
                                       auto* b = Place<BoxCollider>(w, "B", {0, 0, 0});
                                       b->size = {4, 1, 2};
                                       // The turn swaps the x and z extents: the length of 4 now
                                       // lies along z, which gives bounds of 1 in x and 2 in z on
                                       // each side.
                                       b->transform().setEulerAngles({0, 90, 0});
                                       return b;
                                   },
                                   {-1, -0.5f, -2},
                                   {1, 0.5f, 2}},
                      GeometryCase{"Sphere",
                                   [](World& w) {
                                       auto* s = Place<SphereCollider>(w, "S", {0, 2, 0});
                                       // A sphere stays a sphere under uneven scale and takes the
                                       // largest factor. The radius becomes 0.5 * 3 = 1.5 on every
                                       // axis, not just in y.
                                       s->transform().setLocalScale({1, 3, 1});
                                       return s;
                                   },
                                   {-1.5f, 0.5f, -1.5f},
                                   {1.5f, 3.5f, 1.5f}},
                      GeometryCase{"CapsuleAlongZ",
                                   [](World& w) {
                                       auto* c = Place<CapsuleCollider>(w, "C", {0, 0, 0});
                                       c->direction = 2;
                                       // The height includes the round caps, so the bounds reach
                                       // 1.5 along z and not 1.5 plus the radius.
                                       c->height = 3;
                                       return c;
                                   },
                                   {-0.5f, -0.5f, -1.5f},
                                   {0.5f, 0.5f, 1.5f}},
                      GeometryCase{"Cone",
                                   [](World& w) {
                                       auto* m = Place<MeshCollider>(w, "M", {0, 0, 0});
                                       // At 90 degrees the half angle is 45, so a cone of length 2
                                       // has a base radius of 2. The bounds reach exactly 2 in x
                                       // and y because the four rim points lie on those axes.
                                       m->points = MeshCollider::Cone(2, 90, 4);
                                       return m;
                                   },
                                   {-2, -2, 0},
                                   {2, 2, 2}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PhysicsTest, StaticSolidExcludesTriggersDoorsAndBodies) {
    // All the colliders share one place, which does no harm because the test takes no step and
    // only asks how each one is classified.
    auto* wall = Place<BoxCollider>(w, "Wall", {});
    auto* zone = Place<BoxCollider>(w, "Zone", {}, true);
    auto* door = Place<BoxCollider>(w, "Door", {});
    door->movable = true;
    auto* crate = Place<BoxCollider>(w, "Crate", {});
    crate->gameObject().AddComponent<Rigidbody>();
    // The lid has no Rigidbody of its own, so the answer for it has to come from looking up
    // through its parents.
    GameObject* child = w.CreateGameObject("Lid", &crate->gameObject());
    auto* lid = child->AddComponent<BoxCollider>();
    auto* player = Place<CharacterController>(w, "Player", {});
    EXPECT_TRUE(wall->isStaticSolid());
    EXPECT_FALSE(zone->isStaticSolid());
    EXPECT_FALSE(door->isStaticSolid());
    EXPECT_FALSE(crate->isStaticSolid());
    EXPECT_FALSE(lid->isStaticSolid()) << "a rigidbody on a parent";
    EXPECT_FALSE(player->isStaticSolid());
}

// ---------------------------------------------------------------- data

TEST_F(PhysicsTest, CollidersFromSceneData) {
    auto lib = std::make_shared<ContentLibrary>();
    // The guard's cone is 4 long with a half angle of 30 degrees, so at the player's distance of 2
    // it is about 1.15 m in radius and reaches him. The last object gives its cone one number
    // instead of the several the builder needs, to provoke the error checked at the end.
    auto errors = lib->addScene("Yard", R"({"objects": [
        {"name": "Guard", "components": [
            {"type": "PhysicsProbe"},
            {"type": "MeshCollider", "isTrigger": true, "cone": [4, 60, 8]}]},
        {"name": "Player", "position": [0, 0, 2], "layer": 6, "components": [
            {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
             "stepOffset": 0.25, "slopeLimit": 40, "skinWidth": 0.05}]},
        {"name": "Crate", "position": [3, 1, 0], "components": [
            {"type": "BoxCollider", "size": [1, 2, 1], "movable": true},
            {"type": "Rigidbody", "mass": 5, "useGravity": false, "isKinematic": true,
             "drag": 0.5}]},
        {"name": "Pill", "components": [
            {"type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": 2}]},
        {"name": "Bad", "components": [{"type": "MeshCollider", "cone": [1]}]}
    ]})");
    // The malformed cone is not an error at this point. It is reported when the scene is loaded,
    // and the rest of the scene still loads.
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    lib->setBuildList({"Yard"});
    // Set before the load, because the message about the malformed cone is written during it.
    w.trace().setKeepLines(true);
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("Yard"));
    auto* cc = w.Find("Player")->GetComponent<CharacterController>();
    EXPECT_EQ(cc->radius, 0.3f);
    EXPECT_EQ(cc->stepOffset, 0.25f);
    EXPECT_EQ(cc->skinWidth, 0.05f);
    auto* rb = w.Find("Crate")->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 5.0f);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(w.Find("Crate")->GetComponent<BoxCollider>()->movable);
    EXPECT_EQ(w.Find("Pill")->GetComponent<CapsuleCollider>()->direction, 2);

    steps(1);
    EXPECT_EQ(Count(TakeHooks(), "Guard.Enter(Player)"), 1u) << "the cone reaches the player";
    RaycastHit hit;
    // The ray runs at y = 1, within the player's height of 0 to 1.8, and stops at the capsule's
    // side: 2 - 0.3 = 1.7.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10, LayerMask::Only(6)));
    EXPECT_EQ(hit.gameObject->name(), "Player");
    EXPECT_NEAR(hit.distance, 1.7f, 1e-3f);
    EXPECT_TRUE(TraceHas(w, {"'Bad': MeshCollider.cone"}))
        << "a malformed builder names the object and the field";
}

TEST_F(PhysicsTest, NumbersThatAreNotFiniteAreLoggedAndKeptOut) {
    w.trace().setKeepLines(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* box = Place<BoxCollider>(w, "Box", {0, 0, 2});
    // One bad axis is enough to keep the whole collider out of pairs and queries.
    box->size = {1, nan, 1};
    // Covers the same space as the box, so a pair would form at once if the box were taken in.
    // Being a trigger, it does not stop the rays either.
    Place<BoxCollider>(w, "Zone", {0, 0, 2}, true);
    steps(2);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
    EXPECT_TRUE(TakeHooks().empty());
    EXPECT_TRUE(TraceHas(w, {"'Box': BoxCollider: its size or pose is not a finite number"}));
    box->size = {1, 1, 1};
    steps(1);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "back once the size is fixed";
    // The box enters as if new, because the steps it spent left out formed no pair that could
    // carry on as Stay.
    EXPECT_EQ(Count(TakeHooks(), "Zone.Enter(Box)"), 1u);
}

TEST(PhysicsLayers, NamesAndMasks) {
    EXPECT_EQ(Layers::index("Default"), 0);
    EXPECT_EQ(Layers::index("Ignore Raycast"), 2);
    EXPECT_TRUE(Layers::define("Player", 10));
    // A mask is 32 bits wide, so layers run from 0 to 31 and 32 is the first number refused.
    EXPECT_FALSE(Layers::define("Nowhere", 32));
    EXPECT_EQ(Layers::name(10), "Player");
    // An unknown name adds no bit and does not spoil the others: the result is bit 10 for Player
    // and bit 5 for UI.
    LayerMask m = LayerMask::GetMask({"Player", "UI", "NoSuchLayer"});
    EXPECT_EQ(m.value, (1u << 10) | (1u << 5));
    EXPECT_TRUE(m.contains(10));
    EXPECT_FALSE(m.contains(0));
    // A layer beyond the mask's width has to give false. Shifting a 32-bit value by 40 would be
    // undefined in C++.
    EXPECT_FALSE(m.contains(40));
    EXPECT_FALSE(LayerMask::DefaultRaycast().contains(2));
}

}  // namespace
