// A small PNG writer for screenshots (8-bit RGBA, no interlace, zlib from the system).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace phdesk {

// `rgba` holds width*height*4 bytes, row by row from the top-left. False, with `error` set, when
// the size does not match or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);
// The same file contents in memory (empty on a size mismatch).
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace phdesk
