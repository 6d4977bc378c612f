// The content checker: the shipped content is clean; a small gameplay content with one fault
// planted per case shows each kind of finding with its file, object path and field; and
// prankhouse-sim --check-content exits 0 or 2 as a person would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/check/ContentCheck.h"
#include "app/sim/check/NamedAssets.h"
#include "tests/app/SimRun.h"

namespace fs = std::filesystem;

namespace {

// A gameplay scene with the HUD buttons the desktop keys press, a player, a doorbell animated
// by a controller with an event, and one level won at a checkpoint across a floor.
const std::map<std::string, std::string> kCleanContent = {
    {"build.json", R"({"scenes": ["GamePlay"]})"},
    {"templates/GameServices.json",
     R"({"name": "GameServices", "components": [{"type": "GameManager"}]})"},
    {"templates/Level_1.json", R"(
{"name": "Level_1", "components": [{"type": "LevelData", "PlayerStartPosition": {"ref": "Level_1/Start"}}],
 "children": [
  {"name": "Start", "position": [0, 0, -6]},
  {"name": "End", "position": [0, 0, 6], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 1], "center": [0, 1, 0]}, {"type": "CheckPoint"}]}
]})"},
    {"scenes/GamePlay.json", R"(
{"objects": [
  {"name": "Floor", "layer": 8, "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [20, 0.2, 20]},
    {"type": "MeshRenderer", "mainTexture": "wood"}]},
  {"name": "Table", "components": [{"type": "MeshRenderer", "model": "models/Table.gltf"}]},
  {"name": "HUD", "tag": "HUD", "components": [{"type": "Canvas"}, {"type": "HUD"}], "children": [
    {"name": "pauseBtn", "components": [{"type": "Image", "sprite": "pause"},
      {"type": "Button", "onClickTargets": [{"ref": "HUD"}], "onClickMethods": ["OnPausePressed"]}]},
    {"name": "interactButton", "components": [{"type": "Button"}]},
    {"name": "hintButton", "components": [
      {"type": "Button", "onClickTargets": [{"ref": "HUD"}], "onClickMethods": ["OnClickHintButton"]}]},
    {"name": "RunButton", "components": [{"type": "Image"}, {"type": "Sprint"}]},
    {"name": "Screens", "active": false, "children": [{"name": "nextBtn", "components": [{"type": "Button"}]},
      {"name": "retryBtn", "components": [{"type": "Button"}]},
      {"name": "resumeBtn", "components": [{"type": "Button"}]}]},
    {"name": "Cards", "active": false, "children": [
      {"name": "CollectButton", "components": [{"type": "Button"}]},
      {"name": "dooropenTutorialBtn", "components": [{"type": "Button"}]},
      {"name": "tutorialHideButton", "components": [{"type": "Button"}]},
      {"name": "RadarOk", "components": [{"type": "Button"}]},
      {"name": "StunGunOk", "components": [{"type": "Button"}]},
      {"name": "MapOk", "components": [{"type": "Button"}]}]}
  ]},
  {"name": "Registry", "components": [{"type": "LevelSpawner", "levelEp1": ["Level_1"], "Player": {"ref": "Player"}}]},
  {"name": "Player", "tag": "Player", "layer": 10, "components": [
    {"type": "CharacterController", "radius": 0.3, "height": 1.5, "center": [0, 0.75, 0]}], "children": [
    {"name": "CameraRig", "tag": "PlayerCam", "children": [
      {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}
  ]},
  {"name": "Doorbell", "components": [{"type": "Animator", "controller": "Ringer"}, {"type": "Bell"},
    {"type": "AudioSource", "clip": "Ding", "playOnAwake": false}]}
]})"},
    {"animators/Ringer.json", R"(
{"parameters": [{"name": "Ring", "type": "trigger"}], "defaultState": "Idle",
 "states": [{"name": "Idle", "length": 10, "loop": true, "events": [{"time": 0.5, "function": "Ring"}]},
            {"name": "Swing", "length": 1}],
 "transitions": [{"from": "Any State", "to": "Swing", "conditions": [{"parameter": "Ring", "mode": "trigger"}]}]})"},
    {"audio/clips.json", R"({"clips": {"Ding": "click.wav", "CardCollection": "click.wav"}})"},
    {"sprites/atlas.json",
     R"({"image": "atlas.png", "sprites": {"pause": {"x": 0, "y": 0, "w": 64, "h": 64}}})"},
};
// Copied from the shipped content beside the files above.
const char* const kCopiedFiles[] = {"audio/click.wav", "sprites/atlas.png", "models/Table.gltf",
                                    "models/Table.bin", "textures/wood.png"};

// Replaces `from` by `to` in `file`; a `from` of "*" removes the file.
struct Edit {
    // `from` is plain text, not a pattern, and its first occurrence in the file is the one
    // replaced. `file` is relative to the content folder.
    std::string file, from, to;
};

// `name` also becomes the test's name and the end of its folder's name, so it has to be unique and
// made of letters, digits and underscores. The edits run in order, each on the result of the one
// before, so a later `from` has to survive the earlier edits.
struct Case {
    const char* name;
    std::vector<Edit> edits;
    // The finding expected: the end of its file's path, its object path, field and a piece of
    // its message. An empty file: no finding at all.
    std::string file, objectPath, field, message;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

using phtest::Slurp;

// Builds the text of a failure message, one indented finding per line. No findings gives "(none)",
// so that an unexpected absence is visible in the report.
std::string List(const std::vector<ph::DataError>& findings) {
    std::string out;
    for (const ph::DataError& f : findings) out += "  " + f.text() + "\n";
    return out.empty() ? "  (none)\n" : out;
}

// A content folder of its own for each test, removed afterwards.
class ContentFolder {
  public:
    // The process id keeps test processes running side by side out of each other's folders; within
    // one process it is `name` that keeps two live folders apart.
    explicit ContentFolder(const std::string& name)
        : dir_(fs::temp_directory_path() /
               ("ph-check-" + std::to_string(::getpid()) + "-" + name)) {
        // A run that was killed may have left a folder under the same process id and name. It has
        // to go first: its files would mix with the new ones, and copy_file below fails on a
        // target that already exists.
        fs::remove_all(dir_);
        for (const auto& [file, text] : kCleanContent) write(file, text);
        for (const char* file : kCopiedFiles) {
            // copy_file creates no folders, and models/ and textures/ hold nothing that the loop
            // above has written.
            fs::create_directories((dir_ / file).parent_path());
            // The test works on a copy, so an edit such as the one that damages models/Table.gltf
            // leaves the shipped file as it is.
            fs::copy_file(fs::path(PH_SOURCE_CONTENT_DIR) / file, dir_ / file);
        }
    }
    ~ContentFolder() { fs::remove_all(dir_); }
    // The destructor removes the folder, so a copy that went first would delete it under the other
    // one.
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    // The assertions in here end only this method, not the test that called it. A caller that must
    // not go on after a failed edit wraps the call in ASSERT_NO_FATAL_FAILURE.
    void apply(const Edit& e) {
        if (e.from == "*") {
            // fs::remove returns false when there was nothing to remove, so a misspelled file name
            // fails the test instead of passing as a removal.
            ASSERT_TRUE(fs::remove(dir_ / e.file)) << e.file;
            return;
        }
        std::string text = Slurp(dir_ / e.file);
        // Only the first match counts, so `from` must be long enough to hit the right place. In
        // Level_1.json "[0, 0, 6]" finds the position of End, because the minus sign keeps it from
        // matching the "[0, 0, -6]" of Start.
        const auto at = text.find(e.from);
        // Without this check, rewording the clean content could turn an edit into one that does
        // nothing, and a case that expects no finding would still pass.
        ASSERT_NE(at, std::string::npos) << e.file << " has no " << e.from;
        // The replacement may be longer or shorter than `from`: the whole file is written again
        // from the changed text.
        write(e.file, text.replace(at, e.from.size(), e.to));
    }
    const fs::path& dir() const { return dir_; }

  private:
    void write(const std::string& file, const std::string& text) {
        // Needed for each file, since opening a stream for writing does not create the folders
        // above it.
        fs::create_directories((dir_ / file).parent_path());
        // Opening truncates an existing file, which apply() relies on. The stream is a temporary,
        // so it is flushed and closed at the end of this statement, before a checker reads the
        // file.
        std::ofstream(dir_ / file, std::ios::binary) << text;
    }
    fs::path dir_;
};

// Holds no state of its own: each case builds its folder inside the test body, so no case sees
// another's edits.
class PlantedFault : public ::testing::TestWithParam<Case> {};

TEST_P(PlantedFault, IsReportedWithFileObjectPathAndField) {
    const Case& c = GetParam();
    // A local object, so the folder is removed on each way out of the test, the early returns of
    // the assertions and of the no-finding cases included.
    ContentFolder content(c.name);
    // Stops the test when an edit could not be made; checking half-edited content would give a
    // misleading result.
    for (const Edit& e : c.edits) ASSERT_NO_FATAL_FAILURE(content.apply(e));
    const auto findings = phcheck::CheckContent(content.dir().string());
    // Here the whole list has to be empty, which is stricter than the search below.
    if (c.file.empty()) {
        EXPECT_TRUE(findings.empty()) << List(findings);
        return;
    }
    // One matching finding is enough, and others beside it do not fail the case, since one fault
    // can have several consequences. The object path and field must match exactly, the message
    // only in part. The file is compared by its end, as the reported path may start with the
    // temporary folder: "scenes/GamePlay.json" has 20 characters, so in a path of 50 the
    // comparison starts at 30. The size test must come first, because the unsigned subtraction
    // would wrap around for a shorter path.
    const bool found = std::any_of(findings.begin(), findings.end(), [&](const ph::DataError& f) {
        return f.file.size() >= c.file.size() &&
               f.file.compare(f.file.size() - c.file.size(), c.file.size(), c.file) == 0 &&
               f.objectPath == c.objectPath && f.field == c.field &&
               f.message.find(c.message) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected " << c.file << ": " << c.objectPath << ": " << c.field
                       << ": ..." << c.message << "...\nfound:\n"
                       << List(findings);
}

// Each serves both as the file an edit changes and as the end of the path a finding must report.
// They have to stay above kCases, which copies them while the file's globals are initialised in
// order of definition.
const std::string kScene = "scenes/GamePlay.json", kLevel = "templates/Level_1.json",
                  kRinger = "animators/Ringer.json";
// A hint manager with episode 1's one level of hints.
constexpr const char* kHints =
    R"({"name": "Hints", "components": [{"type": "HintsManager", "levelHints": [{"ref": "Hints/L1"}]}],
        "children": [{"name": "L1", "components": [{"type": "LevelBaseHints", "defaultHint": "Go"}]}]},)";

// Each case starts from the same clean content, and "Clean" shows that this gives no finding, so
// what a case reports comes from its edits. An edit that inserts something repeats its anchor text
// in `to`. The walls are 20 wide, as is the floor, and stand at z = 0 between the start at -6 and
// the end at 6, so there is no way round. The end's trigger is 2 high with its centre 1 up, so its
// underside is at the height of End itself: 1.4 is below the top of the 1.5 body, 1.6 above it.
const Case kCases[] = {
    {"Clean", {}, "", "", "", ""},
    // Methods bound by name.
    {"ButtonMethodMissing",
     {{kScene, "\"OnPausePressed\"", "\"OnPause\""}},
     kScene,
     "HUD/pauseBtn",
     "Button.onClickMethods[0]",
     "has a method 'OnPause'"},
    {"ButtonMethodsUnpaired",
     {{kScene, "[\"OnClickHintButton\"]", "[\"OnClickHintButton\", \"OnPausePressed\"]"}},
     kScene,
     "HUD/hintButton",
     "Button.onClickMethods",
     "2 methods for 1 targets"},
    // References, in the file and into the scene a level is built in.
    {"ReferenceDangling",
     {{kScene, "{\"ref\": \"Player\"}", "{\"ref\": \"Playr\"}"}},
     kScene,
     "Registry",
     "LevelSpawner.Player",
     "dangling reference"},
    {"ScenePathDangling",
     {{kLevel, "{\"type\": \"CheckPoint\"}",
       "{\"type\": \"CheckPoint\", \"flashCam\": {\"ref\": \"/HUD/flash\"}}"}},
     kLevel,
     "Level_1/End",
     "CheckPoint.flashCam",
     "no object 'HUD/flash' in scene GamePlay"},
    // Named templates, clips, sprites, animators, states and events.
    {"TemplateUnknown",
     {{kScene, "[\"Level_1\"]", "[\"Level_2\"]"}},
     kScene,
     "Registry",
     "LevelSpawner.levelEp1[0]",
     "unknown template 'Level_2'"},
    {"ServicesTemplateMissing",
     {{"templates/GameServices.json", "*", ""}},
     "templates/GameServices.json",
     "",
     "",
     "builds this template by name"},
    {"ClipUnknown",
     {{kScene, "\"clip\": \"Ding\"", "\"clip\": \"Dong\""}},
     kScene,
     "Doorbell",
     "AudioSource.clip",
     "no clip 'Dong'"},
    {"SpriteUnknown",
     {{kScene, "\"sprite\": \"pause\"", "\"sprite\": \"paws\""}},
     kScene,
     "HUD/pauseBtn",
     "Image.sprite",
     "no sprite 'paws'"},
    {"ModelMissing",
     {{kScene, "models/Table.gltf", "models/Tabel.gltf"}},
     kScene,
     "Table",
     "MeshRenderer.model",
     "models/Tabel.gltf: cannot read the model"},
    {"ModelDamaged",
     {{"models/Table.gltf", "\"Table.bin\"", "\"Tabel.bin\""}},
     kScene,
     "Table",
     "MeshRenderer.model",
     "models/Table.gltf: not a glTF 2.0 model"},
    {"ModelTextureMissing",
     {{"models/Table.gltf", "../textures/wood.png", "../textures/oak.png"}},
     kScene,
     "Table",
     "MeshRenderer.model",
     "images[0].uri: no image file"},
    {"TextureUnknown",
     {{kScene, "\"mainTexture\": \"wood\"", "\"mainTexture\": \"wod\""}},
     kScene,
     "Floor",
     "MeshRenderer.mainTexture",
     "no texture textures/wod.png"},
    {"AnimatorUnknown",
     {{kScene, "\"controller\": \"Ringer\"", "\"controller\": \"Ringr\""}},
     kScene,
     "Doorbell",
     "Animator.controller",
     "no animator controller animators/Ringr.json"},
    {"AnimatorStateUnknown",
     {{kRinger, "\"to\": \"Swing\"", "\"to\": \"Swang\""}},
     kRinger,
     "",
     "transitions[0].to",
     "no state named 'Swang'"},
    {"AnimationEventWithoutReceiver",
     {{kRinger, "\"function\": \"Ring\"", "\"function\": \"Rang\""}},
     kScene,
     "Doorbell",
     "Animator.controller",
     "the event 'Rang' of 'Idle'"},
    // The desktop key table.
    {"KeyButtonMissing",
     {{kScene, "\"name\": \"hintButton\"", "\"name\": \"hintBtn\""}},
     "app/common/HudKeys.h",
     "hintButton",
     "kHudKeyButtons[3] (hint)",
     "no object 'hintButton'"},
    {"KeyButtonTakesNoPress",
     {{kScene, "{\"type\": \"Sprint\"}", "{\"type\": \"Text\"}"}},
     kScene,
     "HUD/RunButton",
     "components",
     "the run key"},
    // Each level's end condition, walked to on the mesh from the player's start.
    {"LevelWithoutEnd",
     {{kLevel, ", {\"type\": \"CheckPoint\"}", ""}},
     kLevel,
     "Level_1",
     "components",
     "no end condition"},
    {"LevelEndBehindAWall",
     {{kLevel, "{\"name\": \"Start\", \"position\": [0, 0, -6]},",
       "{\"name\": \"Start\", \"position\": [0, 0, -6]}, {\"name\": \"Wall\", \"components\": "
       "[{\"type\": \"BoxCollider\", \"size\": [20, 3, 0.4], \"center\": [0, 1.5, 0]}]},"}},
     kLevel,
     "Level_1/End",
     "CheckPoint",
     "unreachable on the navigation mesh"},
    {"CinematicEndBehindAWall",
     {{kLevel, "{\"type\": \"CheckPoint\"}", "{\"type\": \"LevelEndWithCinematic\"}"},
      {kLevel, "{\"name\": \"Start\", \"position\": [0, 0, -6]},",
       "{\"name\": \"Start\", \"position\": [0, 0, -6]}, {\"name\": \"Wall\", \"components\": "
       "[{\"type\": \"BoxCollider\", \"size\": [20, 3, 0.4], \"center\": [0, 1.5, 0]}]},"}},
     kLevel,
     "Level_1/End",
     "LevelEndWithCinematic",
     "unreachable on the navigation mesh"},
    // The player's body is 1.5 m tall: a trigger from 1.4 m up is touched, one from 1.6 m is not.
    {"LevelEndAtTheTopOfTheBody", {{kLevel, "[0, 0, 6]", "[0, 1.4, 6]"}}, "", "", "", ""},
    {"LevelEndAboveTheBody",
     {{kLevel, "[0, 0, 6]", "[0, 1.6, 6]"}},
     kLevel,
     "Level_1/End",
     "CheckPoint",
     "short of where the player reaches its trigger"},
    {"CheckpointSetIncomplete",
     {{kLevel, "{\"type\": \"CheckPoint\"}",
       "{\"type\": \"CheckpointManager\", \"Interactables\": [null]}"}},
     kLevel,
     "Level_1/End",
     "CheckpointManager.Interactables[0]",
     "not set"},
    {"ReactionWithoutAdult",
     {{kLevel, "{\"type\": \"CheckPoint\"}",
       "{\"type\": \"CheckPoint\"}, {\"type\": \"LevelEnd\"}"}},
     kLevel,
     "Level_1",
     "LevelData",
     "by the tag 'Enemy'"},
    // Each level's hint entry in its episode's list; a scene without a hint manager, and an
    // episode without levels, need none.
    {"LevelWithoutHintEntry",
     {{kScene, "{\"name\": \"Registry\",",
       "{\"name\": \"Hints\", \"components\": [{\"type\": \"HintsManager\"}]}, "
       "{\"name\": \"Registry\","}},
     kScene,
     "Hints",
     "HintsManager.levelHints[0]",
     "no entry: the list has 0, so level 1:1 ('Level_1') shows no hints"},
    {"Episode2LevelWithoutHintEntry",
     {{kScene, "{\"name\": \"Registry\",", std::string(kHints) + " {\"name\": \"Registry\","},
      {kScene, "\"levelEp1\": [\"Level_1\"]",
       "\"levelEp1\": [\"Level_1\"], \"levelEp2\": [\"Level_1\"]"}},
     kScene,
     "Hints",
     "HintsManager.levelHintsEp2[0]",
     "level 2:1 ('Level_1') shows no hints"},
    {"EmptyEpisodeListsNeedNoHints",
     {{kScene, "{\"name\": \"Registry\",", std::string(kHints) + " {\"name\": \"Registry\","},
      {kScene, "\"levelEp1\": [\"Level_1\"]", "\"levelEp1\": [\"Level_1\"], \"levelEp2\": []"}},
     "",
     "",
     "",
     ""},
    // The chandelier comes down on the adult: a level ending there needs one.
    {"ChandelierFallWithoutAdult",
     {{kLevel, "{\"type\": \"CheckPoint\"}", "{\"type\": \"Gravity\"}"}},
     kLevel,
     "Level_1",
     "LevelData",
     "by the tag 'Enemy'"},
    // Tags and layers.
    {"TagUnknown",
     {{kScene, "\"name\": \"Doorbell\",", "\"name\": \"Doorbell\", \"tag\": \"Bel\","}},
     kScene,
     "Doorbell",
     "tag",
     "'Bel' is not one of the game's tags"},
    {"LayerUnnamed",
     {{kScene, "\"name\": \"Doorbell\",", "\"name\": \"Doorbell\", \"layer\": 20,"}},
     kScene,
     "Doorbell",
     "layer",
     "layer 20 has no name"},
    {"RequiredTagMissing",
     {{kScene, "\"tag\": \"MainCamera\", ", ""}},
     kScene,
     "",
     "tag",
     "no object tagged 'MainCamera'"},
    {"PlayerOffItsLayer",
     {{kScene, "\"tag\": \"Player\", \"layer\": 10,", "\"tag\": \"Player\","}},
     kScene,
     "Player",
     "layer",
     "only meet layer 10"},
};

// The last argument names each test after its case, in place of a running number, so that a single
// case can be picked by name with a test filter.
INSTANTIATE_TEST_SUITE_P(ContentCheck, PlantedFault, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ContentCheck, ShippedContentIsClean) {
    // Checks the source content in place, without a copy. ADD_FAILURE does not end the test, so
    // one run lists all the findings.
    for (const ph::DataError& f : phcheck::CheckContent(PH_SOURCE_CONTENT_DIR))
        ADD_FAILURE() << f.text();
}

TEST(ContentCheck, EveryNamedFieldOfTheTableIsAFieldOfItsClass) {
    // Passes when the returned list is empty; otherwise each row in it becomes a failure of its
    // own.
    for (const std::string& row : phcheck::UnknownNamedFields()) ADD_FAILURE() << row;
}

// prankhouse-sim --check-content run as a program.
phtest::SimRun CheckAsProgram(const std::string& contentArgs, const fs::path& scratch) {
    // The arguments go through a shell, so a path in `contentArgs` must not hold spaces or other
    // characters special to it. `scratch` must already exist, as the shell opens the two output
    // files there before the program starts.
    return phtest::RunSim("--check-content " + contentArgs, scratch);
}

TEST(ContentCheckProgram, ExitsZeroOnTheShippedContent) {
    // Serves only as a place for the output files. The content in it is not what gets checked, as
    // the command below passes no --content.
    ContentFolder scratch("ProgramClean");
    const phtest::SimRun r = CheckAsProgram("", scratch.dir());
    // A program that did not exit normally, for example one ended by a signal, gives -1 here and
    // fails too.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("is clean"), std::string::npos) << r.out;
    // Findings are written to stderr, as the next test shows, so a clean run has to leave it
    // empty.
    EXPECT_EQ(r.err, "");
}

TEST(ContentCheckProgram, ExitsTwoWithEachFindingOnItsOwnLine) {
    ContentFolder content("ProgramBroken");
    // Both faults are planted in the same object, pauseBtn, so the test also shows that one
    // finding does not hide another on the same object.
    content.apply({kScene, "\"OnPausePressed\"", "\"OnPause\""});
    content.apply({kScene, "\"sprite\": \"pause\"", "\"sprite\": \"paws\""});
    // The output files land in the very folder being checked. The exact count of two below also
    // shows that these extra files add no finding.
    const phtest::SimRun r = CheckAsProgram("--content " + content.dir().string(), content.dir());
    EXPECT_EQ(r.code, 2);
    // The summary is expected on stdout and the findings themselves on stderr.
    EXPECT_NE(r.out.find("2 findings"), std::string::npos) << r.out;
    std::istringstream lines(r.err);
    std::vector<std::string> found;
    // A blank or additional line would become an element as well, so the size check below also
    // rules out stray output on stderr.
    for (std::string line; std::getline(lines, line);) found.push_back(line);
    // Has to be a fatal assertion: the lines after it index the first two elements.
    ASSERT_EQ(found.size(), 2u) << r.err;
    // The order is part of what is tested: the button's finding comes first, although the scene
    // lists the Image component before the Button.
    EXPECT_NE(found[0].find("GamePlay.json: HUD/pauseBtn: Button.onClickMethods[0]: "),
              std::string::npos);
    EXPECT_NE(found[1].find("GamePlay.json: HUD/pauseBtn: Image.sprite: "), std::string::npos);
}

TEST(ContentCheckProgram, ExitsTwoOnAMissingContentFolder) {
    ContentFolder scratch("ProgramMissing");
    // Nothing creates "nowhere". It is named inside a folder that does exist, so that the output
    // files can still be written and only the content is missing.
    const phtest::SimRun r =
        CheckAsProgram("--content " + (scratch.dir() / "nowhere").string(), scratch.dir());
    // The same exit code as for findings, so a caller has to read stderr to tell the two apart.
    EXPECT_EQ(r.code, 2);
    // The error must name the file that could not be found, with the folder as given on the
    // command line.
    EXPECT_NE(r.err.find("nowhere/build.json"), std::string::npos) << r.err;
}

}  // namespace
