// Skinned models: a two-joint arm (a shoulder at the origin, an elbow 1 m along x) with a vertex
// on the elbow's bone, one shared half-and-half, and one on the shoulder; its clips bend the
// elbow (LINEAR) and lift the shoulder (STEP), and a morph target moves a vertex. Where the
// vertices land at given times and blends, damaged skins and clips refused by field, and the
// shipped characters: a clip for each state of their animator, as long as the state, and the
// face's morph targets in the order of the face's blend shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/Model.h"
#include "engine/render/ModelPose.h"
#include "tests/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The glTF document and its binary buffer before they are written, kept apart so that a test can
// damage either one.
struct ArmFile {
    json doc;
    std::vector<uint8_t> bin;
};

// Builds the arm in memory. The buffer holds, in order, positions at byte 0, joints at 36, weights
// at 48, bind matrices at 96, the morph at 224, the bend's times at 260 and turns at 268, then the
// lift's times at 300 and moves at 308. Some damage cases write to fixed byte offsets, so a change
// to this order or to a length has to be carried over to them.
ArmFile Arm() {
    ArmFile a;
    // Appends the floats and returns the offset at which they start, for use in a buffer view.
    auto put = [&](const std::vector<float>& values) {
        const size_t at = a.bin.size();
        // The buffer grows before data() is taken, since resizing may move it.
        a.bin.resize(at + values.size() * 4);
        std::memcpy(a.bin.data() + at, values.data(), values.size() * 4);
        return at;
    };
    // Vertices 0 and 1 both rest at x = 2, one metre beyond the elbow, and vertex 2 at the origin.
    // The first two differ only in their weights.
    const size_t positions = put({2, 0, 0, 2, 0, 0, 0, 0, 0});
    const size_t joints = a.bin.size();
    // Four bytes for each vertex, which index the skin's joint list and not the nodes: 0 is the
    // shoulder (node 1) and 1 is the elbow (node 2).
    for (uint8_t j : {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}) a.bin.push_back(j);
    // Four weights for each vertex, summing to 1. They pair with the joint bytes by position, so
    // vertex 1 gets half from the shoulder and half from the elbow.
    const size_t weights = put({1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0});
    // glTF stores matrices column by column, so the move is in the last four values. The elbow's
    // -1 undoes its rest place, which leaves the vertices unmoved in the rest pose.
    const size_t inverseBind =
        put({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,  0, 0, 1,    // the shoulder, at the origin
             1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1});  // the elbow, 1 m along x
    // One offset for each vertex; only the third moves, by 0.25 along z.
    const size_t morph = put({0, 0, 0, 0, 0, 0, 0, 0, 0.25f});
    const size_t bendTimes = put({0, 2});
    const size_t bendTurns = put({0, 0, 0, 1, 0, 0, 1, 0});  // none, then half a turn about z
    const size_t liftTimes = put({0, 1});
    const size_t liftMoves = put({0, 0, 0, 0, 5, 0});
    auto view = [](size_t offset, size_t length) {
        return json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    };
    auto accessor = [](int bufferView, int type, int count, const char* kind) {
        return json{
            {"bufferView", bufferView}, {"componentType", type}, {"count", count}, {"type", kind}};
    };
    // Buffer view n and accessor n describe the same block, so the numbers used by the mesh, skin
    // and animations follow the order of the blocks above. Node 0 holds the mesh and stands beside
    // the arm, and the elbow is a child of the shoulder, so lifting the shoulder carries both
    // joints.
    a.doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0, 1}}}}},
        {"nodes",
         {{{"mesh", 0}, {"skin", 0}},
          {{"name", "Shoulder"}, {"children", {2}}},
          {{"name", "Elbow"}, {"translation", {1, 0, 0}}}}},
        {"meshes",
         {{{"primitives",
            {{{"attributes", {{"POSITION", 0}, {"JOINTS_0", 1}, {"WEIGHTS_0", 2}}},
              {"targets", {{{"POSITION", 4}}}}}}},
           {"extras", {{"targetNames", {"Open"}}}}}}},
        {"skins", {{{"joints", {1, 2}}, {"inverseBindMatrices", 3}}}},
        {"animations",
         {{{"name", "Bend"},
           {"samplers", {{{"input", 5}, {"output", 6}, {"interpolation", "LINEAR"}}}},
           {"channels", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}}}},
          {{"name", "Lift"},
           {"samplers", {{{"input", 7}, {"output", 8}, {"interpolation", "STEP"}}}},
           {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}}}}}}},
        {"buffers", {{{"uri", "arm.bin"}, {"byteLength", a.bin.size()}}}},
        {"bufferViews",
         {view(positions, 36), view(joints, 12), view(weights, 48), view(inverseBind, 128),
          view(morph, 36), view(bendTimes, 8), view(bendTurns, 32), view(liftTimes, 8),
          view(liftMoves, 24)}},
        {"accessors",
         {accessor(0, 5126, 3, "VEC3"), accessor(1, 5121, 3, "VEC4"), accessor(2, 5126, 3, "VEC4"),
          accessor(3, 5126, 2, "MAT4"), accessor(4, 5126, 3, "VEC3"),
          accessor(5, 5126, 2, "SCALAR"), accessor(6, 5126, 2, "VEC4"),
          accessor(7, 5126, 2, "SCALAR"), accessor(8, 5126, 2, "VEC3")}},
    };
    // glTF requires bounds on a POSITION accessor. The vertices span x from 0 to 2 and are flat in
    // y and z.
    a.doc["accessors"][0]["min"] = {0, 0, 0};
    a.doc["accessors"][0]["max"] = {2, 0, 0};
    return a;
}

class SkinnedFile : public ::testing::Test {
  protected:
    // Writes a freshly built arm, after `edit` has changed it, and returns the path of the .gltf
    // file. Each call starts from an undamaged arm and overwrites both files, so one case's damage
    // does not reach the next.
    std::string write(const std::function<void(ArmFile&)>& edit = {}) {
        ArmFile a = Arm();
        // The default argument is an empty function, and calling that would throw.
        if (edit) edit(a);
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a test loads it. Binary mode keeps the bytes from being altered on
        // platforms that translate line ends.
        std::ofstream(dir_.path() / "arm.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(a.bin.data()),
                   static_cast<std::streamsize>(a.bin.size()));
        const fs::path file = dir_.path() / "arm.gltf";
        std::ofstream(file) << a.doc.dump();
        return file.string();
    }
    // gtest makes a new fixture object for each test, so tests do not share the directory.
    phtest::ScratchDir dir_{"ph-skinned"};
};

// Where vertex `v` of the arm lands in `pose`.
ph::Vec3 Landed(const ph::Model& model, const std::vector<ph::NodePose>& pose, size_t v) {
    // The arm has one mesh with one primitive, so its vertices are all in the first part.
    const ph::ModelPart& part = model.parts[0];
    // Starts from the vertex's rest position and applies the pose's joint matrices by the vertex's
    // own joints and weights. Morph offsets play no part here.
    return ph::SkinPoint(ph::JointMatrices(model, pose), part.joints[v], part.weights[v],
                         part.vertices[v].position);
}

// Checks each axis with a tolerance of 0.0001, since the turns go through square roots and float
// products.
void ExpectNear(ph::Vec3 got, ph::Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(SkinnedFile, ClipsPoseTheArmAtTheirTimes) {
    ph::Model model;
    std::string error;
    ASSERT_TRUE(ph::LoadModel(write(), model, error)) << error;
    ASSERT_TRUE(model.skinned());
    ASSERT_EQ(model.clips.size(), 2u);
    // The length of a clip is the time of its last key.
    EXPECT_FLOAT_EQ(model.clip("Bend")->duration, 2);
    EXPECT_EQ(model.clip("Wave"), nullptr);
    EXPECT_EQ(model.morphNames, std::vector<std::string>{"Open"});
    ASSERT_EQ(model.parts[0].morphs.size(), 1u);
    // First target, third vertex: the one offset that is not zero.
    EXPECT_FLOAT_EQ(model.parts[0].morphs[0][2].z, 0.25f);

    // Sine and cosine of an eighth of a turn.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* clip;
        float seconds;
        // Vertex 0 (on the elbow's bone), 1 (half on each joint), 2 (on the shoulder).
        ph::Vec3 hand, shared, shoulder;
    };
    // The bend makes half a turn in 2 s, so 0.5 s is an eighth of a turn. The hand, 1 m beyond the
    // elbow at x = 1, lands at (1 + h, h). The shared vertex is the mean of that and its place on
    // the unmoved shoulder, (2, 0), which gives ((3 + h) / 2, h / 2).
    const std::vector<Case> cases = {
        {"Bend", 0, {2, 0, 0}, {2, 0, 0}, {}},
        {"Bend", 0.5f, {1 + h, h, 0}, {(3 + h) / 2, h / 2, 0}, {}},  // an eighth of a turn
        {"Bend", 1, {1, 1, 0}, {1.5f, 0.5f, 0}, {}},                 // a quarter
        {"Bend", 2, {0, 0, 0}, {1, 0, 0}, {}},
        {"Bend", 9, {0, 0, 0}, {1, 0, 0}, {}},      // held at the last key
        {"Bend", -1, {2, 0, 0}, {2, 0, 0}, {}},     // and at the first before it
        {"Lift", 0.99f, {2, 0, 0}, {2, 0, 0}, {}},  // a step holds until the next key
        {"Lift", 1, {2, 5, 0}, {2, 5, 0}, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        // A new rest pose for each case, so nothing written by an earlier clip or time carries
        // over.
        std::vector<ph::NodePose> pose = ph::RestPose(model);
        ph::SampleClip(*model.clip(c.clip), c.seconds, pose);
        const std::string what = std::string(c.clip) + " at " + std::to_string(c.seconds);
        ExpectNear(Landed(model, pose, 0), c.hand, what + ", the hand");
        ExpectNear(Landed(model, pose, 1), c.shared, what + ", the shared vertex");
        ExpectNear(Landed(model, pose, 2), c.shoulder, what + ", the shoulder");
    }
}

TEST_F(SkinnedFile, TwoPosesBlendByTheirWeight) {
    ph::Model model;
    std::string error;
    ASSERT_TRUE(ph::LoadModel(write(), model, error)) << error;
    const std::vector<ph::NodePose> rest = ph::RestPose(model);
    std::vector<ph::NodePose> bent = rest;
    ph::SampleClip(*model.clip("Bend"), 1, bent);  // a quarter turn
    const float h = std::sqrt(0.5f);
    ExpectNear(Landed(model, ph::BlendPoses(rest, bent, 0), 0), {2, 0, 0}, "weight 0");
    // The mean of no turn and a quarter is an eighth, so the hand stays 1 m from the elbow.
    // Averaging the landed points instead would give (1.5, 0.5) and shorten the arm.
    ExpectNear(Landed(model, ph::BlendPoses(rest, bent, 0.5f), 0), {1 + h, h, 0}, "weight 0.5");
    ExpectNear(Landed(model, ph::BlendPoses(rest, bent, 1), 0), {1, 1, 0}, "weight 1");
}

TEST(ClipTime, LoopsWrapAndOthersStopAtTheEnd) {
    ph::ModelClip clip;
    clip.duration = 2;
    // The second argument counts in clip lengths, not seconds: 0.25 of a 2 s clip is 0.5 s. At
    // 3.25 a loop drops the three whole rounds and gives 0.5 s again, while a clip that does not
    // loop stops at 2 s, and at 0 for a negative value.
    EXPECT_FLOAT_EQ(ph::ClipSeconds(clip, 0.25f, true), 0.5f);
    EXPECT_FLOAT_EQ(ph::ClipSeconds(clip, 3.25f, true), 0.5f);
    EXPECT_FLOAT_EQ(ph::ClipSeconds(clip, 3.25f, false), 2);
    EXPECT_FLOAT_EQ(ph::ClipSeconds(clip, -1, false), 0);
}

// One way to spoil the arm, with the part of the error text that has to name the spoiled field.
struct Damage {
    const char* what;
    std::function<void(ArmFile&)> edit;
    const char* message;
};

TEST_F(SkinnedFile, ADamagedSkinOrClipIsRefusedNamingTheField) {
    // Each edit makes a single fault in an otherwise good file, so the message can be tied to it.
    // Byte 36 of the buffer is the first joint index of vertex 0; with 5 there it points past the
    // skin's two joints.
    const std::vector<Damage> cases = {
        {"a joint that is no node", [](ArmFile& a) { a.doc["skins"][0]["joints"][1] = 9; },
         "skins[0].joints[1]: no node 9"},
        {"a vertex following a joint the skin lacks", [](ArmFile& a) { a.bin[36] = 5; },
         "value 5 is past the 2 joints"},
        {"no weights",
         [](ArmFile& a) { a.doc["meshes"][0]["primitives"][0]["attributes"].erase("WEIGHTS_0"); },
         "needs JOINTS_0 and WEIGHTS_0"},
        {"too few bind matrices", [](ArmFile& a) { a.doc["accessors"][3]["count"] = 1; },
         "skins[0].inverseBindMatrices: holds 1 matrices for 2 joints"},
        {"a skin that is not there", [](ArmFile& a) { a.doc["nodes"][0]["skin"] = 3; },
         "nodes[0].skin"},
        {"a sampler that is not there",
         [](ArmFile& a) { a.doc["animations"][0]["channels"][0]["sampler"] = 4; },
         "animations[0].channels[0].sampler"},
        {"a channel on no node",
         [](ArmFile& a) { a.doc["animations"][1]["channels"][0]["target"]["node"] = 7; },
         "animations[1].channels[0].target.node"},
        {"fewer values than times", [](ArmFile& a) { a.doc["accessors"][6]["count"] = 1; },
         "animations[0].samplers[0].output"},
        {"times that fall",
         [](ArmFile& a) {
             const float back = -1;
             // Byte 264 is the second of the bend's two times, which start at 260. The times
             // become 0 and -1, so they no longer rise.
             std::memcpy(a.bin.data() + 264, &back, 4);
         },
         "animations[0].samplers[0].input"},
        {"a missing time accessor",
         [](ArmFile& a) { a.doc["animations"][0]["samplers"][0]["input"] = 40; }, "accessors[40]"},
        {"cubic splines",
         [](ArmFile& a) { a.doc["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
         "interpolation"},
        {"a morph target of another length", [](ArmFile& a) { a.doc["accessors"][4]["count"] = 2; },
         "targets[0].POSITION"},
        {"more target names than targets",
         [](ArmFile& a) {
             // The mesh has one morph target, so the second name has nothing to belong to.
             a.doc["meshes"][0]["extras"]["targetNames"] = {"Open", "Shut"};
         },
         "meshes[0].extras.targetNames"},
        {"a node with two parents", [](ArmFile& a) { a.doc["nodes"][0]["children"] = {2}; },
         "has two parents"},
        {"a joint given by a matrix",
         [](ArmFile& a) {
             // glTF does not allow a matrix beside a translation on one node, so the translation
             // goes first. The matrix puts the elbow in the same place, x = 1, so the refusal is
             // about the form and not the pose.
             a.doc["nodes"][2].erase("translation");
             a.doc["nodes"][2]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
         },
         "skins[0].joints[1]"},
    };
    for (const Damage& d : cases) {
        const std::string file = write(d.edit);
        ph::Model model;
        std::string error;
        EXPECT_FALSE(ph::LoadModel(file, model, error)) << d.what;
        // rfind with position 0 can match only at the start, so this asks that the error begins
        // with the file's path.
        EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << d.what << ": " << error;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
    }
}

// The people of the house: a clip for every state of their animator, as long as the state (so
// the state's events land where the pose shows them); the feet stay on the floor, never through
// it, and on it while standing, idling and walking.
TEST(ShippedCharacters, PlayEveryStateOfTheirAnimatorOnTheFloor) {
    const fs::path content(PH_SOURCE_CONTENT_DIR);
    // Pairs each model with its animator file; Mom and Dad share one, so both have to provide the
    // same states.
    const std::vector<std::pair<const char*, const char*>> characters = {
        {"Mom", "Adult"}, {"Dad", "Adult"}, {"Child", "Child"}};
    for (const auto& [name, animator] : characters) {
        ph::Model model;
        std::string error;
        ASSERT_TRUE(ph::LoadModel((content / "models" / (std::string(name) + ".gltf")).string(),
                                  model, error))
            << error;
        ASSERT_TRUE(model.skinned()) << name;
        EXPECT_EQ(model.morphNames.size(), 8u) << name;
        std::ifstream in(content / "animators" / (std::string(animator) + ".json"));
        // Taken by value: the parsed document is a temporary, and a reference into it would dangle
        // after this line.
        const json states = json::parse(in)["states"];
        for (const json& state : states) {
            const std::string clipName = state["name"];
            const ph::ModelClip* clip = model.clip(clipName);
            // An ASSERT, because the clip is dereferenced from here on.
            ASSERT_NE(clip, nullptr) << name << " " << clipName;
            EXPECT_NEAR(clip->duration, state["length"].get<float>(), 1e-4f) << name << clipName;
            // Fractions of the clip, so short and long clips are sampled at the same four points,
            // both ends included.
            for (float u : {0.0f, 0.3f, 0.6f, 1.0f}) {
                std::vector<ph::NodePose> pose = ph::RestPose(model);
                ph::SampleClip(*clip, u * clip->duration, pose);
                // Worked out once for each pose and reused for all its vertices, which are many
                // more than the joints.
                const std::vector<ph::Matrix4> joints = ph::JointMatrices(model, pose);
                // Starts far above any vertex, so the first one replaces it. The lowest is sought
                // over every part, since the feet may be in any of them.
                float lowest = 1e9f;
                for (const ph::ModelPart& part : model.parts)
                    for (size_t v = 0; v < part.vertices.size(); ++v)
                        lowest =
                            std::min(lowest, ph::SkinPoint(joints, part.joints[v], part.weights[v],
                                                           part.vertices[v].position)
                                                 .y);
                const std::string what =
                    std::string(name) + " " + clipName + " at " + std::to_string(u);
                // The floor is at y = 0. Up to 6 cm below it is allowed in any state; the upper
                // bound of 4 cm applies to Idle and Walk alone, as other states may lift the feet.
                EXPECT_GT(lowest, -0.06f) << what << ": through the floor";
                if (clipName == "Idle" || clipName == "Walk") {
                    EXPECT_LT(lowest, 0.04f) << what << ": floating";
                }
            }
        }
    }
}

// Mom's face drives her model's morph targets by index: the model names them in the order of the
// face's blend shapes, and each of them visibly moves the face (a centimetre or more).
TEST(ShippedCharacters, FaceShapesMatchTheFaceAndMoveIt) {
    const fs::path content(PH_SOURCE_CONTENT_DIR);
    std::ifstream in(content / "templates" / "characters" / "Mom.json");
    const json mom = json::parse(in);
    std::vector<std::string> faceShapes;
    // Goes down from Mom to her head, to the head's children and their components, and keeps the
    // names from the renderer found there; with several, the last one wins. The document is const,
    // and reading a key that an object lacks is then undefined, so the objects passed on the way
    // need the keys read here.
    for (const json& child : mom["children"])
        if (child["name"] == "MomHead")
            for (const json& face : child["children"])
                for (const json& component : face["components"])
                    if (component["type"] == "SkinnedMeshRenderer")
                        faceShapes = component["blendShapeNames"].get<std::vector<std::string>>();
    // If the search above finds no renderer the list stays empty, and this stops the test before
    // the models are compared with it.
    ASSERT_EQ(faceShapes.size(), 8u);
    // Only Mom's template is read, but all three models have to use her names in her order.
    for (const char* name : {"Mom", "Dad", "Child"}) {
        ph::Model model;
        std::string error;
        ASSERT_TRUE(ph::LoadModel((content / "models" / (std::string(name) + ".gltf")).string(),
                                  model, error))
            << error;
        EXPECT_EQ(model.morphNames, faceShapes) << name;
        for (size_t t = 0; t < model.morphNames.size(); ++t) {
            // The longest offset of any vertex under this target. A part may have fewer targets
            // than the model has names, so the index is checked for each part; a target found in
            // no part leaves 0 and fails below.
            float largest = 0;
            for (const ph::ModelPart& part : model.parts)
                if (t < part.morphs.size())
                    for (const ph::Vec3& d : part.morphs[t])
                        largest = std::max(largest, d.magnitude());
            EXPECT_GE(largest, 0.01f) << name << " " << model.morphNames[t];
        }
    }
}

}  // namespace
