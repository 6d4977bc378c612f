// The HUD's sprite atlas: the shipped one has every sprite the HUD names, a broken one is
// refused with the file and the field, and a drawn piece trimmed to its ink keeps what shows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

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

// ---------------------------------------------------------------- trimmed to the ink

// An 8 x 8 sprite at (4, 4) in a 16 x 16 atlas whose only visible pixels are a 2 x 3 block at
// atlas px (7, 6)..(9, 9): the loader measures that as its ink.
class SpriteInk : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<uint8_t> rgba(16 * 16 * 4, 0);
        for (int y = 6; y < 9; ++y)
            for (int x = 7; x < 9; ++x) rgba[(static_cast<size_t>(y) * 16 + x) * 4 + 3] = 40;
        std::string error;
        ASSERT_TRUE(WritePng((dir_ / "a.png").string(), 16, 16, rgba, error)) << error;
        std::ofstream(dir_ / "atlas.json")
            << R"({"image": "a.png", "sprites": {"s": {"x": 4, "y": 4, "w": 8, "h": 8},
                  "clear": {"x": 12, "y": 12, "w": 4, "h": 4}}})";
        ASSERT_TRUE(LoadSpriteAtlas(dir_.string(), atlas_, error)) << error;
        sprite_ = *atlas_.find("s");
    }
    phtest::ScratchDir dir_{"prankhouse-ink"};
    SpriteAtlas atlas_;
    SpriteRect sprite_;
};

TEST_F(SpriteInk, IsMeasuredFromTheAlpha) {
    EXPECT_EQ(sprite_.inkX, 7);
    EXPECT_EQ(sprite_.inkY, 6);
    EXPECT_EQ(sprite_.inkWidth, 2);
    EXPECT_EQ(sprite_.inkHeight, 3);
    EXPECT_EQ(atlas_.find("clear")->inkWidth, 0);
}

struct TrimCase {
    const char* name;
    SpriteQuad quad;  // a piece of the sprite, atlas px
    bool shown;       // whether any of it can change a pixel
};

void PrintTo(const TrimCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteTrim : public SpriteInk, public ::testing::WithParamInterface<TrimCase> {};

// The trimmed quad keeps the screen-to-atlas mapping, lies inside the quad, and still covers
// every screen point whose linear sample reads an ink texel (within one texel of the ink).
TEST_P(SpriteTrim, KeepsEveryPixelTheInkReaches) {
    const TrimCase& c = GetParam();
    const std::optional<SpriteQuad> trimmed = TrimToInk(c.quad, sprite_);
    ASSERT_EQ(trimmed.has_value(), c.shown);
    if (!trimmed) return;
    const SpriteQuad& q = c.quad;
    const auto atlasX = [&](float x) {
        return q.u0 + (x - q.screen.x) / q.screen.width * (q.u1 - q.u0);
    };
    const auto atlasY = [&](float y) {
        return q.v0 + (y - q.screen.y) / q.screen.height * (q.v1 - q.v0);
    };
    const ph::Rect& t = trimmed->screen;
    EXPECT_NEAR(atlasX(t.x), trimmed->u0, 1e-3);
    EXPECT_NEAR(atlasX(t.xMax()), trimmed->u1, 1e-3);
    EXPECT_NEAR(atlasY(t.y), trimmed->v0, 1e-3);
    EXPECT_NEAR(atlasY(t.yMax()), trimmed->v1, 1e-3);
    EXPECT_GE(t.x, q.screen.x - 1e-3);
    EXPECT_LE(t.xMax(), q.screen.xMax() + 1e-3);
    EXPECT_GE(t.y, q.screen.y - 1e-3);
    EXPECT_LE(t.yMax(), q.screen.yMax() + 1e-3);
    // Every pixel centre of the quad whose sample lies within half a texel of the ink.
    for (float y = std::floor(q.screen.y) + 0.5f; y < q.screen.yMax(); y += 1)
        for (float x = std::floor(q.screen.x) + 0.5f; x < q.screen.xMax(); x += 1) {
            if (!q.screen.contains(x, y)) continue;
            const float u = atlasX(x), v = atlasY(y);
            const bool reaches = u > 7 - 0.5f && u < 9 + 0.5f && v > 6 - 0.5f && v < 9 + 0.5f;
            if (reaches) {
                EXPECT_TRUE(t.contains(x, y)) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    DesktopSprites, SpriteTrim,
    ::testing::Values(TrimCase{"WholeSpriteOneToOne", {{100, 50, 8, 8}, 4, 4, 12, 12}, true},
                      TrimCase{"WholeSpriteStretched", {{0, 0, 90, 70}, 4, 4, 12, 12}, true},
                      TrimCase{"CutThroughTheInk", {{10, 10, 30, 30}, 8, 7, 11, 10}, true},
                      TrimCase{"MarginOnly", {{0, 0, 20, 20}, 4, 4, 6, 12}, false},
                      TrimCase{"BelowTheInk", {{0, 0, 40, 10}, 4, 10.5f, 12, 12}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DesktopSpriteTrim, LeavesAnUnmeasuredSpriteWhole) {
    const SpriteQuad quad{{3, 4, 50, 60}, 100, 50, 140, 70};
    const std::optional<SpriteQuad> trimmed = TrimToInk(quad, kFramed);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->screen.x, 3);
    EXPECT_EQ(trimmed->screen.width, 50);
    EXPECT_EQ(trimmed->u1, 140);
}

}  // namespace
}  // namespace phdesk
