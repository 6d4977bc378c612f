// The HUD's sprite atlas: the shipped one has every sprite the HUD names, and a broken one is
// refused with the file and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/desktop/Png.h"
#include "app/desktop/SpriteAtlas.h"

namespace phdesk {
namespace {

namespace fs = std::filesystem;

TEST(DesktopSpriteAtlas, TheShippedAtlasHoldsEveryHudSpriteInsideItsImage) {
    SpriteAtlas atlas;
    std::string error;
    ASSERT_TRUE(LoadSpriteAtlas(PH_SOURCE_CONTENT_DIR "/sprites", atlas, error)) << error;
    ASSERT_EQ(atlas.rgba.size(), static_cast<size_t>(atlas.width * atlas.height * 4));
    for (const char* name : {"joystick", "joystick_knob", "pause", "hint", "run", "interact",
                             "door", "pick", "slot", "star", "lock", "close", "bell", "gift"}) {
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
        dir_ = fs::temp_directory_path() /
               ("prankhouse-atlas-" + std::to_string(getpid()) + "-" + GetParam().label);
        fs::create_directories(dir_);
        // A valid 4 x 4 image, so only the index is at fault.
        std::string error;
        ASSERT_TRUE(
            WritePng((dir_ / "a.png").string(), 4, 4, std::vector<uint8_t>(64, 255), error));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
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
        BadAtlas{"noImage", R"({"image": "gone.png", "sprites": {}})", "gone.png: cannot read"},
        BadAtlas{"notPng", R"({"image": "atlas.json", "sprites": {}})", "not a readable image"},
        BadAtlas{"fieldMissing", R"({"image": "a.png", "sprites": {"star": {"x": 0, "y": 0}}})",
                 "sprites.star: expected"},
        BadAtlas{"outside",
                 R"({"image": "a.png", "sprites": {"ok": {"x": 0, "y": 0, "w": 4, "h": 4},
                     "big": {"x": 2, "y": 0, "w": 4, "h": 4}}})",
                 "sprites.big: rectangle leaves the 4x4 image"}),
    [](const auto& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace phdesk
