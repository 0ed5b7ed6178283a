#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "canvas/canvas_rules.h"
#include "canvas/gui/canvas_widget.h"
#include "canvas/recording_painter.h"
#include "canvas_test_frame.h"

using namespace tolvane;

namespace {

using Prim = PaintedPrimitive;

// Paints one headless canvas frame into a recording painter. Every palette slot gets a colour
// of its own (red channel = slot number) so the recording shows which slot painted what.
class CanvasPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; i < palette.slot.size(); ++i) palette.slot[i] = slot_color(static_cast<int>(i));
        settings.palette = &palette;
    }

    static uint32_t slot_color(int slot) { return IM_COL32(slot, 1, 2, 255); }

    const std::vector<Prim>& paint() {
        recorder.prims.clear();
        tolvane::testing::canvas_frame([&](const Rect&) {
            show_canvas_with_painter(recorder, Rect{{0, 0}, {1000, 800}}, page, state, selection,
                                     selected_connector, settings);
        });
        return recorder.prims;
    }

    std::vector<Prim> of(Prim::Kind kind, uint32_t color) const {
        std::vector<Prim> out;
        for (const auto& p : recorder.prims)
            if (p.kind == kind && p.color == color) out.push_back(p);
        return out;
    }
    // Texts painted, or only those with their top at `top` (the top ruler's numbers sit at 3).
    std::vector<std::string> texts(float top = -FLT_MAX) const {
        std::vector<std::string> out;
        for (const auto& p : recorder.prims)
            if (p.kind == Prim::Text && (top == -FLT_MAX || p.points[0].y == top)) out.push_back(p.text);
        return out;
    }

    tolvane::testing::CanvasTestContext context_;
    RecordingPainter recorder;
    ThemePalette palette;
    DiagramPage page;
    CanvasState state;
    std::vector<uint64_t> selection;
    std::optional<uint64_t> selected_connector;
    CanvasSettings settings;
};

DiagramShape make_shape(uint64_t id, float x, float y, ShapeKind kind = ShapeKind::Rectangle) {
    DiagramShape s = new_shape(id, kind, x, y, "");
    s.width = 120;
    s.height = 60;
    return s;
}

}  // namespace

TEST_F(CanvasPaintTest, RulersPaintTicksNumbersAndCursorOnlyWhenVisible) {
    state.cursor = {250, 120};
    paint();
    const auto numbers = texts(3);
    // At pan (60, 45) and zoom 1, 0..900 fit the top ruler and 0..700 the left one.
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "900"), numbers.end());
    EXPECT_EQ(std::find(numbers.begin(), numbers.end(), "1000"), numbers.end());
    const auto cursor_lines = of(Prim::Line, slot_color(12));
    ASSERT_EQ(cursor_lines.size(), 2u);
    EXPECT_FLOAT_EQ(cursor_lines[0].points[0].x, 22 + 60 + 250);

    // Ticks left of the origin are not painted, nor their numbers.
    state.pan = {-150, 45};
    paint();
    const auto shifted = texts(3);
    EXPECT_EQ(std::find(shifted.begin(), shifted.end(), "100"), shifted.end());
    EXPECT_NE(std::find(shifted.begin(), shifted.end(), "200"), shifted.end());

    settings.ruler_visibility = Visibility::Hidden;
    paint();
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(of(Prim::FillRect, slot_color(10)).empty());
    // The page now starts at the region's corner plus the pan.
    const auto pages = of(Prim::FillRect, slot_color(6));
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].points[0], (Point{-150, 45}));
}

TEST_F(CanvasPaintTest, RulerNumbersNeverRunIntoEachOther) {
    // Every tick stays; zoomed out, numbers are left out at a round step until they fit. Digits
    // as wide as the editor's font makes them.
    recorder.advance = recorder.text_bound_em = 0.6f;
    struct Case { float zoom; const char* first_after_zero; };
    for (Case k : {Case{1.0f, "100"}, Case{0.5f, "100"}, Case{0.31f, "100"}, Case{0.2f, "200"}}) {
        SCOPED_TRACE(::testing::Message() << "zoom " << k.zoom);
        state.zoom = k.zoom;
        state.pan = {0, 0};
        paint();
        std::vector<Prim> numbers;
        for (const auto& prim : recorder.prims)
            if (prim.kind == Prim::Text && prim.points[0].y == 3) numbers.push_back(prim);
        ASSERT_GE(numbers.size(), 2u);
        EXPECT_EQ(numbers[0].text, "0");
        EXPECT_EQ(numbers[1].text, k.first_after_zero);
        for (size_t i = 1; i < numbers.size(); ++i)
            EXPECT_LT(numbers[i - 1].points[0].x + recorder.text_size(9.5f, numbers[i - 1].text).x,
                      numbers[i].points[0].x)
                << numbers[i - 1].text << " runs into " << numbers[i].text;
        size_t ticks = 0;  // the top ruler's: 7 points tall, ending on its border
        for (const auto& prim : of(Prim::Line, slot_color(11)))
            ticks += prim.points[0].y == 22 - 7 && prim.points[1].y == 22;
        const float right_of_origin = (1000.0f - 22.0f) / k.zoom;
        EXPECT_EQ(ticks, static_cast<size_t>(std::min(2400.0f, right_of_origin) / 100) + 1);
    }
}

TEST_F(CanvasPaintTest, GridStepHasAMinimumOfEightAndEveryFifthLineIsMajor) {
    state.zoom = 0.2f;
    settings.grid_size = 20;
    settings.ruler_visibility = Visibility::Hidden;
    state.pan = {0, 0};
    paint();
    const auto major = of(Prim::Line, slot_color(9));
    const auto minor = of(Prim::Line, slot_color(8));
    ASSERT_GE(major.size(), 2u);
    ASSERT_GE(minor.size(), 4u);
    // Vertical lines come first: the first is major, then four minor at 8-point steps.
    EXPECT_FLOAT_EQ(major[0].points[0].x, 0);
    EXPECT_FLOAT_EQ(minor[0].points[0].x, 8);
    EXPECT_FLOAT_EQ(minor[3].points[0].x, 32);
    EXPECT_FLOAT_EQ(major[1].points[0].x, 40);

    settings.grid_visibility = Visibility::Hidden;
    paint();
    EXPECT_TRUE(of(Prim::Line, slot_color(8)).empty());
}

TEST_F(CanvasPaintTest, ShadowsSkipTextOnlyShapes) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 300, 100, ShapeKind::TextOnly)};
    page.shapes[1].text = "見出し";
    paint();
    EXPECT_EQ(of(Prim::FillRect, IM_COL32(0, 0, 0, 34)).size(), 1u);
}

TEST_F(CanvasPaintTest, ConnectorsWithAMissingShapeAreSkippedAndTheSelectedOneUsesTheAccent) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 300)};
    DiagramConnector c = new_canvas_connector(5, 1, PortSide::Right, 2, PortSide::Left);
    c.label = "はい";
    c.stroke_color = {200, 10, 10, 255};
    DiagramConnector dangling = new_canvas_connector(6, 1, PortSide::Bottom, 99, PortSide::Top);
    dangling.stroke_color = {10, 200, 10, 255};
    page.connectors = {c, dangling};

    paint();
    const uint32_t own = to_gui_color(c.stroke_color);
    const auto lines = of(Prim::Polyline, own);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].points.size(), 4u);
    EXPECT_FLOAT_EQ(lines[0].width, 2.0f);
    EXPECT_TRUE(of(Prim::Polyline, to_gui_color(dangling.stroke_color)).empty());

    // The label sits halfway between route points 1 and 2, outlined and written in the line's colour.
    const Point mid{(lines[0].points[1].x + lines[0].points[2].x) / 2, (lines[0].points[1].y + lines[0].points[2].y) / 2};
    const auto boxes = of(Prim::StrokeRect, own);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ((boxes[0].points[0].x + boxes[0].points[1].x) / 2, mid.x);
    EXPECT_FLOAT_EQ((boxes[0].points[0].y + boxes[0].points[1].y) / 2, mid.y);
    EXPECT_EQ(of(Prim::Text, own).size(), 1u);
    EXPECT_EQ(of(Prim::FillPolygon, own).size(), 1u);  // the arrow head

    selected_connector = 5;
    paint();
    EXPECT_TRUE(of(Prim::Polyline, own).empty());
    const auto accent = of(Prim::Polyline, slot_color(12));
    ASSERT_EQ(accent.size(), 1u);
    EXPECT_FLOAT_EQ(accent[0].width, 3.5f);
    EXPECT_EQ(of(Prim::Text, slot_color(12)).size(), 1u);
    EXPECT_EQ(of(Prim::FillPolygon, slot_color(12)).size(), 1u);
}

TEST_F(CanvasPaintTest, DashedConnectorsRestartAtEveryCorner) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 300)};
    DiagramConnector c = new_canvas_connector(5, 1, PortSide::Right, 2, PortSide::Left);
    c.dash = DashStyle::Dashed;
    c.arrow = ArrowStyle::NoArrow;
    page.connectors = {c};
    paint();
    // Route (220,130) (310,130) (310,330) (400,330): 90 → 7 dashes, 200 → 16, 90 → 7.
    EXPECT_EQ(of(Prim::Line, to_gui_color(c.stroke_color)).size(), 30u);
    EXPECT_TRUE(of(Prim::FillPolygon, to_gui_color(c.stroke_color)).empty());
}

TEST_F(CanvasPaintTest, SelectionOutlineHandlesAndPortMarkers) {
    page.shapes = {make_shape(1, 100, 100), make_shape(2, 400, 100)};
    selection = {1};
    paint();
    const auto outline = of(Prim::StrokeRect, slot_color(12));
    ASSERT_EQ(outline.size(), 9u);  // the grown outline and eight handles
    EXPECT_EQ(outline[0].points[0], (Point{22 + 60 + 100 - 3, 22 + 45 + 100 - 3}));
    EXPECT_FLOAT_EQ(outline[1].points[1].x - outline[1].points[0].x, 7);
    EXPECT_TRUE(of(Prim::StrokeCircle, slot_color(12)).empty());

    settings.tool = 28;  // Connect: every side of every shape
    paint();
    EXPECT_EQ(of(Prim::StrokeCircle, slot_color(12)).size(), 8u);
}

TEST_F(CanvasPaintTest, ConnectorsAttachToTheFirstShapeWithTheirIdDenseOrSparse) {
    for (uint64_t far_id : {uint64_t{2}, uint64_t{5'000'000'000}}) {
        page.shapes = {make_shape(far_id, 400, 300), make_shape(1, 100, 100), make_shape(1, 700, 500)};
        DiagramConnector c = new_canvas_connector(9, 1, PortSide::Right, far_id, PortSide::Left);
        c.routing = ConnectorRouting::Straight;
        page.connectors = {c};
        paint();
        const auto lines = of(Prim::Polyline, to_gui_color(c.stroke_color));
        ASSERT_EQ(lines.size(), 1u) << far_id;
        EXPECT_EQ(lines[0].points[0], (Point{22 + 60 + 220, 22 + 45 + 130})) << far_id;
        EXPECT_EQ(lines[0].points[1], (Point{22 + 60 + 400, 22 + 45 + 330})) << far_id;
    }
}

// A repeated point (the zero-length middle of a straight orthogonal route) must not change
// what the screen painter emits: the toolkit's polyline would bend its edges around it.
TEST_F(CanvasPaintTest, ScreenPolylineIgnoresRepeatedPoints) {
    ImGui::NewFrame();
    const auto vertices = [](std::span<const Point> points, bool closed) {
        ImDrawList list(ImGui::GetDrawListSharedData());
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        DrawListPainter painter(&list);
        if (closed)
            painter.stroke_polygon(points, IM_COL32_WHITE, 2.0f);
        else
            painter.polyline(points, IM_COL32_WHITE, 2.0f);
        std::vector<Point> out;
        for (const ImDrawVert& v : list.VtxBuffer) out.push_back({v.pos.x, v.pos.y});
        return out;
    };
    const Point with_repeat[] = {{100, 100}, {100, 150}, {100, 150}, {100, 200}};
    const Point without[] = {{100, 100}, {100, 150}, {100, 200}};
    EXPECT_EQ(vertices(with_repeat, false), vertices(without, false));
    const Point closed_repeat[] = {{0, 0}, {50, 0}, {50, 50}, {0, 0}};
    const Point closed[] = {{0, 0}, {50, 0}, {50, 50}};
    EXPECT_EQ(vertices(closed_repeat, true), vertices(closed, true));
    ImGui::EndFrame();
}

namespace {

// Paints the same case into two draw lists, the painter's and the toolkit's, and compares them
// byte for byte: vertices, indices and every draw command's vertex offset. The lists are kept
// between cases so their buffers are not reallocated each time.
class ToolkitComparison {
public:
    // Each list already holds `filled` vertices first and, when that number is even, six
    // indices for each whole four of them, left unwritten and not compared (close to the end of
    // a 16-bit index range, a shape needs a new vertex offset, which takes a new draw command
    // only when the current one has elements).
    template <class Ours, class Theirs>
    bool same(ImDrawListFlags flags, float fringe, int filled, Ours&& ours, Theirs&& theirs) {
        prepare(ours_, flags, fringe, filled);
        ours(ours_);
        prepare(theirs_, flags, fringe, filled);
        theirs(theirs_);
        if (ours_.CmdBuffer.Size != theirs_.CmdBuffer.Size) return false;
        for (int i = 0; i < ours_.CmdBuffer.Size; ++i)
            if (ours_.CmdBuffer[i].VtxOffset != theirs_.CmdBuffer[i].VtxOffset ||
                ours_.CmdBuffer[i].ElemCount != theirs_.CmdBuffer[i].ElemCount)
                return false;
        const int vtx_from = filled, idx_from = prefilled_indices(filled);
        return ours_.VtxBuffer.Size == theirs_.VtxBuffer.Size && ours_.IdxBuffer.Size == theirs_.IdxBuffer.Size &&
               ours_._VtxCurrentIdx == theirs_._VtxCurrentIdx &&
               same_bytes(ours_.VtxBuffer, theirs_.VtxBuffer, vtx_from) &&
               same_bytes(ours_.IdxBuffer, theirs_.IdxBuffer, idx_from);
    }

private:
    // The buffers from `from` on (of equal sizes; empty ones have no data at all).
    template <class T>
    static bool same_bytes(const ImVector<T>& a, const ImVector<T>& b, int from) {
        return a.Size == from || std::memcmp(a.Data + from, b.Data + from, (a.Size - from) * sizeof(T)) == 0;
    }

    static int prefilled_indices(int filled) { return filled % 2 ? 0 : 6 * (filled / 4); }

    static void prepare(ImDrawList& list, ImDrawListFlags flags, float fringe, int filled) {
        list._ResetForNewFrame();
        list.Flags = flags;
        list._FringeScale = fringe;
        list.PushClipRectFullScreen();
        const int indices = prefilled_indices(filled);
        list.PrimReserve(indices, filled);
        list._VtxWritePtr += filled;
        list._IdxWritePtr += indices;
        list._VtxCurrentIdx += filled;
    }

    ImDrawList ours_{ImGui::GetDrawListSharedData()};
    ImDrawList theirs_{ImGui::GetDrawListSharedData()};
};

// Every combination of the draw-list flags the toolkit's line and fill paths read.
std::vector<ImDrawListFlags> every_draw_list_flags() {
    std::vector<ImDrawListFlags> out;
    for (int bits = 0; bits < 16; ++bits)
        out.push_back(((bits & 1) ? ImDrawListFlags_AntiAliasedLines : 0) |
                      ((bits & 2) ? ImDrawListFlags_AntiAliasedLinesUseTex : 0) |
                      ((bits & 4) ? ImDrawListFlags_AntiAliasedFill : 0) | ((bits & 8) ? ImDrawListFlags_AllowVtxOffset : 0));
    return out;
}

// Vertices already in the list before a case: none, a few, or just short of the 16-bit range
// by about what a shape of `points` points needs on each of the toolkit's paths.
int filled_for(int k, int points) {
    const int table[] = {0, 3, 8, 65536 - 4 * points, 65535 - 4 * points, 65537 - 4 * points, 65536 - 2 * points,
                         65536 - 3 * points, 65533};
    return table[k % 9];
}

}  // namespace

// Straight lines, polylines and convex fills are written by the painter itself where the
// toolkit takes its anti-aliased path for thick lines or fills: the vertices, indices and draw
// commands must be the toolkit's own, on every path the draw list's flags and the width select.
TEST_F(CanvasPaintTest, ScreenSegmentsAreTheToolkitsOwn) {
    ImGui::NewFrame();
    ToolkitComparison lists;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-50, 900);
    for (ImDrawListFlags flags : every_draw_list_flags()) {
        for (float fringe : {1.0f, 2.0f}) {
            for (float width : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.75f, 8.0f}) {
                for (int k = 0; k < 24; ++k) {
                    SCOPED_TRACE(::testing::Message()
                                 << "flags " << flags << ", fringe " << fringe << ", width " << width << ", case " << k);
                    Point a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
                    if (k == 0) b = a;                          // zero length
                    if (k == 1) b = {a.x, a.y + 0.01f};         // shorter than the repeat tolerance
                    if (k == 2) b = {a.x + 0.3f, a.y};          // a sliver
                    if (k == 3) b = {a.x, a.y + 200};           // vertical
                    if (k == 5) b = {a.x + 0.0001f, a.y};       // a few float steps long
                    const uint32_t color = k == 4 ? IM_COL32(10, 20, 30, 0) : IM_COL32(10, 20, 30, 40 + k);
                    const Point pts[] = {a, b};
                    const int filled = filled_for(k, 2);
                    EXPECT_TRUE(lists.same(
                        flags, fringe, filled, [&](ImDrawList& l) { DrawListPainter(&l).polyline(pts, color, width); },
                        [&](ImDrawList& l) {
                            if (std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f) return;  // one point left
                            const ImVec2 v[] = {{a.x, a.y}, {b.x, b.y}};
                            l.AddPolyline(v, 2, color, ImDrawFlags_None, width);
                        }))
                        << "polyline";
                    EXPECT_TRUE(lists.same(
                        flags, fringe, filled, [&](ImDrawList& l) { DrawListPainter(&l).line(a, b, color, width); },
                        [&](ImDrawList& l) { l.AddLine({a.x, a.y}, {b.x, b.y}, color, width); }))
                        << "line";
                }
            }
        }
    }
    ImGui::EndFrame();
}

TEST_F(CanvasPaintTest, ScreenPolylinesAreTheToolkitsOwn) {
    ImGui::NewFrame();
    ToolkitComparison lists;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    // A polyline of `count` points heading on from `start` in `heading` (radians), every turn
    // within `turn` either way, so the painter keeps it in one piece.
    const auto walk = [&](Point start, float heading, int count, float turn, float min_len, float max_len) {
        std::vector<Point> pts{start};
        while (static_cast<int>(pts.size()) < count) {
            heading += (2 * unit(rng) - 1) * turn;
            const float len = min_len + (max_len - min_len) * unit(rng);
            pts.push_back({pts.back().x + len * std::cos(heading), pts.back().y + len * std::sin(heading)});
        }
        return pts;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<Point>> pieces;  // the painter's input is the pieces joined at their shared ends
    };
    std::vector<Case> cases;
    for (int count = 2; count <= 8; ++count) {
        const Point start{-50 + 950 * unit(rng), -50 + 950 * unit(rng)};
        const float heading = 6.2831853f * unit(rng);
        cases.push_back({"random", {walk(start, heading, count, 1.4f, 5, 300)}});
        cases.push_back({"near collinear", {walk(start, heading, count, 0.001f, 20, 200)}});
        cases.push_back({"collinear", {walk(start, heading, count, 0.0f, 1, 100)}});
        cases.push_back({"very short segments", {walk(start, heading, count, 1.0f, 0.03f, 0.5f)}});
        cases.push_back({"right angles", {}});
        std::vector<Point> ortho{start};
        for (int i = 1; i < count; ++i)
            ortho.push_back(i % 2 ? Point{ortho.back().x + 40 * unit(rng) + 1, ortho.back().y}
                                  : Point{ortho.back().x, ortho.back().y - 40 * unit(rng) - 1});
        cases.back().pieces.push_back(ortho);
        if (count >= 3) {
            // A piece, then one that starts back the way it came.
            std::vector<Point> first = walk(start, heading, count - 1, 0.5f, 5, 80);
            const Point d = first.back() - first[first.size() - 2];
            const float back = std::atan2(-d.y, -d.x) + (unit(rng) - 0.5f);
            cases.push_back({"doubles back", {first, walk(first.back(), back, 2, 0.0f, 3, 60)}});
        }
    }
    cases.push_back({"stub doubling back", {{{100, 50}, {124, 50}}, {{124, 50}, {40, 50}, {40, 200}}}});
    cases.push_back({"two turns back", {{{0, 0}, {50, 0}}, {{50, 0}, {10, 0.5f}}, {{10, 0.5f}, {30, 0.6f}, {30, 40}}}});

    for (ImDrawListFlags flags : every_draw_list_flags()) {
        for (float fringe : {1.0f, 2.0f}) {
            for (float width : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.75f, 4.0f}) {
                for (size_t k = 0; k < cases.size(); ++k) {
                    const Case& c = cases[k];
                    std::vector<Point> joined;
                    for (const auto& piece : c.pieces)
                        joined.insert(joined.end(), piece.begin() + (joined.empty() ? 0 : 1), piece.end());
                    SCOPED_TRACE(::testing::Message() << c.what << ", " << joined.size() << " points, flags " << flags
                                                      << ", fringe " << fringe << ", width " << width);
                    const uint32_t color = IM_COL32(200, 100, 50, k % 5 == 0 ? 0 : 255 - k);
                    const int filled = filled_for(static_cast<int>(k), static_cast<int>(joined.size()));
                    EXPECT_TRUE(lists.same(
                        flags, fringe, filled, [&](ImDrawList& l) { DrawListPainter(&l).polyline(joined, color, width); },
                        [&](ImDrawList& l) {
                            for (const auto& piece : c.pieces) {
                                std::vector<ImVec2> v;
                                for (Point p : piece) v.push_back({p.x, p.y});
                                l.AddPolyline(v.data(), static_cast<int>(v.size()), color, ImDrawFlags_None, width);
                            }
                        }));
                }
            }
        }
    }
    ImGui::EndFrame();
}

// Arrow heads, as the connectors paint them, and degenerate triangles and diamonds.
TEST_F(CanvasPaintTest, ScreenConvexFillsAreTheToolkitsOwn) {
    ImGui::NewFrame();
    ToolkitComparison lists;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-50, 900);
    std::vector<std::vector<Point>> polygons;
    RecordingPainter heads;
    for (int i = 0; i < 12; ++i) {
        const Point tip{coord(rng), coord(rng)};
        const float zoom = i < 4 ? 0.05f * static_cast<float>(i + 1) : coord(rng) / 300;
        const Point from = i == 0 ? Point{tip.x + 1.0f, tip.y} : i == 1 ? Point{tip.x, tip.y - 1.5f} : Point{coord(rng), coord(rng)};
        for (ArrowStyle style : {ArrowStyle::StandardEnd, ArrowStyle::DiamondEnd})
            paint_arrow_head(heads, from, tip, style, IM_COL32_WHITE, zoom);
    }
    for (const Prim& p : heads.prims) polygons.push_back(p.points);
    ASSERT_EQ(polygons.size(), 24u);
    const Point a{300, 200};
    polygons.push_back({a, a, a});                                   // a point
    polygons.push_back({a, a, {a.x + 10, a.y}});                     // two corners in one
    polygons.push_back({a, {a.x + 5, a.y + 5}, {a.x + 10, a.y + 10}});  // collinear
    polygons.push_back({a, {a.x + 0.001f, a.y}, {a.x, a.y + 0.001f}});  // tiny
    polygons.push_back({a, {a.x + 0.0001f, a.y}, {a.x, a.y + 0.0001f}});  // a few float steps wide
    polygons.push_back({a, {a.x + 100, a.y}, {a.x + 100, a.y + 1}});     // a needle
    polygons.push_back({a, a, {a.x + 8, a.y + 3}, a});                 // a diamond folded onto a line
    polygons.push_back({a, {a.x + 4, a.y - 2}, {a.x + 8, a.y}, {a.x + 4, a.y + 2}});
    polygons.push_back({{-1e7f, 3e6f}, {-1e7f + 0.5f, 3e6f}, {-1e7f, 3e6f + 0.5f}});  // beyond float precision
    polygons.push_back({a, {a.x + 8, a.y}});  // too few points to fill
    for (ImDrawListFlags flags : every_draw_list_flags()) {
        for (float fringe : {1.0f, 2.0f, 0.5f}) {
            for (size_t k = 0; k < polygons.size(); ++k) {
                const std::vector<Point>& pts = polygons[k];
                SCOPED_TRACE(::testing::Message() << "polygon " << k << ", flags " << flags << ", fringe " << fringe);
                const uint32_t color = IM_COL32(20, 120, 220, k % 7 == 0 ? 0 : 250 - k);
                const int filled = filled_for(static_cast<int>(k), static_cast<int>(pts.size()));
                EXPECT_TRUE(lists.same(
                    flags, fringe, filled, [&](ImDrawList& l) { DrawListPainter(&l).fill_polygon(pts, color); },
                    [&](ImDrawList& l) {
                        std::vector<ImVec2> v;
                        for (Point p : pts) v.push_back({p.x, p.y});
                        l.AddConvexPolyFilled(v.data(), static_cast<int>(v.size()), color);
                    }));
            }
        }
    }
    ImGui::EndFrame();
}

// A batch of plain rectangles is written as the toolkit writes each with PrimRect after one
// reservation for all that are not wholly transparent.
TEST_F(CanvasPaintTest, ScreenRectangleBatchesAreTheToolkitsOwn) {
    ImGui::NewFrame();
    ToolkitComparison lists;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-50, 900);
    for (ImDrawListFlags flags : every_draw_list_flags()) {
        for (int k = 0; k < 18; ++k) {
            SCOPED_TRACE(::testing::Message() << "flags " << flags << ", case " << k);
            const size_t n = 1 + rng() % 40;
            std::vector<Rect> rects;
            std::vector<uint32_t> colors;
            for (size_t i = 0; i < n; ++i) {
                const Point a{coord(rng), coord(rng)};
                rects.push_back({a, {a.x + coord(rng) / 10, a.y + coord(rng) / 10}});  // some turned over
                colors.push_back(rng() % 4 == 0 ? IM_COL32(9, 8, 7, 0) : IM_COL32(9, 8, 7, 1 + rng() % 255));
            }
            if (k == 1) std::fill(colors.begin(), colors.end(), IM_COL32(1, 2, 3, 0));  // nothing to write
            EXPECT_TRUE(lists.same(
                flags, 1.0f, filled_for(k, 4 * static_cast<int>(n)),
                [&](ImDrawList& l) { DrawListPainter(&l).fill_rects(rects, colors); },
                [&](ImDrawList& l) {
                    int shown = 0;
                    for (uint32_t c : colors) shown += (c & IM_COL32_A_MASK) != 0;
                    if (shown == 0) return;
                    l.PrimReserve(6 * shown, 4 * shown);
                    for (size_t i = 0; i < n; ++i)
                        if ((colors[i] & IM_COL32_A_MASK) != 0)
                            l.PrimRect({rects[i].min.x, rects[i].min.y}, {rects[i].max.x, rects[i].max.y}, colors[i]);
                }));
        }
    }
    ImGui::EndFrame();
}

// Rectangles filled and outlined, rounded or not, and closed outlines are the toolkit's
// AddRectFilled, AddRect and closed AddPolyline on every path the flags and the width select
// (corners rounded by less than 1.5 points are square, as the painter paints them).
TEST_F(CanvasPaintTest, ScreenRectanglesAndOutlinesAreTheToolkitsOwn) {
    ImGui::NewFrame();
    ToolkitComparison lists;
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> coord(-50, 900), unit(0, 1);
    const auto square_below = [](float rounding) { return rounding < 1.5f ? 0.0f : rounding; };
    for (ImDrawListFlags flags : every_draw_list_flags()) {
        for (float fringe : {1.0f, 2.0f}) {
            for (float width : {1.0f, 1.5f, 2.0f, 3.0f, 4.25f, 8.0f}) {
                for (int k = 0; k < 12; ++k) {
                    SCOPED_TRACE(::testing::Message()
                                 << "flags " << flags << ", fringe " << fringe << ", width " << width << ", case " << k);
                    const Point a{coord(rng), coord(rng)};
                    Rect r{a, {a.x + 5 + unit(rng) * 200, a.y + 5 + unit(rng) * 120}};
                    if (k == 1) r.max = {a.x - 40, a.y - 30};  // turned over
                    if (k == 2) r.max = a;                    // a point
                    const float rounding = k % 4 == 0 ? 0.0f : k % 4 == 1 ? 1.2f : k % 4 == 2 ? 4.0f : 30.0f;
                    const uint32_t color = k == 3 ? IM_COL32(10, 20, 30, 0) : IM_COL32(10, 20, 30, 60 + k);
                    const int filled = filled_for(k, 40);
                    const ImVec2 p0{r.min.x, r.min.y}, p1{r.max.x, r.max.y};
                    EXPECT_TRUE(lists.same(
                        flags, fringe, filled, [&](ImDrawList& l) { DrawListPainter(&l).fill_rect(r, color, rounding); },
                        [&](ImDrawList& l) { l.AddRectFilled(p0, p1, color, square_below(rounding)); }))
                        << "fill";
                    EXPECT_TRUE(lists.same(
                        flags, fringe, filled,
                        [&](ImDrawList& l) { DrawListPainter(&l).stroke_rect(r, color, rounding, width); },
                        [&](ImDrawList& l) { l.AddRect(p0, p1, color, square_below(rounding), 0, width); }))
                        << "outline";
                    std::vector<Point> polygon;
                    const int corners = 3 + k % 6;
                    for (int i = 0; i < corners; ++i) {
                        const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
                        polygon.push_back({a.x + 60 * std::cos(t) * (1 + unit(rng)), a.y + 40 * std::sin(t)});
                    }
                    EXPECT_TRUE(lists.same(
                        flags, fringe, filled,
                        [&](ImDrawList& l) { DrawListPainter(&l).stroke_polygon(polygon, color, width); },
                        [&](ImDrawList& l) {
                            std::vector<ImVec2> v;
                            for (Point p : polygon) v.push_back({p.x, p.y});
                            l.AddPolyline(v.data(), static_cast<int>(v.size()), color, ImDrawFlags_Closed, width);
                        }))
                        << "closed outline";
                }
            }
        }
    }
    ImGui::EndFrame();
}

// A route whose stub doubles back (a Right port to the Top port of a shape below and to the
// left) keeps its full width along every segment instead of tapering into the turn.
TEST_F(CanvasPaintTest, ScreenPolylineKeepsItsWidthWhereItDoublesBack) {
    ImGui::NewFrame();
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRectFullScreen();
    DrawListPainter painter(&list);
    const std::vector<Point> route =
        route_connector({100, 50}, PortSide::Right, {40, 200}, PortSide::Top, ConnectorRouting::Orthogonal, 24);
    ASSERT_EQ(route[2], (Point{40, 50}));  // the stub to x 124 and back
    const float width = 4.0f;
    painter.polyline(route, IM_COL32_WHITE, width);

    const auto covered = [&list](Point p) {
        const auto& idx = list.IdxBuffer;
        const auto& vtx = list.VtxBuffer;
        for (int i = 0; i + 2 < idx.Size; i += 3) {
            const ImVec2 a = vtx[idx[i]].pos, b = vtx[idx[i + 1]].pos, c = vtx[idx[i + 2]].pos;
            const auto side = [&p](ImVec2 u, ImVec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
            const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
        }
        return false;
    };
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const Point a = route[i], b = route[i + 1];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        const Point n{-(b.y - a.y) / len, (b.x - a.x) / len};
        for (float t : {0.2f, 0.5f, 0.8f}) {
            const Point m = a + (b - a) * t;
            for (float k : {-0.35f, 0.35f})
                EXPECT_TRUE(covered(m + n * (k * width))) << "segment " << i << " at " << t << ", side " << k;
        }
    }
    ImGui::EndFrame();
}

namespace {

// The screen bounds of what a primitive paints, stroke width included.
Rect painted_bounds(const Prim& p, RecordingPainter& measure) {
    const float half = p.width / 2;
    Rect b{p.points[0], p.points[0]};
    const auto add = [&b](Point q) {
        b.min = {std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
        b.max = {std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
    };
    switch (p.kind) {
    case Prim::FillCircle:
    case Prim::StrokeCircle: {
        const Point c = p.points[0];
        return {{c.x - p.value - half, c.y - p.value - half}, {c.x + p.value + half, c.y + p.value + half}};
    }
    case Prim::FillEllipse:
    case Prim::StrokeEllipse: {
        const Point c = p.points[0], r{std::fabs(p.points[1].x) + half, std::fabs(p.points[1].y) + half};
        return {c - r, c + r};
    }
    case Prim::Text: add(p.points[0] + measure.text_size(p.value, p.text)); return b;
    default:
        for (const Point& q : p.points) add(q);
        return {{b.min.x - half, b.min.y - half}, {b.max.x + half, b.max.y + half}};
    }
}

DiagramPage random_page(std::mt19937& rng, Point around) {
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    DiagramPage page;
    page.page_size = static_cast<PageSize>(pick(4));
    const int shapes = pick(60);
    // Dense ids with repeats, or sparse ones (the index then searches a sorted list).
    const bool sparse = pick(3) == 0;
    std::vector<uint64_t> ids;
    for (int i = 0; i < shapes; ++i) {
        const uint64_t id = sparse ? std::uniform_int_distribution<uint64_t>(1, uint64_t{1} << 50)(rng)
                                   : static_cast<uint64_t>(1 + pick(shapes + 5));
        ids.push_back(id);
        DiagramShape s = new_shape(id, static_cast<ShapeKind>(pick(kShapeKindCount)), around.x + uniform(-1500, 1500),
                                   around.y + uniform(-1500, 1500), "");
        s.width = uniform(-60, 400);  // only files give negative sizes
        s.height = uniform(-60, 300);
        s.shadow = pick(2) ? ShadowStyle::Dropped : ShadowStyle::Flat;
        s.stroke_width = uniform(0.5f, 6);
        s.font_size = uniform(6, 40);
        const char* texts[] = {"", "処理", "長いテキストの図形 ※★", "二行\n目"};
        s.text = texts[pick(4)];
        page.shapes.push_back(s);
    }
    const int connectors = shapes ? pick(2 * shapes) : 0;
    for (int i = 0; i < connectors; ++i) {
        const uint64_t from = pick(8) ? ids[static_cast<size_t>(pick(shapes))] : 987654321;  // some dangle
        const uint64_t to = ids[static_cast<size_t>(pick(shapes))];
        DiagramConnector c = new_canvas_connector(static_cast<uint64_t>(1000 + i), from, static_cast<PortSide>(pick(5)),
                                                  to, static_cast<PortSide>(pick(5)));
        c.routing = static_cast<ConnectorRouting>(pick(3));
        c.arrow = static_cast<ArrowStyle>(pick(5));
        c.dash = pick(2) ? DashStyle::Dashed : DashStyle::Solid;
        c.stroke_width = uniform(0.5f, 8);
        c.label = pick(2) ? "はい" : "";
        page.connectors.push_back(c);
    }
    return page;
}

}  // namespace

// What a small view paints of a page, after skipping what lies off it, is exactly what a view
// large enough to hold the whole page paints within the small view's rectangle.
TEST_F(CanvasPaintTest, CullingPaintsWhatAFullViewPaintsInside) {
    ImGui::GetIO().DisplaySize = {20000, 20000};
    settings.ruler_visibility = Visibility::Hidden;
    const Rect small{{10000, 10000}, {11000, 10800}};
    const Rect view = small;
    std::mt19937 rng(16);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const float zoom = std::uniform_real_distribution<float>(0.2f, 3.5f)(rng);
        const Point around{std::uniform_real_distribution<float>(0, 2000)(rng),
                           std::uniform_real_distribution<float>(0, 1500)(rng)};
        page = random_page(rng, around);
        selection.clear();
        for (const DiagramShape& s : page.shapes)
            if (rng() % 4 == 0) selection.push_back(s.id);
        selected_connector = page.connectors.empty() ? std::nullopt : std::optional<uint64_t>(page.connectors[0].id);
        settings.tool = rng() % 2 ? kToolConnect : kToolSelect;
        settings.grid_visibility = rng() % 2 ? Visibility::Visible : Visibility::Hidden;
        state.zoom = zoom;

        // The same document-to-screen mapping for both regions: whole screen points only.
        const Point full_pan{std::round(10400 - around.x * zoom), std::round(10400 - around.y * zoom)};
        std::vector<Prim> full, culled;
        for (bool whole : {true, false}) {
            recorder.prims.clear();
            state.pan = whole ? full_pan : full_pan - small.min;
            const Rect region = whole ? Rect{{0, 0}, {20000, 20000}} : small;
            tolvane::testing::canvas_frame([&](const Rect&) {
                show_canvas_with_painter(recorder, region, page, state, selection, selected_connector, settings);
            });
            std::vector<Prim>& into = whole ? full : culled;
            // The canvas background differs with the region; everything else is compared.
            for (const Prim& p : recorder.prims)
                if (!(p.kind == Prim::FillRect && p.color == slot_color(5)) &&
                    painted_bounds(p, recorder).max.x >= view.min.x && painted_bounds(p, recorder).min.x <= view.max.x &&
                    painted_bounds(p, recorder).max.y >= view.min.y && painted_bounds(p, recorder).min.y <= view.max.y)
                    into.push_back(p);
        }
        ASSERT_EQ(culled.size(), full.size());
        for (size_t i = 0; i < full.size(); ++i) ASSERT_TRUE(tolvane::testing::same_primitive(culled[i], full[i])) << "primitive " << i;
    }
}

// Zoomed out as far as the wheel goes, every text keeps its least size, every shadow, thin bar,
// decoration and handle is painted as at full detail; what is simplified is a curve's samples
// and a shape smaller than a pixel, painted as one rectangle over its outline.
TEST_F(CanvasPaintTest, ZoomedOutTheLevelOfDetailKeepsThePicture) {
    settings.ruler_visibility = Visibility::Hidden;
    settings.grid_visibility = Visibility::Hidden;
    // At 31 % the curve's 21 samples are 2 points apart or more.
    struct Case { float zoom; bool fewer_samples; };
    for (Case k : {Case{0.2f, true}, Case{0.31f, false}}) {
        const float zoom = k.zoom;
        SCOPED_TRACE(zoom);
        DiagramShape text = make_shape(1, 100, 100);
        text.text = "処理";
        text.font_size = 9;
        DiagramShape bar = make_shape(2, 400, 100);
        bar.width = 300;
        bar.height = 2;
        bar.fill_color = {200, 40, 40, 255};
        bar.stroke_color.a = 0;
        DiagramShape actor = make_shape(3, 100, 300, ShapeKind::UserActor);
        actor.width = actor.height = 10;
        actor.stroke_color = {10, 120, 10, 255};
        DiagramShape tiny = make_shape(4, 400, 300);
        tiny.width = tiny.height = 1;
        tiny.stroke_color = {10, 10, 160, 255};
        page.shapes = {text, bar, actor, tiny};
        DiagramConnector c = new_canvas_connector(9, 1, PortSide::Right, 2, PortSide::Left);
        c.label = "はい";
        c.routing = ConnectorRouting::Curved;
        page.connectors = {c};
        selection = {3};
        state.zoom = zoom;
        state.pan = {0, 0};
        paint();

        const auto written = of(Prim::Text, to_gui_color(text.text_color));
        ASSERT_EQ(written.size(), 1u);
        EXPECT_FLOAT_EQ(written[0].value, 8);
        const auto label = of(Prim::Text, to_gui_color(c.stroke_color));
        ASSERT_EQ(label.size(), 1u);
        EXPECT_FLOAT_EQ(label[0].value, 9);
        EXPECT_EQ(of(Prim::FillRect, IM_COL32(0, 0, 0, 34)).size(), 4u);
        EXPECT_EQ(of(Prim::FillRect, to_gui_color(bar.fill_color)).size(), 1u);
        const auto head = of(Prim::StrokeCircle, to_gui_color(actor.stroke_color));
        ASSERT_EQ(head.size(), 1u);
        EXPECT_FLOAT_EQ(head[0].value, 3);
        EXPECT_EQ(of(Prim::StrokeRect, slot_color(12)).size(), 9u);  // the outline and eight handles

        const auto dot = of(Prim::FillRect, to_gui_color(tiny.stroke_color));
        ASSERT_EQ(dot.size(), 1u);
        EXPECT_NEAR(dot[0].points[1].x - dot[0].points[0].x, zoom + 1, 1e-4f);
        EXPECT_TRUE(of(Prim::StrokeRect, to_gui_color(tiny.stroke_color)).empty());
        const auto line = of(Prim::Polyline, to_gui_color(c.stroke_color));
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].points.front(), (Point{220 * zoom, 130 * zoom}));
        EXPECT_EQ(line[0].points.back(), (Point{400 * zoom, 101 * zoom}));
        EXPECT_EQ(line[0].points.size() < 21u, k.fewer_samples);
    }
}
