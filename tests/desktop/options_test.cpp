// The desktop game's scripted clicks and key presses on the command line: X,Y,AFTER and
// KEY,AFTER,HOLD, or a clear refusal.
#include <gtest/gtest.h>

#include <sstream>

#include <SDL_keycode.h>

#include "app/desktop/DesktopOptions.h"
#include "app/desktop/ScriptedInput.h"

namespace phdesk {
namespace {

// want is read only when ok is true, so the refused cases leave it at its defaults.
struct ClickCase {
    const char* text;
    bool ok;
    ScriptedClick want;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ClickCase's namespace;
// failures then show the option's text instead of raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.text;
}

class DesktopClickOption : public ::testing::TestWithParam<ClickCase> {};

TEST_P(DesktopClickOption, ParsesPixelsAndSecondsOrSaysWhatItExpects) {
    const ClickCase& c = GetParam();
    ScriptedClick click;
    std::string error;
    // An ASSERT, so that a wrong verdict ends the test before a click that was never filled in is
    // compared.
    ASSERT_EQ(ParseClick(c.text, click, error), c.ok) << c.text;
    if (c.ok) {
        EXPECT_FLOAT_EQ(click.x, c.want.x);
        EXPECT_FLOAT_EQ(click.y, c.want.y);
        EXPECT_DOUBLE_EQ(click.after, c.want.after);
    } else {
        EXPECT_NE(error.find("expected X,Y,AFTER"), std::string::npos) << error;
    }
}

// Zero is the lowest accepted value for all three numbers, and -1 is refused. A missing or a
// fourth field fails, and so does 1x, because a number must use up its whole field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopClickOption,
    ::testing::Values(ClickCase{"750,336,0.5", true, {750, 336, 0.5}},
                      ClickCase{"0,0,0", true, {0, 0, 0}}, ClickCase{"750,336", false, {}},
                      ClickCase{"750,336,1,2", false, {}}, ClickCase{"750,336,1x", false, {}},
                      ClickCase{"-1,3,1", false, {}}, ClickCase{"a,b,c", false, {}}));

// Checks that the parser's refusal reaches the command line: the message goes to err, and both
// stop and the return code report it.
TEST(DesktopClickOption, ABadClickStopsTheRunAsBadInput) {
    DesktopOptions o;
    std::ostringstream out, err;
    bool stop = false;
    // The program name counts towards argc, so the option and its value make 3. The cast below
    // only fits main's char** form; the strings are literals and must not be written to.
    const char* argv[] = {"prankhouse", "--click", "1,2"};
    int code = ParseDesktopCommandLine(3, const_cast<char**>(argv), o, out, err, stop);
    EXPECT_TRUE(stop);
    EXPECT_EQ(code, kBadInput);
    EXPECT_NE(err.str().find("expected X,Y,AFTER"), std::string::npos) << err.str();
}

// One table serves both outcomes, and error selects which branch of the test runs; want matters
// only for text that parses.
struct KeyCase {
    const char* text;
    const char* error;  // a piece of the refusal; empty when it parses
    ScriptedKey want;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.text;
}

class DesktopKeyOption : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DesktopKeyOption, ParsesTheKeyByItsSdlNameAndItsSecondsOrSaysWhatItExpects) {
    const KeyCase& c = GetParam();
    ScriptedKey key;
    std::string error;
    // Compares the parser's verdict with whether the case expects no refusal, by looking at the
    // first character of c.error. The message is streamed so that an unexpected refusal explains
    // itself.
    ASSERT_EQ(ParseKey(c.text, key, error), *c.error == 0) << c.text << ": " << error;
    if (*c.error == 0) {
        EXPECT_EQ(key.key, c.want.key);
        EXPECT_DOUBLE_EQ(key.after, c.want.after);
        EXPECT_DOUBLE_EQ(key.hold, c.want.hold);
    } else {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Fields are split at commas, so key names may contain spaces, as Left Shift does. A zero hold is
// accepted. Text of the wrong shape gets the format message, while a well-formed text with an
// unknown key gets one naming that key.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopKeyOption,
                         ::testing::Values(KeyCase{"E,0.5,0.1", "", {SDLK_e, 0.5, 0.1}},
                                           KeyCase{"Left Shift,1,2.5", "", {SDLK_LSHIFT, 1, 2.5}},
                                           KeyCase{"Keypad 8,0,0", "", {SDLK_KP_8, 0, 0}},
                                           KeyCase{"E,0.5", "expected KEY,AFTER,HOLD", {}},
                                           KeyCase{",0.5,1", "expected KEY,AFTER,HOLD", {}},
                                           KeyCase{"E,-1,1", "expected KEY,AFTER,HOLD", {}},
                                           KeyCase{"E,1,2x", "expected KEY,AFTER,HOLD", {}},
                                           KeyCase{"Jump,1,1", "no key named 'Jump'", {}}));

}  // namespace
// The edges a phone keeps clear: four pixel counts, none negative.
TEST(DesktopSafeAreaOption, TakesFourInsetsAndRefusesAnythingElseAsBadInput) {
    struct Case {
        const char* value;
        bool good;
    };
    // Fractions such as 48.5 are accepted, while three values, a negative one or a letter are
    // refused.
    for (const Case c :
         {Case{"100,0,40,30", true}, Case{"0,80,0,48.5", true}, Case{"100,0,40", false},
          Case{"1,2,3,-4", false}, Case{"a,0,0,0", false}}) {
        SCOPED_TRACE(c.value);
        // Fresh options and a fresh stop flag in each round keep one value's outcome from carrying
        // over into the next.
        DesktopOptions o;
        std::ostringstream out, err;
        bool stop = false;
        const char* argv[] = {"prankhouse", "--safe-area", c.value};
        const int code = ParseDesktopCommandLine(3, const_cast<char**>(argv), o, out, err, stop);
        EXPECT_EQ(code, c.good ? kOk : kBadInput) << err.str();
        // stop stays false after a good value, so the caller goes on to run the game; it is set
        // only together with kBadInput.
        EXPECT_EQ(stop, !c.good);
        if (c.good) {
            EXPECT_EQ(o.safeArea.size(), 4u);
        }
    }
}

// The views' render scale: a share of the window from a quarter to all of it; without the option,
// a software rasteriser draws at half size and a GPU at full size.
TEST(DesktopRenderScale, TakesAShareOfTheWindowAndDefaultsByTheRenderer) {
    struct Case {
        const char* value;
        bool good;
    };
    // Both ends of the range are allowed: 0.25 and 1 pass, while 0.2 and 1.5 fall just outside.
    for (const Case c : {Case{"0.5", true}, Case{"1", true}, Case{"0.25", true}, Case{"0.2", false},
                         Case{"1.5", false}, Case{"half", false}}) {
        SCOPED_TRACE(c.value);
        DesktopOptions o;
        std::ostringstream out, err;
        bool stop = false;
        const char* argv[] = {"prankhouse", "--render-scale", c.value};
        const int code = ParseDesktopCommandLine(3, const_cast<char**>(argv), o, out, err, stop);
        EXPECT_EQ(code, c.good ? kOk : kBadInput) << err.str();
        if (c.good) {
            // The expected number is read from the same text as the option. This must stay inside
            // the check for good values, because std::stof throws on "half".
            EXPECT_FLOAT_EQ(o.renderScale, std::stof(c.value));
        }
    }
    struct Renderer {
        const char* name;
        float scale;
    };
    // The choice rests on the renderer's name alone. The llvmpipe name also carries its LLVM
    // version and vector width, so comparing whole names would miss other builds.
    for (const Renderer r :
         {Renderer{"llvmpipe (LLVM 15.0.6, 256 bits)", 0.5f}, Renderer{"softpipe", 0.5f},
          Renderer{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 1}, Renderer{"", 1}}) {
        SCOPED_TRACE(r.name);
        EXPECT_FLOAT_EQ(DefaultRenderScale(r.name), r.scale);
    }
}

}  // namespace phdesk
