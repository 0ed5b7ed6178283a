// Two canvases, each with its own state and storage, painted in alternation paint and hover what
// each paints and hovers alone: no canvas sees another's page, index or pointer.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "canvas/gui/canvas_widget.h"
#include "canvas/recording_painter.h"
#include "canvas_test_frame.h"

using namespace tolvane;

namespace {

// One canvas: a page of three shapes with ids 1 to 3 and two connectors, placed by `at`.
struct Canvas {
    DiagramPage page;
    CanvasState state;
    CanvasScratch scratch;
    std::vector<uint64_t> selection;
    std::optional<uint64_t> selected_connector;
    ThemePalette palette;
    CanvasSettings settings;

    Canvas(const Point (&at)[3], uint64_t selected) {
        for (uint64_t id = 1; id <= 3; ++id) {
            DiagramShape s = new_shape(id, ShapeKind::Rectangle, at[id - 1].x, at[id - 1].y, "箱" + std::to_string(id));
            page.shapes.push_back(s);
        }
        page.connectors.push_back(new_connector(10, 1, PortSide::Right, 2, PortSide::Left));
        page.connectors.push_back(new_connector(11, 2, PortSide::Bottom, 3, PortSide::Top));
        page.connectors.back().label = "髙﨑";
        selection = {selected};
        settings.palette = &palette;
    }

    // One frame with the pointer at `pointer` (screen points): what it painted.
    std::vector<PaintedPrimitive> frame(Point pointer) {
        ImGui::GetIO().MousePos = {pointer.x, pointer.y};
        RecordingPainter recorder;
        tolvane::testing::canvas_frame([&](const Rect& region) {
            show_canvas_with_painter(recorder, region, page, state, scratch, selection, selected_connector, settings);
        });
        return recorder.prims;
    }
};

const Point kPlacesA[3] = {{40, 40}, {300, 60}, {320, 300}};
const Point kPlacesB[3] = {{500, 400}, {100, 250}, {600, 100}};
// The screen position of a document point at the first frame's view (rulers shown, pan (60, 45),
// zoom 1).
Point screen(Point d) { return {22 + 60 + d.x, 22 + 45 + d.y}; }

}  // namespace

TEST(CanvasScratchTest, TwoCanvasesInTurnPaintWhatEachPaintsAlone) {
    tolvane::testing::CanvasTestContext context;
    // Each frame's pointer: off both pages (the window is hovered from the second frame on), on
    // the top port of the canvas's second shape, inside its first shape, inside the other
    // canvas's second shape, then off both pages again.
    std::vector<Point> pointer_a, pointer_b;
    for (auto [places, other, pointer] : {std::tuple{kPlacesA, kPlacesB, &pointer_a},
                                          std::tuple{kPlacesB, kPlacesA, &pointer_b}}) {
        const DiagramShape second = new_shape(2, ShapeKind::Rectangle, places[1].x, places[1].y, "");
        *pointer = {{990, 790}, screen(port_point(second, PortSide::Top)), screen(places[0] + Point{30, 30}),
                    screen(other[1] + Point{30, 30}), {990, 790}};
    }
    std::vector<std::vector<PaintedPrimitive>> alone_a, alone_b;
    std::vector<std::optional<HoveredPort>> hover_a, hover_b;
    {
        Canvas a(kPlacesA, 2), b(kPlacesB, 1);
        for (Point p : pointer_a) {
            alone_a.push_back(a.frame(p));
            hover_a.push_back(a.state.hover_port);
        }
        for (Point p : pointer_b) {
            alone_b.push_back(b.frame(p));
            hover_b.push_back(b.state.hover_port);
        }
    }
    ASSERT_TRUE(hover_a[1].has_value());  // the pointer does reach a port
    ASSERT_TRUE(hover_b[1].has_value());

    Canvas a(kPlacesA, 2), b(kPlacesB, 1);
    for (size_t i = 0; i < pointer_a.size(); ++i) {
        SCOPED_TRACE(i);
        for (Canvas* c : {&a, &b}) {
            const auto& alone = c == &a ? alone_a[i] : alone_b[i];
            const std::vector<PaintedPrimitive> prims = c->frame(c == &a ? pointer_a[i] : pointer_b[i]);
            ASSERT_EQ(prims.size(), alone.size());
            for (size_t k = 0; k < prims.size(); ++k) ASSERT_TRUE(tolvane::testing::same_primitive(prims[k], alone[k])) << "primitive " << k;
            EXPECT_EQ(c->state.hover_port, c == &a ? hover_a[i] : hover_b[i]);
            // Between frames the storage holds nothing of the page.
            EXPECT_EQ(c->scratch.index.find(1), nullptr);
            EXPECT_TRUE(c->scratch.pass.near_pointer.empty());
        }
    }
}
