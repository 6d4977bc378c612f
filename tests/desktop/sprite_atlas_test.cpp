// The HUD's sprite atlas: the shipped one has every sprite the HUD names, and a broken one is
// refused with the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/desktop/Png.h"
#include "app/desktop/SpriteAtlas.h"
#include "tests/ScratchDir.h"

namespace phdesk {
namespace {

namespace fs = std::filesystem;

TEST(DesktopSpriteAtlas, TheShippedAtlasHoldsEveryHudSpriteInsideItsImage) {
    SpriteAtlas atlas;
    std::string error;
    ASSERT_TRUE(LoadSpriteAtlas(PH_SOURCE_CONTENT_DIR "/sprites", atlas, error)) << error;
    ASSERT_EQ(atlas.rgba.size(), static_cast<size_t>(atlas.width * atlas.height * 4));
    for (const char* name :
         {"joystick", "joystick_knob", "pause",  "hint",   "run",   "interact", "door", "pick",
          "slot",     "star",          "lock",   "close",  "bell",  "gift",     "bowl", "box",
          "ladder",   "bottle",        "remote", "bucket", "stick", "spool",    "panel"}) {
        const SpriteRect* r = atlas.find(name);
        ASSERT_NE(r, nullptr) << name;
        // Drawn, not blank: the middle of each sprite's cell has some coverage somewhere.
        int covered = 0;
        for (int y = r->y; y < r->y + r->height; ++y)
            for (int x = r->x; x < r->x + r->width; ++x)
                covered += atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4 + 3] > 128;
        EXPECT_GT(covered, r->width * r->height / 20) << name;
    }
    EXPECT_EQ(atlas.find("no_such_sprite"), nullptr);
    EXPECT_LT(fs::file_size(PH_SOURCE_CONTENT_DIR "/sprites/atlas.png"), 100u * 1024u);
}

struct BadAtlas {
    const char* label;
    const char* json;      // atlas.json's text; nullptr: no file
    const char* mentions;  // what the error must name
};

void PrintTo(const BadAtlas& c, std::ostream* os) {
    *os << c.label;
}

class DesktopSpriteAtlasBad : public ::testing::TestWithParam<BadAtlas> {
  protected:
    void SetUp() override {
        // A valid 4 x 4 image, so only the index is at fault.
        std::string error;
        ASSERT_TRUE(
            WritePng((dir_ / "a.png").string(), 4, 4, std::vector<uint8_t>(64, 255), error));
    }
    phtest::ScratchDir dir_{"prankhouse-atlas"};
};

TEST_P(DesktopSpriteAtlasBad, IsRefusedNamingTheFileAndField) {
    const BadAtlas& c = GetParam();
    if (c.json) std::ofstream(dir_ / "atlas.json") << c.json;
    SpriteAtlas atlas;
    std::string error;
    EXPECT_FALSE(LoadSpriteAtlas(dir_.string(), atlas, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_TRUE(atlas.sprites.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopSpriteAtlasBad,
    ::testing::Values(
        BadAtlas{"missing", nullptr, "atlas.json: cannot read"},
        BadAtlas{"notJson", "{\"image\": ", "atlas.json: not a JSON object"},
        BadAtlas{"numberTooLargeForADouble", R"({"image": "a.png", "sprites": {}, "scale": 1e999})",
                 "atlas.json: not a JSON object: invalid JSON: number overflow"},
        BadAtlas{
            "coordinateThatWrapsIntoTheImage",
            R"({"image": "a.png", "sprites": {"big": {"x": 4294967296, "y": 0, "w": 4, "h": 4}}})",
            "sprites.big: expected"},
        BadAtlas{"noImage", R"({"image": "gone.png", "sprites": {}})", "gone.png: cannot read"},
        BadAtlas{"notPng", R"({"image": "atlas.json", "sprites": {}})", "not a readable image"},
        BadAtlas{"fieldMissing", R"({"image": "a.png", "sprites": {"star": {"x": 0, "y": 0}}})",
                 "sprites.star: expected"},
        BadAtlas{"outside",
                 R"({"image": "a.png", "sprites": {"ok": {"x": 0, "y": 0, "w": 4, "h": 4},
                     "big": {"x": 2, "y": 0, "w": 4, "h": 4}}})",
                 "sprites.big: rectangle leaves the 4x4 image"},
        BadAtlas{"borderTooWide",
                 R"({"image": "a.png", "sprites": {"p": {"x": 0, "y": 0, "w": 4, "h": 4,
                     "border": [2, 1, 3, 1]}}})",
                 "sprites.p.border: expected"},
        BadAtlas{"borderNegative",
                 R"({"image": "a.png", "sprites": {"p": {"x": 0, "y": 0, "w": 4, "h": 4,
                     "border": [1, -1, 1, 1]}}})",
                 "sprites.p.border"},
        BadAtlas{"borderShort",
                 R"({"image": "a.png", "sprites": {"p": {"x": 0, "y": 0, "w": 4, "h": 4,
                     "border": [1, 1]}}})",
                 "sprites.p.border"}),
    [](const auto& param) { return std::string(param.param.label); });

// ---------------------------------------------------------------- sliced and tiled sprites

// A 40 x 20 px sprite at (100, 50) in the atlas with borders 8 left, 4 top, 6 right, 2 bottom:
// its middle is 26 x 14 px.
const SpriteRect kFramed{100, 50, 40, 20, 8, 4, 6, 2};

// The screen area and the atlas area the quads cover, and whether they tile without gaps.
float ScreenArea(const std::vector<SpriteQuad>& quads) {
    float a = 0;
    for (const SpriteQuad& q : quads) a += q.screen.width * q.screen.height;
    return a;
}

const SpriteQuad* QuadAt(const std::vector<SpriteQuad>& quads, float x, float y) {
    for (const SpriteQuad& q : quads)
        if (q.screen.contains(x, y)) return &q;
    return nullptr;
}

struct LayoutCase {
    const char* name;
    ph::ImageType type;
    ph::Rect rect;
    size_t quads;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SpriteLayout, CoversTheRectOnceWithPiecesFromInsideTheSprite) {
    const LayoutCase& c = GetParam();
    const auto quads = LayoutSprite(c.rect, kFramed, c.type);
    EXPECT_EQ(quads.size(), c.quads);
    EXPECT_NEAR(ScreenArea(quads), c.rect.width * c.rect.height, 1e-2);
    for (const SpriteQuad& q : quads) {
        EXPECT_GE(q.screen.x, c.rect.x - 1e-3);
        EXPECT_LE(q.screen.xMax(), c.rect.xMax() + 1e-3);
        EXPECT_GE(q.u0, 100);
        EXPECT_LE(q.u1, 140);
        EXPECT_GE(q.v0, 50);
        EXPECT_LE(q.v1, 70);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DesktopSprites, SpriteLayout,
    ::testing::Values(
        LayoutCase{"Simple", ph::ImageType::Simple, {10, 10, 200, 90}, 1},
        LayoutCase{"Sliced", ph::ImageType::Sliced, {10, 10, 200, 90}, 9},
        // Middle 186 x 84 px in tiles of 26 x 14: 8 columns (the last cut) and
        // 6 rows; the top and bottom edges repeat 8 times, the sides 6 times.
        LayoutCase{"Tiled", ph::ImageType::Tiled, {10, 10, 200, 90}, 4 + 2 * 8 + 2 * 6 + 8 * 6},
        LayoutCase{"SlicedSmallerThanItsBorders", ph::ImageType::Sliced, {0, 0, 7, 3}, 4},
        LayoutCase{"Empty", ph::ImageType::Sliced, {0, 0, 0, 10}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DesktopSprites, SlicedKeepsTheCornersAtTheirSizeAndStretchesTheMiddle) {
    const auto quads = LayoutSprite({10, 10, 200, 90}, kFramed, ph::ImageType::Sliced);
    const SpriteQuad* topLeft = QuadAt(quads, 11, 11);
    ASSERT_NE(topLeft, nullptr);
    EXPECT_EQ(topLeft->screen, (ph::Rect{10, 10, 8, 4}));
    EXPECT_FLOAT_EQ(topLeft->u0, 100);
    EXPECT_FLOAT_EQ(topLeft->v1, 54);
    const SpriteQuad* bottomRight = QuadAt(quads, 209, 99);
    ASSERT_NE(bottomRight, nullptr);
    EXPECT_EQ(bottomRight->screen, (ph::Rect{204, 98, 6, 2}));
    EXPECT_FLOAT_EQ(bottomRight->u0, 134);
    const SpriteQuad* middle = QuadAt(quads, 100, 50);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->screen, (ph::Rect{18, 14, 186, 84}));
    EXPECT_FLOAT_EQ(middle->u0, 108);
    EXPECT_FLOAT_EQ(middle->u1, 134);
}

TEST(DesktopSprites, TiledRepeatsTheMiddleAtItsOwnSizeAndCutsTheLastTile) {
    const auto quads = LayoutSprite({10, 10, 200, 90}, kFramed, ph::ImageType::Tiled);
    const SpriteQuad* second = QuadAt(quads, 18 + 26 + 1, 14 + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->screen, (ph::Rect{44, 14, 26, 14}));
    EXPECT_FLOAT_EQ(second->u0, 108);
    EXPECT_FLOAT_EQ(second->u1, 134);
    // 186 = 7 x 26 + 4: the eighth column shows the first 4 px of the middle.
    const SpriteQuad* last = QuadAt(quads, 203, 15);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->screen.width, 4);
    EXPECT_FLOAT_EQ(last->u1 - last->u0, 4);
}

}  // namespace
}  // namespace phdesk
