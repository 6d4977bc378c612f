// Reading the frame back and writing it as a PNG.
#include "app/desktop/Screenshot.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/desktop/GlHandles.h"
#include "app/desktop/Png.h"

namespace phdesk {

bool SaveScreenshot(const std::string& path, int width, int height, std::string& error) {
    const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    std::vector<uint8_t> pixels(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down. The window is opaque.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t stride = w * 4;
    for (size_t y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * stride), stride,
                    flipped.begin() + static_cast<std::ptrdiff_t>(y * stride));
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return WritePng(path, width, height, flipped, error);
}

}  // namespace phdesk
