// Outlined texts in one pass: the glyph quads from ImGui's own text layout, drawn by a program
// that composites the dark edge and the glyph.
#include "app/desktop/OutlinedText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace phdesk {

namespace {

const char* kOutlinedVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aGlyph;
layout(location = 3) in float aEdge;
uniform vec4 uTransform;
out vec2 vUv;
out vec4 vGlyph;
out float vEdge;
void main() {
    vUv = aUv;
    vGlyph = aGlyph;
    vEdge = aEdge;
    gl_Position = vec4(aPosition * uTransform.xy + uTransform.zw, 0.0, 1.0);
}
)";

// The eight dark copies of the glyph, uOffset pixels off each way: what is left of the picture
// below is the product of what each lets through. The font texture is white with the coverage in
// alpha.
const char* kOutlinedFragment = R"(
in vec2 vUv;
in vec4 vGlyph;
in float vEdge;
uniform sampler2D uFont;
uniform float uOffset;
out vec4 fragColour;
float coverage(vec2 uv) {
    vec2 inside = step(vGlyph.xy, uv) * step(uv, vGlyph.zw);
    return texture(uFont, uv).a * inside.x * inside.y;
}
void main() {
    vec2 o = uOffset * vec2(dFdx(vUv.x), dFdy(vUv.y));
    float through = 1.0 - vEdge * coverage(vUv + vec2(-o.x, 0.0));
    through *= 1.0 - vEdge * coverage(vUv + vec2(o.x, 0.0));
    through *= 1.0 - vEdge * coverage(vUv + vec2(0.0, -o.y));
    through *= 1.0 - vEdge * coverage(vUv + vec2(0.0, o.y));
    through *= 1.0 - vEdge * coverage(vUv + vec2(-o.x, -o.y));
    through *= 1.0 - vEdge * coverage(vUv + vec2(o.x, o.y));
    through *= 1.0 - vEdge * coverage(vUv + vec2(-o.x, o.y));
    through *= 1.0 - vEdge * coverage(vUv + vec2(o.x, -o.y));
    if (through >= 1.0) discard;
    fragColour = vec4(0.0, 0.0, 0.0, 1.0 - through);
}
)";

}  // namespace

void OutlinedText::beginFrame() {
    vertices_.clear();
    batches_.clear();
    uploaded_ = false;
}

bool OutlinedText::ready() {
    if (tried_) return program_ != 0;
    tried_ = true;
    if (!library_.add("outlined text", kOutlinedVertex, kOutlinedFragment)) return false;
    program_ = library_.find("outlined text");
    transform_ = glGetUniformLocation(program_, "uTransform");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uFont"), 0);
    glUniform1f(glGetUniformLocation(program_, "uOffset"), kOutlineOffset);
    vao_ = GlVertexArray::create();
    vbo_ = GlBuffer::create();
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u0)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, edge)));
    glBindVertexArray(0);
    return true;
}

void OutlinedText::add(ImDrawList& list, ImFont& font, float size, ImVec2 at, ImU32 colour,
                       float edgeAlpha, const char* begin, const char* end, float wrap,
                       const ImVec4& clip) {
    if ((colour & IM_COL32_A_MASK) == 0) return;  // nothing shows, as ImGui skips such a text
    if (!ready()) {
        // ImGui's way: the dark copies one by one, then the text.
        const ImU32 edge = ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, edgeAlpha));
        const float o = kOutlineOffset;
        for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o),
                               ImVec2(-o, -o), ImVec2(o, o), ImVec2(-o, o), ImVec2(o, -o)})
            list.AddText(&font, size, ImVec2(at.x + d.x, at.y + d.y), edge, begin, end, wrap,
                         &clip);
        list.AddText(&font, size, at, colour, begin, end, wrap, &clip);
        return;
    }
    const std::vector<OutlinedGlyph> glyphs =
        LayOutOutlinedGlyphs(font, size, at, begin, end, wrap, clip);
    if (glyphs.empty()) return;
    // The whole edge first, then the text over it: a glyph's edge reaches over its neighbours.
    // The edge's alpha as ImGui would have passed it, in whole steps of 1/255.
    const float edge =
        static_cast<float>(
            (ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, edgeAlpha)) >> IM_COL32_A_SHIFT) &
            0xFF) /
        255.0f;
    const auto first = static_cast<GLint>(vertices_.size());
    for (const OutlinedGlyph& g : glyphs) {
        const auto corner = [&](float x, float y, float u, float v) {
            vertices_.push_back({x, y, u, v, g.glyph.x, g.glyph.y, g.glyph.z, g.glyph.w, edge});
        };
        corner(g.p0.x, g.p0.y, g.uv0.x, g.uv0.y);
        corner(g.p1.x, g.p0.y, g.uv1.x, g.uv0.y);
        corner(g.p1.x, g.p1.y, g.uv1.x, g.uv1.y);
        corner(g.p0.x, g.p0.y, g.uv0.x, g.uv0.y);
        corner(g.p1.x, g.p1.y, g.uv1.x, g.uv1.y);
        corner(g.p0.x, g.p1.y, g.uv0.x, g.uv1.y);
    }
    batches_.push_back({this,
                        static_cast<GLuint>(reinterpret_cast<intptr_t>(font.ContainerAtlas->TexID)),
                        first, static_cast<GLsizei>(vertices_.size()) - first});
    list.AddCallback(&OutlinedText::Draw, &batches_.back());
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    list.AddText(&font, size, at, colour, begin, end, wrap, &clip);
}

void OutlinedText::Draw(const ImDrawList*, const ImDrawCmd* cmd) {
    const auto& batch = *static_cast<const Batch*>(cmd->UserCallbackData);
    batch.self->draw(batch);
}

void OutlinedText::draw(const Batch& batch) {
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    if (!uploaded_) {
        // Every outlined text of the frame in one upload, at the first of them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        uploaded_ = true;
    }
    // ImGui's projection: its display rectangle onto clip space, y down.
    const ImDrawData& data = *ImGui::GetDrawData();
    const float l = data.DisplayPos.x, r = l + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = t + data.DisplaySize.y;
    glUseProgram(program_);
    glUniform4f(transform_, 2 / (r - l), 2 / (t - b), (r + l) / (l - r), (t + b) / (b - t));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    // The quads are cut to their clip rectangle already.
    glDisable(GL_SCISSOR_TEST);
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
}

}  // namespace phdesk
