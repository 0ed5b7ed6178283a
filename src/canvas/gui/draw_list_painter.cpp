#include "canvas/gui/draw_list_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <imgui_internal.h>

namespace tolvane {

namespace {

ImVec2 iv(Point p) { return {p.x, p.y}; }

// Segments for an ellipse outline: enough that the chords stay within a fraction of a point.
int ellipse_segments(Point radii) {
    const float r = std::max(std::fabs(radii.x), std::fabs(radii.y));
    return std::clamp(static_cast<int>(r * 0.6f) + 12, 12, 96);
}

void path_ellipse(ImDrawList* list, Point c, Point radii) {
    const int n = ellipse_segments(radii);
    for (int i = 0; i < n; ++i) {
        const float a = 6.28318531f * static_cast<float>(i) / static_cast<float>(n);
        list->PathLineTo({c.x + radii.x * std::cos(a), c.y + radii.y * std::sin(a)});
    }
}

bool is_repeat(ImVec2 a, ImVec2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }

// The points without immediate repeats: the toolkit's anti-aliased polyline takes the normal of
// every segment, and a zero-length one (the middle of a straight orthogonal route, a Center
// port's stub) paints a spike.
std::span<const ImVec2> without_repeats(std::span<const Point> points, std::vector<ImVec2>& scratch) {
    scratch.clear();
    for (const Point& p : points)
        if (scratch.empty() || !is_repeat(scratch.back(), iv(p))) scratch.push_back(iv(p));
    return scratch;
}

// ImDrawList::AddPolyline for one open segment, where it takes its anti-aliased path for lines
// wider than the fringe without a texture: the same vertices and indices, written without its
// general loops and scratch buffers (zoomed out, a page is thousands of such short lines).
// False, with nothing written, where the toolkit would take another path.
bool add_thick_segment(ImDrawList* list, ImVec2 a, ImVec2 b, ImU32 col, float thickness) {
    const float aa = list->_FringeScale;
    if (!(list->Flags & ImDrawListFlags_AntiAliasedLines) || thickness <= aa) return false;
    thickness = ImMax(thickness, 1.0f);
    const int integer_thickness = static_cast<int>(thickness);
    const float fractional_thickness = thickness - static_cast<float>(integer_thickness);
    if ((list->Flags & ImDrawListFlags_AntiAliasedLinesUseTex) && integer_thickness < IM_DRAWLIST_TEX_LINES_WIDTH_MAX &&
        fractional_thickness <= 0.00001f && aa == 1.0f)
        return false;

    // The segment's normal, as the toolkit normalises it; at the end point it is the average of
    // the two (equal) normals, corrected as at a join.
    float dx = b.x - a.x, dy = b.y - a.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > 0.0f) {
        const float inv_len = ImRsqrt(d2);
        dx *= inv_len;
        dy *= inv_len;
    }
    const ImVec2 n{dy, -dx};
    float mx = (n.x + n.x) * 0.5f, my = (n.y + n.y) * 0.5f;
    const float m2 = mx * mx + my * my;
    if (m2 > 0.000001f) {
        const float inv_len2 = ImMin(1.0f / m2, 100.0f);
        mx *= inv_len2;
        my *= inv_len2;
    }
    const float inner = (thickness - aa) * 0.5f, outer = inner + aa;
    const ImVec2 uv = list->_Data->TexUvWhitePixel;
    const ImU32 col_trans = col & ~IM_COL32_A_MASK;

    list->PrimReserve(18, 8);
    const auto i1 = static_cast<ImDrawIdx>(list->_VtxCurrentIdx), i2 = static_cast<ImDrawIdx>(i1 + 4);
    ImDrawIdx* idx = list->_IdxWritePtr;
    ImDrawVert* vtx = list->_VtxWritePtr;
    list->_IdxWritePtr = idx + 18;
    list->_VtxWritePtr = vtx + 8;
    const ImDrawIdx order[18] = {
        ImDrawIdx(i2 + 1), ImDrawIdx(i1 + 1), ImDrawIdx(i1 + 2), ImDrawIdx(i1 + 2), ImDrawIdx(i2 + 2), ImDrawIdx(i2 + 1),
        ImDrawIdx(i2 + 1), ImDrawIdx(i1 + 1), ImDrawIdx(i1 + 0), ImDrawIdx(i1 + 0), ImDrawIdx(i2 + 0), ImDrawIdx(i2 + 1),
        ImDrawIdx(i2 + 2), ImDrawIdx(i1 + 2), ImDrawIdx(i1 + 3), ImDrawIdx(i1 + 3), ImDrawIdx(i2 + 3), ImDrawIdx(i2 + 2)};
    std::memcpy(idx, order, sizeof order);
    const ImDrawVert verts[8] = {
        {{a.x + n.x * outer, a.y + n.y * outer}, uv, col_trans}, {{a.x + n.x * inner, a.y + n.y * inner}, uv, col},
        {{a.x - n.x * inner, a.y - n.y * inner}, uv, col},       {{a.x - n.x * outer, a.y - n.y * outer}, uv, col_trans},
        {{b.x + mx * outer, b.y + my * outer}, uv, col_trans},   {{b.x + mx * inner, b.y + my * inner}, uv, col},
        {{b.x - mx * inner, b.y - my * inner}, uv, col},         {{b.x - mx * outer, b.y - my * outer}, uv, col_trans}};
    std::memcpy(static_cast<void*>(vtx), verts, sizeof verts);
    list->_VtxCurrentIdx += 8;
    return true;
}

// A rounded corner departs from a square one by 0.3 of its radius: under 1.5 points that is
// less than half a point, and square corners cost a fraction of rounded ones.
float visible_rounding(float rounding) { return rounding < 1.5f ? 0.0f : rounding; }

PainterTextFonts g_text_fonts;

// ImGui's font size for a text whose em is `size`.
float line_size(float size) { return g_text_fonts.line_height_per_em ? size * g_text_fonts.line_height_per_em() : size; }

}  // namespace

void set_painter_text_fonts(const PainterTextFonts& fonts) { g_text_fonts = fonts; }

DrawListPainter::DrawListPainter(ImDrawList* list, ImFont* font) : list_(list), font_(font) {}

void DrawListPainter::fill_rect(Rect r, uint32_t color, float rounding) {
    list_->AddRectFilled(iv(r.min), iv(r.max), color, visible_rounding(rounding));
}

void DrawListPainter::fill_rects(std::span<const Rect> rects, std::span<const uint32_t> colors) {
    // As AddRectFilled without rounding, with the room for all of them reserved at once.
    int n = 0;
    for (uint32_t c : colors) n += (c & IM_COL32_A_MASK) != 0;
    if (n == 0) return;
    list_->PrimReserve(6 * n, 4 * n);
    for (size_t i = 0; i < rects.size(); ++i)
        if ((colors[i] & IM_COL32_A_MASK) != 0) list_->PrimRect(iv(rects[i].min), iv(rects[i].max), colors[i]);
}

void DrawListPainter::stroke_rect(Rect r, uint32_t color, float rounding, float width) {
    list_->AddRect(iv(r.min), iv(r.max), color, visible_rounding(rounding), 0, width);
}

void DrawListPainter::line(Point a, Point b, uint32_t color, float width) {
    // As AddLine, which offsets both ends by half a pixel.
    if ((color & IM_COL32_A_MASK) == 0) return;
    if (!add_thick_segment(list_, {a.x + 0.5f, a.y + 0.5f}, {b.x + 0.5f, b.y + 0.5f}, color, width))
        list_->AddLine(iv(a), iv(b), color, width);
}

void DrawListPainter::polyline(std::span<const Point> points, uint32_t color, float width) {
    const std::span<const ImVec2> pts = without_repeats(points, scratch_);
    // The toolkit joins segments with the average of their normals, which vanishes where a line
    // turns back on itself (an orthogonal route whose stub doubles back) and tapers both segments
    // to a point. Such a line is painted in pieces that meet at the turn.
    size_t first = 0;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const ImVec2 a{pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y};
        const ImVec2 b{pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y};
        if (a.x * b.x + a.y * b.y < 0) {
            list_->AddPolyline(pts.data() + first, static_cast<int>(i + 1 - first), color, ImDrawFlags_None, width);
            first = i;
        }
    }
    if (pts.size() - first == 2 && add_thick_segment(list_, pts[first], pts[first + 1], color, width)) return;
    list_->AddPolyline(pts.data() + first, static_cast<int>(pts.size() - first), color, ImDrawFlags_None, width);
}

void DrawListPainter::fill_polygon(std::span<const Point> points, uint32_t color) {
    list_->AddConvexPolyFilled(reinterpret_cast<const ImVec2*>(points.data()), static_cast<int>(points.size()),
                               color);
}

void DrawListPainter::stroke_polygon(std::span<const Point> points, uint32_t color, float width) {
    std::span<const ImVec2> pts = without_repeats(points, scratch_);
    // The closing segment back to the first point must not be degenerate either.
    if (pts.size() > 2 && is_repeat(pts.back(), pts.front())) pts = pts.first(pts.size() - 1);
    list_->AddPolyline(pts.data(), static_cast<int>(pts.size()), color, ImDrawFlags_Closed, width);
}

void DrawListPainter::fill_circle(Point center, float radius, uint32_t color) {
    list_->AddCircleFilled(iv(center), radius, color);
}

void DrawListPainter::stroke_circle(Point center, float radius, uint32_t color, float width) {
    list_->AddCircle(iv(center), radius, color, 0, width);
}

void DrawListPainter::fill_ellipse(Point center, Point radii, uint32_t color) {
    if ((color & IM_COL32_A_MASK) == 0) return;
    path_ellipse(list_, center, radii);
    list_->PathFillConvex(color);
}

void DrawListPainter::stroke_ellipse(Point center, Point radii, uint32_t color, float width) {
    if ((color & IM_COL32_A_MASK) == 0) return;
    path_ellipse(list_, center, radii);
    list_->PathStroke(color, ImDrawFlags_Closed, width);
}

void DrawListPainter::text(Point top_left, float size, uint32_t color, std::string_view text) {
    if (text.empty()) return;
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    if (g_text_fonts.note_text) g_text_fonts.note_text(text);
    list_->AddText(font, line_size(size), iv(top_left), color, text.data(), text.data() + text.size());
}

Point DrawListPainter::text_size(float size, std::string_view text) {
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    const ImVec2 s = font->CalcTextSizeA(line_size(size), FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

}  // namespace tolvane
