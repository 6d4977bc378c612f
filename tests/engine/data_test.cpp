// Scene and template data: fields filled from data with declared defaults, and every kind of bad
// data reported with its file, object path and field.
#include <gtest/gtest.h>

#include <algorithm>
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
    // Bag sets its fields to values other than the defaults, and Defaults names none, so the two
    // show data and fallback side by side. Bag refers to Other, which comes later in the file, so
    // a reference must not depend on the order of the objects.
    auto errors = lib->addScene("S", R"({"objects": [
        {"name": "Bag", "tag": "Bags", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "FieldBag", "enabled": false, "flag": false, "count": 7, "speed": 2,
            "label": "hi", "offset": [0.5, 0, -1], "tint": "#ff000080", "mood": "Sleepy",
            "target": {"ref": "Other"}, "recorder": {"ref": "Other"}, "spawn": "Crate",
            "waypoints": [{"ref": "Other"}, null], "numbers": [4, 5],
            "moodIds": ["Sleepy", -1, 7]}]},
        {"name": "Defaults", "components": [{"type": "FieldBag"}]},
        {"name": "Other", "components": [{"type": "Recorder"}]}]})");
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not read while
    // the list is empty.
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
    // The last two hex digits of #ff000080 are the alpha: 80 is 128, giving 128 / 255, about
    // 0.502. Red is ff, which gives exactly 1.
    EXPECT_NEAR(bag->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(bag->mood, FieldBag::Mood::Sleepy);
    EXPECT_EQ(bag->target.get(), w.Find("Other"));
    // target and recorder hold the same reference text. The kind of field decides what is bound:
    // the object itself for one, its Recorder component for the other.
    EXPECT_EQ(bag->recorder.get(), w.Find("Other")->GetComponent<Recorder>());
    EXPECT_EQ(bag->spawn.name, "Crate");
    ASSERT_EQ(bag->waypoints.size(), 2u);
    EXPECT_EQ(bag->waypoints[0].get(), w.Find("Other"));
    // A null entry keeps its place as an empty reference, so the list has size 2 and later indexes
    // do not shift.
    EXPECT_FALSE(bag->waypoints[1]);
    EXPECT_EQ(bag->numbers, (std::vector<int>{4, 5}));
    // A list of plain integers may also use enum names: Sleepy becomes 2, while -1 and 7 are taken
    // as written.
    EXPECT_EQ(bag->moodIds, (std::vector<int>{2, -1, 7}));

    auto* d = w.Find("Defaults")->GetComponent<FieldBag>();
    EXPECT_TRUE(d->flag);
    EXPECT_EQ(d->count, 3);
    EXPECT_EQ(d->speed, 1.5f);
    EXPECT_EQ(d->label, "none");
    EXPECT_TRUE(d->enabled());
}

// One faulty scene and the single error expected from it. path is the slash-separated way to the
// object and stays empty when the error belongs to no object, as with text that is not valid JSON.
// fragment has to appear somewhere in the message, not match all of it.
struct BadCase {
    const char* name;
    std::string scene;
    std::string path, field, fragment;
};

// GoogleTest calls this to print a parameter. The name alone keeps the output short, since some
// scenes here are hundreds of kilobytes long.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// `n` arrays inside one another, around `inner`.
std::string Nested(size_t n, const std::string& inner = "") {
    // Nested(2, "1") gives [[1]]; with nothing inside, the innermost array is empty.
    return std::string(n, '[') + inner + std::string(n, ']');
}

// Counts copies of the string, not bytes: a two-byte character repeated 30 times gives 60 bytes.
std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// An object named A whose children nest `n` deep, each child named B.
std::string NestedChildren(size_t n) {
    // Opening and closing parts grow separately because each child must stay open until the ones
    // inside it are written. With n = 1 the result is A holding a single B. Each step adds two
    // JSON levels, one array and one object.
    std::string open, close;
    for (size_t i = 0; i < n; ++i) {
        open += R"(, "children": [{"name": "B")";
        close += "}]";
    }
    return R"({"objects": [{"name": "A")" + open + close + "}]}";
}

// The path of the object that holds the children[0] too deep to read: A/B/B/... (`n` names).
std::string NestedPath(size_t n) {
    std::string path = "A";
    // Starts at 1 because A is already the first name: n = 3 gives A/B/B.
    for (size_t i = 1; i < n; ++i) path += "/B";
    return path;
}

class BadData : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadData, ErrorNamesFilePathAndField) {
    ContentLibrary lib;
    // The template the cases draw on: its one child is Lid, so Box/Lid exists in a copy named Box
    // and Box/Hinge does not.
    ASSERT_TRUE(
        lib.addTemplate("Crate", R"({"name": "Crate", "children": [{"name": "Lid"}]})").empty());
    auto errors = lib.addScene("S", GetParam().scene, "content/scenes/S.json");
    // Errors from adding the scene and from the check over the whole library are pooled, so a case
    // need not say which step finds its fault. The pool must hold exactly one, which also catches
    // a fault reported twice.
    auto more = lib.check();
    errors.insert(errors.end(), more.begin(), more.end());
    // The message covers both ways to miss the count: nothing was reported, or there is a second
    // error, which is the one printed.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[1].text());
    const DataError& e = errors[0];
    EXPECT_EQ(e.file, "content/scenes/S.json");
    EXPECT_EQ(e.objectPath, GetParam().path);
    EXPECT_EQ(e.field, GetParam().field);
    EXPECT_NE(e.message.find(GetParam().fragment), std::string::npos) << e.message;
    EXPECT_NE(e.text().find("content/scenes/S.json"), std::string::npos);
}

// The large integers are chosen to look harmless if cut to 32 bits: 4294967298 would become 2,
// 4294967297 would become 1, and 4294967301 would become 5, a valid layer. 1e300 and 1e39 fit a
// double but not a float. NestedChildren(64) makes about 130 JSON levels, below the 256 allowed,
// so the limit on objects has to stop it; NestedChildren(10000) meets the JSON limit first. In the
// long text, x and 17 two-byte characters make 35 bytes, and the quote ends between characters,
// not inside one.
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
    {"NumberTooLargeForADouble", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "",
     "", "invalid JSON: number overflow parsing '1e999'"},
    {"IntegerTooLargeForTheField", R"({"objects": [{"name": "A", "components": [
        {"type": "FieldBag", "count": 4294967298}]}]})",
     "A", "FieldBag.count", "out of range for an integer field, got an integer 4294967298"},
    {"IntegerTooSmallForTheField", R"({"objects": [{"name": "A", "components": [
        {"type": "FieldBag", "count": -2147483649}]}]})",
     "A", "FieldBag.count", "out of range for an integer field"},
    {"IntegerTooLargeInAList", R"({"objects": [{"name": "A", "components": [
        {"type": "FieldBag", "numbers": [1, 18446744073709551615]}]}]})",
     "A", "FieldBag.numbers[1]", "out of range for an integer field"},
    {"EnumNumberTooLarge", R"({"objects": [{"name": "A", "components": [
        {"type": "FieldBag", "mood": 4294967297}]}]})",
     "A", "FieldBag.mood", "out of range for an integer field"},
    {"LayerThatWrapsIntoRange", R"({"objects": [{"name": "A", "layer": 4294967301}]})", "A",
     "layer", "expected a layer number 0..31"},
    {"NumberTooLargeForAFloatField", R"({"objects": [{"name": "A", "components": [
        {"type": "FieldBag", "speed": 1e300}]}]})",
     "A", "FieldBag.speed", "out of range for a float field"},
    {"NumberTooLargeForAFloatVector", R"({"objects": [{"name": "A", "scale": [1, 1e39, 1]}]})", "A",
     "scale", "expected [x, y, z]"},
    {"ABadByteInAString", "{\"objects\": [{\"name\": \"A\xff\"}]}", "", "",
     "ill-formed UTF-8 byte; last read: '\"A?'"},
    {"LongTextQuotedWholeCharactersOnly",
     R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "speed": "x)" +
         Repeat("\u00e9", 30) + "\"}]}]}",
     "A", "FieldBag.speed", "got a string \"x" + Repeat("\u00e9", 17) + "..."},
    {"DeeplyNestedValue",
     R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "label": )" +
         Nested(100000) + "}]}]}",
     "", "", "invalid JSON: arrays and objects nest deeper than 256 levels"},
    {"DeeplyNestedChildren", NestedChildren(10000), "", "",
     "invalid JSON: arrays and objects nest deeper than 256 levels"},
    {"ChildrenNestedDeeperThanObjectsMay", NestedChildren(64), NestedPath(64), "children[0]",
     "objects nest deeper than 64 levels of children"},
    {"UnknownNameForANumberField", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag",
        "moodIds": ["Calm", "Grumpy"]}]}]})",
     "A", "FieldBag.moodIds[1]", "expected an integer or one of the value names"},
    {"UnknownLayerName", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "A", "layer",
     "or a layer's name, got a string \"Lava\""},
    {"RelativeReferenceAboveTheFile", R"({"objects": [{"name": "A", "children": [{"name": "B",
        "components": [{"type": "FieldBag", "waypoints": [{"ref": "."}, {"ref": "../.."}]}]}]}]})",
     "A/B", "FieldBag.waypoints[1]", "'../..' climbs above the top of the file"},
    {"RelativeReferenceWithAnEmptyStep", R"({"objects": [{"name": "A", "components": [
        {"type": "FieldBag", "target": {"ref": ".//B"}}]}]})",
     "A", "FieldBag.target", "empty step"},
    {"RelativeReferenceToNothing", R"({"objects": [{"name": "A", "components": [
        {"type": "FieldBag", "target": {"ref": "./Gone"}}]}]})",
     "A", "FieldBag.target", "no object 'A/Gone'"},
    {"OverrideOfAnObjectTheCopyLacks", R"({"objects": [{"name": "Box", "template": "Crate",
        "overrides": {"Hinge": {"scale": [2, 2, 2]}}}]})",
     "Box", "overrides.Hinge", "the copy of 'Crate' has no object 'Hinge'"},
    {"OverrideOfAComponentTheCopyLacks", R"({"objects": [{"name": "Box", "template": "Crate",
        "overrides": {"Lid/FieldBag": {"count": 1}}}]})",
     "Box", "overrides.Lid/FieldBag", "has no FieldBag component on 'Lid'"},
    {"FieldGivenToAnObjectOverride", R"({"objects": [{"name": "Box", "template": "Crate",
        "overrides": {"Lid": {"count": 1}}}]})",
     "Box", "overrides.Lid.count", "is not a component type"},
    {"OverrideKeyWithAnEmptyStep", R"({"objects": [{"name": "Box", "template": "Crate",
        "overrides": {"Lid//FieldBag": {"count": 1}}}]})",
     "Box", "overrides.Lid//FieldBag", "no empty"},
    {"OverrideOfAFieldWithTheWrongType", R"({"objects": [{"name": "Box", "template": "Crate",
        "overrides": {"Lid": {"scale": 2}}}]})",
     "Box", "overrides.Lid.scale", "expected [x, y, z]"},
};

// Each case's name becomes the last part of its test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Data, BadData, ::testing::ValuesIn(kBadCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Data, BuildListNamingAMissingSceneIsAnError) {
    namespace fs = std::filesystem;
    const phtest::ScratchDir dir{"ph-data"};
    fs::create_directories(dir / "scenes");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // load() reads it.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Here", "Gone"]})";
    std::ofstream(dir / "scenes" / "Here.json") << R"({"objects": []})";
    ContentLibrary lib;
    auto errors = lib.load(dir.string());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, (dir / "build.json").string());
    // The index points at the entry in build.json: Gone is the second scene, so scenes[1].
    EXPECT_EQ(errors[0].field, "scenes[1]");
    EXPECT_NE(errors[0].message.find("unknown scene 'Gone'"), std::string::npos);
    // The unknown name is left out of the build list and the good one stays, so one bad entry does
    // not empty the list.
    EXPECT_EQ(lib.buildList(), std::vector<std::string>{"Here"});
}

TEST(Data, ATemplateCopyReachesTheLoadedSceneThroughAnAbsolutePath) {
    World w;
    // Switched on before anything is loaded, so that the line counted at the end of this test is
    // among those kept.
    w.trace().setKeepLines(true);
    auto lib = std::make_shared<ContentLibrary>();
    // The panel is a copy built before the object it points at.
    ASSERT_TRUE(lib->addTemplate("Panel", R"({"name": "Panel", "components": [{"type": "FieldBag",
        "target": {"ref": "/Later"}}]})")
                    .empty());
    ASSERT_TRUE(lib->addScene("Room", R"({"objects": [{"name": "Panel", "template": "Panel"},
        {"name": "Hud", "children": [{"name": "Button", "active": false}]}, {"name": "Later"}]})")
                    .empty());
    // An absolute path is looked up in the loaded scene when a copy is made, not when the template
    // is added. That is why adding succeeds although /Nowhere exists in neither the template nor
    // the room.
    ASSERT_TRUE(lib->addTemplate("Item", R"({"name": "Item", "components": [{"type": "FieldBag",
        "target": {"ref": "/Hud/Button"}, "waypoints": [{"ref": "/Hud"}, {"ref": "/Nowhere"}]}]})",
                                 "Item.json")
                    .empty())
        << "a scene path is not checked against the template's own file";
    lib->setBuildList({"Room"});
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("Room"));
    // Panel comes before Later in the scene, so this reference can be bound only once the later
    // object exists too.
    EXPECT_EQ(w.Find("Panel")->GetComponent<phtest::FieldBag>()->target.get(), w.Find("Later"));
    GameObject* item = w.Instantiate(TemplateRef{"Item"});
    ASSERT_NE(item, nullptr);
    auto* bag = item->GetComponent<phtest::FieldBag>();
    // Button is inactive in the scene, so the expected object is taken from the children of Hud
    // and compared with what the reference found.
    EXPECT_EQ(bag->target.get(), &w.Find("Hud")->transform().Find("Button")->gameObject())
        << "inactive objects count";
    ASSERT_EQ(bag->waypoints.size(), 2u);
    EXPECT_EQ(bag->waypoints[0].get(), w.Find("Hud"));
    // A path that leads nowhere leaves an empty entry in its slot and does not stop the copy: the
    // object is still made and the other references are bound. The trace must name the path
    // exactly once.
    EXPECT_EQ(bag->waypoints[1].get(), nullptr);
    EXPECT_EQ(phtest::CountTraceLines(w, {"dangling reference", "'/Nowhere' in the loaded scene"}),
              1);
}

// A button template holding a label template: each copy reaches its own objects through relative
// references, and an instance sets fields and properties deep inside its copy by path, the
// outermost instance winning over the template that holds the copy.
TEST(Data, RelativeReferencesAndOverridesByPathReachIntoEachCopy) {
    World w;
    auto lib = std::make_shared<ContentLibrary>();
    // Text refers to its parent with "..", which is the root of the label. In each copy that must
    // be the copy's own root, whatever name the copy has been given.
    ASSERT_TRUE(lib->addTemplate("Label", R"({"name": "Label", "children": [{"name": "Text",
        "components": [{"type": "FieldBag", "label": "text", "target": {"ref": ".."}}]}]})")
                    .empty());
    // The button places a copy of the label and overrides two fields inside it. Its own references
    // start at the object that holds the component: "." is the button itself and ./Label/Text goes
    // down into the nested copy.
    ASSERT_TRUE(lib->addTemplate("Button", R"({"name": "Button", "components": [{"type": "FieldBag",
        "target": {"ref": "./Label/Text"}, "waypoints": [{"ref": "."}, {"ref": "./Icon"}]}],
        "children": [{"name": "Label", "template": "Label",
                      "overrides": {"Text/FieldBag": {"label": "button", "count": 5}}},
                     {"name": "Icon", "layer": 3}]})")
                    .empty());
    // An override key is a path from the root of the copy, ending in an object or a component
    // type: Icon is an object, Label/Text/FieldBag a component on a nested one, and FieldBag alone
    // sits on the root. A reference inside an override starts at the object being changed, so from
    // Menu/Play/Label/Text the three steps up in ../../../Sink lead to Label, Play and Menu, and
    // then down to Menu/Sink.
    auto errors = lib->addScene("S", R"({"objects": [{"name": "Menu", "children": [
        {"name": "Play", "template": "Button", "overrides": {
            "Label/Text/FieldBag": {"label": "Play", "recorder": {"ref": "../../../Sink"}},
            "Icon": {"scale": [2, 2, 2], "layer": "Water", "active": false},
            "FieldBag": {"speed": 4}}},
        {"name": "Quit", "template": "Button"},
        {"name": "Sink", "components": [{"type": "Recorder"}]},
        {"name": "Pointer", "components": [{"type": "FieldBag", "target": {"ref": "../Quit/Icon"},
            "waypoints": [{"ref": "../Play/Label"}]}]}]}]})");
    auto more = lib->check();
    errors.insert(errors.end(), more.begin(), more.end());
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    lib->setBuildList({"S"});
    w.setContent(lib);
    ASSERT_TRUE(w.loadSceneNow("S"));
    // Paths are relative to Menu. A missing object gives a null pointer, which the comparisons
    // below can take; the lookups that go on to a component need the object to exist.
    auto find = [&](const char* path) -> GameObject* {
        Transform* t = w.Find("Menu")->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
    // The same checks run on both copies of one template. A reference bound to the other copy's
    // object would fail here, because the expected objects are looked up under the button's own
    // name.
    for (const char* button : {"Play", "Quit"}) {
        SCOPED_TRACE(button);
        const std::string b = button;
        auto* bag = find(button)->GetComponent<phtest::FieldBag>();
        EXPECT_EQ(bag->target.get(), find((b + "/Label/Text").c_str()));
        ASSERT_EQ(bag->waypoints.size(), 2u);
        EXPECT_EQ(bag->waypoints[0].get(), find(button));
        EXPECT_EQ(bag->waypoints[1].get(), find((b + "/Icon").c_str()));
        auto* text = find((b + "/Label/Text").c_str())->GetComponent<phtest::FieldBag>();
        EXPECT_EQ(text->target.get(), find((b + "/Label").c_str()));
        // Play overrides label and recorder on this same component but not count. The 5 from the
        // button template survives there, so overrides combine field by field and do not replace
        // one another whole.
        EXPECT_EQ(text->count, 5) << "the holding template's override stays where none replaces it";
    }
    auto text = [&](const char* path) { return find(path)->GetComponent<phtest::FieldBag>(); };
    // Three layers set this label: "text" in the label template, "button" in the button template
    // and "Play" in the scene. The outermost one present wins, so Quit, which the scene does not
    // override, stops at "button".
    EXPECT_EQ(text("Play/Label/Text")->label, "Play");
    EXPECT_EQ(text("Quit/Label/Text")->label, "button");
    EXPECT_EQ(text("Play/Label/Text")->recorder.get(), find("Sink")->GetComponent<Recorder>());
    // The override on Play must not leak into Quit: the two come from the same template but do not
    // share changes.
    EXPECT_EQ(text("Quit/Label/Text")->recorder.get(), nullptr);
    EXPECT_EQ(text("Play")->speed, 4.0f);
    EXPECT_EQ(text("Quit")->speed, 1.5f);
    GameObject* playIcon = find("Play/Icon");
    EXPECT_EQ(playIcon->transform().localScale(), (Vec3{2, 2, 2}));
    // The layer name Water resolves to 4 and replaces the 3 from the template, which Quit's icon
    // keeps.
    EXPECT_EQ(playIcon->layer(), 4);
    EXPECT_FALSE(playIcon->activeSelf());
    EXPECT_EQ(find("Quit/Icon")->layer(), 3);
    EXPECT_TRUE(find("Quit/Icon")->activeSelf());
    // Pointer sits beside the buttons, so one step up reaches Menu and the rest of the path goes
    // down into a copy, as far as objects that exist only through the template.
    EXPECT_EQ(text("Pointer")->target.get(), find("Quit/Icon"));
    EXPECT_EQ(text("Pointer")->waypoints[0].get(), find("Play/Label"));
}

}  // namespace

// ---------------------------------------------------------------- templates inside templates

// `n` children named c0.., each a copy of `tmpl`.
std::string Copies(const std::string& root, const std::string& tmpl, int n) {
    // The separator goes before each child but the first. Copies("A", "B", 2) gives an object A
    // with children c0 and c1, both naming template B; n = 0 gives an empty children array.
    std::string children;
    for (int i = 0; i < n; ++i)
        children += std::string(i ? ", " : "") + R"({"name": "c)" + std::to_string(i) +
                    R"(", "template": ")" + tmpl + "\"}";
    return R"({"name": ")" + root + R"(", "children": [)" + children + "]}";
}

// A set of templates that refer to one another. file is a template name without the .json ending
// and serves twice: to find the expected error, and as the template to instantiate.
struct TemplateSetCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> templates;  // name, JSON
    std::string file;      // the template whose file is reported
    std::string fragment;  // in its message
};

void PrintTo(const TemplateSetCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameterised suite for sets of templates; its cases follow further down, after the helper
// that builds long chains.
class TemplateSets : public ::testing::TestWithParam<TemplateSetCase> {};

// Refused by the check, and never expanded while checking or building: each case would take
// longer than the test's time-out to expand.
TEST_P(TemplateSets, ThatWouldNeverFinishBuildingAreRefused) {
    const TemplateSetCase& c = GetParam();
    auto lib = std::make_shared<ContentLibrary>();
    for (auto& [name, json] : c.templates)
        ASSERT_TRUE(lib->addTemplate(name, json, name + ".json").empty());
    auto errors = lib->check();
    ASSERT_FALSE(errors.empty());
    // The set may give more than one error, so the loop looks for one that has both the expected
    // file and the expected message, wherever it stands in the list.
    bool named = false;
    for (const DataError& e : errors)
        named |= e.file == c.file + ".json" && e.message.find(c.fragment) != std::string::npos;
    EXPECT_TRUE(named) << errors[0].text();

    // Built without the check, as a tool may: stopped with a logged error.
    World w;
    w.trace().setKeepLines(true);
    w.setContent(lib);
    // The returned object is not used: whether a partial copy is left behind is open. What counts
    // is that the call returns, that the number of objects stays bounded and that an error is
    // logged.
    w.Instantiate(TemplateRef{c.file});
    size_t objects = 0;
    for (GameObject* root : w.rootObjects()) {
        // Walks each tree with an explicit stack, so the depth of the tree does not use up the
        // call stack. Each transform is counted when it is taken off, roots included.
        std::vector<Transform*> open{&root->transform()};
        while (!open.empty()) {
            Transform* t = open.back();
            open.pop_back();
            ++objects;
            for (Transform* child : t->children()) open.push_back(child);
        }
    }
    // The bound equals the limit named in the check's message, so building and checking are held
    // to the same number.
    EXPECT_LE(objects, 20000u);
    EXPECT_GE(phtest::CountTraceLines(w, {"\"level\":\"error\""}), 1);
}

// Makes templates T0 to T(levels), each holding copies of the next, with the last one a plain
// leaf. Chain(2, 3) builds 1 + 3 + 9 = 13 objects from T0. Sizes grow as a power of the number of
// copies, while the JSON stays short.
std::vector<std::pair<std::string, std::string>> Chain(int levels, int copies) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < levels; ++i)
        out.push_back({"T" + std::to_string(i),
                       Copies("T" + std::to_string(i), "T" + std::to_string(i + 1), copies)});
    out.push_back({"T" + std::to_string(levels), R"({"name": "Leaf"})"});
    return out;
}

// Each chain case trips one limit and stays within the other. Chain(14, 3) nests 14 deep, under
// the 16 allowed, but would make over seven million objects. Chain(20, 1) would make just 21
// objects but nests too deep. The first two sets refer back to themselves, directly or through a
// second template, and so have no end at all.
INSTANTIATE_TEST_SUITE_P(
    Data, TemplateSets,
    ::testing::Values(TemplateSetCase{"ThreeCopiesOfItself",
                                      {{"Loop", Copies("Loop", "Loop", 3)}},
                                      "Loop",
                                      "template 'Loop' contains an instance of itself"},
                      TemplateSetCase{"CopiesOfEachOther",
                                      {{"A", Copies("A", "B", 3)}, {"B", Copies("B", "A", 3)}},
                                      "A",
                                      "template 'A' contains an instance of itself"},
                      TemplateSetCase{"CopiesOfCopiesWithoutACycle", Chain(14, 3), "T0",
                                      "its template instances make more than 20000 objects"},
                      TemplateSetCase{"NestedDeeperThanABuildGoes", Chain(20, 1), "T0",
                                      "templates inside templates nest deeper than 16 levels"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- the rest of the folder

struct FolderCase {
    // A content folder with one fault and the error expected from it. files holds relative paths
    // with their text; an empty scene means a valid scene without objects. file names the culprit
    // relative to the folder and is joined to it for the comparison.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // beside build.json and scenes/S.json
    std::string scene;                                       // scenes/S.json
    std::string file, path, field, fragment;                 // the one error; file is relative
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

// Gives each case a content folder of its own on disk, since load() reads a directory. SetUp
// settles on the path, write() creates the folders it needs, and TearDown removes the whole tree,
// also after a failed assertion.
class ContentFolder : public ::testing::TestWithParam<FolderCase> {
  protected:
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterised test has a slash before the case name, which would otherwise
        // turn into an extra directory level.
        std::replace(test.begin(), test.end(), '/', '_');
        // The process id keeps apart test processes that run at the same time, and the test name
        // keeps apart the cases within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("ph-folder-" + std::to_string(::getpid()) + "-" + test);
        // Clears what an earlier run may have left if it ended before TearDown; process ids come
        // round again. Leftover files would be loaded as content and could add errors.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& rel, const std::string& text) {
        // Opening a file for writing does not create its directories, so they are made first.
        // Directories that already exist are no error, which lets several files share one.
        std::filesystem::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel) << text;
    }
    std::filesystem::path dir_;
};

// Animators, clip sets, timelines and the clip table are refused when the folder loads, not
// when a scene first uses them.
TEST_P(ContentFolder, FilesBesideTheScenesAreCheckedWhenTheFolderLoads) {
    const FolderCase& c = GetParam();
    // The build list and scene S are there in each case, so a missing one cannot add an error to
    // the single one expected.
    write("build.json", R"({"scenes": ["S"]})");
    write("scenes/S.json", c.scene.empty() ? R"({"objects": []})" : c.scene);
    for (auto& [rel, text] : c.files) write(rel, text);
    ContentLibrary lib;
    auto errors = lib.load(dir_.string());
    // Exactly one error: a broken file must not also draw complaints from the files that are fine.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[1].text());
    EXPECT_EQ(errors[0].file, (dir_ / c.file).string());
    EXPECT_EQ(errors[0].objectPath, c.path);
    EXPECT_EQ(errors[0].field, c.field);
    EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].text();
}

// The smallest controller used as valid here, with a length well above the 0.001 s minimum. Cases
// that use it expect the fault in the scene, so this file must load without an error.
const char* const kGoodController = R"({"states": [{"name": "Idle", "length": 1}]})";
// The clip set counterpart, told from a controller by its clips key in place of states. Naming one
// where the other is wanted must say which kind was found, not just that it is missing.
const char* const kGoodClipSet = R"({"clips": [{"name": "Fade", "length": 1}]})";

// Limits are passed by a wide margin: lengths of 1e-30 and 0 against a minimum of 0.001, a speed
// of 1e30 against a maximum of 100. The length 1e999 already fails as JSON, so its error names no
// field. Subfolders do not set templates apart: the two files named Hall clash, and the one under
// levels is reported. A clip given as a bare file name is still reported under the field file, as
// if written in the long form.
INSTANTIATE_TEST_SUITE_P(
    Data, ContentFolder,
    ::testing::Values(
        FolderCase{"EmptyAnimatorFile",
                   {{"animators/Empty.json", ""}},
                   "",
                   "animators/Empty.json",
                   "",
                   "",
                   "invalid JSON"},
        FolderCase{"StateTooShortToPlay",
                   {{"animators/Mom.json", R"({"states": [{"name": "Idle", "length": 1e-30}]})"}},
                   "",
                   "animators/Mom.json",
                   "",
                   "states[0].length",
                   "at least 0.001 s"},
        FolderCase{"StateTooFastToPlay",
                   {{"animators/Mom.json",
                     R"({"states": [{"name": "Idle", "length": 1, "speed": 1e30}]})"}},
                   "",
                   "animators/Mom.json",
                   "",
                   "states[0].speed",
                   "from 0 to 100"},
        FolderCase{"ClipTooShortToPlay",
                   {{"animators/Fade.json", R"({"clips": [{"name": "In", "length": 0}]})"}},
                   "",
                   "animators/Fade.json",
                   "",
                   "clips[0].length",
                   "at least 0.001 s"},
        FolderCase{"NumberTooLargeInAnAnimator",
                   {{"animators/Mom.json", R"({"states": [{"name": "Idle", "length": 1e999}]})"}},
                   "",
                   "animators/Mom.json",
                   "",
                   "",
                   "number overflow"},
        FolderCase{"TwoTemplatesOfOneNameInSubfolders",
                   {{"templates/houses/Hall.json", R"({"name": "Hall"})"},
                    {"templates/levels/Hall.json", R"({"name": "Hall"})"}},
                   R"({"objects": [{"name": "H", "template": "Hall"}]})",
                   "templates/levels/Hall.json",
                   "",
                   "",
                   "another template is named 'Hall'"},
        FolderCase{"SceneNamesAMissingController",
                   {{"animators/Mom.json", kGoodController}},
                   R"({"objects": [{"name": "Mom", "components": [
                       {"type": "Animator", "controller": "Dad"}]}]})",
                   "scenes/S.json",
                   "Mom",
                   "Animator.controller",
                   "no controller 'Dad'"},
        FolderCase{"SceneNamesAClipSetAsAController",
                   {{"animators/Fade.json", kGoodClipSet}},
                   R"({"objects": [{"name": "Mom", "components": [
                       {"type": "Animator", "controller": "Fade"}]}]})",
                   "scenes/S.json",
                   "Mom",
                   "Animator.controller",
                   "'Fade' is a clip set, not a controller"},
        FolderCase{"SceneNamesAMissingClipSet",
                   {{"animators/Mom.json", kGoodController}},
                   R"({"objects": [{"name": "Screen", "components": [
                       {"type": "Animation", "clipSet": "Mom"}]}]})",
                   "scenes/S.json",
                   "Screen",
                   "Animation.clipSet",
                   "'Mom' is a controller, not a clip set"},
        FolderCase{"BadTimeline",
                   {{"timelines/Intro.json", R"({"tracks": [{"type": "Karaoke"}]})"}},
                   "",
                   "timelines/Intro.json",
                   "",
                   "tracks[0].type",
                   "unknown track type"},
        FolderCase{"SceneNamesAMissingTimeline",
                   {},
                   R"({"objects": [{"name": "Cut", "components": [
                       {"type": "PlayableDirector", "timeline": "Intro"}]}]})",
                   "scenes/S.json",
                   "Cut",
                   "PlayableDirector.timeline",
                   "no timeline 'Intro'"},
        FolderCase{"ClipTableRowWithoutAFile",
                   {{"audio/clips.json", R"({"clips": {"Door": {"volume": 1}}})"}},
                   "",
                   "audio/clips.json",
                   "",
                   "clips.Door.file",
                   "file name"},
        FolderCase{"ClipTableNamingAMissingWav",
                   {{"audio/clips.json", R"({"clips": {"Door": "door.wav"}})"}},
                   "",
                   "audio/clips.json",
                   "",
                   "clips.Door.file",
                   "cannot open"}),
    [](const auto& p) { return std::string(p.param.name); });
