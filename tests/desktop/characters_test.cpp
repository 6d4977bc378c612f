// The people as the player sees them: at a catch the view turns to the adult, whose face (skin
// with eyes and a mouth, not a box or a capsule) fills the middle of the picture, and the adult's
// clip plays there: she stands still while yelling, so what changes between two frames is her
// pose. One run of the yard's catch under Xvfb, three pictures from it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ScratchDir.h"
#include "tests/desktop/PngReader.h"
#include "tests/desktop/XvfbServer.h"

namespace phdesk {
namespace {

// Lit face skin: a warm light colour whose green and blue keep the skin's proportions to red
// (grass, sky, hair and clothes fall outside).
bool FaceSkin(test::PngImage::Pixel p) {
    if (p.r < 90) return false;
    const double g = static_cast<double>(p.g) / p.r, b = static_cast<double>(p.b) / p.r;
    return g >= 0.76 && g <= 0.9 && b >= 0.55 && b <= 0.74;
}

// Skin pixels in each third of the picture (of its top `rows`, all by default), left to right.
std::array<int, 3> SkinByThird(const test::PngImage& img, int rows = -1) {
    std::array<int, 3> count{};
    for (int y = 0; y < (rows < 0 ? img.height : rows); ++y)
        for (int x = 0; x < img.width; ++x)
            if (FaceSkin(img.at(x, y)))
                ++count[static_cast<size_t>(std::min(2, x * 3 / img.width))];
    return count;
}

// Pixels of the middle third that differ clearly between two pictures of one size.
int ChangedInTheMiddle(const test::PngImage& a, const test::PngImage& b) {
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = a.width / 3; x < a.width * 2 / 3; ++x) {
            const auto p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++changed;
        }
    return changed;
}

TEST(CharacterMeasures, SkinIsToldFromTheYardAndChangesAreCounted) {
    test::PngImage img;
    img.width = 3;
    img.height = 1;
    // Face skin in the shade, grass, the child's orange.
    img.rgba = {150, 124, 98, 255, 110, 160, 90, 255, 224, 160, 64, 255};
    EXPECT_EQ(SkinByThird(img), (std::array<int, 3>{1, 0, 0}));
    test::PngImage other = img;
    other.rgba[4] = 200;  // the middle pixel, redder
    EXPECT_EQ(ChangedInTheMiddle(img, other), 1);
    EXPECT_EQ(ChangedInTheMiddle(img, img), 0);
}

class CaughtInTheYard : public ::testing::Test {
  protected:
    // Before the catch (Mom far off), once the view has settled on her face, and an eighth of a
    // second later (the view still, her arms and mouth moving).
    static constexpr double kSeconds[3] = {0.4, 3.5, 3.625};

    static void SetUpTestSuite() {
        if (!::test::OnPath("Xvfb")) return;
        if (!xvfb_.start("640x360x24")) return;
        static phtest::ScratchDir dir{"prankhouse-characters"};
        std::string shots;
        for (size_t i = 0; i < 3; ++i) {
            files_[i] = (dir / ("shot" + std::to_string(i) + ".png")).string();
            shots += " --shot '" + std::to_string(kSeconds[i]) + "," + files_[i] + "'";
        }
        const std::string command =
            "DISPLAY=" + xvfb_.display() +
            " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
            PH_DESKTOP_PATH "' --content '" PH_SOURCE_CONTENT_DIR "' --scenario '" +
            PH_SOURCE_CONTENT_DIR "/scenarios/adults_catch.json' --data-dir '" +
            (dir / "data").string() + "' --mute --fps 0 --width 640 --height 360 --no-overlay" +
            shots + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return;
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
            output_ += buffer.data();
        const int status = pclose(pipe);
        ran_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        for (size_t i = 0; i < 3; ++i) shots_[i] = test::ReadPng(files_[i]);
    }
    static void TearDownTestSuite() { xvfb_.stop(); }
    void SetUp() override {
        if (!::test::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        ASSERT_TRUE(xvfb_.running()) << "Xvfb did not start";
        ASSERT_TRUE(ran_) << output_;
        for (const test::PngImage& img : shots_) {
            ASSERT_EQ(img.error, "") << output_;
            ASSERT_EQ(img.width, 640);
        }
    }

    static inline ::test::XvfbServer xvfb_;
    static inline std::array<std::string, 3> files_;
    static inline std::array<test::PngImage, 3> shots_;
    static inline std::string output_;
    static inline bool ran_ = false;
};

TEST_F(CaughtInTheYard, TheCatchFramesTheAdultsFaceInTheMiddleThird) {
    // Before, the child's arms and legs fill the lower half: Mom stands far off above them.
    const std::array<int, 3> before = SkinByThird(shots_[0], shots_[0].height / 2);
    const std::array<int, 3> caught = SkinByThird(shots_[1]);
    EXPECT_LT(before[1], 200) << "far off, she is a few pixels";
    EXPECT_GE(caught[1], 600) << "her face fills the middle of the view";
    EXPECT_GT(caught[1], 3 * (caught[0] + caught[2])) << "and the middle is where it is";
}

TEST_F(CaughtInTheYard, TheAdultsClipPlaysWhileSheStandsStill) {
    EXPECT_GE(ChangedInTheMiddle(shots_[1], shots_[2]), 150)
        << "her arms and mouth move between the two frames";
}

}  // namespace
}  // namespace phdesk
