// Screenshots: what the window shows now, read back from GL and written as a PNG.
#pragma once

#include <string>

namespace phdesk {

// Reads the drawn frame (`width` x `height` px, before the swap) and writes it to `path`, opaque.
// False, with `error` set, when the file cannot be written.
bool SaveScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace phdesk
