// Screen rectangles in pixels (origin top-left, y down) and the screen size the UI is laid out on.
#pragma once

namespace ph {

// An axis-aligned rectangle in screen pixels: (x, y) is its top-left corner, y grows downward.
struct Rect {
    float x = 0;       // px, left edge
    float y = 0;       // px, top edge
    float width = 0;   // px
    float height = 0;  // px

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    float centerX() const { return x + width * 0.5f; }
    float centerY() const { return y + height * 0.5f; }
    // Left and top edges inclusive, right and bottom exclusive.
    bool contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// The screen of the current world, in pixels. Headless runs set it; the desktop game sets it to
// the window size. Default 1280 x 720.
struct Screen {
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    // Sizes below 1 pixel are refused with a logged error.
    static void setSize(int width, int height);
};

}  // namespace ph
