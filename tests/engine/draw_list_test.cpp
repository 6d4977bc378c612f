// The frame's draw list extracted from a world: which renderers and stand-ins become items, where
// each mesh sits, what surface, skin and flags it carries, and which cameras it is seen through;
// and the ray query over its items' drawn bounds.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/data/Content.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "tests/SceneLoad.h"

using namespace ph;

namespace {

// Builds one scene from JSON text into the world and loads it.
void Load(World& w, const std::string& objects) {
    // The text holds one or more JSON objects separated by commas, with no enclosing brackets, so
    // a case can put several root objects in one world by listing them one after another.
    phtest::LoadObjects(w, objects);
}

// Turns an item's or view's object id back into a name the tables can state. An id that no longer
// resolves, or resolves to something other than a GameObject, gives "(gone)", so the comparison
// fails with a readable text instead of reading through a null pointer.
std::string NameOf(ObjectId id) {
    auto* g = dynamic_cast<GameObject*>(ObjectRegistry::get(id));
    return g ? g->name() : "(gone)";
}

// Compares two points or scales by the length of their difference, so one tolerance of 1e-5 covers
// the three axes together. The label tells apart the several checks a test makes on the same item.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(Distance(actual, expected), 0, 1e-5)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// What one draw item must look like. Weights and model have defaults, so a row that leaves them
// out still demands an item with no blend shape weights and an empty model name.
struct Expected {
    const char* object;
    PrimitiveMesh mesh;
    // Compared as a whole with the item's flags, so 0 means that no flag may be set, and an
    // unexpected extra flag fails the case as surely as a missing one.
    uint32_t flags;
    Vec3 position;  // m, world, of the mesh
    Vec3 scale;
    std::vector<float> weights = {};
    const char* model = "";
};

// One scene and the complete list it must give. An empty items list is itself a claim: the scene
// loads but nothing in it is drawn.
struct ItemCase {
    const char* name;
    const char* objects;
    std::vector<Expected> items;  // in drawing order
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the case type. Without it a failing case would be printed as raw bytes.
void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr auto kBox = PrimitiveMesh::Box;
constexpr auto kSphere = PrimitiveMesh::Sphere;
constexpr auto kPlane = PrimitiveMesh::Plane;

class DrawListItems : public ::testing::TestWithParam<ItemCase> {};

// Loads the case's scene, extracts the list once and compares it item by item in order. The pose
// is checked by position and scale; a turn shows up here through where it moves an offset mesh.
TEST_P(DrawListItems, AreWhatTheWorldShows) {
    const ItemCase& c = GetParam();
    World w;
    Load(w, c.objects);
    const DrawList list = ExtractDrawList(w);
    // Must be an ASSERT: the loop below indexes both lists with the same i, so a shorter draw list
    // has to end the test here.
    ASSERT_EQ(list.items.size(), c.items.size());
    for (size_t i = 0; i < c.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        const Expected& e = c.items[i];
        // The failures inside the loop come from shared lines, so this trace is what says which
        // item and object they belong to.
        SCOPED_TRACE("item " + std::to_string(i) + " (" + e.object + ")");
        EXPECT_EQ(NameOf(item.object), e.object);
        EXPECT_EQ(item.mesh, e.mesh);
        EXPECT_EQ(item.model, e.model);
        EXPECT_EQ(item.flags, e.flags);
        const DrawPose p = item.pose();
        ExpectNear(p.position, e.position, "position");
        ExpectNear(p.scale, e.scale, "scale");
        EXPECT_EQ(item.blendShapeWeights, e.weights);
    }
}

// Worked rows: Vase ends at (0,1,0) + 2 * (1,0,0) = (2,1,0). Goal's plane is scaled by 3 / 10 =
// 0.3 and lies at y = 0 + 1 - 2 / 2 = 0. Wall's box centre (1,1,0), turned 90 degrees about y,
// becomes (0,1,-1), and adding the object's (1,0,0) gives (1,1,-1). Face's weights 10 and 150
// become 10, 100 and 0: clamped at 100, and filled with 0 for the name without a weight. The last
// row lists its objects in the reverse of the drawing order, so scene order alone cannot pass it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawListItems,
    ::testing::Values(
        ItemCase{"MeshAtItsObjectsPose",
                 R"({"name": "Crate", "position": [1, 2, 3], "scale": [2, 1, 1],
                     "components": [{"type": "MeshRenderer"}]})",
                 {{"Crate", kBox, 0, {1, 2, 3}, {2, 1, 1}}}},
        ItemCase{"ChildInItsParentsSpace",
                 R"({"name": "Shelf", "position": [0, 1, 0], "scale": [2, 2, 2], "children": [
                       {"name": "Vase", "position": [1, 0, 0],
                        "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]}]})",
                 {{"Vase", kSphere, 0, {2, 1, 0}, {2, 2, 2}}}},
        ItemCase{"DisabledRendererIsNotDrawn",
                 R"({"name": "Off", "components": [{"type": "MeshRenderer", "enabled": false}]})",
                 {}},
        ItemCase{"InactiveObjectIsNotDrawn",
                 R"({"name": "Gone", "active": false, "components": [{"type": "MeshRenderer"}]})",
                 {}},
        ItemCase{"TranslucentSurface",
                 R"({"name": "Glass", "components": [{"type": "MeshRenderer",
                     "color": "#ffffff80"}]})",
                 {{"Glass", kBox, kDrawTransparent, {0, 0, 0}, {1, 1, 1}}}},
        // Level 3's goal on the lawn: a 10 m plane on a 3 m trigger covers the trigger's floor.
        ItemCase{"PlaneOverItsTriggersFootprint",
                 R"({"name": "Goal", "position": [6, 0, -10], "components": [
                       {"type": "MeshRenderer", "mesh": "Plane"},
                       {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0],
                        "size": [3, 2, 3]}]})",
                 {{"Goal", kPlane, kDrawFlatMark, {6, 0, -10}, {0.3f, 1, 0.3f}}}},
        ItemCase{"PlaneOnASolidBoxStaysAtItsObject",
                 R"({"name": "Rug", "position": [0, 2, 0], "components": [
                       {"type": "MeshRenderer", "mesh": "Plane"},
                       {"type": "BoxCollider", "size": [3, 2, 3]}]})",
                 {{"Rug", kPlane, kDrawFlatMark, {0, 2, 0}, {1, 1, 1}}}},
        ItemCase{"PlaneOnADisabledTriggerStaysAtItsObject",
                 R"({"name": "Spot", "components": [{"type": "MeshRenderer", "mesh": "Plane"},
                       {"type": "BoxCollider", "isTrigger": true, "enabled": false,
                        "size": [3, 2, 3]}]})",
                 {{"Spot", kPlane, kDrawFlatMark, {0, 0, 0}, {1, 1, 1}}}},
        ItemCase{"SolidBoxWithoutARendererStandsIn",
                 R"({"name": "Wall", "position": [1, 0, 0], "rotation": [0, 90, 0],
                     "components": [{"type": "BoxCollider", "center": [1, 1, 0],
                                     "size": [4, 2, 6]}]})",
                 {{"Wall", kBox, kDrawStandIn, {1, 1, -1}, {4, 2, 6}}}},
        ItemCase{"TriggerBoxWithoutARendererIsNotDrawn",
                 R"({"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}]})",
                 {}},
        ItemCase{"DisabledSolidBoxIsNotDrawn",
                 R"({"name": "Off", "components": [{"type": "BoxCollider", "enabled": false}]})",
                 {}},
        ItemCase{"SkinnedPrimitiveCarriesItsWeights",
                 R"({"name": "Face", "position": [0, 1.7, 0], "components": [
                       {"type": "SkinnedMeshRenderer", "mesh": "Sphere",
                        "blendShapeNames": ["Blink", "Smile", "Frown"],
                        "blendShapeWeights": [10, 150]}]})",
                 {{"Face", kSphere, kDrawSkinned, {0, 1.7f, 0}, {1, 1, 1}, {10, 100, 0}}}},
        ItemCase{"SkinnedModelIsNamed",
                 R"({"name": "Face", "components": [{"type": "SkinnedMeshRenderer",
                     "mesh": "MomFace", "blendShapeNames": ["Blink"]}]})",
                 {{"Face", kBox, kDrawSkinned, {0, 0, 0}, {1, 1, 1}, {0}, "MomFace"}}},
        ItemCase{"MeshModelIsNamedOverTheBoxItFills",
                 R"({"name": "Sofa", "scale": [2, 1, 1], "components": [{"type": "MeshRenderer",
                     "model": "models/Sofa.gltf"}]})",
                 {{"Sofa", kBox, 0, {0, 0, 0}, {2, 1, 1}, {}, "models/Sofa.gltf"}}},
        // Mom's face only drives lip sync and expressions: no mesh, nothing drawn.
        ItemCase{"SkinnedWithoutAMeshIsNotDrawn",
                 R"({"name": "Face", "components": [{"type": "SkinnedMeshRenderer",
                     "blendShapeNames": ["Blink"]}]})",
                 {}},
        ItemCase{"MeshesThenSkinnedThenStandIns",
                 R"({"name": "Wall", "components": [{"type": "BoxCollider"}]},
                    {"name": "Face", "components": [{"type": "SkinnedMeshRenderer",
                       "mesh": "Box"}]},
                    {"name": "Crate", "components": [{"type": "MeshRenderer"}]})",
                 {{"Crate", kBox, 0, {0, 0, 0}, {1, 1, 1}},
                  {"Face", kBox, kDrawSkinned, {0, 0, 0}, {1, 1, 1}},
                  {"Wall", kBox, kDrawStandIn, {0, 0, 0}, {1, 1, 1}}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Covers both kinds of material. A and B name the same one, so they share what A defined and B's
// green and _Metallic are dropped; C names none and has a material of its own, which the test
// changes after loading.
TEST(DrawListSurface, IsTheRenderersMaterialNow) {
    World w;
    Load(w, R"({"name": "A", "components": [{"type": "MeshRenderer", "material": "Paint",
                 "color": "#ff0000", "mainTexture": "Wood", "textureOffset": [0.25, 0.5, 0],
                 "floatNames": ["_Glossiness", "_Cutoff"], "floatValues": [0.7, 0.5]}]},
               {"name": "B", "components": [{"type": "MeshRenderer", "material": "Paint",
                 "color": "#00ff00", "floatNames": ["_Metallic"], "floatValues": [1]}]},
               {"name": "C", "components": [{"type": "MeshRenderer", "color": "#0000ff",
                 "floatNames": ["_Glossiness"], "floatValues": [0.2]}]})");
    // Taken by reference, so the changes below reach the renderer itself. They come before the
    // extraction, because the list shows the material as it is when it is extracted.
    Material& own = w.Find("C")->GetComponent<MeshRenderer>()->material();
    // The alpha of 0.5 matters beyond the colour: C was loaded opaque, and the transparent flag
    // expected at the end can come only from this change.
    own.color = Color{1, 1, 0, 0.5f};
    own.SetFloat("_Metallic", 0.25f);
    const DrawList list = ExtractDrawList(w);
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list.items[0].texture, "Wood");
    EXPECT_EQ(list.items[0].textureOffset, (UvOffset{0.25f, 0.5f}));
    EXPECT_EQ(list.items[1].color, (Color{1, 0, 0, 1}))
        << "the first to name a material defines it";
    // B's own data gives no texture, so finding "Wood" here shows that the whole material is
    // shared and not just its colour.
    EXPECT_EQ(list.items[1].texture, "Wood");
    using Floats = std::map<std::string, float, std::less<>>;
    // The maps are compared whole, so a float that leaked in from another renderer, such as B's
    // _Metallic, would fail the check.
    EXPECT_EQ(list.items[0].floats, (Floats{{"_Cutoff", 0.5f}, {"_Glossiness", 0.7f}}));
    EXPECT_EQ(list.items[1].floats, list.items[0].floats) << "the shared material's, not its own";
    EXPECT_EQ(list.items[2].floats, (Floats{{"_Glossiness", 0.2f}, {"_Metallic", 0.25f}}))
        << "from data, and set in code on its own copy";
    EXPECT_FLOAT_EQ(list.items[2].floatOr("_Metallic", 1), 0.25f);
    // C has no _Cutoff, neither from data nor from code, so floatOr must return the fallback it is
    // given. The line before passes a fallback of 1 for a float that is present, which must not
    // win over the stored 0.25.
    EXPECT_FLOAT_EQ(list.items[2].floatOr("_Cutoff", 0.1f), 0.1f);
    EXPECT_EQ(list.items[2].color, (Color{1, 1, 0, 0.5f})) << "its own copy, changed in code";
    EXPECT_EQ(list.items[2].flags, kDrawTransparent);
}

TEST(DrawListSkin, FollowsWeightsSetInCode) {
    World w;
    Load(w, R"({"name": "Face", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Sphere",
                 "blendShapeNames": ["Small", "Large"]}]})");
    // Index 1 is "Large", by its place in blendShapeNames. The scene gives no weights at all, so
    // "Small" is expected to stay at 0 and the list to hold one weight for each name.
    w.Find("Face")->GetComponent<SkinnedMeshRenderer>()->SetBlendShapeWeight(1, 80);
    const DrawList list = ExtractDrawList(w);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].blendShapeWeights, (std::vector<float>{0, 80}));
}

// A skinned model shows its animator's state (and the one it blends to) and the weights of the
// face it names.
TEST(DrawListSkin, CarriesTheAnimatorsClipsAndTheFacesWeights) {
    World w;
    // The controller is registered for this world before the animator asks for "Walker" by name.
    // An empty result is what the test takes as success, and it asserts it because the rest
    // depends on the states defined here.
    ASSERT_TRUE(AnimationLibrary::of(w)
                    .addController("Walker", R"({
      "parameters": [{"name": "State", "type": "int"}],
      "states": [{"name": "Idle", "length": 2, "loop": true}, {"name": "Sit", "length": 1}],
      "transitions": [{"from": "Any State", "to": "Sit", "duration": 0.4,
                       "conditions": [{"parameter": "State", "mode": "equals", "value": 5}]}]})")
                    .empty());
    // Body has the mesh but no blend shapes and points to its sibling for them; Face has the
    // shapes but no mesh. That is why a single item is expected, carrying Body's model and Face's
    // weights.
    Load(w, R"({"name": "Mom", "children": [
                 {"name": "Body", "components": [{"type": "SkinnedMeshRenderer",
                   "mesh": "models/Mom.gltf", "blendShapesFrom": {"ref": "../Face"}}]},
                 {"name": "Face", "components": [{"type": "SkinnedMeshRenderer",
                   "blendShapeNames": ["Open", "Happy"]}]}]})");
    GameObject* body = w.Find("Body");
    ASSERT_NE(body, nullptr);
    auto* animator = body->AddComponent<Animator>();
    animator->setRuntimeAnimatorController("Walker");
    w.Find("Face")->GetComponent<SkinnedMeshRenderer>()->SetBlendShapeWeight(1, 60);
    // State has not been set to 5 yet, so the animator stays in Idle. Half a second of its 2 s
    // length gives the normalized time 0.5 / 2 = 0.25 checked below.
    animator->advance(0.5f);
    DrawList list = ExtractDrawList(w);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].model, "models/Mom.gltf");
    EXPECT_EQ(list.items[0].blendShapeWeights, (std::vector<float>{0, 60}));
    EXPECT_EQ(list.items[0].clip.state, "Idle");
    EXPECT_FLOAT_EQ(list.items[0].clip.normalizedTime, 0.25f);
    EXPECT_TRUE(list.items[0].clip.loop);
    // An empty state name in nextClip is how an item says that no transition is running.
    EXPECT_TRUE(list.items[0].nextClip.state.empty());

    animator->SetInteger("State", 5);
    animator->advance(0.1f);  // the transition starts
    // Both steps together make 0.2 s, less than the transition's 0.4 s, so the blend has begun but
    // cannot have finished. Longer steps could complete it and break the strict bounds on
    // clipBlend below.
    animator->advance(0.1f);
    // Extracted again because a draw list is a snapshot: the one taken earlier still describes
    // Idle without a transition.
    list = ExtractDrawList(w);
    ASSERT_EQ(list.items[0].nextClip.state, "Sit");
    EXPECT_FALSE(list.items[0].nextClip.loop);
    EXPECT_GT(list.items[0].clipBlend, 0);
    EXPECT_LT(list.items[0].clipBlend, 1);
}

// ---------------------------------------------------------------- views

struct ViewCase {
    const char* name;
    const char* objects;
    const char* main;   // the main view's object, "" for none
    const char* inset;  // the inset view's object, "" for none
};

class DrawListViews : public ::testing::TestWithParam<ViewCase> {};

// The main view is the enabled camera tagged MainCamera, and the inset is chosen among the others
// by depth. In TheHighestDepthWins, High at depth 5 comes first in the scene and Low at depth 1
// last, so picking by scene order would give the wrong one.
TEST_P(DrawListViews, AreTheMainCameraAndTheLastOther) {
    const ViewCase& c = GetParam();
    World w;
    Load(w, c.objects);
    const DrawList list = ExtractDrawList(w);
    // A view that is absent becomes "", which differs from the "(gone)" of a view whose object
    // cannot be found, so the two cannot be confused in a failure.
    EXPECT_EQ(list.mainView ? NameOf(list.mainView->object) : "", c.main);
    EXPECT_EQ(list.insetView ? NameOf(list.insetView->object) : "", c.inset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawListViews,
    ::testing::Values(
        ViewCase{"NoCamera", R"({"name": "Crate", "components": [{"type": "MeshRenderer"}]})", "",
                 ""},
        ViewCase{"MainOnly",
                 R"({"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]})",
                 "Eye", ""},
        ViewCase{"AnotherCameraIsTheInset",
                 R"({"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"name": "Reaction", "components": [{"type": "Camera"}]})",
                 "Eye", "Reaction"},
        ViewCase{"TheHighestDepthWins",
                 R"({"name": "High", "components": [{"type": "Camera", "depth": 5}]},
                    {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"name": "Low", "components": [{"type": "Camera", "depth": 1}]})",
                 "Eye", "High"},
        ViewCase{"ADisabledCameraIsNoInset",
                 R"({"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"name": "Off", "components": [{"type": "Camera", "enabled": false}]})",
                 "Eye", ""},
        ViewCase{"WithoutAMainCameraAnotherIsStillTheInset",
                 R"({"name": "Side", "components": [{"type": "Camera"}]})", "", "Side"}),
    [](const auto& p) { return std::string(p.param.name); });

// Gives the lens values that the scene sets, so that camera defaults are not what is being
// compared, and checks that the view takes its position from the camera's object.
TEST(DrawListViews, CarryTheLens) {
    World w;
    Load(w, R"({"name": "Eye", "tag": "MainCamera", "position": [0, 3, -8],
                 "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.1,
                                 "farClipPlane": 200, "backgroundColor": "#000000"}]})");
    const DrawList list = ExtractDrawList(w);
    // Guards the reads below, which go through the optional view.
    ASSERT_TRUE(list.mainView);
    EXPECT_FLOAT_EQ(list.mainView->fieldOfView, 55);
    EXPECT_FLOAT_EQ(list.mainView->nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(list.mainView->farPlane, 200);
    EXPECT_EQ(list.mainView->background, (Color{0, 0, 0, 1}));
    ExpectNear(list.mainView->pose.position, {0, 3, -8}, "position");
}

// ---------------------------------------------------------------- where a trigger's mark is drawn

// A plane standing for a trigger covers exactly the trigger's footprint: its four corners are the
// trigger box's bottom corners, however the object is placed, turned and scaled. Every other mesh
// sits at its object's pose.
struct FootprintCase {
    const char* name;
    PrimitiveMesh mesh;
    DrawPose object;  // the object's world pose
    bool footprint;   // drawn over the trigger's footprint (else at the object's pose)
    // The rows fill these by position, straight after footprint, so a row that changes only
    // enabled must spell out box and trigger before it. Left out, they describe an enabled trigger
    // box.
    bool box = true, trigger = true, enabled = true;
    // By default the box's bottom is at 1 - 2 / 2 = 0, level with the object, so a mark over it
    // keeps the object's height.
    Vec3 center{0, 1, 0}, size{3, 2, 3};  // the box, local
};

void PrintTo(const FootprintCase& c, std::ostream* os) {
    *os << c.name;
}

// In ScaledWithItsBoxOffCentre the box's floor is centred at x = 1 + 2 * 0.5 = 2 and z = 2 + 3 *
// -0.25 = 1.25, at height 0.5 + 0.5 * (0.2 - 0.4 / 2) = 0.5. It measures 2 * 1 = 2 m by 3 * 2 = 6
// m, and the drawn plane must match that.
const FootprintCase kFootprintCases[] = {
    // Level 3's goal on the lawn: a 10 m plane on a 3 m trigger.
    {"GoalPatchOnTheLawn", kPlane, {{6, 0, -10}, Quat{}, {1, 1, 1}}, true},
    {"ScaledWithItsBoxOffCentre",
     kPlane,
     {{1, 0.5f, 2}, Quat{}, {2, 0.5f, 3}},
     true,
     true,
     true,
     true,
     {0.5f, 0.2f, -0.25f},
     {1, 0.4f, 2}},
    {"TurnedAndScaled",
     kPlane,
     {{-3, 1, 4}, Quat::Euler(0, 30, 0), {1.5f, 1, 0.5f}},
     true,
     true,
     true,
     true,
     {1, 0.5f, 0},
     {2, 1, 4}},
    {"PlaneWithoutABox", kPlane, {{0, 0, 0}, Quat{}, {0.6f, 1, 1.2f}}, false, false},
    {"PlaneOnASolidBox", kPlane, {{0, 2.79f, 0}, Quat{}, {1, 1, 1}}, false, true, false},
    {"PlaneWithADisabledTrigger", kPlane, {{0, 0, 0}, Quat{}, {1, 1, 1}}, false, true, true, false},
    {"WaterBoxWithATrigger",
     kBox,
     {{15, 0.2f, 0}, Quat{}, {5.4f, 0.4f, 5.4f}},
     false,
     true,
     true,
     true,
     {0, 0, 0},
     {1, 1, 1}},
};

class DrawListFootprint : public ::testing::TestWithParam<FootprintCase> {};

// Builds the mark's components directly, without a scene, and checks the placement alone. Where a
// footprint is expected, the plane's corners are compared with corners worked out independently
// from the box.
TEST_P(DrawListFootprint, AMarkStandingForATriggerCoversIt) {
    const FootprintCase& c = GetParam();
    World world;
    GameObject* g = world.CreateGameObject("Mark");
    auto* renderer = g->AddComponent<MeshRenderer>();
    renderer->mesh = c.mesh;
    if (c.box) {
        auto* box = g->AddComponent<BoxCollider>();
        box->isTrigger = c.trigger;
        box->center = c.center;
        box->size = c.size;
        box->setEnabled(c.enabled);
    }
    // The object in the world is never moved to the case's pose. PlacementOf yields the mesh's
    // placement relative to its object, and Place then applies the case's pose to it, so the two
    // steps are tested together.
    const DrawPose drawn = Place(c.object, PlacementOf(*renderer));
    if (!c.footprint) {
        // Compared exactly and not within a tolerance: a mesh without a footprint has to keep the
        // object's numbers unchanged.
        EXPECT_EQ(drawn.position, c.object.position);
        EXPECT_EQ(drawn.scale, c.object.scale);
        return;
    }
    // The drawn plane's corners against the trigger box's bottom corners, both in the world.
    const Vec3 half = PrimitiveBounds(kPlane) * 0.5f;
    // Signs of x and z for the corners. Both sides use the same pair, so each plane corner is held
    // against its own box corner, and a plane turned the wrong way fails even if its centre is
    // right.
    const std::array<std::array<float, 2>, 4> signs = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (const auto& [sx, sz] : signs) {
        // Scaled, then rotated, then moved, as for any pose. The height is 0 and not half.y,
        // because the mark's surface lies in the middle of the plane's thin bounds. For the goal,
        // 5 m * 0.3 gives the box's half width of 1.5 m.
        const Vec3 planeCorner =
            drawn.position + drawn.rotation * Scale(Vec3{sx * half.x, 0, sz * half.z}, drawn.scale);
        // The trigger's corner straight from the collider's values: centre and half size are in
        // the object's space, so they are added first and then share its scale, rotation and
        // position. The minus on size.y selects the bottom face.
        const Vec3 boxCorner =
            c.object.position +
            c.object.rotation *
                Scale(c.center + Vec3{sx * c.size.x / 2, -c.size.y / 2, sz * c.size.z / 2},
                      c.object.scale);
        ExpectNear(planeCorner, boxCorner, std::to_string(sx) + "," + std::to_string(sz));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawListFootprint, ::testing::ValuesIn(kFootprintCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- rays

struct BoxRayCase {
    const char* name;
    Vec3 origin, direction;
    Vec3 center;
    float yaw;  // degrees
    Vec3 size;
    float distance;  // m; < 0: a miss
};

// Checks the ray against single boxes, without a world or a list.
TEST(DrawListRays, MeetBoxesByTheirPoseAndSize) {
    // The straight ray meets the front face at 5 - 0.5 = 4.5. Moved to x = 0.8, the unit box
    // starts at 0.3 and is missed, while the 2 m wide one starts at -0.2 and is met. Turned by 45
    // degrees, a unit box reaches 0.7071 sideways, so at x = 0.6 it is met near its corner, at 5 -
    // (0.7071 - 0.6) = 4.8929. A ray that starts inside hits at distance 0, which is a hit and not
    // a miss.
    const BoxRayCase cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, 0, {1, 1, 1}, 4.5f},
        {"passes beside", {0, 0, 0}, {0, 0, 1}, {0.8f, 0, 5}, 0, {1, 1, 1}, -1},
        {"wide box reaches the ray", {0, 0, 0}, {0, 0, 1}, {0.8f, 0, 5}, 0, {2, 1, 1}, 4.5f},
        {"turned box reaches it", {0, 0, 0}, {0, 0, 1}, {0.6f, 0, 5}, 45, {1, 1, 1}, 4.8929f},
        {"behind the origin", {0, 0, 0}, {0, 0, 1}, {0, 0, -5}, 0, {1, 1, 1}, -1},
        {"starting inside", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0, {1, 1, 1}, 0},
    };
    for (const BoxRayCase& c : cases) {
        auto hit = RayHitsBox(c.origin, c.direction, c.center, Quat::Euler(0, c.yaw, 0), c.size);
        if (c.distance < 0) {
            EXPECT_FALSE(hit) << c.name;
        } else {
            // An ASSERT because the next line dereferences the optional. It also ends the loop, so
            // the cases after a failing one are not run.
            ASSERT_TRUE(hit) << c.name;
            EXPECT_NEAR(*hit, c.distance, 1e-3f) << c.name;
        }
    }
}

// Rays straight down from 5 m over the items of a scene's list.
struct ListRayCase {
    const char* name;
    const char* objects;
    float x;  // m, where the ray comes down
    // Items carrying these flags are ignored by the ray; 0 ignores none.
    uint32_t skip;
    const char* hit;  // the object met, "" for none
    float distance;   // m
};

void PrintTo(const ListRayCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawListRaycast : public ::testing::TestWithParam<ListRayCase> {};

// Runs the ray against a list extracted from a real scene, so the bounds it meets include each
// object's scale and the footprint placement, not just the mesh's own size.
TEST_P(DrawListRaycast, FindsTheNearestDrawnItem) {
    const ListRayCase& c = GetParam();
    World w;
    Load(w, c.objects);
    const DrawList list = ExtractDrawList(w);
    // The direction has length 1, so the distance is in metres, and a hit at height y is 5 - y
    // away.
    const std::optional<DrawHit> hit = list.raycast({c.x, 5, 0}, {0, -1, 0}, c.skip);
    // The hit names its item by index into the list that was asked, so it has to be looked up in
    // that same list. The ASSERT keeps the distance of a wrong object from being compared.
    ASSERT_EQ(hit ? NameOf(list.items[hit->item].object) : "", c.hit);
    if (hit) {
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    }
}

// Shared by the two rows that come down just inside and just outside the trigger's edge at x =
// 1.5.
constexpr const char* kGoalPatch =
    R"({"name": "Goal", "components": [{"type": "MeshRenderer", "mesh": "Plane"},
         {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 3]}]})";

// The unit crate's top is at 0.5, hence 5 - 0.5 = 4.5; the lamp's at 2.5, hence 2.5. Shelf and
// Sofa reach x = 2 only through their scale of 4, so 1.9 would miss them unscaled. The skipped
// wall would otherwise be met first, at 2.5. The skinned model is an item in the list but offers
// nothing to hit. The goal patch is met at 4.995, since its bounds rise 0.005 m above the ground.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawListRaycast,
    ::testing::Values(ListRayCase{"TheNearestOfTwo",
                                  R"({"name": "Crate", "components": [{"type": "MeshRenderer"}]},
                       {"name": "Lamp", "position": [0, 2, 0],
                        "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]})",
                                  0, 0, "Lamp", 2.5f},
                      ListRayCase{"TheFirstInTheListOnATie",
                                  R"({"name": "A", "components": [{"type": "MeshRenderer"}]},
                       {"name": "B", "components": [{"type": "MeshRenderer"}]})",
                                  0, 0, "A", 4.5f},
                      ListRayCase{"ScaledWithItsObject",
                                  R"({"name": "Shelf", "scale": [4, 1, 1],
                        "components": [{"type": "MeshRenderer"}]})",
                                  1.9f, 0, "Shelf", 4.5f},
                      ListRayCase{"SkippedFlagsArePassedOver",
                                  R"({"name": "Wall", "position": [0, 2, 0],
                        "components": [{"type": "BoxCollider"}]},
                       {"name": "Crate", "components": [{"type": "MeshRenderer"}]})",
                                  0, kDrawStandIn, "Crate", 4.5f},
                      ListRayCase{"AMeshModelIsMetOnTheBoxItFills",
                                  R"({"name": "Sofa", "scale": [4, 1, 1], "components": [
                        {"type": "MeshRenderer", "model": "models/Sofa.gltf"}]})",
                                  1.9f, 0, "Sofa", 4.5f},
                      ListRayCase{"AModelHasNoBounds",
                                  R"({"name": "Face", "components": [{"type": "SkinnedMeshRenderer",
                        "mesh": "MomFace"}]})",
                                  0, 0, "", 0},
                      // The 10 m plane of a goal patch is drawn over its 3 m trigger: it is met
                      // there, and not where the plane alone would reach.
                      ListRayCase{"AGoalPatchInsideItsFootprint", kGoalPatch, 1.4f, 0, "Goal",
                                  4.995f},
                      ListRayCase{"AGoalPatchNotBeyondIt", kGoalPatch, 1.6f, 0, "", 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
