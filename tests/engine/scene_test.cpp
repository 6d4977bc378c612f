// Look-ups, scenes by name and build index, DontDestroyOnLoad, time scale reset, Instantiate.
#include <gtest/gtest.h>

#include "engine/data/Content.h"
#include "tests/engine/TestComponents.h"

using namespace ph;
using phtest::FieldBag;
using phtest::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Three objects carry the Door tag: one active at the root, one inactive at the root and one
// active under Hall. The look-up tests depend on that mix and on its order. The checks are EXPECTs
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::shared_ptr<ContentLibrary> TwoScenes() {
    auto lib = std::make_shared<ContentLibrary>();
    EXPECT_TRUE(lib->addScene("First", R"({"objects": [
        {"name": "Keeper", "tag": "Keep", "components": [{"type": "Recorder"}]},
        {"name": "Door", "tag": "Door"},
        {"name": "Door", "tag": "Door", "active": false},
        {"name": "Hall", "children": [{"name": "Door", "tag": "Door"}]}
    ]})")
                    .empty());
    EXPECT_TRUE(lib->addScene("Second", R"({"objects": [{"name": "Garden"}]})").empty());
    // The order gives the build indices: First is 0 and Second is 1.
    lib->setBuildList({"First", "Second"});
    return lib;
}

TEST(LookUps, ActiveOnlyInCreationOrder) {
    World w;
    w.setContent(TwoScenes());
    ASSERT_TRUE(w.loadSceneNow("First"));
    auto doors = w.FindGameObjectsWithTag("Door");
    // An ASSERT, because the next lines index the list. Three are tagged Door and two of them are
    // active.
    ASSERT_EQ(doors.size(), 2u) << "the inactive door is not found";
    EXPECT_EQ(doors[0]->path(), "Door");
    EXPECT_EQ(doors[1]->path(), "Hall/Door");
    EXPECT_EQ(w.FindWithTag("Door"), doors[0]);
    EXPECT_EQ(w.Find("Door"), doors[0]);
    EXPECT_EQ(w.Find("Nobody"), nullptr);
    EXPECT_NE(w.FindObjectOfType<Recorder>(), nullptr);

    GameObject* hall = w.Find("Hall");
    EXPECT_EQ(hall->transform().Find("Door")->gameObject().tag(), "Door");
    auto* rec = w.Find("Keeper")->GetComponent<Recorder>();
    // Created under Hall and then moved to Keeper, so the upward search below has to follow the
    // new parent.
    GameObject* child = w.CreateGameObject("Child", hall);
    child->transform().SetParent(&w.Find("Keeper")->transform());
    EXPECT_EQ(child->GetComponentInParent<Recorder>(), rec);
    // The child has no Recorder, so the result is Keeper's own: the search includes the object it
    // starts from.
    EXPECT_EQ(w.Find("Keeper")->GetComponentInChildren<Recorder>(), rec);
    // From here on Keeper is hidden from look-ups by type, name and tag. The upward search starts
    // from the child pointer held since before, as Keeper can no longer be found by name.
    w.Find("Keeper")->SetActive(false);
    EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(w.Find("Keeper"), nullptr);
    EXPECT_EQ(child->GetComponentInParent<Recorder>(), nullptr) << "inactive parents are skipped";
    EXPECT_EQ(w.FindWithTag("Keep"), nullptr);
}

TEST(LookUps, TagsFollowRetaggingAndDestroysInCreationOrder) {
    World w;
    GameObject* a = w.CreateGameObject("A");
    GameObject* b = w.CreateGameObject("B");
    GameObject* c = w.CreateGameObject("C");
    b->setTag("Door");
    a->setTag("Door");  // tagged last, created first: still found first
    // Turns the objects found into their names, so that one comparison checks both content and
    // order.
    auto names = [&](std::string_view tag) {
        std::vector<std::string> out;
        for (GameObject* g : w.FindGameObjectsWithTag(tag)) out.push_back(g->name());
        return out;
    };
    EXPECT_EQ(names("Door"), (std::vector<std::string>{"A", "B"}));
    // C was given no tag, and objects without one are found under "Untagged".
    EXPECT_EQ(names("Untagged"), (std::vector<std::string>{"C"}));
    b->setTag("Window");
    EXPECT_EQ(names("Door"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(w.FindWithTag("Window"), b);
    Destroy(a);
    // Checked before a step: Destroy hides the object from look-ups at once.
    EXPECT_EQ(w.FindWithTag("Door"), nullptr) << "gone from look-ups once destroyed";
    // Lets the destruction run its course before the tag is used again, so the checks below would
    // show any trace of A left in the Door list.
    w.step(1.0 / 60);
    c->setTag("Door");
    EXPECT_EQ(names("Door"), (std::vector<std::string>{"C"}));
    GameObject* d = w.CreateGameObject("D");
    d->setTag("Door");
    EXPECT_EQ(names("Door"), (std::vector<std::string>{"C", "D"}));
}

TEST(Scenes, LoadIsDeferredAndASecondRequestInTheFrameIsIgnored) {
    World w;
    w.trace().setKeepLines(true);
    w.setContent(TwoScenes());
    ASSERT_TRUE(w.loadSceneNow("First"));
    w.LoadScene("Second");
    w.LoadScene(0);  // ignored: a load is already pending this frame
    // The load waits for the step, so the scene is still the old one here.
    EXPECT_EQ(w.activeSceneName(), "First");
    w.step(kFrame);
    EXPECT_EQ(w.activeSceneName(), "Second");
    EXPECT_EQ(w.activeSceneBuildIndex(), 1);
    EXPECT_EQ(w.Find("Keeper"), nullptr);
    EXPECT_NE(w.Find("Garden"), nullptr);
    // A second step, because a request that had been queued instead of ignored would bring First
    // back now.
    w.step(kFrame);
    EXPECT_EQ(w.activeSceneName(), "Second") << "the ignored request never runs";
    EXPECT_TRUE(phtest::TraceHas(w, {"ignored", "warning"}));
}

TEST(Scenes, UnknownSceneIsALoggedErrorAndNothingChanges) {
    World w;
    w.trace().setKeepLines(true);
    w.setContent(TwoScenes());
    ASSERT_TRUE(w.loadSceneNow("First"));
    w.LoadScene("Nowhere");
    // The build list has two entries, so index 7 is out of range. The unknown name and the unknown
    // index log one error each.
    w.LoadScene(7);
    w.step(kFrame);
    EXPECT_EQ(w.activeSceneName(), "First");
    EXPECT_EQ(phtest::CountTraceLines(w, {R"("level":"error")"}), 2);
}

TEST(Scenes, UnloadDestroysAllButDontDestroyOnLoadAndResetsTheTimeScale) {
    World w;
    w.setContent(TwoScenes());
    ASSERT_TRUE(w.loadSceneNow("First"));
    // A Ref can be tested after its object is destroyed and then reads as false; a plain pointer
    // would dangle.
    Ref<GameObject> door = w.Find("Door");
    GameObject* kept = w.CreateGameObject("Kept");
    GameObject* keptChild = w.CreateGameObject("KeptChild", kept);
    DontDestroyOnLoad(keptChild);  // marks its root
    // Cleared after the load, so Keeper's Awake and OnEnable are not in the list compared below.
    phtest::ClearJournal();
    // A scale other than 1, so that the reset made by the load can be seen.
    w.setTimeScale(0);
    w.LoadScene("Second");
    w.step(kFrame);
    EXPECT_FALSE(door);
    EXPECT_EQ(w.Find("Kept"), kept);
    EXPECT_EQ(w.Find("KeptChild"), keptChild);
    EXPECT_EQ(w.timeScale(), 1.0f);
    // Keeper's Start is still to come when the step begins. It runs first and the unload follows
    // in the same step, which gives this order.
    EXPECT_EQ(phtest::Journal(),
              (std::vector<std::string>{"Keeper.Start", "Keeper.OnDisable", "Keeper.OnDestroy"}));
}

// A loaded scene starts its fixed steps as a world's first scene does, whatever time the frames
// before the load left over: the same 60 Hz frames give the same steps however it was reached.
TEST(Scenes, ALoadedSceneStartsItsFixedStepsAfresh) {
    const auto stepsPerFrame = [](double before) {
        World w;
        w.setContent(TwoScenes());
        EXPECT_TRUE(w.loadSceneNow("First"));
        int total = 0;
        w.addSystem(FramePhase::FixedStep, [&] { ++total; });
        // Both values used are under 0.02 s, so no fixed step runs and the whole time is left
        // over.
        w.step(before);  // leaves part of a fixed step over
        w.LoadScene("Second");
        // The load happens within this step, so counting begins with the frame after it.
        w.step(kFrame);
        std::vector<int> got;
        for (int i = 0; i < 4; ++i) {
            const int was = total;
            w.step(kFrame);
            got.push_back(total - was);
        }
        return got;
    };
    EXPECT_EQ(stepsPerFrame(0.019), stepsPerFrame(0.001));
    // From an empty remainder the first 1/60 s frame is too short for a step, hence the 0. Were
    // time carried across the load, both runs would give 1, 1, 1, 1 and still equal each other, so
    // this exact list is needed as well.
    EXPECT_EQ(stepsPerFrame(0.001), (std::vector<int>{0, 1, 1, 1}));
}

TEST(Instantiate, CopiesAreFreshAndTheirReferencesPointIntoTheCopy) {
    World w;
    auto lib = std::make_shared<ContentLibrary>();
    // References are paths that begin with the template's root. The same path, Crate/Lid, gives an
    // object for `target` and that object's Recorder for `recorder`, according to the type of the
    // field.
    ASSERT_TRUE(lib->addTemplate("Crate", R"({"name": "Crate", "components": [
        {"type": "FieldBag", "target": {"ref": "Crate/Lid"}, "recorder": {"ref": "Crate/Lid"},
         "waypoints": [{"ref": "Crate"}, {"ref": "Crate/Lid"}]}],
        "children": [{"name": "Lid", "position": [0, 1, 0], "components": [{"type": "Recorder"}]}]})")
                    .empty());
    w.setContent(lib);
    phtest::ClearJournal();
    GameObject* parent = w.CreateGameObject("Shelf");
    // Away from the origin, so the copy's place shows the parent's effect: the lid's local (0, 1,
    // 0) becomes (10, 1, 0) in the world.
    parent->transform().setPosition({10, 0, 0});
    GameObject* a = w.Instantiate(TemplateRef{"Crate"}, parent);
    EXPECT_EQ(phtest::Journal(), (std::vector<std::string>{"Lid.Awake", "Lid.OnEnable"}))
        << "Awake and OnEnable run inside the call";
    // A second copy of the same template shows that references lead into their own copy and not to
    // the template or the first one.
    GameObject* b = w.Instantiate(TemplateRef{"Crate"});
    ASSERT_TRUE(a && b);
    auto* bagA = a->GetComponent<FieldBag>();
    auto* bagB = b->GetComponent<FieldBag>();
    GameObject* lidA = &a->transform().Find("Lid")->gameObject();
    GameObject* lidB = &b->transform().Find("Lid")->gameObject();
    EXPECT_EQ(bagA->target.get(), lidA);
    EXPECT_EQ(bagB->target.get(), lidB);
    EXPECT_EQ(bagA->recorder.get(), lidA->GetComponent<Recorder>());
    ASSERT_EQ(bagB->waypoints.size(), 2u);
    EXPECT_EQ(bagB->waypoints[0].get(), b);
    EXPECT_EQ(bagB->waypoints[1].get(), lidB);
    EXPECT_EQ(lidA->transform().position(), (Vec3{10, 1, 0}));
    // An unknown template gives null and not an empty object.
    EXPECT_EQ(w.Instantiate(TemplateRef{"Missing"}), nullptr);
}

}  // namespace

namespace {

struct Counter : ph::WorldSubsystem {
    // The world's subsystem call builds this object itself and hands it the world, so a
    // constructor of this shape is needed.
    explicit Counter(ph::World&) {}
    int loads = 0;
};

TEST(Scenes, SubsystemsLiveWithTheirWorldAndHearSceneLoads) {
    World w;
    w.setContent(TwoScenes());
    // findSubsystem does not create anything. The subsystem call below makes the object on first
    // use and returns the same one after that.
    EXPECT_EQ(w.findSubsystem<Counter>(), nullptr);
    Counter& c = w.subsystem<Counter>();
    EXPECT_EQ(&w.subsystem<Counter>(), &c);
    // Runs for loadSceneNow as well as for the deferred load, hence the two loads counted at the
    // end. Finding an object of the new scene inside the callback shows that it is called after
    // the scene is built.
    w.onSceneLoaded.add([&](const std::string& name) {
        EXPECT_NE(w.Find(name == "First" ? "Keeper" : "Garden"), nullptr) << "objects are built";
        ++c.loads;
    });
    w.loadSceneNow("First");
    w.LoadScene("Second");
    w.step(1.0 / 60);
    EXPECT_EQ(c.loads, 2);
}

}  // namespace
