// The desktop game's scripted clicks on the command line: X,Y,AFTER or a clear refusal.
#include <gtest/gtest.h>

#include <sstream>

#include "app/desktop/DesktopOptions.h"

namespace phdesk {
namespace {

struct ClickCase {
    const char* text;
    bool ok;
    ScriptedClick want;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.text;
}

class DesktopClickOption : public ::testing::TestWithParam<ClickCase> {};

TEST_P(DesktopClickOption, ParsesPixelsAndSecondsOrSaysWhatItExpects) {
    const ClickCase& c = GetParam();
    ScriptedClick click;
    std::string error;
    ASSERT_EQ(ParseClick(c.text, click, error), c.ok) << c.text;
    if (c.ok) {
        EXPECT_FLOAT_EQ(click.x, c.want.x);
        EXPECT_FLOAT_EQ(click.y, c.want.y);
        EXPECT_DOUBLE_EQ(click.after, c.want.after);
    } else {
        EXPECT_NE(error.find("expected X,Y,AFTER"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopClickOption,
    ::testing::Values(ClickCase{"750,336,0.5", true, {750, 336, 0.5}},
                      ClickCase{"0,0,0", true, {0, 0, 0}}, ClickCase{"750,336", false, {}},
                      ClickCase{"750,336,1,2", false, {}}, ClickCase{"750,336,1x", false, {}},
                      ClickCase{"-1,3,1", false, {}}, ClickCase{"a,b,c", false, {}}));

TEST(DesktopClickOption, ABadClickStopsTheRunAsBadInput) {
    DesktopOptions o;
    std::ostringstream out, err;
    bool stop = false;
    const char* argv[] = {"prankhouse", "--click", "1,2"};
    int code = ParseDesktopCommandLine(3, const_cast<char**>(argv), o, out, err, stop);
    EXPECT_TRUE(stop);
    EXPECT_EQ(code, kBadInput);
    EXPECT_NE(err.str().find("expected X,Y,AFTER"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace phdesk
