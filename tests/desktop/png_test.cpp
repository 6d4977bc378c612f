// The screenshot writer: what it encodes reads back pixel for pixel.
#include <gtest/gtest.h>

#include "app/desktop/Png.h"
#include "tests/desktop/PngReader.h"

namespace phdesk {
namespace {

TEST(DesktopPng, EncodedPixelsReadBackRowByRowFromTheTopLeft) {
    // 3 x 2, every pixel different, so a swapped row, column or channel shows.
    const std::vector<uint8_t> rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,   0,   255, 128,
                                       10,  20, 30, 255, 40, 50,  60, 0,   200, 201, 202, 255};
    test::PngImage img = test::DecodePng(EncodePng(3, 2, rgba));
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.rgba, rgba);
}

TEST(DesktopPng, ASizeThatDoesNotMatchThePixelsIsRefused) {
    std::string error;
    EXPECT_TRUE(EncodePng(2, 2, std::vector<uint8_t>(12)).empty());
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 1, 1, {0, 0, 0, 255}, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace phdesk
