// Scene and template data: fields filled from data with declared defaults, and every kind of bad
// data reported with its file, object path and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/Content.h"
#include "tests/ScratchDir.h"
#include "tests/engine/TestComponents.h"

using namespace ph;
using phtest::FieldBag;
using phtest::Recorder;

namespace {

TEST(Data, FieldsComeFromDataOrTheirDeclaredDefaults) {
    World w;
    auto lib = std::make_shared<ContentLibrary>();
    auto errors = lib->addScene("S", R"({"objects": [
        {"name": "Bag", "tag": "Bags", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "FieldBag", "enabled": false, "flag": false, "count": 7, "speed": 2,
            "label": "hi", "offset": [0.5, 0, -1], "tint": "#ff000080", "mood": "Sleepy",
            "target": {"ref": "Other"}, "recorder": {"ref": "Other"}, "spawn": "Crate",
            "waypoints": [{"ref": "Other"}, null], "numbers": [4, 5]}]},
        {"name": "Defaults", "components": [{"type": "FieldBag"}]},
        {"name": "Other", "components": [{"type": "Recorder"}]}]})");
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    lib->setBuildList({"S"});
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("S"));
    GameObject* bagObj = w.Find("Bag");
    ASSERT_NE(bagObj, nullptr);
    EXPECT_EQ(bagObj->tag(), "Bags");
    EXPECT_EQ(bagObj->layer(), 3);
    EXPECT_EQ(bagObj->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(bagObj->transform().eulerAngles().y, 90.0f, 1e-3);
    auto* bag = bagObj->GetComponent<FieldBag>();
    EXPECT_FALSE(bag->enabled());
    EXPECT_FALSE(bag->flag);
    EXPECT_EQ(bag->count, 7);
    EXPECT_EQ(bag->speed, 2.0f);
    EXPECT_EQ(bag->label, "hi");
    EXPECT_EQ(bag->offset, (Vec3{0.5f, 0, -1}));
    EXPECT_EQ(bag->tint.r, 1.0f);
    EXPECT_NEAR(bag->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(bag->mood, FieldBag::Mood::Sleepy);
    EXPECT_EQ(bag->target.get(), w.Find("Other"));
    EXPECT_EQ(bag->recorder.get(), w.Find("Other")->GetComponent<Recorder>());
    EXPECT_EQ(bag->spawn.name, "Crate");
    ASSERT_EQ(bag->waypoints.size(), 2u);
    EXPECT_EQ(bag->waypoints[0].get(), w.Find("Other"));
    EXPECT_FALSE(bag->waypoints[1]);
    EXPECT_EQ(bag->numbers, (std::vector<int>{4, 5}));

    auto* d = w.Find("Defaults")->GetComponent<FieldBag>();
    EXPECT_TRUE(d->flag);
    EXPECT_EQ(d->count, 3);
    EXPECT_EQ(d->speed, 1.5f);
    EXPECT_EQ(d->label, "none");
    EXPECT_TRUE(d->enabled());
}

struct BadCase {
    const char* name;
    const char* scene;
    std::string path, field, fragment;
};

class BadData : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadData, ErrorNamesFilePathAndField) {
    ContentLibrary lib;
    ASSERT_TRUE(
        lib.addTemplate("Crate", R"({"name": "Crate", "children": [{"name": "Lid"}]})").empty());
    auto errors = lib.addScene("S", GetParam().scene, "content/scenes/S.json");
    auto more = lib.check();
    errors.insert(errors.end(), more.begin(), more.end());
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[1].text());
    const DataError& e = errors[0];
    EXPECT_EQ(e.file, "content/scenes/S.json");
    EXPECT_EQ(e.objectPath, GetParam().path);
    EXPECT_EQ(e.field, GetParam().field);
    EXPECT_NE(e.message.find(GetParam().fragment), std::string::npos) << e.message;
    EXPECT_NE(e.text().find("content/scenes/S.json"), std::string::npos);
}

const BadCase kBadCases[] = {
    {"InvalidJson", R"({"objects": [ {"name": "A",, } ]})", "", "",
     "invalid JSON: parse error at line 1, column 28"},
    {"UnknownComponent", R"({"objects": [{"name": "A", "children": [{"name": "B",
        "components": [{"type": "Spinner"}]}]}]})",
     "A/B", "components[0].type", "unknown component type 'Spinner'"},
    {"UnknownField",
     R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "sped": 1}]}]})", "A",
     "FieldBag.sped", "unknown field"},
    {"WrongType",
     R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "speed": "fast"}]}]})", "A",
     "FieldBag.speed", "expected a number, got a string \"fast\""},
    {"WrongTypeInAList", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag",
        "numbers": [1, 2.5]}]}]})",
     "A", "FieldBag.numbers[1]", "expected an integer"},
    {"UnknownEnumName", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag",
        "mood": "Grumpy"}]}]})",
     "A", "FieldBag.mood", "value names"},
    {"DanglingObjectReference", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag",
        "target": {"ref": "A/Nothing"}}]}]})",
     "A", "FieldBag.target", "dangling reference"},
    {"ReferenceToAnObjectWithoutTheComponent", R"({"objects": [{"name": "A", "components": [
        {"type": "FieldBag", "recorder": {"ref": "A"}}]}]})",
     "A", "FieldBag.recorder", "has no Recorder component"},
    {"ReferenceIntoATemplateInstanceResolves", R"({"objects": [{"name": "Box", "template": "Crate"},
        {"name": "A", "components": [{"type": "FieldBag", "target": {"ref": "Box/Lid"},
        "recorder": {"ref": "Box/Hinge"}}]}]})",
     "A", "FieldBag.recorder", "dangling reference"},
    {"UnknownTemplate", R"({"objects": [{"name": "A", "template": "Barrel"}]})", "A", "template",
     "unknown template 'Barrel'"},
    {"UnknownTemplateInAField", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag",
        "spawn": "Barrel"}]}]})",
     "A", "FieldBag.spawn", "unknown template 'Barrel'"},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "A", "postion",
     "unknown key"},
    {"BadVector", R"({"objects": [{"name": "A", "position": [0, 0]}]})", "A", "position",
     "expected [x, y, z]"},
    {"MissingName", R"({"objects": [{"name": "A"}, {"tag": "x"}]})", "", "objects[1].name",
     "non-empty \"name\""},
    {"EnabledOnAPlainComponentClass", R"({"objects": [{"name": "A", "components": [
        {"type": "Recorder", "enabled": 3}]}]})",
     "A", "Recorder.enabled", "expected true or false"},
};

INSTANTIATE_TEST_SUITE_P(Data, BadData, ::testing::ValuesIn(kBadCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Data, BuildListNamingAMissingSceneIsAnError) {
    namespace fs = std::filesystem;
    const phtest::ScratchDir dir{"ph-data"};
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["Here", "Gone"]})";
    std::ofstream(dir / "scenes" / "Here.json") << R"({"objects": []})";
    ContentLibrary lib;
    auto errors = lib.load(dir.string());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, (dir / "build.json").string());
    EXPECT_EQ(errors[0].field, "scenes[1]");
    EXPECT_NE(errors[0].message.find("unknown scene 'Gone'"), std::string::npos);
    EXPECT_EQ(lib.buildList(), std::vector<std::string>{"Here"});
}

TEST(Data, ATemplateCopyReachesTheLoadedSceneThroughAnAbsolutePath) {
    World w;
    w.trace().setKeepLines(true);
    auto lib = std::make_shared<ContentLibrary>();
    ASSERT_TRUE(lib->addScene("Room", R"({"objects": [
        {"name": "Hud", "children": [{"name": "Button", "active": false}]}]})")
                    .empty());
    ASSERT_TRUE(lib->addTemplate("Item", R"({"name": "Item", "components": [{"type": "FieldBag",
        "target": {"ref": "/Hud/Button"}, "waypoints": [{"ref": "/Hud"}, {"ref": "/Nowhere"}]}]})",
                                 "Item.json")
                    .empty())
        << "a scene path is not checked against the template's own file";
    lib->setBuildList({"Room"});
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("Room"));
    GameObject* item = w.Instantiate(TemplateRef{"Item"});
    ASSERT_NE(item, nullptr);
    auto* bag = item->GetComponent<phtest::FieldBag>();
    EXPECT_EQ(bag->target.get(), &w.Find("Hud")->transform().Find("Button")->gameObject())
        << "inactive objects count";
    ASSERT_EQ(bag->waypoints.size(), 2u);
    EXPECT_EQ(bag->waypoints[0].get(), w.Find("Hud"));
    EXPECT_EQ(bag->waypoints[1].get(), nullptr);
    EXPECT_EQ(phtest::CountTraceLines(w, {"dangling reference", "'/Nowhere' in the loaded scene"}),
              1);
}

}  // namespace
