// Outlined texts in two passes. A text with a dark edge reads over any picture; drawing that edge
// as eight copies of the text two pixels off, then the text over them, blends nine quads for
// every glyph. Here the edge of each glyph is one quad, two pixels larger on every side, drawn by
// a program of our own that reads the font texture at the eight places and composites the dark
// copies the way blending them one after the other would (dark over dark: the order does not
// matter); then the text goes over it as ImGui draws any text. The picture is the same for two
// quads a glyph. The edge's quads go into ImGui's draw list as a callback, in their place among
// the other things drawn, and ImGui's own state is set again after them.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "app/desktop/GlHandles.h"
#include "app/desktop/OutlineLayout.h"
#include "app/desktop/ShaderLibrary.h"

namespace phdesk {

class OutlinedText {
  public:
    OutlinedText() = default;
    OutlinedText(const OutlinedText&) = delete;
    OutlinedText& operator=(const OutlinedText&) = delete;

    // Forgets the texts of the frame before (call before the first add of a frame).
    void beginFrame();
    // Adds the text to `list` in `colour` over its edge, black at `edgeAlpha` (0..1). Falls back
    // on ImGui's own eight copies when the program could not be built.
    void add(ImDrawList& list, ImFont& font, float size, ImVec2 at, ImU32 colour, float edgeAlpha,
             const char* begin, const char* end, float wrap, const ImVec4& clip);

  private:
    struct Vertex {
        float x, y, u, v;
        float u0, v0, u1, v1;  // the glyph's texture rectangle
        float edge;            // the edge's alpha
    };
    struct Batch {
        OutlinedText* self;
        GLuint texture;
        GLint first;
        GLsizei count;
    };
    static void Draw(const ImDrawList* list, const ImDrawCmd* cmd);
    bool ready();
    void draw(const Batch& batch);

    ShaderLibrary library_;
    GLuint program_ = 0;
    GLint transform_ = -1;
    bool tried_ = false;
    GlVertexArray vao_;
    GlBuffer vbo_;
    std::vector<Vertex> vertices_;
    std::deque<Batch> batches_;  // stable addresses: the draw list holds pointers to them
    bool uploaded_ = false;
};

}  // namespace phdesk
