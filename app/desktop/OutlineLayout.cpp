// The edge quads of an outlined text, from ImGui's own text layout.
#include "app/desktop/OutlineLayout.h"

namespace phdesk {

namespace {

// One axis of a quad cut to [lo, hi]: the screen span and its texture coordinates.
bool Cut(float& p0, float& p1, float& t0, float& t1, float lo, float hi) {
    const float perPixel = p1 > p0 ? (t1 - t0) / (p1 - p0) : 0;
    if (p0 < lo) {
        t0 += (lo - p0) * perPixel;
        p0 = lo;
    }
    if (p1 > hi) {
        t1 -= (p1 - hi) * perPixel;
        p1 = hi;
    }
    return p1 > p0;
}

}  // namespace

std::vector<OutlinedGlyph> LayOutOutlinedGlyphs(ImFont& font, float size, ImVec2 at,
                                                const char* begin, const char* end, float wrap,
                                                const ImVec4& clip) {
    std::vector<OutlinedGlyph> out;
    if (begin == end) return out;
    // ImGui's layout, into a list of our own: four corners a glyph (top-left, top-right,
    // bottom-right, bottom-left), whole, since the cut comes after the growth.
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch._ResetForNewFrame();
    scratch.PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.z, clip.w));
    font.RenderText(&scratch, size, at, IM_COL32_WHITE, clip, begin, end, wrap, false);
    const float m = kOutlineOffset;
    for (int i = 0; i + 3 < scratch.VtxBuffer.Size; i += 4) {
        const ImDrawVert& a = scratch.VtxBuffer[i];
        const ImDrawVert& c = scratch.VtxBuffer[i + 2];
        OutlinedGlyph g;
        g.glyph = ImVec4(a.uv.x, a.uv.y, c.uv.x, c.uv.y);
        const float du = c.pos.x > a.pos.x ? (c.uv.x - a.uv.x) / (c.pos.x - a.pos.x) : 0;
        const float dv = c.pos.y > a.pos.y ? (c.uv.y - a.uv.y) / (c.pos.y - a.pos.y) : 0;
        g.p0 = ImVec2(a.pos.x - m, a.pos.y - m);
        g.p1 = ImVec2(c.pos.x + m, c.pos.y + m);
        g.uv0 = ImVec2(a.uv.x - m * du, a.uv.y - m * dv);
        g.uv1 = ImVec2(c.uv.x + m * du, c.uv.y + m * dv);
        if (!Cut(g.p0.x, g.p1.x, g.uv0.x, g.uv1.x, clip.x, clip.z) ||
            !Cut(g.p0.y, g.p1.y, g.uv0.y, g.uv1.y, clip.y, clip.w))
            continue;
        out.push_back(g);
    }
    return out;
}

}  // namespace phdesk
