// The input settings file: what it changes, and how bad values fall back to the defaults.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/desktop/InputMapping.h"
#include "tests/ScratchDir.h"

namespace phdesk {
namespace {

// With no settings file involved, these are the bindings the later tests compare against. Movement
// answers to two keys per direction, and the HUD button is looked up by its element name,
// pauseBtn.
TEST(DesktopInputMapping, DefaultsMoveWithWasdAndArrowsAndPressTheHudByName) {
    InputMapping m = DefaultInputMapping();
    EXPECT_EQ(m.actionOfKey(SDLK_w), Action::MoveForward);
    EXPECT_EQ(m.actionOfKey(SDLK_LEFT), Action::MoveLeft);
    EXPECT_EQ(m.actionOfKey(SDLK_l), Action::LookRight);
    EXPECT_EQ(m.actionOfKey(SDLK_ESCAPE), Action::Pause);
    EXPECT_EQ(m.actionOfKey(SDLK_F11), Action::Fullscreen);
    // Action::Count doubles as the answer for a key that is bound to nothing, so a caller has to
    // check for it before using the result as an action.
    EXPECT_EQ(m.actionOfKey(SDLK_q), Action::Count);
    EXPECT_EQ(m.buttonOf(Action::Pause), "pauseBtn");
}

// A key list in the file replaces the action's whole default list instead of adding to it, so W
// stops moving forward once Z and Keypad 8 are given. Actions the file leaves out, such as
// moveBack on S, keep their defaults. A binding may be a list or, as for hint, a single name.
TEST(DesktopInputMapping, AGoodFileRebindsKeysAndButtonsAndLeavesTheRest) {
    std::vector<std::string> errors;
    InputMapping m = ParseInputMapping(R"({
        "keys": {"moveForward": ["Z", "Keypad 8"], "hint": "F1"},
        "buttons": {"interact": "useBtn"},
        "mouseLookSensitivity": 0.05, "frameCap": 30, "vsync": false, "openLinks": true})",
                                       "settings.json", errors);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Names become SDL keycodes in the order the file lists them; the capital "Z" gives SDLK_z,
    // since SDL's letter keycodes are the lowercase ones.
    EXPECT_EQ(m.keysOf(Action::MoveForward), (std::vector<int32_t>{SDLK_z, SDLK_KP_8}));
    EXPECT_EQ(m.actionOfKey(SDLK_w), Action::Count);
    EXPECT_EQ(m.actionOfKey(SDLK_F1), Action::Hint);
    EXPECT_EQ(m.actionOfKey(SDLK_s), Action::MoveBack);
    EXPECT_EQ(m.buttonOf(Action::Interact), "useBtn");
    EXPECT_EQ(m.buttonOf(Action::Pause), "pauseBtn");
    EXPECT_FLOAT_EQ(m.mouseLookSensitivity, 0.05f);
    EXPECT_EQ(m.frameCap, 30);
    EXPECT_FALSE(m.vsync);
    EXPECT_TRUE(m.openLinks);
}

// One faulty member of the settings object, written without the outer braces because the test
// splices it in after a good frameCap.
struct BadSetting {
    const char* json;
    // Matched as a substring of the error, so a case can give the bare field or the field with the
    // reason after it.
    const char* field;  // named in the error
};

class DesktopInputMappingBad : public ::testing::TestWithParam<BadSetting> {};

// Each bad value is reported with the file and the field; a good frameCap beside it still
// applies, and the bad field keeps its default.
TEST_P(DesktopInputMappingBad, IsReportedByFileAndFieldAndKeepsTheDefault) {
    // frameCap is set to 30 because the default is 60: finding 30 afterwards shows that the rest
    // of the file was still applied.
    std::string json = std::string("{\"frameCap\": 30, ") + GetParam().json + "}";
    std::vector<std::string> errors;
    InputMapping m = ParseInputMapping(json, "/home/u/.config/prankhouse/settings.json", errors);
    // Has to be an ASSERT, since the lines below index errors[0]. The exact count also catches one
    // fault being reported twice.
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a "begins with" check
    // without searching the whole message.
    EXPECT_EQ(errors[0].rfind("/home/u/.config/prankhouse/settings.json: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().field), std::string::npos) << errors[0];
    EXPECT_EQ(m.frameCap, 30);
    InputMapping defaults = DefaultInputMapping();
    // Comparing the whole map shows that a list with one unknown name is dropped entirely: W
    // beside NoSuchKey leaves moveForward on its default keys.
    EXPECT_EQ(m.keys, defaults.keys);
    EXPECT_EQ(m.buttons, defaults.buttons);
    EXPECT_FLOAT_EQ(m.mouseLookSensitivity, defaults.mouseLookSensitivity);
    EXPECT_FLOAT_EQ(m.gamepadDeadZone, defaults.gamepadDeadZone);
    EXPECT_EQ(m.vsync, defaults.vsync);
}

// The cases cover an unknown key, action or setting, and values of the wrong type or range.
// moveLeft is an action that takes keys but is refused under buttons, and vsync takes only true or
// false, so 1 is an error and not read as true.
INSTANTIATE_TEST_SUITE_P(
    Values, DesktopInputMappingBad,
    ::testing::Values(BadSetting{R"("keys": {"moveForward": ["W", "NoSuchKey"]})",
                                 "keys.moveForward: unknown key \"NoSuchKey\""},
                      BadSetting{R"("keys": {"jump": "Space"})", "keys.jump: no such action"},
                      BadSetting{R"("keys": {"moveBack": 7})", "keys.moveBack"},
                      BadSetting{R"("keys": ["W"])", "keys: expected an object"},
                      BadSetting{R"("buttons": {"moveLeft": "x"})", "buttons.moveLeft"},
                      BadSetting{R"("buttons": {"pause": 3})", "buttons.pause"},
                      BadSetting{R"("mouseLookSensitivity": -1)", "mouseLookSensitivity"},
                      BadSetting{R"("gamepadDeadZone": "big")", "gamepadDeadZone"},
                      BadSetting{R"("vsync": 1)", "vsync: expected true or false"},
                      BadSetting{R"("frameRate": 60)", "frameRate: unknown setting"}));

TEST(DesktopInputMapping, AnUnreadableFileGivesTheDefaults) {
    // A folder or a FIFO in place of the file is refused without reading (a FIFO would block).
    const phtest::ScratchDir folder("ph-settings");
    const std::string fifo = (folder / "settings.json").string();
    // Without the FIFO its path would merely be missing, and the third round would repeat the
    // first, hence the ASSERT.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> errors;
    for (const std::string& path :
         {std::string("/nonexistent/settings.json"), folder.path().string(), fifo}) {
        SCOPED_TRACE(path);
        // The vector is shared by the three rounds, so it is emptied here to make the count of one
        // below stand for this path alone.
        errors.clear();
        InputMapping m = LoadInputMapping(path, errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path + ": cannot read the settings file"), std::string::npos)
            << errors[0];
        EXPECT_EQ(m.keys, DefaultInputMapping().keys);
    }
}

// Text that fails as a whole, unlike BadSetting's single members. json is a std::string because
// the deeply nested case is put together at run time.
struct MalformedSettings {
    const char* name;
    std::string json;
    const char* why;  // in the error
};

class DesktopInputMappingMalformed : public ::testing::TestWithParam<MalformedSettings> {};

// Here nothing in the file is used, not even values that come before the fault.
TEST_P(DesktopInputMappingMalformed, GivesTheDefaultsAndSaysWhy) {
    std::vector<std::string> errors;
    InputMapping m = ParseInputMapping(GetParam().json, "s.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("s.json: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().why), std::string::npos) << errors[0];
    // Three of the texts set frameCap to 30 ahead of their fault, so 60 shows that the good part
    // was discarded too.
    EXPECT_EQ(m.frameCap, 60);
    EXPECT_EQ(m.keys, DefaultInputMapping().keys);
}

// 1e999 is beyond a double's largest value, about 1.8e308, and is refused instead of becoming
// infinity. The 100000 nested brackets go far past the limit of 256 levels, which keeps a hostile
// or broken file from using up the stack in code that recurses per level. The names become test
// name suffixes, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Values, DesktopInputMappingMalformed,
    ::testing::Values(MalformedSettings{"Cut", "{\"frameCap\": 30,", "invalid JSON"},
                      MalformedSettings{"NotAnObject", "[30]", "not a JSON object"},
                      MalformedSettings{"NumberTooLargeForADouble",
                                        R"({"frameCap": 30, "gamepadDeadZone": 1e999})",
                                        "number overflow"},
                      MalformedSettings{"NestedTooDeep",
                                        "{\"frameCap\": 30, \"keys\": {\"moveBack\": " +
                                            std::string(100000, '[') + std::string(100000, ']') +
                                            "}}",
                                        "nest deeper than 256"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace phdesk
