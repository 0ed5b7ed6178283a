#include "canvas/gui/draw_list_painter.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstring>

#include <imgui_internal.h>

// The writers below produce the same vertices and indices as the draw list's own functions and
// use its internals (_VtxWritePtr, _IdxWritePtr, _VtxCurrentIdx, _FringeScale, TexUvWhitePixel);
// they follow Dear ImGui 1.92 and are checked byte for byte against it by the paint tests.
static_assert(IMGUI_VERSION_NUM >= 19200 && IMGUI_VERSION_NUM < 19300,
              "the painter's draw-list writers follow Dear ImGui 1.92's AddPolyline and AddConvexPolyFilled");
// As those functions do, they reserve the room of one primitive at once and fill exactly that;
// with 16-bit indices a primitive's vertices must be addressable from its first, fewer than
// 65,536 of them. A span of points is read as ImVec2.
static_assert(sizeof(tolvane::Point) == sizeof(ImVec2) && offsetof(tolvane::Point, y) == offsetof(ImVec2, y),
              "Point and ImVec2 have the same layout");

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

// ImDrawList::PrimReserve with its common case inline: both buffers have room and the vertices
// fit in the current 16-bit index range (or need not).
inline void reserve(ImDrawList* list, int idx_count, int vtx_count) {
    IM_ASSERT(idx_count >= 0 && vtx_count >= 0);
    IM_ASSERT((sizeof(ImDrawIdx) > 2 || vtx_count < (1 << 16)) && "too many vertices for 16-bit indices");
    if ((sizeof(ImDrawIdx) == 2 && list->_VtxCurrentIdx + vtx_count >= (1 << 16) &&
         (list->Flags & ImDrawListFlags_AllowVtxOffset)) ||
        list->VtxBuffer.Size + vtx_count > list->VtxBuffer.Capacity ||
        list->IdxBuffer.Size + idx_count > list->IdxBuffer.Capacity) {
        list->PrimReserve(idx_count, vtx_count);
        return;
    }
    list->CmdBuffer.Data[list->CmdBuffer.Size - 1].ElemCount += idx_count;
    list->_VtxWritePtr = list->VtxBuffer.Data + list->VtxBuffer.Size;
    list->VtxBuffer.Size += vtx_count;
    list->_IdxWritePtr = list->IdxBuffer.Data + list->IdxBuffer.Size;
    list->IdxBuffer.Size += idx_count;
}

// Whether a writer filled exactly the room `reserve` gave it.
inline bool filled_reserved(const ImDrawList* list, const ImDrawVert* vtx, const ImDrawIdx* idx) {
    return vtx == list->VtxBuffer.Data + list->VtxBuffer.Size && idx == list->IdxBuffer.Data + list->IdxBuffer.Size;
}

// The toolkit's unit normal of the edge from `a` to `b` (zero for a zero-length edge).
ImVec2 edge_normal(ImVec2 a, ImVec2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > 0.0f) {
        const float inv_len = ImRsqrt(d2);
        dx *= inv_len;
        dy *= inv_len;
    }
    return {dy, -dx};
}

// The toolkit's offset direction at a join: the average of the normals either side, lengthened
// so the edges keep their width (at most tenfold).
ImVec2 join_normal(ImVec2 n0, ImVec2 n1) {
    float mx = (n0.x + n1.x) * 0.5f, my = (n0.y + n1.y) * 0.5f;
    const float m2 = mx * mx + my * my;
    if (m2 > 0.000001f) {
        const float inv_len2 = ImMin(1.0f / m2, 100.0f);
        mx *= inv_len2;
        my *= inv_len2;
    }
    return {mx, my};
}

void put_vertex(ImDrawVert* v, float x, float y, ImVec2 uv, ImU32 col) {
    v->pos.x = x;
    v->pos.y = y;
    v->uv = uv;
    v->col = col;
}

// A segment's four triangles, between its start point's vertices (0-3) and its end point's
// (4-7), from the vertex index `i1` on, wrapped to the index type as the toolkit's casts wrap.
inline void put_segment_indices(ImDrawIdx* idx, unsigned int i1) {
    const unsigned int i2 = i1 + 4;
    idx[0] = ImDrawIdx(i2 + 1), idx[1] = ImDrawIdx(i1 + 1), idx[2] = ImDrawIdx(i1 + 2);
    idx[3] = ImDrawIdx(i1 + 2), idx[4] = ImDrawIdx(i2 + 2), idx[5] = ImDrawIdx(i2 + 1);
    idx[6] = ImDrawIdx(i2 + 1), idx[7] = ImDrawIdx(i1 + 1), idx[8] = ImDrawIdx(i1 + 0);
    idx[9] = ImDrawIdx(i1 + 0), idx[10] = ImDrawIdx(i2 + 0), idx[11] = ImDrawIdx(i2 + 1);
    idx[12] = ImDrawIdx(i2 + 2), idx[13] = ImDrawIdx(i1 + 2), idx[14] = ImDrawIdx(i1 + 3);
    idx[15] = ImDrawIdx(i1 + 3), idx[16] = ImDrawIdx(i2 + 3), idx[17] = ImDrawIdx(i2 + 2);
}

// ImDrawList::AddPolyline for an open polyline, where it takes its anti-aliased path for lines
// wider than the fringe without a texture: the same vertices and indices, written in one pass
// without its scratch buffers (zoomed out, a page is thousands of such short lines). A fully
// transparent line is nothing, as there. False, with nothing written, where the toolkit would
// take another path.
[[gnu::always_inline]] inline bool add_thick_polyline(ImDrawList* list, const ImVec2* points, int count, ImU32 col,
                                                      float thickness) {
    IM_ASSERT(count >= 0 && count <= INT_MAX / 18 && (points != nullptr || count == 0));
    if ((col & IM_COL32_A_MASK) == 0) return true;
    const float aa = list->_FringeScale;
    if (count < 2 || !(list->Flags & ImDrawListFlags_AntiAliasedLines) || thickness <= aa) return false;
    thickness = ImMax(thickness, 1.0f);
    const int integer_thickness = static_cast<int>(thickness);
    const float fractional_thickness = thickness - static_cast<float>(integer_thickness);
    if ((list->Flags & ImDrawListFlags_AntiAliasedLinesUseTex) && integer_thickness < IM_DRAWLIST_TEX_LINES_WIDTH_MAX &&
        fractional_thickness <= 0.00001f && aa == 1.0f)
        return false;

    const float inner = (thickness - aa) * 0.5f, outer = inner + aa;
    const ImVec2 uv = list->_Data->TexUvWhitePixel;
    const ImU32 col_trans = col & ~IM_COL32_A_MASK;
    reserve(list, (count - 1) * 18, count * 4);
    ImDrawIdx* idx = list->_IdxWritePtr;
    ImDrawVert* vtx = list->_VtxWritePtr;
    // Four vertices across each point: outer fringe, inner edge, inner edge, outer fringe.
    const auto put = [&](ImVec2 p, ImVec2 d) {
        const float ix = d.x * inner, iy = d.y * inner, ox = d.x * outer, oy = d.y * outer;
        put_vertex(vtx + 0, p.x + ox, p.y + oy, uv, col_trans);
        put_vertex(vtx + 1, p.x + ix, p.y + iy, uv, col);
        put_vertex(vtx + 2, p.x - ix, p.y - iy, uv, col);
        put_vertex(vtx + 3, p.x - ox, p.y - oy, uv, col_trans);
        vtx += 4;
    };
    // The first point is offset along its segment's normal, every later one along the join of
    // the normals either side (the last segment's normal repeated at the end).
    ImVec2 n = edge_normal(points[0], points[1]);
    put(points[0], n);
    unsigned int i1 = list->_VtxCurrentIdx;
    for (int i = 1; i < count; ++i, i1 += 4, idx += 18) {
        const ImVec2 next = i + 1 < count ? edge_normal(points[i], points[i + 1]) : n;
        put(points[i], join_normal(n, next));
        n = next;
        put_segment_indices(idx, i1);
    }
    IM_ASSERT(filled_reserved(list, vtx, idx));
    list->_IdxWritePtr = idx;
    list->_VtxWritePtr = vtx;
    list->_VtxCurrentIdx += static_cast<ImDrawIdx>(count * 4);
    return true;
}

// ImDrawList::AddPolyline, open or closed, where it draws an anti-aliased line of a whole number
// of points wide from the font texture's baked lines: the same two vertices across each point
// and two triangles per segment, written in one pass without its scratch buffers (lines and
// outlines two points wide at 100 % take this path). A fully transparent line is nothing, as
// there. False, with nothing written, where the toolkit would take another path.
[[gnu::always_inline]] inline bool add_textured_polyline(ImDrawList* list, const ImVec2* points, int count, bool closed,
                                                         ImU32 col, float thickness) {
    IM_ASSERT(count >= 0 && count <= INT_MAX / 6 && (points != nullptr || count == 0));
    if ((col & IM_COL32_A_MASK) == 0) return true;
    if (count < 2 || !(list->Flags & ImDrawListFlags_AntiAliasedLines) ||
        !(list->Flags & ImDrawListFlags_AntiAliasedLinesUseTex) || list->_FringeScale != 1.0f)
        return false;
    thickness = ImMax(thickness, 1.0f);
    const int integer_thickness = static_cast<int>(thickness);
    if (integer_thickness >= IM_DRAWLIST_TEX_LINES_WIDTH_MAX ||
        thickness - static_cast<float>(integer_thickness) > 0.00001f)
        return false;

    const float half = thickness * 0.5f + 1;
    const ImVec4 uvs = list->_Data->TexUvLines[integer_thickness];
    const ImVec2 uv0(uvs.x, uvs.y), uv1(uvs.z, uvs.w);
    const int segments = closed ? count : count - 1;
    reserve(list, segments * 6, count * 2);
    ImDrawIdx* idx = list->_IdxWritePtr;
    ImDrawVert* vtx = list->_VtxWritePtr;
    // The normal of the segment leaving point i; an open line's last point repeats the one before.
    const auto normal = [&](int i) {
        if (i + 1 < count) return edge_normal(points[i], points[i + 1]);
        return closed ? edge_normal(points[i], points[0]) : edge_normal(points[i - 1], points[i]);
    };
    // An open line's first point is offset along its segment's normal, every other point along
    // the join of the normals either side.
    ImVec2 before = normal(closed ? count - 1 : 0);
    for (int i = 0; i < count; ++i) {
        const ImVec2 n = normal(i);
        const ImVec2 d = i == 0 && !closed ? n : join_normal(before, n);
        put_vertex(vtx + 0, points[i].x + d.x * half, points[i].y + d.y * half, uv0, col);
        put_vertex(vtx + 1, points[i].x - d.x * half, points[i].y - d.y * half, uv1, col);
        vtx += 2;
        before = n;
    }
    const unsigned int first = list->_VtxCurrentIdx;
    for (int s = 0; s < segments; ++s, idx += 6) {
        const unsigned int i1 = first + 2 * static_cast<unsigned int>(s);
        const unsigned int i2 = s + 1 == count ? first : i1 + 2;
        idx[0] = ImDrawIdx(i2 + 0), idx[1] = ImDrawIdx(i1 + 0), idx[2] = ImDrawIdx(i1 + 1);
        idx[3] = ImDrawIdx(i2 + 1), idx[4] = ImDrawIdx(i1 + 1), idx[5] = ImDrawIdx(i2 + 0);
    }
    IM_ASSERT(filled_reserved(list, vtx, idx));
    list->_IdxWritePtr = idx;
    list->_VtxWritePtr = vtx;
    list->_VtxCurrentIdx += static_cast<ImDrawIdx>(count * 2);
    return true;
}

// ImDrawList::AddConvexPolyFilled where it takes its anti-aliased path: the same vertices and
// indices, written in one pass without its scratch buffer (arrow heads are triangles and
// diamonds). A fully transparent fill is nothing, as there. False, with nothing written, where
// the toolkit would take another path.
bool add_convex_fill(ImDrawList* list, const ImVec2* points, int count, ImU32 col) {
    IM_ASSERT(count >= 0 && count <= INT_MAX / 9 && (points != nullptr || count == 0));
    if ((col & IM_COL32_A_MASK) == 0) return true;
    if (count < 3 || !(list->Flags & ImDrawListFlags_AntiAliasedFill)) return false;
    const float half_fringe = list->_FringeScale * 0.5f;
    const ImVec2 uv = list->_Data->TexUvWhitePixel;
    const ImU32 col_trans = col & ~IM_COL32_A_MASK;
    const int fill_indices = (count - 2) * 3;
    reserve(list, fill_indices + count * 6, count * 2);
    ImDrawIdx* idx = list->_IdxWritePtr;
    ImDrawVert* vtx = list->_VtxWritePtr;
    // Each point has an inner and an outer vertex; the inner ones are filled as a fan from the
    // first, then each edge gets a fringe of two triangles.
    const unsigned int inner = list->_VtxCurrentIdx, outer = inner + 1;
    for (int i = 2; i < count; ++i, idx += 3) {
        idx[0] = ImDrawIdx(inner);
        idx[1] = ImDrawIdx(inner + ((i - 1) << 1));
        idx[2] = ImDrawIdx(inner + (i << 1));
    }
    // The point before each point is i0; the normal of the edge into it is carried over.
    ImVec2 n0 = edge_normal(points[count - 1], points[0]);
    for (int i0 = count - 1, i1 = 0; i1 < count; i0 = i1++, vtx += 2, idx += 6) {
        const ImVec2 n1 = edge_normal(points[i1], points[i1 + 1 == count ? 0 : i1 + 1]);
        ImVec2 d = join_normal(n0, n1);
        n0 = n1;
        d.x *= half_fringe;
        d.y *= half_fringe;
        put_vertex(vtx + 0, points[i1].x - d.x, points[i1].y - d.y, uv, col);
        put_vertex(vtx + 1, points[i1].x + d.x, points[i1].y + d.y, uv, col_trans);
        const unsigned int a = i1 << 1, b = i0 << 1;
        idx[0] = ImDrawIdx(inner + a), idx[1] = ImDrawIdx(inner + b), idx[2] = ImDrawIdx(outer + b);
        idx[3] = ImDrawIdx(outer + b), idx[4] = ImDrawIdx(outer + a), idx[5] = ImDrawIdx(inner + a);
    }
    IM_ASSERT(filled_reserved(list, vtx, idx));
    list->_IdxWritePtr = idx;
    list->_VtxWritePtr = vtx;
    list->_VtxCurrentIdx += static_cast<ImDrawIdx>(count * 2);
    return true;
}

// An open polyline, as AddPolyline strokes it.
void stroke_open(ImDrawList* list, const ImVec2* points, int count, ImU32 col, float thickness) {
    if (!add_thick_polyline(list, points, count, col, thickness) &&
        !add_textured_polyline(list, points, count, false, col, thickness))
        list->AddPolyline(points, count, col, ImDrawFlags_None, thickness);
}

// A closed polyline, as AddPolyline strokes it.
void stroke_closed(ImDrawList* list, const ImVec2* points, int count, ImU32 col, float thickness) {
    if (!add_textured_polyline(list, points, count, true, col, thickness))
        list->AddPolyline(points, count, col, ImDrawFlags_Closed, thickness);
}

// A rounded corner departs from a square one by 0.3 of its radius: under 1.5 points that is
// less than half a point, and square corners cost a fraction of rounded ones.
float visible_rounding(float rounding) { return rounding < 1.5f ? 0.0f : rounding; }

}  // namespace

DrawListPainter::DrawListPainter(ImDrawList* list, float line_height_per_em, ImFont* font)
    : list_(list), line_height_per_em_(line_height_per_em), font_(font) {}

void DrawListPainter::fill_rect(Rect r, uint32_t color, float rounding) {
    // As AddRectFilled, with a rounded rectangle's path filled by the writer above.
    rounding = visible_rounding(rounding);
    if ((color & IM_COL32_A_MASK) == 0) return;
    if (rounding < 0.5f) return list_->AddRectFilled(iv(r.min), iv(r.max), color, 0.0f);
    list_->PathRect(iv(r.min), iv(r.max), rounding);
    if (!add_convex_fill(list_, list_->_Path.Data, list_->_Path.Size, color))
        list_->AddConvexPolyFilled(list_->_Path.Data, list_->_Path.Size, color);
    list_->_Path.Size = 0;
}

void DrawListPainter::fill_rects(std::span<const Rect> rects, std::span<const uint32_t> colors) {
    // As AddRectFilled without rounding, with the room for all of them reserved at once.
    IM_ASSERT(rects.size() == colors.size());
    int n = 0;
    for (uint32_t c : colors) n += (c & IM_COL32_A_MASK) != 0;
    if (n == 0) return;
    reserve(list_, 6 * n, 4 * n);
    // ImDrawList::PrimRect for each, through local write pointers.
    const ImVec2 uv = list_->_Data->TexUvWhitePixel;
    ImDrawVert* vtx = list_->_VtxWritePtr;
    ImDrawIdx* idx = list_->_IdxWritePtr;
    auto first = static_cast<unsigned int>(list_->_VtxCurrentIdx);
    for (size_t i = 0; i < rects.size(); ++i) {
        const ImU32 col = colors[i];
        if ((col & IM_COL32_A_MASK) == 0) continue;
        const auto q = static_cast<ImDrawIdx>(first);
        idx[0] = q;
        idx[1] = static_cast<ImDrawIdx>(q + 1);
        idx[2] = static_cast<ImDrawIdx>(q + 2);
        idx[3] = q;
        idx[4] = static_cast<ImDrawIdx>(q + 2);
        idx[5] = static_cast<ImDrawIdx>(q + 3);
        const ImVec2 a = iv(rects[i].min), c = iv(rects[i].max);
        vtx[0] = {a, uv, col};
        vtx[1] = {{c.x, a.y}, uv, col};
        vtx[2] = {c, uv, col};
        vtx[3] = {{a.x, c.y}, uv, col};
        vtx += 4;
        idx += 6;
        first += 4;
    }
    IM_ASSERT(filled_reserved(list_, vtx, idx));
    list_->_VtxWritePtr = vtx;
    list_->_IdxWritePtr = idx;
    list_->_VtxCurrentIdx = first;
}

void DrawListPainter::stroke_rect(Rect r, uint32_t color, float rounding, float width) {
    // As AddRect, with its path stroked by the writer above.
    if ((color & IM_COL32_A_MASK) == 0) return;
    const float far = (list_->Flags & ImDrawListFlags_AntiAliasedLines) ? 0.50f : 0.49f;
    list_->PathRect({r.min.x + 0.50f, r.min.y + 0.50f}, {r.max.x - far, r.max.y - far}, visible_rounding(rounding));
    stroke_closed(list_, list_->_Path.Data, list_->_Path.Size, color, width);
    list_->_Path.Size = 0;
}

void DrawListPainter::line(Point a, Point b, uint32_t color, float width) {
    // As AddLine: an open polyline between the ends moved by half a pixel.
    if ((color & IM_COL32_A_MASK) == 0) return;
    const ImVec2 ends[2] = {{a.x + 0.5f, a.y + 0.5f}, {b.x + 0.5f, b.y + 0.5f}};
    stroke_open(list_, ends, 2, color, width);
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
            stroke_open(list_, pts.data() + first, static_cast<int>(i + 1 - first), color, width);
            first = i;
        }
    }
    stroke_open(list_, pts.data() + first, static_cast<int>(pts.size() - first), color, width);
}

void DrawListPainter::fill_polygon(std::span<const Point> points, uint32_t color) {
    const auto* pts = reinterpret_cast<const ImVec2*>(points.data());
    const int count = static_cast<int>(points.size());
    if (!add_convex_fill(list_, pts, count, color)) list_->AddConvexPolyFilled(pts, count, color);
}

void DrawListPainter::stroke_polygon(std::span<const Point> points, uint32_t color, float width) {
    std::span<const ImVec2> pts = without_repeats(points, scratch_);
    // The closing segment back to the first point must not be degenerate either.
    if (pts.size() > 2 && is_repeat(pts.back(), pts.front())) pts = pts.first(pts.size() - 1);
    stroke_closed(list_, pts.data(), static_cast<int>(pts.size()), color, width);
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
    list_->AddText(font, line_size(size), iv(top_left), color, text.data(), text.data() + text.size());
}

Point DrawListPainter::text_size(float size, std::string_view text) {
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    const ImVec2 s = font->CalcTextSizeA(line_size(size), FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

}  // namespace tolvane
