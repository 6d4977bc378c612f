// Where the dark edge of an outlined text goes: ImGui's glyph quads for the text, each grown by
// the edge's reach, cut to the text's rectangle (drawn by OutlinedText).
#pragma once

#include <imgui.h>

#include <vector>

namespace phdesk {

// The glyph quads of one outlined text, as the program draws them.
struct OutlinedGlyph {
    ImVec2 p0, p1;    // px on screen, with the edge's margin
    ImVec2 uv0, uv1;  // the font texture's coordinates at p0 and p1
    ImVec4 glyph;     // the glyph's own texture rectangle: u0, v0, u1, v1
};

// The edge's offsets (px) and how far it reaches past a glyph.
inline constexpr float kOutlineOffset = 2;

// The quads `font` lays `text` out in at `size` px from `at` (wrapped at `wrap` px, lines
// wholly outside `clip` left out), each grown by the edge's reach with its texture coordinates
// carried along, and cut to `clip` (x0, y0, x1, y1) as a clipped text is.
std::vector<OutlinedGlyph> LayOutOutlinedGlyphs(ImFont& font, float size, ImVec2 at,
                                                const char* begin, const char* end, float wrap,
                                                const ImVec4& clip);

}  // namespace phdesk
