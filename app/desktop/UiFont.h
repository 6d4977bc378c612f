// The overlay's typeface: a TrueType font (DejaVu Sans from Debian's fonts-dejavu-core) made
// ImGui's default font, so every text of the UI model is drawn with it.
#pragma once

#include <iosfwd>
#include <string>

namespace phdesk {

// Where the game looks for its font unless told otherwise.
std::string DefaultUiFontPath();

// Adds the font at `path` to ImGui's font atlas as the default font, rasterised at `pixels`
// (texts are drawn at their own sizes from it). Call once after ImGui's context exists and
// before its first frame. False, with one line on `err`, when the file cannot be read: ImGui's
// own pixel font stays the default then.
bool LoadUiFont(const std::string& path, float pixels, std::ostream& err);

}  // namespace phdesk
