// The desktop game's timed screenshots on the command line: AFTER,FILE.
#include <gtest/gtest.h>

#include <string>

#include "app/desktop/DesktopOptions.h"

namespace phdesk {
namespace {

struct ShotCase {
    const char* text;
    // When false, the test returns before it reads after and path, so refused rows just fill them
    // with 0 and an empty string.
    bool ok;
    double after;
    const char* path;
};

class DesktopShotOption : public ::testing::TestWithParam<ShotCase> {};

TEST_P(DesktopShotOption, ParsesSecondsAndAFileOrSaysWhatItExpects) {
    const ShotCase& c = GetParam();
    TimedShot shot;
    std::string error;
    // A wrong verdict ends the case here, before shot is read.
    ASSERT_EQ(ParseShot(c.text, shot, error), c.ok) << c.text;
    if (!c.ok) {
        EXPECT_NE(error.find("--shot"), std::string::npos) << error;
        return;
    }
    EXPECT_DOUBLE_EQ(shot.after, c.after);
    EXPECT_EQ(shot.path, c.path);
}

// Only the first comma separates: "0,a,b.png" means 0 seconds and the file "a,b.png". Zero passes
// but -1 does not, and "2s" fails because of what follows the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopShotOption,
    ::testing::Values(ShotCase{"2.5,/tmp/a.png", true, 2.5, "/tmp/a.png"},
                      ShotCase{"0,a,b.png", true, 0, "a,b.png"}, ShotCase{"2.5", false, 0, ""},
                      ShotCase{"2.5,", false, 0, ""}, ShotCase{"-1,a.png", false, 0, ""},
                      ShotCase{"2s,a.png", false, 0, ""}, ShotCase{",a.png", false, 0, ""}));

}  // namespace
}  // namespace phdesk
