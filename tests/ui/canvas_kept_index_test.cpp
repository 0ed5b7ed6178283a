// A canvas that keeps the page's trees between frames paints and hovers exactly what a canvas
// passing over every shape paints and hovers, at every zoom the editor reaches, on pages of every
// kind; and the trees are built once for a page that stays as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "canvas/gui/canvas_widget.h"
#include "canvas/recording_painter.h"
#include "canvas_test_frame.h"
#include "wizard/templates.h"

using namespace tolvane;

namespace {

// A grid of shapes of every kind with connectors to the next one (across the page at the end of
// each row), labelled, in every routing.
DiagramPage grid_page(int count) {
    DiagramPage page;
    page.page_size = PageSize::LargeArchitecture;
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        const auto kind = static_cast<ShapeKind>(i % kShapeKindCount);
        DiagramShape s = new_shape(static_cast<uint64_t>(i + 1), kind, static_cast<float>(i % cols) * 160.0f,
                                   static_cast<float>(i / cols) * 100.0f, std::string(shape_default_text(kind)));
        s.width = 120;
        s.height = 60;
        page.shapes.push_back(s);
    }
    for (int i = 0; i < count; ++i) {
        DiagramConnector c = new_connector(static_cast<uint64_t>(count + i + 1), static_cast<uint64_t>(i + 1),
                                           static_cast<PortSide>(i % 4), static_cast<uint64_t>((i + 1) % count + 1),
                                           static_cast<PortSide>((i + 3) % 5));
        c.routing = static_cast<ConnectorRouting>(i % 3);
        c.dash = i % 4 == 0 ? DashStyle::Dashed : DashStyle::Solid;
        c.label = i % 2 ? "接続 " + std::to_string(i) : "";
        page.connectors.push_back(c);
    }
    return page;
}

// Shapes that test the reach of every part: thin bars without an outline, tiny shapes,
// decorated kinds, turned-over rectangles, long texts and labels, heavy outlines, shapes far
// off and out of range, and connectors to shapes that are not there.
DiagramPage odd_page() {
    DiagramPage page;
    uint64_t id = 1;
    const auto add = [&](ShapeKind kind, float x, float y, float w, float h, std::string text) -> DiagramShape& {
        DiagramShape s = new_shape(id++, kind, x, y, std::move(text));
        s.width = w;
        s.height = h;
        page.shapes.push_back(s);
        return page.shapes.back();
    };
    add(ShapeKind::Rectangle, 100, 100, 300, 2, "").stroke_color.a = 0;
    add(ShapeKind::Rectangle, 100, 120, 1, 1, "");
    for (int k = 0; k < kShapeKindCount; ++k)
        add(static_cast<ShapeKind>(k), 60.0f + 90.0f * static_cast<float>(k % 9), 200.0f + 120.0f * static_cast<float>(k / 9), 4, 4, "");
    add(ShapeKind::Ellipse, 900, 300, -200, -80, "裏返し");
    add(ShapeKind::Process, 1300, 200, 60, 40, std::string(300, 'W') + "髙﨑※★℃㈱😀");
    add(ShapeKind::Decision, 400, 700, 80, 80, "一\n二\n三\n四\n五\n六\n七\n八").font_size = 40;
    add(ShapeKind::Rectangle, 700, 700, 50, 50, "太").stroke_width = 60;
    add(ShapeKind::Cloud, 50000, 50000, 100, 100, "遠く");
    add(ShapeKind::Rectangle, std::numeric_limits<float>::quiet_NaN(), 10, 50, 50, "NaN");
    add(ShapeKind::Rectangle, 10, 10, std::numeric_limits<float>::infinity(), 50, "inf");
    add(ShapeKind::Rectangle, 200, 900, 40, 40, "大きな字").font_size = std::numeric_limits<float>::quiet_NaN();
    add(ShapeKind::Rectangle, 2, 2, 10, 10, "同じ番号").id = 3;
    const size_t shapes = page.shapes.size();
    for (size_t i = 0; i + 1 < shapes; ++i) {
        DiagramConnector c = new_connector(1000 + i, page.shapes[i].id, static_cast<PortSide>(i % 5),
                                           page.shapes[(i * 7 + 3) % shapes].id, static_cast<PortSide>((i + 2) % 5));
        c.routing = static_cast<ConnectorRouting>(i % 3);
        c.stroke_width = i % 5 == 0 ? 12.0f : 2.0f;
        if (i % 4 == 1) c.label = std::string(80, 'L') + "\n" + "ラベル";
        page.connectors.push_back(c);
    }
    page.connectors.push_back(new_connector(2000, 1, PortSide::Top, 99999, PortSide::Top));
    return page;
}

struct View {
    float zoom;
    Point pan;
    Point pointer;
    EditorTool tool = kToolSelect;
};

struct Painted {
    std::vector<PaintedPrimitive> prims;
    std::optional<HoveredPort> hover;
};

Painted paint(DiagramPage& page, CanvasScratch& scratch, const View& v, const std::vector<uint64_t>& selection) {
    ImGui::GetIO().MousePos = {v.pointer.x, v.pointer.y};
    static const ThemePalette palette{};
    CanvasSettings settings;
    settings.palette = &palette;
    settings.tool = v.tool;
    CanvasState state;
    state.zoom = v.zoom;
    state.pan = v.pan;
    std::vector<uint64_t> selected = selection;
    std::optional<uint64_t> connector;
    RecordingPainter recorder;
    tolvane::testing::canvas_frame([&](const Rect& region) {
        show_canvas_with_painter(recorder, region, page, state, scratch, selected, connector, settings);
    });
    return {std::move(recorder.prims), state.hover_port};
}

}  // namespace

TEST(CanvasKeptIndexTest, PaintsWhatAPassOverEveryShapePaints) {
    tolvane::testing::CanvasTestContext context;
    struct Page {
        std::string what;
        DiagramPage page;
    };
    std::vector<Page> pages;
    for (size_t t = 0; t < 6; ++t) pages.push_back({"template " + std::to_string(t), build_template(t)->pages.front()});
    pages.push_back({"grid", grid_page(2500)});
    pages.push_back({"odd shapes", odd_page()});

    for (Page& p : pages) {
        SCOPED_TRACE(p.what);
        std::vector<uint64_t> selection;
        for (size_t i = 0; i < p.page.shapes.size(); i += 5) selection.push_back(p.page.shapes[i].id);
        // Views at the editor's zooms over the page's middle, its top-left corner and off it, with
        // the pointer on the first shape's ports and body.
        std::vector<View> views;
        const DiagramShape& first = p.page.shapes.front();
        for (float zoom : {0.2f, 0.31f, 0.5f, 1.0f, 2.0f, 3.5f}) {
            for (Point pan : {Point{60, 45}, Point{-800 * zoom, -500 * zoom}, Point{-4000 * zoom, -2600 * zoom},
                              Point{3000, 2000}}) {
                const Point origin{22 + pan.x, 22 + pan.y};
                const Point on_port{origin.x + (first.x + first.width / 2) * zoom, origin.y + first.y * zoom};
                views.push_back({zoom, pan, on_port});
                views.push_back({zoom, pan, {origin.x + (first.x + 3) * zoom, origin.y + (first.y + 3) * zoom}});
            }
            views.push_back({zoom, {60, 45}, {500, 400}, kToolConnect});
        }
        CanvasScratch kept;
        paint(p.page, kept, views.front(), selection);  // the page as found: the next frame builds
        for (size_t v = 0; v < views.size(); ++v) {
            SCOPED_TRACE(::testing::Message() << "view " << v << ", zoom " << views[v].zoom);
            CanvasScratch fresh;
            const Painted expected = paint(p.page, fresh, views[v], selection);
            ASSERT_FALSE(fresh.trees_built);
            for (int again = 0; again < 2; ++again) {
                const Painted got = paint(p.page, kept, views[v], selection);
                ASSERT_TRUE(kept.trees_built);
                ASSERT_EQ(got.prims.size(), expected.prims.size());
                for (size_t k = 0; k < got.prims.size(); ++k)
                    ASSERT_TRUE(tolvane::testing::same_primitive(got.prims[k], expected.prims[k])) << "primitive " << k;
                EXPECT_EQ(got.hover, expected.hover);
            }
        }
        EXPECT_EQ(kept.tree_builds, 1u);
    }
}

// With the connect tool every port marker within the view is painted: the markers of the shapes
// the frame counts as showing are all there are.
TEST(CanvasKeptIndexTest, ConnectToolMarksEveryPortInTheView) {
    tolvane::testing::CanvasTestContext context;
    DiagramPage page = odd_page();
    for (float zoom : {0.2f, 1.0f, 3.5f}) {
        for (Point pan : {Point{60, 45}, Point{-300 * zoom, -150 * zoom}}) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << ", pan " << pan.x << " " << pan.y);
            CanvasScratch scratch;
            const Painted painted = paint(page, scratch, {zoom, pan, {-100, -100}, kToolConnect}, {});
            std::vector<Point> expected;
            const Rect clip{{0, 0}, {1000, 800}};
            for (const DiagramShape& s : page.shapes)
                for (PortSide side : {PortSide::Top, PortSide::Right, PortSide::Bottom, PortSide::Left}) {
                    const Point d = port_point(s, side);
                    const Point c{22 + pan.x + d.x * zoom, 22 + pan.y + d.y * zoom};
                    if (overlaps(grown({c, c}, 6.0f), clip)) expected.push_back(c);
                }
            std::vector<Point> marked;
            // A marker: a white disc of radius 4 outlined 2 wide (shapes paint circles of their own).
            const auto& prims = painted.prims;
            for (size_t k = 0; k + 1 < prims.size(); ++k)
                if (prims[k].kind == PaintedPrimitive::FillCircle && prims[k].value == 4.0f &&
                    prims[k].color == IM_COL32_WHITE && prims[k + 1].kind == PaintedPrimitive::StrokeCircle &&
                    prims[k + 1].points == prims[k].points && prims[k + 1].width == 2.0f)
                    marked.push_back(prims[k].points[0]);
            EXPECT_EQ(marked, expected);
        }
    }
}
