// The wall check: the third-person camera never ends up inside a wall, so no frame of a shipped
// level's walkthrough, drawn without the UI, is more than 90% one colour. A few frames of each
// of the first levels are taken from one run per level, among them moments where a wall stands
// right behind the child and the camera has to come in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/ScratchDir.h"
#include "tests/desktop/PngReader.h"
#include "tests/desktop/XvfbServer.h"

extern char** environ;

namespace phdesk {
namespace {

// The share of the picture (0..1) within a small distance of its most common colour.
double ShareOfOneColour(const test::PngImage& img) {
    std::map<std::tuple<int, int, int>, int> bins;  // 32 levels a channel
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            auto p = img.at(x, y);
            ++bins[{p.r / 32, p.g / 32, p.b / 32}];
        }
    if (bins.empty()) return 1;
    auto top = bins.begin();
    for (auto it = bins.begin(); it != bins.end(); ++it)
        if (it->second > top->second) top = it;
    // The modal bin's mean colour, then everything near it (a bin edge must not split a wall).
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            auto p = img.at(x, y);
            if (std::tuple{p.r / 32, p.g / 32, p.b / 32} != top->first) continue;
            r += p.r, g += p.g, b += p.b, ++n;
        }
    const int mr = static_cast<int>(r / n), mg = static_cast<int>(g / n),
              mb = static_cast<int>(b / n);
    long near = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            auto p = img.at(x, y);
            if (std::abs(p.r - mr) + std::abs(p.g - mg) + std::abs(p.b - mb) <= 48) ++near;
        }
    return static_cast<double>(near) / (static_cast<double>(img.width) * img.height);
}

TEST(WallCheckMeasure, AFlatPictureIsOneColourAndASplitOneIsNot) {
    test::PngImage img;
    img.width = 10;
    img.height = 10;
    img.rgba.assign(400, 255);
    for (int i = 0; i < 100; ++i) {  // a wall lit a little unevenly across a bin edge
        img.rgba[i * 4] = static_cast<uint8_t>(60 + i % 10);
        img.rgba[i * 4 + 1] = 50;
        img.rgba[i * 4 + 2] = 40;
    }
    EXPECT_GT(ShareOfOneColour(img), 0.99);
    for (int i = 0; i < 20; ++i) img.rgba[i * 4 + 1] = 200;  // a fifth of it another colour
    EXPECT_NEAR(ShareOfOneColour(img), 0.8, 1e-9);
}

// One Xvfb server for the suite, on a display number it picks itself.
class WallCheck : public ::testing::TestWithParam<const char*> {
  protected:
    static void SetUpTestSuite() { xvfb_.start("640x360x24"); }
    static void TearDownTestSuite() { xvfb_.stop(); }
    void SetUp() override {
        if (!::test::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        ASSERT_TRUE(xvfb_.running()) << "Xvfb did not start";
    }

    static inline ::test::XvfbServer xvfb_;
    phtest::ScratchDir dir_{"prankhouse-wallcheck"};
};

struct Walkthrough {
    const char* scenario;
    std::vector<double> seconds;  // when to look: the start, and where a wall stands behind him
};

const std::map<std::string, Walkthrough>& Walkthroughs() {
    static const std::map<std::string, Walkthrough> table{
        {"Level1", {"level1_walkthrough", {1.0, 4.0, 8.0}}},
        {"Level2", {"level2_walkthrough", {1.0, 12.0, 29.5}}},
        {"Level3", {"level3_walkthrough", {1.0, 27.5, 32.5}}},
    };
    return table;
}

TEST_P(WallCheck, NoFrameOfTheWalkthroughIsMoreThanNinetyPercentOneColour) {
    const Walkthrough& walk = Walkthroughs().at(GetParam());
    std::string shots;
    std::vector<std::string> files;
    for (double s : walk.seconds) {
        files.push_back(
            (dir_ / (std::string(GetParam()) + "-" + std::to_string(s) + ".png")).string());
        shots += " --shot '" + std::to_string(s) + "," + files.back() + "'";
    }
    const std::string command =
        "DISPLAY=" + xvfb_.display() +
        " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
        PH_DESKTOP_PATH "' --content '" PH_SOURCE_CONTENT_DIR "' --scenario '" +
        PH_SOURCE_CONTENT_DIR "/scenarios/" + walk.scenario + ".json' --data-dir '" +
        (dir_ / "data").string() + "' --mute --fps 0 --width 640 --height 360 --no-overlay" +
        shots + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("after " + std::to_string(walk.seconds[i]) + " s");
        test::PngImage img = test::ReadPng(files[i]);
        ASSERT_EQ(img.error, "") << output;
        ASSERT_EQ(img.width, 640);
        EXPECT_LE(ShareOfOneColour(img), 0.9);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, WallCheck, ::testing::Values("Level1", "Level2", "Level3"),
                         [](const auto& c) { return std::string(c.param); });

}  // namespace
}  // namespace phdesk
