// Object and component lifecycle: hook order, activation, enabled flag, destruction, Refs.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

using namespace ph;
using phtest::Journal;
using phtest::Recorder;

namespace {

// Runs short scripts of object operations against a fresh World and compares what the hooks did
// with what is expected. Recorder components append "object.Hook" entries to a Journal shared by
// all tests, so it has to be cleared before a script runs. The table of HookCase rows feeds one
// parameterised test; the separate tests after it look at per-frame counters, hook masks, Ref
// handles and exceptions. Time passes only through World::step, which is also where Start and
// deferred destruction happen.
constexpr double kFrame = 1.0 / 60.0;

struct HookCase {
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(World&)> act;
    // The whole journal, in order. A "--" entry is pushed by the script itself to show which call
    // the hooks around it ran in.
    std::vector<std::string> expected;
};

// The active flag is applied before the Recorder is added, so on an active object outside a build
// scope Awake and OnEnable run inside AddComponent.
GameObject* WithRecorder(World& w, const char* name, GameObject* parent = nullptr,
                         bool active = true) {
    GameObject* g = w.CreateGameObject(name, parent, active);
    g->AddComponent<Recorder>();
    return g;
}

class HookOrder : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookOrder, JournalMatches) {
    World world;
    // Drops entries left by earlier tests. The comparison below happens while the world is still
    // alive, so nothing its teardown might record can get in.
    phtest::ClearJournal();
    GetParam().act(world);
    EXPECT_EQ(Journal(), GetParam().expected);
}

const HookCase kHookCases[] = {
    {"CreatedActiveWakesAtOnceStartsInCreationOrder",
     [](World& w) {
         WithRecorder(w, "B");
         WithRecorder(w, "A");
         w.step(kFrame);
         // The second step adds no entries: Start runs once, and the per-frame hooks are counted
         // rather than journalled.
         w.step(kFrame);
     },
     {"B.Awake", "B.OnEnable", "A.Awake", "A.OnEnable", "B.Start", "A.Start"}},
    {"CreatedInactiveWakesAtFirstActivationInsideSetActive",
     [](World& w) {
         GameObject* a = WithRecorder(w, "A", nullptr, false);
         // A step on a sleeping object records nothing, as the first "--" being the first entry
         // shows.
         w.step(kFrame);
         Journal().push_back("--");
         a->SetActive(true);
         Journal().push_back("--");
         w.step(kFrame);
     },
     {"--", "A.Awake", "A.OnEnable", "--", "A.Start"}},
    {"DeactivationCascadesAndReactivationDoesNotWakeAgain",
     [](World& w) {
         GameObject* p = WithRecorder(w, "P");
         WithRecorder(w, "C", p);
         w.step(kFrame);
         // Both calls reach the child too, parent first. Waking happens once in a lifetime, so
         // reactivation brings back OnEnable without Awake.
         p->SetActive(false);
         p->SetActive(true);
     },
     {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.Start", "C.Start", "P.OnDisable",
      "C.OnDisable", "P.OnEnable", "C.OnEnable"}},
    {"InactiveChildStaysAsleepWhenParentActivates",
     [](World& w) {
         GameObject* p = WithRecorder(w, "P", nullptr, false);
         // C is inactive by its own flag, so activating P is not enough to wake it.
         WithRecorder(w, "C", p, false);
         p->SetActive(true);
         w.step(kFrame);
     },
     {"P.Awake", "P.OnEnable", "P.Start"}},
    {"ChildOfInactiveParentWakesWhenParentActivates",
     [](World& w) {
         // P carries no Recorder, so the journal shows C alone. C's own flag is on; only its
         // parent keeps it asleep.
         GameObject* p = w.CreateGameObject("P", nullptr, false);
         WithRecorder(w, "C", p);
         Journal().push_back("--");
         p->SetActive(true);
     },
     {"--", "C.Awake", "C.OnEnable"}},
    {"DestroyIsDeferredToTheEndOfTheFrame",
     [](World& w) {
         GameObject* a = WithRecorder(w, "A");
         w.step(kFrame);
         Destroy(a);
         // Marks that Destroy has returned without running a hook; OnDisable and OnDestroy come
         // from the step after it.
         Journal().push_back("--");
         w.step(kFrame);
     },
     {"A.Awake", "A.OnEnable", "A.Start", "--", "A.OnDisable", "A.OnDestroy"}},
    {"DestroyParentRunsDisableThenDestroyOverTheSubtree",
     [](World& w) {
         GameObject* p = WithRecorder(w, "P");
         WithRecorder(w, "C", p);
         w.step(kFrame);
         // Discards the start-up entries so that only the teardown order is compared: the whole
         // subtree is disabled before the first OnDestroy.
         phtest::ClearJournal();
         Destroy(p);
         w.step(kFrame);
     },
     {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
    {"NeverActivatedObjectIsDestroyedWithoutHooks",
     [](World& w) {
         GameObject* a = WithRecorder(w, "A", nullptr, false);
         // The object never woke, so there is no Awake or OnEnable to balance and neither teardown
         // hook runs.
         Destroy(a);
         w.step(kFrame);
     },
     {}},
    {"EnabledFlagTogglesEnableHooksOnly",
     [](World& w) {
         GameObject* a = WithRecorder(w, "A");
         w.step(kFrame);
         auto* r = a->GetComponent<Recorder>();
         r->setEnabled(false);
         r->setEnabled(true);
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "A.OnEnable"}},
    {"AwakeRunsOnADisabledComponentStartWaitsForEnable",
     [](World& w) {
         // Created inactive so that the flag can be cleared before waking; on an active object
         // AddComponent would already have run OnEnable.
         GameObject* a = w.CreateGameObject("A", nullptr, false);
         a->AddComponent<Recorder>()->setEnabled(false);
         a->SetActive(true);
         w.step(kFrame);
         Journal().push_back("--");
         a->GetComponent<Recorder>()->setEnabled(true);
         w.step(kFrame);
     },
     {"A.Awake", "--", "A.OnEnable", "A.Start"}},
    {"BuildScopeWakesEverythingAtItsEndInCreationOrder",
     [](World& w) {
         // Inside the scope even active objects stay asleep, so a child can be attached before its
         // parent's Awake runs. Off is inactive and stays silent after the scope ends.
         w.beginBuild();
         GameObject* p = WithRecorder(w, "P");
         WithRecorder(w, "C", p);
         WithRecorder(w, "Off", nullptr, false);
         Journal().push_back("--");
         w.endBuild();
     },
     {"--", "P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}},
    {"ReparentingUnderAnInactiveParentDisables",
     [](World& w) {
         GameObject* off = w.CreateGameObject("Off", nullptr, false);
         GameObject* a = WithRecorder(w, "A");
         // The object's own flag never changes here; activity follows from the parents, so moving
         // it back to the root enables it again.
         a->transform().SetParent(&off->transform());
         a->transform().SetParent(nullptr);
     },
     {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"}},
};

INSTANTIATE_TEST_SUITE_P(Lifecycle, HookOrder, ::testing::ValuesIn(kHookCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Lifecycle, EnabledFlagStopsOnlyPerFrameHooks) {
    World w;
    GameObject* a = WithRecorder(w, "A");
    auto* r = a->GetComponent<Recorder>();
    w.step(0.05);  // Start runs after this frame's fixed steps: FixedUpdate begins next frame
    // The first frame's 0.05 s runs two fixed steps and carries 0.01 s over; the second then has
    // 0.06 s, enough for three.
    w.step(0.05);
    int updates = r->updates, late = r->lateUpdates, fixed = r->fixedUpdates;
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(late, 2);
    EXPECT_EQ(fixed, 3);  // 0.05 + 0.05 s hold five 0.02 s steps, the first two before Start
    r->setEnabled(false);
    // The delay is shorter than the next step, so the call falls due within it.
    r->Invoke("Ping", 0.01f);
    w.step(0.05);
    EXPECT_EQ(r->updates, updates);
    EXPECT_EQ(r->lateUpdates, late);
    EXPECT_EQ(r->fixedUpdates, fixed);
    EXPECT_EQ(r->pings, 1) << "timed calls keep running on a disabled component";
}

// A class with one trigger hook of its own, and one that only inherits Recorder's frame hooks.
class StayWatcher : public ph::Behaviour {
    PH_COMPONENT(StayWatcher, ph::Behaviour)
  public:
    // An empty body is enough, because the mask records that the hook is overridden, not what it
    // does.
    void OnTriggerStay(Collider&) override {}
};
PH_DEFINE_COMPONENT(StayWatcher) {}

struct HookMaskCase {
    const char* name;
    const ClassInfo& info;
    uint32_t hooks;
};

TEST(Lifecycle, AClassCountsTheHooksItOrABaseOverrides) {
    constexpr uint32_t kFrameHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate;
    const HookMaskCase cases[] = {
        {"Recorder", Recorder::StaticClass(), kFrameHooks},
        {"LoudRecorder inherits them", phtest::LoudRecorder::StaticClass(), kFrameHooks},
        {"FieldBag has none", phtest::FieldBag::StaticClass(), 0},
        {"StayWatcher", StayWatcher::StaticClass(), kHookTriggerStay},
    };
    for (const HookMaskCase& c : cases) EXPECT_EQ(c.info.hooks(), c.hooks) << c.name;
    // A component's mask is its class's, also through a base pointer.
    World w;
    // Held as a plain Component to show that the mask does not depend on the pointer's static
    // type.
    Component* loud = w.CreateGameObject("L")->AddComponent<phtest::LoudRecorder>();
    EXPECT_EQ(loud->hooks(), kFrameHooks);
    w.step(kFrame);
    w.step(kFrame);
    // The mask must agree with what really runs: the inherited Update is called once in each of
    // the two steps.
    EXPECT_EQ(static_cast<phtest::LoudRecorder*>(loud)->updates, 2);
}

TEST(Lifecycle, DestroyedTargetReadsEmptyThroughEveryRef) {
    World w;
    GameObject* a = WithRecorder(w, "A");
    Ref<GameObject> obj = a;
    Ref<Recorder> rec = a->GetComponent<Recorder>();
    // Handles to base classes made from another Ref have to go empty together with the one they
    // came from.
    Ref<Behaviour> asBase = rec;
    Ref<Component> asComponent = rec;
    Destroy(a);
    EXPECT_TRUE(obj && rec && asBase && asComponent) << "still there until the frame ends";
    EXPECT_EQ(w.Find("A"), nullptr) << "but look-ups skip it at once";
    w.step(kFrame);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(rec);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(asComponent);
    EXPECT_EQ(rec.get(), nullptr);
    // A new object in the recycled slot does not revive the old handles.
    GameObject* b = WithRecorder(w, "B");
    EXPECT_FALSE(obj);
    // A handle taken from the new object works normally, whatever became of the slot's previous
    // owner.
    EXPECT_EQ(Ref<GameObject>(b).get(), b);
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    World w;
    GameObject* a = WithRecorder(w, "A");
    Ref<Recorder> rec = a->GetComponent<Recorder>();
    Destroy(rec.get());
    // GetComponent skips a component as soon as it is marked for destruction, though it leaves the
    // object's list only by the end of the step.
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    w.step(kFrame);
    EXPECT_FALSE(rec);
    EXPECT_EQ(w.Find("A"), a);
    EXPECT_TRUE(a->components().empty());
}

TEST(Lifecycle, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
    World w;
    w.trace().setKeepLines(true);
    // Bad is created before Good, so the throwing Update belongs to the earlier object and Good's
    // count shows that the frame went on past it.
    auto* bad = WithRecorder(w, "Bad")->GetComponent<Recorder>();
    auto* good = WithRecorder(w, "Good")->GetComponent<Recorder>();
    bad->throwInUpdate = true;
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_EQ(good->updates, 2);
    // Two lines for two steps: a throw does not disable the component, so its Update is called
    // again in the next frame.
    EXPECT_EQ(phtest::CountTraceLines(w, {"Recorder.Update on 'Bad' threw: update failed"}), 2);
}

}  // namespace
