// The radar: its zoom from the stored progress, the ring background it writes, which objects
// get a dot and where, turned with the camera, and what the transparent kind leaves out.
#include <algorithm>
#include <cmath>

#include "GameFixture.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Texture.h"
#include "game/ui/Radar.h"

using gametest::kFrame;
using gametest::PrintTo;

namespace {

class RadarTest : public gametest::GameWorld {
  protected:
    // The player at the origin, the camera at `yaw` degrees, adults at `adults` (x, z).
    void build(float yaw, std::vector<ph::Vec3> adults, const char* type = "Round") {
        std::string objects;
        for (size_t i = 0; i < adults.size(); ++i)
            objects += R"(, {"name": "Adult)" + std::to_string(i) +
                       R"(", "tag": "Enemy", "position": )" + gametest::JsonVec(adults[i]) + "}";
        load(std::string(R"({"objects": [
          {"name": "Player", "tag": "Player", "children": [
             {"name": "Camera", "rotation": [10, )") +
             std::to_string(yaw) + R"(, 0]}]},
          {"name": "Radar", "components": [{"type": "Radar", "radarType": ")" +
             type +
             R"(", "Rdr_CenterTag": "Player", "Is_RdrCenterActive": true,
             "radarBlip1Active": true, "radarBlip1Tag": "Enemy",
             "PlayerCamera": {"ref": "Player/Camera"}}]})" +
             objects + "]}");
        w.step(kFrame);
    }
    Radar* radar() { return find("Radar")->GetComponent<Radar>(); }
    // Offsets of the blips' centres from the radar's centre, in draw order.
    std::vector<ph::Vec3> blips() {
        std::vector<ph::Vec3> out;
        const ph::Vec3 c = radar()->radarCenter();
        for (const ph::GuiTextureDraw& d : ph::GUI::drawList())
            if (d.texture == radar()->blipTexture(1))
                out.push_back({d.rect.centerX() - c.x, d.rect.centerY() - c.y, 0});
        return out;
    }
};

struct ZoomCase {
    const char* name;
    int stored;  // the episode's stored current level; 0: none stored
    float zoom;  // px per metre
};

class RadarZoom : public RadarTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(RadarZoom, FollowsTheStoredLevel) {
    if (GetParam().stored > 0) w.store().SetInt("Level1", GetParam().stored);
    build(0, {});
    EXPECT_EQ(radar()->ZoomLevel, GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Radar, RadarZoom,
                         ::testing::Values(ZoomCase{"NothingStored", 0, 4},
                                           ZoomCase{"Level9", 9, 4}, ZoomCase{"Level10", 10, 8},
                                           ZoomCase{"Level25", 25, 8}),
                         gametest::CaseName());

TEST_F(RadarTest, OnA1280ScreenIs256PixelsWithRingsOf128_96_64_32) {
    ph::Screen::setSize(1280, 720);
    build(0, {});
    ASSERT_EQ(radar()->radarWidth(), 256);
    const ph::Texture2D& bg = radar()->Rdr_Texture;
    ASSERT_EQ(bg.width(), 256);
    ASSERT_EQ(bg.height(), 256);
    const ph::Color a = radar()->radarBG_A, b = radar()->radarBG_B, black{0, 0, 0, 1};
    auto at = [&](int x, int y) { return bg.appliedPixels()[static_cast<size_t>(y * 256 + x)]; };
    // Along the middle row from the centre (128) to the right, and the left edge.
    const struct {
        int x;
        ph::Color color;
    } row[] = {{128, b},      {128 + 31, b}, {128 + 32, a}, {128 + 63, a}, {128 + 64, b},
               {128 + 95, b}, {128 + 96, a}, {255, a},      {0, black},    {1, a}};
    for (const auto& s : row) EXPECT_EQ(at(s.x, 128), s.color) << "x " << s.x;
    EXPECT_EQ(at(128, 128 - 33), a) << "a ring, not a band: the same radius upward";
    EXPECT_EQ(at(10, 10), black) << "corners stay black";
    // The radar sits at the bottom middle of the screen by default.
    EXPECT_EQ(radar()->radarCenter().x, 640);
    EXPECT_EQ(radar()->radarCenter().y, 720 - 128);
    ASSERT_FALSE(ph::GUI::drawList().empty());
    EXPECT_EQ(ph::GUI::drawList()[0].rect, (ph::Rect{512, 464, 256, 256}));
    EXPECT_EQ(ph::GUI::drawList()[0].texture, bg);
}

TEST_F(RadarTest, AnObjectBeyondTheEdgeHasNoDot) {
    ph::Screen::setSize(1280, 720);
    // (256 - 2) / 2 / 4 = 31.75 m at the first levels' zoom.
    build(0, {{0, 0, 31.7f}, {0, 0, 31.8f}, {-22.4f, 0, -22.4f}, {-22.5f, 0, -22.5f}});
    const auto dots = blips();
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_NEAR(dots[0].y, -31.7f * 4, 1e-3f) << "ahead is up";
    EXPECT_NEAR(dots[1].x, -22.4f * 4, 1e-3f) << "left is left";
}

TEST_F(RadarTest, TurningTheCameraBy90DegreesTurnsEveryDot) {
    const std::vector<ph::Vec3> adults = {{0, 0, 10}, {5, 0, 0}, {-3, 2, -4}};
    build(0, adults);
    const auto ahead = blips();
    build(90, adults);
    const auto turned = blips();
    ASSERT_EQ(ahead.size(), 3u);
    ASSERT_EQ(turned.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Looking along +x, what was up on the radar is now to the left: (x, y) -> (y, -x).
        EXPECT_NEAR(turned[i].x, ahead[i].y, 1e-3f) << i;
        EXPECT_NEAR(turned[i].y, -ahead[i].x, 1e-3f) << i;
    }
    EXPECT_NEAR(turned[0].x, -40, 1e-3f) << "10 m ahead of the player is 10 m to the left now";
}

TEST_F(RadarTest, TransparentDrawsTheDotsAndTheCentreButNoBackground) {
    build(0, {{0, 0, 5}}, "Transparent");
    const auto& draws = ph::GUI::drawList();
    ASSERT_EQ(draws.size(), 3u);  // the dot, the centre dot, the arrow
    EXPECT_EQ(draws[0].texture, radar()->blipTexture(1));
    const ph::Vec3 c = radar()->radarCenter();
    EXPECT_EQ(draws[1].rect, (ph::Rect{c.x - 1.5f, c.y - 1.5f, 3, 3}));
    EXPECT_EQ(draws[2].rect, (ph::Rect{c.x - 20, c.y - 40, 40, 40}));
    EXPECT_EQ(draws[2].texture.width(), 40) << "the arrow is drawn in code when none is given";
    for (const auto& d : draws) EXPECT_LT(d.rect.width, 50);
}

TEST_F(RadarTest, WithoutItsCentreObjectNoDotsAreDrawn) {
    build(0, {{0, 0, 5}});
    ASSERT_EQ(blips().size(), 1u);
    w.Destroy(find("Player"));
    w.step(kFrame);  // drawn once more before the end-of-frame destroy
    w.step(kFrame);
    EXPECT_TRUE(blips().empty());
}

}  // namespace
