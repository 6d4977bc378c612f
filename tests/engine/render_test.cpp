// Cameras (the main one and the draw order), renderer materials shared and per instance,
// blend-shape weights, and the lip-sync stand-in following a voice.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/data/Content.h"
#include "engine/render/Camera.h"
#include "engine/render/LipSync.h"
#include "engine/render/Renderer.h"
#include "tests/SceneLoad.h"
#include "tests/TraceCount.h"

using namespace ph;
using phtest::Logged;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Builds one scene from JSON text into the world and loads it.
void Load(World& w, const std::string& objects) {
    phtest::LoadObjects(w, objects);
}

// ---------------------------------------------------------------- Camera::main

struct MainCase {
    const char* name;
    // Comma-separated JSON objects without enclosing brackets, created in the order listed.
    const char* objects;
    const char* expected;  // name of the main camera's object, "" for none
};

class CameraMain : public ::testing::TestWithParam<MainCase> {};

TEST_P(CameraMain, IsTheFirstEnabledCameraTaggedMainCamera) {
    World w;
    Load(w, GetParam().objects);
    Camera* cam = Camera::main();
    // An empty expected name selects the null check. The other branch asserts rather than expects,
    // because the line after it dereferences the camera.
    if (std::string(GetParam().expected).empty()) {
        EXPECT_EQ(cam, nullptr);
    } else {
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->gameObject().name(), GetParam().expected);
    }
}

// Where a candidate must be passed over, it is listed before the right one, so a lookup that
// stopped at the first tag or the first camera would give the wrong answer. In the Rig case, for
// instance, the first tagged object has no camera, and the search must go on to Lens.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraMain,
    ::testing::Values(MainCase{"Tagged",
                               R"({"name": "Side", "components": [{"type": "Camera"}]},
                    {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]})",
                               "Eye"},
                      MainCase{"DisabledCameraIsSkipped",
                               R"({"name": "Off", "tag": "MainCamera",
                     "components": [{"type": "Camera", "enabled": false}]},
                    {"name": "On", "tag": "MainCamera", "components": [{"type": "Camera"}]})",
                               "On"},
                      MainCase{"InactiveObjectIsSkipped",
                               R"({"name": "Gone", "tag": "MainCamera", "active": false,
                     "components": [{"type": "Camera"}]},
                    {"name": "Here", "tag": "MainCamera", "components": [{"type": "Camera"}]})",
                               "Here"},
                      MainCase{"TaggedWithoutCameraIsSkipped",
                               R"({"name": "Rig", "tag": "MainCamera"},
                    {"name": "Lens", "tag": "MainCamera", "components": [{"type": "Camera"}]})",
                               "Lens"},
                      MainCase{"UntaggedIsNotMain",
                               R"({"name": "Side", "components": [{"type": "Camera"}]})", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Cameras, DrawInDepthOrderAndBadDataIsReplacedWithAnError) {
    World w;
    // Switched on before loading, because the errors checked at the end are raised by the scene
    // data itself.
    w.trace().setKeepLines(true);
    Load(w, R"({"name": "Hud", "components": [{"type": "Camera", "depth": 5}]},
               {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "depth": -1,
                  "fieldOfView": 0, "nearClipPlane": 2, "farClipPlane": 1}]},
               {"name": "Pip", "components": [{"type": "Camera", "depth": 5}]})");
    // Depths 5, -1 and 5 in creation order must come back as Eye, Hud, Pip: the lowest depth
    // first, then the tie in the order the objects were made.
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->gameObject().name(), "Eye");
    EXPECT_EQ(all[1]->gameObject().name(), "Hud") << "equal depths keep creation order";
    EXPECT_EQ(all[2]->gameObject().name(), "Pip");
    Camera* eye = all[0];
    // The data gives 0, which is replaced by 60 rather than kept or clamped to a small angle.
    EXPECT_FLOAT_EQ(eye->fieldOfView, 60);
    // The data has near at 2 and far at 1. Only their order after the repair is checked, not the
    // particular distances.
    EXPECT_GT(eye->farClipPlane, eye->nearClipPlane);
    EXPECT_TRUE(Logged(w, "error", "Camera on 'Eye': fieldOfView"));
    EXPECT_TRUE(Logged(w, "error", "Camera on 'Eye': farClipPlane"));
}

// ---------------------------------------------------------------- materials

class Materials : public ::testing::Test {
  protected:
    void SetUp() override {
        w.trace().setKeepLines(true);
        // Order matters here: WallA comes first and defines the material Wall, while WallB only
        // names it. Odd names no material and gives two float names but one value, so it exercises
        // the mismatch report.
        Load(w, R"({"name": "WallA", "components": [{"type": "MeshRenderer", "material": "Wall",
                      "color": [1, 0, 0], "mainTexture": "bricks", "textureOffset": [0.25, 0.5, 0],
                      "floatNames": ["_Outline", "_Glossiness"], "floatValues": [0.1, 0.7]}]},
                   {"name": "WallB", "components": [{"type": "MeshRenderer", "material": "Wall",
                      "mesh": "Cylinder"}]},
                   {"name": "Odd", "components": [{"type": "MeshRenderer",
                      "floatNames": ["_A", "_B"], "floatValues": [1]}]})");
        a = w.Find("WallA")->GetComponent<MeshRenderer>();
        b = w.Find("WallB")->GetComponent<MeshRenderer>();
    }
    // GoogleTest builds a new fixture for each test, so material edits in one start from a freshly
    // loaded world in the next. The two renderer pointers are borrowed from this world and are
    // valid only while it lives.
    World w;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(Materials, RenderersNamingOneMaterialShareTheFirstDefinition) {
    EXPECT_EQ(b->mesh, PrimitiveMesh::Cylinder);
    // WallA names no mesh, so this pins the default.
    EXPECT_EQ(a->mesh, PrimitiveMesh::Box);
    MaterialPtr wall = a->sharedMaterial();
    EXPECT_EQ(b->sharedMaterial(), wall);
    EXPECT_EQ(Material::Find("Wall"), wall);
    // Three colour numbers in the data leave alpha at 1.
    EXPECT_EQ(wall->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(wall->mainTexture, "bricks");
    EXPECT_EQ(wall->mainTextureOffset, (UvOffset{0.25f, 0.5f}));
    // The texture name _MainTex reaches the same offset as the mainTextureOffset field. The third
    // number of the offset in the data is not kept.
    EXPECT_EQ(wall->GetTextureOffset("_MainTex"), (UvOffset{0.25f, 0.5f}));
    EXPECT_FLOAT_EQ(wall->GetFloat("_Glossiness"), 0.7f);
    // An unset float reads as 0, so only HasFloat can tell it from one stored as 0.
    EXPECT_FLOAT_EQ(wall->GetFloat("_Nothing"), 0.0f);
    EXPECT_FALSE(wall->HasFloat("_Nothing"));

    // Writes through the pointer obtained from WallA; WallB sees green because both hold the same
    // object, not equal copies.
    wall->color = Color{0, 1, 0, 1};
    EXPECT_EQ(b->sharedMaterial()->color, (Color{0, 1, 0, 1})) << "one shared instance";
}

TEST_F(Materials, MaterialIsAPerRendererCopy) {
    // The first call makes the copy and later calls return the same object, so a reference to it
    // can be held across calls.
    Material& own = a->material();
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_EQ(&a->material(), &own) << "made once";
    own.color = Color{0, 0, 1, 1};
    own.SetFloat("_Outline", 0.05f);
    own.SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(b->sharedMaterial()->color, (Color{1, 0, 0, 1})) << "the other wall is untouched";
    EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Outline"), 0.1f);
    // Once a copy exists, sharedMaterial() on this renderer returns the copy's values, 0.05 here,
    // while the other wall still reads 0.1.
    EXPECT_FLOAT_EQ(a->sharedMaterial()->GetFloat("_Outline"), 0.05f);
    EXPECT_EQ(a->sharedMaterial()->mainTextureOffset, (UvOffset{0.5f, 0}));
    // Looking up Wall by name still finds the original, not the copy. Assigning it drops the copy,
    // so the colour goes back from blue to red; the reference held above is not used past this
    // point.
    a->setSharedMaterial(Material::Find("Wall"));
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_EQ(a->sharedMaterial()->color, (Color{1, 0, 0, 1}));
}

TEST_F(Materials, MismatchedFloatListsAreReported) {
    auto* odd = w.Find("Odd")->GetComponent<MeshRenderer>();
    EXPECT_FLOAT_EQ(odd->sharedMaterial()->GetFloat("_A"), 1.0f);
    // Names and values pair up by position. The name left without a value is not set at all,
    // rather than set to 0, and the pairs before it still apply.
    EXPECT_FALSE(odd->sharedMaterial()->HasFloat("_B"));
    EXPECT_TRUE(Logged(w, "error", "MeshRenderer on 'Odd': floatValues has 1 values for 2"));
}

// ---------------------------------------------------------------- blend shapes

struct ShapeCase {
    const char* name;
    int index;
    float set;       // NAN: only read
    float expected;  // read back
    // Whether any error from this renderer is expected, be it raised by loading, writing or
    // reading.
    bool error;
};

class BlendShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BlendShapes, WeightsByIndexFromData) {
    const ShapeCase& c = GetParam();
    World w;
    w.trace().setKeepLines(true);
    // Three names but one weight: Blink starts at 10 and the others at 0. Unlike the material
    // float lists, a short weight list is no error, as the first two cases check.
    Load(w, R"({"name": "Face", "components": [{"type": "SkinnedMeshRenderer",
                 "blendShapeNames": ["Blink", "Smile", "Frown"], "blendShapeWeights": [10]}]})");
    auto* face = w.Find("Face")->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(face->blendShapeCount(), 3);
    EXPECT_EQ(face->GetBlendShapeIndex("Frown"), 2);
    EXPECT_EQ(face->GetBlendShapeIndex("Wink"), -1);
    // NAN compares unequal even to itself, so the read-only cases have to be detected with isnan.
    if (!std::isnan(c.set)) face->SetBlendShapeWeight(c.index, c.set);
    // For an index outside 0 to 2 the write has no effect to read back and the read gives 0.
    // Out-of-range weights are clamped without an error: 150 becomes 100 and -5 becomes 0.
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(c.index), c.expected);
    EXPECT_EQ(Logged(w, "error", "SkinnedMeshRenderer on 'Face'"), c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlendShapes,
                         ::testing::Values(ShapeCase{"StartingWeight", 0, NAN, 10, false},
                                           ShapeCase{"UnsetStartsAtZero", 2, NAN, 0, false},
                                           ShapeCase{"Set", 1, 55, 55, false},
                                           ShapeCase{"ClampedTo100", 1, 150, 100, false},
                                           ShapeCase{"ClampedTo0", 1, -5, 0, false},
                                           ShapeCase{"PastTheEnd", 3, 50, 0, true},
                                           ShapeCase{"Negative", -1, 50, 0, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(BlendShapesInCode, ShapesListedAfterAwakeTakeWeights) {
    World w;
    auto* face = w.CreateGameObject("Face")->AddComponent<SkinnedMeshRenderer>();
    // The component already exists without names at this point, so weight storage cannot be fixed
    // at creation; it has to follow the list as it grows.
    face->blendShapeNames = {"Blink", "Smile"};
    face->SetBlendShapeWeight(1, 40);
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(1), 40);
    face->blendShapeNames.push_back("Frown");
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(1), 40) << "set weights survive a longer list";
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(2), 0);
}

// ---------------------------------------------------------------- lip sync

// A voice of four 0.3 s parts: silence, a murmur, a shout, silence.
AudioClipPtr Voice() {
    const int rate = 22050;
    const float amplitude[] = {0, 0.05f, 0.6f, 0};
    std::vector<float> s;
    // Each part is 22050 * 3 / 10 = 6615 samples, 26,460 in all or 1.2 s. The phase comes from the
    // total sample count, so the 200 Hz tone runs on across the joins and only its loudness
    // changes.
    for (float a : amplitude)
        for (int i = 0; i < rate * 3 / 10; ++i)
            s.push_back(a * std::sin(2.0f * kPi * 200.0f * static_cast<float>(s.size()) / rate));
    return AudioClip::FromSamples("Voice", std::move(s), rate);
}

TEST(LipSyncFollowsTheVoice, MouthShapesTrackLoudnessOnRealTime) {
    World w;
    Load(w, R"({"name": "Mom", "components": [
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "SkinnedMeshRenderer", "blendShapeNames": ["Small", "Medium", "Large", "Angry"]},
        {"type": "LipSync", "smallShape": 0, "mediumShape": 1, "largeShape": 2,
         "rangeOfMotion": 80}]})");
    GameObject* mom = w.Find("Mom");
    auto* lips = mom->GetComponent<LipSync>();
    auto* face = mom->GetComponent<SkinnedMeshRenderer>();
    // The clip is assigned in code after loading, which is why the scene turns playOnAwake off. It
    // has to be in place before Play.
    mom->GetComponent<AudioSource>()->clip = Voice();
    w.setTimeScale(0);  // the voice, and the mouth, run on real time
    lips->Play();

    struct Moment {
        double at;  // s after Play
        int shape;  // expected active shape
        int open;   // blend shape expected fully open (-1: all closed)
    };
    // The first three moments fall 0.05 s before the end of their part, leaving the mouth time to
    // react to the change of loudness. The last comes 0.05 s after the 1.2 s clip has ended.
    const Moment moments[] = {
        {0.25, -1, -1}, {0.55, LipSync::Small, 0}, {0.85, LipSync::Large, 2}, {1.25, -1, -1}};
    double t = 0;
    for (const Moment& m : moments) {
        // The clock carries over from one moment to the next, so each pass steps only the
        // remaining frames: about 15 to reach 0.25 s, then 18 more to reach 0.55 s.
        for (; t < m.at; t += kFrame) w.step(kFrame);
        EXPECT_EQ(lips->activeShape(), m.shape) << m.at;
        // An open shape must hold exactly the rangeOfMotion of 80 and the others exactly 0, so no
        // blend between shapes may remain at these moments.
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(i), i == m.open ? 80.0f : 0.0f)
                << "shape " << i << " at " << m.at;
    }
    // Index 3, Angry, is not assigned to any mouth shape in the scene data.
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(3), 0) << "other shapes are left alone";

    // Filled by position, so reordering the fields of the struct would silently change this test:
    // the third value is sayLargeTrigger and the last is rangeOfMotion, replacing the 80 from the
    // data.
    LipSyncSettings s{0.5f, 0.6f, 0.7f, 0.1f, 10, 50};
    lips->setSettings(s);
    EXPECT_FLOAT_EQ(lips->settings().sayLargeTrigger, 0.7f);
    EXPECT_FLOAT_EQ(lips->settings().rangeOfMotion, 50);
}

}  // namespace
