// The edge of an outlined text: every glyph's quad reaches two pixels past the glyph on each side
// with the glyph's own texture mapping carried out there, and a text's rectangle cuts it.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "app/desktop/OutlineLayout.h"

namespace phdesk {
namespace {

// ImGui's context with its built-in font, and the glyph quads it lays a text out in.
class OutlineLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        font_ = ImGui::GetIO().Fonts->AddFontDefault();
        ImGui::GetIO().Fonts->Build();
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // ImGui's own quads for the text: top-left and bottom-right corners with their coordinates.
    std::vector<ImDrawVert> glyphCorners(const char* text, ImVec2 at) {
        ImDrawList list(ImGui::GetDrawListSharedData());
        list._ResetForNewFrame();
        list.PushClipRect(ImVec2(-FLT_MAX, -FLT_MAX), ImVec2(FLT_MAX, FLT_MAX));
        font_->RenderText(&list, kSize, at, IM_COL32_WHITE,
                          ImVec4(-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX), text,
                          text + std::strlen(text), 0, false);
        std::vector<ImDrawVert> corners;
        for (int i = 0; i + 3 < list.VtxBuffer.Size; i += 4) {
            corners.push_back(list.VtxBuffer[i]);
            corners.push_back(list.VtxBuffer[i + 2]);
        }
        return corners;
    }

    static constexpr float kSize = 26;
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
};

// The texture coordinate the glyph's own mapping gives a screen point.
ImVec2 Mapped(const ImDrawVert& a, const ImDrawVert& c, float x, float y) {
    return {a.uv.x + (x - a.pos.x) / (c.pos.x - a.pos.x) * (c.uv.x - a.uv.x),
            a.uv.y + (y - a.pos.y) / (c.pos.y - a.pos.y) * (c.uv.y - a.uv.y)};
}

struct ClipCase {
    const char* name;
    ImVec4 clip;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class OutlineClip : public OutlineLayout, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(OutlineClip, EachGlyphReachesTheEdgeInsideTheClip) {
    const ClipCase& c = GetParam();
    const char* text = "Hi, mom";
    const ImVec2 at(40, 30);
    const std::vector<ImDrawVert> corners = glyphCorners(text, at);
    const std::vector<OutlinedGlyph> glyphs =
        LayOutOutlinedGlyphs(*font_, kSize, at, text, text + std::strlen(text), 0, c.clip);
    ASSERT_FALSE(corners.empty());
    size_t next = 0;
    for (size_t k = 0; k < corners.size(); k += 2) {
        const ImDrawVert& a = corners[k];
        const ImDrawVert& b = corners[k + 1];
        // What the edge covers: the glyph two pixels larger, inside the clip.
        const float x0 = std::max(a.pos.x - kOutlineOffset, c.clip.x);
        const float y0 = std::max(a.pos.y - kOutlineOffset, c.clip.y);
        const float x1 = std::min(b.pos.x + kOutlineOffset, c.clip.z);
        const float y1 = std::min(b.pos.y + kOutlineOffset, c.clip.w);
        if (x1 <= x0 || y1 <= y0) continue;  // wholly cut: no quad
        ASSERT_LT(next, glyphs.size());
        const OutlinedGlyph& g = glyphs[next++];
        EXPECT_NEAR(g.p0.x, x0, 1e-3);
        EXPECT_NEAR(g.p0.y, y0, 1e-3);
        EXPECT_NEAR(g.p1.x, x1, 1e-3);
        EXPECT_NEAR(g.p1.y, y1, 1e-3);
        const ImVec2 uv0 = Mapped(a, b, g.p0.x, g.p0.y), uv1 = Mapped(a, b, g.p1.x, g.p1.y);
        EXPECT_NEAR(g.uv0.x, uv0.x, 1e-5);
        EXPECT_NEAR(g.uv0.y, uv0.y, 1e-5);
        EXPECT_NEAR(g.uv1.x, uv1.x, 1e-5);
        EXPECT_NEAR(g.uv1.y, uv1.y, 1e-5);
        EXPECT_EQ(g.glyph.x, a.uv.x);
        EXPECT_EQ(g.glyph.w, b.uv.y);
    }
    EXPECT_EQ(next, glyphs.size());
}

INSTANTIATE_TEST_SUITE_P(
    DesktopOutline, OutlineClip,
    ::testing::Values(ClipCase{"Unclipped", {0, 0, 400, 200}},
                      // The text's rectangle ends inside the third glyph and above the baseline.
                      ClipCase{"CutRightAndBelow", {0, 0, 62, 44}},
                      ClipCase{"CutLeftAndAbove", {48, 36, 400, 200}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace phdesk
