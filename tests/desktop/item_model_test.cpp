// Items are drawn as their models where they lie: a toy plane seen from above shows its red body
// between white wings, with the floor beyond the wingtips, while an item without a model is its
// box in one colour.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/desktop/ViewMath.h"
#include "tests/ScratchDir.h"
#include "tests/desktop/PngReader.h"
#include "tests/desktop/XvfbServer.h"

namespace phdesk {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class ItemModels : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { xvfb_.start("1280x720x24"); }
    static void TearDownTestSuite() { xvfb_.stop(); }
    void SetUp() override {
        if (!::test::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        ASSERT_TRUE(xvfb_.running()) << "Xvfb did not start";
    }
    // The test folder's scene after a tenth of a second, drawn without the UI.
    test::PngImage shot(const std::string& scene) {
        const std::string png = (dir_ / (scene + ".png")).string();
        const std::string command =
            "DISPLAY=" + xvfb_.display() +
            " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
            PH_DESKTOP_PATH "' --content '" PH_DESKTOP_FIXTURES "/content' --scene " + scene +
            " --data-dir '" + (dir_ / "data").string() +
            "' --mute --fps 0 --no-overlay --screenshot '" + png + "' --after 0.1 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        if (!pipe) return {};
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        test::PngImage img = test::ReadPng(png);
        EXPECT_EQ(img.error, "") << output;
        return img;
    }

    static inline ::test::XvfbServer xvfb_;
    phtest::ScratchDir dir_{"prankhouse-items"};
};

// The pixels within `half` px of where a world point shows, seen by ItemTable's camera (2.5 m
// up, looking straight down).
std::vector<test::PngImage::Pixel> Around(const test::PngImage& img, ph::Vec3 world, int half) {
    const Mat4 viewProjection = PerspectiveMatrix(60, float(kWidth) / kHeight, 0.1f, 1000) *
                                ViewMatrix({0, 2.5f, 0}, ph::Quat::Euler(90, 0, 0));
    const ph::Vec3 ndc = viewProjection.transformPoint(world);
    const int x = static_cast<int>((ndc.x + 1) * 0.5f * kWidth);
    const int y = static_cast<int>((1 - ndc.y) * 0.5f * kHeight);
    std::vector<test::PngImage::Pixel> pixels;
    for (int j = y - half; j <= y + half; ++j)
        for (int i = x - half; i <= x + half; ++i) pixels.push_back(img.at(i, j));
    return pixels;
}

bool Red(test::PngImage::Pixel p) {
    return p.r > 170 && p.g < 110 && p.b < 110;
}
bool White(test::PngImage::Pixel p) {
    return p.r > 190 && p.g > 190 && p.b > 190;
}
bool Floor(test::PngImage::Pixel p) {
    return p.r < 150 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12;
}

TEST_F(ItemModels, AToyPlaneShowsItsBodyAndWingsAndAnItemWithoutAModelItsBox) {
    const test::PngImage img = shot("ItemTable");
    ASSERT_EQ(img.width, kWidth);
    struct Look {
        const char* what;
        ph::Vec3 at;  // m, world
        bool (*is)(test::PngImage::Pixel);
    };
    // The plane lies at x = -0.8 (0.6 m across its wings, 0.4 m nose to tail, 0.15 m high).
    const Look looks[] = {
        {"the body", {-0.8f, 0.11f, 0.05f}, Red},
        {"the left wing", {-1.0f, 0.07f, 0}, White},
        {"the right wing", {-0.6f, 0.07f, 0}, White},
        {"the floor past the left wingtip", {-1.2f, 0, 0}, Floor},
        {"the floor past the right wingtip", {-0.4f, 0, 0}, Floor},
        {"the floor past the nose", {-0.8f, 0, -0.3f}, Floor},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        for (auto p : Around(img, look.at, 2))
            EXPECT_TRUE(look.is(p)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    // The parcel at x = 0.8 names no model: its box in its own blue, one colour seen from above.
    std::set<std::tuple<int, int, int>> colours;
    for (auto p : Around(img, {0.8f, 0.15f, 0}, 20)) {
        EXPECT_GT(p.b, p.r + 80);
        colours.insert({p.r, p.g, p.b});
    }
    EXPECT_EQ(colours.size(), 1u);
}

}  // namespace
}  // namespace phdesk
