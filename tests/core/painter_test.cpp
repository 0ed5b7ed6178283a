/*
 * Checks what the canvas painting functions emit, without a window: a RecordingPainter collects
 * the primitives, and the tests compare their kinds, order, points, colours and values. Shapes go
 * through the paint helper below, while arrow heads and dashed lines are painted straight into a
 * recorder of the test's own. The last test follows the whole path from a drawing file through the
 * loader and the connector router to the dashes that appear in the view.
 */
#include "canvas/painter.h"
#include "canvas/recording_painter.h"
#include "canvas/shape_painter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "exchange_test_util.h"
#include "model/json_format.h"

using namespace tolvane;

namespace {

using Prim = PaintedPrimitive;

// Fill and stroke differ in each byte but the alpha, so a primitive painted in the wrong one of
// the two is noticed.
constexpr uint32_t kFill = 0xFF112233u;
constexpr uint32_t kStrokeColor = 0xFF445566u;
constexpr Stroke kStroke{2.0f, kStrokeColor};

// Each call starts with an empty recorder, so the indices in the tests count from the shape's
// first primitive.
std::vector<Prim> paint(ShapeKind kind, Rect r, float zoom, uint32_t fill = kFill) {
    RecordingPainter p;
    paint_shape(p, r, kind, fill, kStroke, zoom);
    return p.prims;
}

// Floats are compared exactly and the order counts: two alias kinds must paint the very same
// primitives, not merely similar ones.
bool same(const std::vector<Prim>& a, const std::vector<Prim>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].points != b[i].points || a[i].color != b[i].color || a[i].value != b[i].value ||
            a[i].width != b[i].width)
            return false;
    }
    return true;
}

// Starts away from the origin, so that a painter which forgets the offset of the rectangle fails.
const Rect k120x80{{10, 20}, {130, 100}};

}  // namespace

TEST(ShapePainter, EveryKindPaintsWithinNinePrimitives) {
    // The cast needs the kinds to be numbered from 0 without gaps; a kind added under
    // kShapeKindCount is then covered here without a new line.
    for (int k = 0; k < kShapeKindCount; ++k) {
        const auto prims = paint(static_cast<ShapeKind>(k), k120x80, 1.0f);
        EXPECT_GE(prims.size(), 1u) << "kind " << k;
        EXPECT_LE(prims.size(), 9u) << "kind " << k;
    }
}

TEST(ShapePainter, AliasKindsPaintIdentically) {
    const std::pair<ShapeKind, ShapeKind> pairs[] = {
        {ShapeKind::Rectangle, ShapeKind::Process},
        {ShapeKind::RoundedRect, ShapeKind::Terminator},
        {ShapeKind::Diamond, ShapeKind::Decision},
        {ShapeKind::Parallelogram, ShapeKind::DataIo},
    };
    // A zoom other than 1 also compares the parts that scale with it.
    for (auto [a, b] : pairs) EXPECT_TRUE(same(paint(a, k120x80, 1.3f), paint(b, k120x80, 1.3f)));
}

TEST(ShapePainter, RoundedRectRounding) {
    struct Case { float zoom, rounding; };
    // The rounding is 22 at zoom 1 and scales with it, 22 * 0.5 = 11. The stroke width checked
    // below stays 2 in both cases: paint_shape takes it as given.
    for (Case c : {Case{1.0f, 22.0f}, Case{0.5f, 11.0f}}) {
        const auto prims = paint(ShapeKind::RoundedRect, k120x80, c.zoom);
        ASSERT_EQ(prims.size(), 2u);
        EXPECT_EQ(prims[0].kind, Prim::FillRect);
        EXPECT_FLOAT_EQ(prims[0].value, c.rounding);
        EXPECT_EQ(prims[1].kind, Prim::StrokeRect);
        EXPECT_FLOAT_EQ(prims[1].value, c.rounding);
        EXPECT_EQ(prims[1].width, 2.0f);
        EXPECT_EQ(prims[1].color, kStrokeColor);
    }
}

TEST(ShapePainter, ParallelogramSlant) {
    const auto prims = paint(ShapeKind::Parallelogram, {{0, 0}, {60, 40}}, 1.0f);
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[0].kind, Prim::FillPolygon);
    ASSERT_EQ(prims[0].points.size(), 4u);
    EXPECT_FLOAT_EQ(prims[0].points[0].x, 9.6f);
    // Opposite corners move inward by the same 9.6, here to 50.4, which keeps the slanted sides
    // parallel.
    EXPECT_FLOAT_EQ(prims[0].points[2].x, 60 - 9.6f);
    EXPECT_EQ(prims[1].kind, Prim::StrokePolygon);
}

TEST(ShapePainter, DatabaseCylinderOrderAndCapHeight) {
    struct Case { Rect r; float zoom, ry; };
    // ry is half the cap height, which is 0.24 of the height, raised to at least 8 and then
    // limited to 24 * zoom. For a height of 80 at zoom 1 that is 19.2, between 8 and 24, so ry is
    // 9.6.
    const Case cases[] = {
        {{{0, 0}, {120, 80}}, 1.0f, 9.6f},
        {{{0, 0}, {24, 16}}, 0.2f, 2.4f},   // 24z = 4.8 wins over the lower limit 8
        {{{0, 0}, {34, 22}}, 0.45f, 4.0f},  // stencil icon: max(5.28, 8) = 8, under 10.8
    };
    for (const Case& c : cases) {
        const auto p = paint(ShapeKind::Database, c.r, c.zoom);
        ASSERT_EQ(p.size(), 8u);
        // The order makes the picture: the second FillRect hides the upper arc of the bottom
        // ellipse's outline, so it must follow that outline and come before the side lines and the
        // top ellipse.
        const Prim::Kind order[] = {Prim::FillRect, Prim::FillEllipse, Prim::StrokeEllipse, Prim::FillRect,
                                    Prim::Line, Prim::Line, Prim::FillEllipse, Prim::StrokeEllipse};
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p[i].kind, order[i]) << i;
        const float b = c.r.max.y, r = c.r.max.x;
        EXPECT_FLOAT_EQ(p[0].points[0].y, c.ry);
        EXPECT_FLOAT_EQ(p[1].points[0].y, b - c.ry);  // bottom ellipse centre
        // An ellipse is recorded with its centre in points[0] and its two radii in points[1].
        EXPECT_FLOAT_EQ(p[1].points[1].x, r / 2);
        EXPECT_FLOAT_EQ(p[1].points[1].y, c.ry);
        EXPECT_FLOAT_EQ(p[3].points[0].x, 1);  // the inset cover
        EXPECT_FLOAT_EQ(p[3].points[0].y, c.ry);
        EXPECT_FLOAT_EQ(p[3].points[1].x, r - 1);
        EXPECT_FLOAT_EQ(p[3].points[1].y, b - c.ry);
        EXPECT_FLOAT_EQ(p[6].points[0].y, c.ry);  // top ellipse last, over everything
    }
}

TEST(ShapePainter, ComponentBoxTabsStickOutLeft) {
    const auto p = paint(ShapeKind::ComponentBox, k120x80, 1.0f);
    ASSERT_EQ(p.size(), 6u);
    // T = 12, th = 7: tabs from l - 4.8 to l + 7.2, at t + 10 and t + 22.
    EXPECT_EQ(p[2].kind, Prim::FillRect);
    // The tab begins at 5.2, outside the rectangle passed in, so clipping the painting to that
    // rectangle would cut it.
    EXPECT_FLOAT_EQ(p[2].points[0].x, 10 - 4.8f);
    EXPECT_FLOAT_EQ(p[2].points[1].x, 10 + 7.2f);
    EXPECT_FLOAT_EQ(p[2].points[0].y, 30);
    EXPECT_FLOAT_EQ(p[2].points[1].y, 37);
    // 20 + 22 = 42, which leaves a gap of 5 below the first tab's end at 37.
    EXPECT_FLOAT_EQ(p[4].points[0].y, 42);
    EXPECT_FLOAT_EQ(p[5].value, 1.0f);
}

TEST(ShapePainter, ServerLeds) {
    const auto p = paint(ShapeKind::Server, k120x80, 1.0f);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[3].kind, Prim::FillCircle);
    EXPECT_EQ(p[3].color, 0xFF5EC522u);  // green, whatever the colours
    // The lights sit 10 and 20 from the left edge and 7 below the top; a circle's value is its
    // radius.
    EXPECT_EQ(p[3].points[0], (Point{20, 27}));
    EXPECT_FLOAT_EQ(p[3].value, 3.0f);
    EXPECT_EQ(p[4].kind, Prim::FillCircle);
    EXPECT_EQ(p[4].color, kStrokeColor);
    EXPECT_EQ(p[4].points[0], (Point{30, 27}));
}

TEST(ShapePainter, TextOnlyPaintsOnlyAnOpaqueFill) {
    EXPECT_TRUE(paint(ShapeKind::TextOnly, k120x80, 1.0f, 0x00FFFFFFu).empty());
    const auto p = paint(ShapeKind::TextOnly, k120x80, 1.0f, kFill);
    // Only the fill is painted: the stroke passed in is ignored for this kind, even when the fill
    // is opaque.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].kind, Prim::FillRect);
    EXPECT_FLOAT_EQ(p[0].value, 2.0f);
}

TEST(ShapePainter, DocumentLineIsThinnerAndInset) {
    const auto p = paint(ShapeKind::Document, k120x80, 1.0f);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[2].kind, Prim::Line);
    // 0.8 of the stroke width of 2. The line keeps 6 from the left, right and bottom edges: 10 +
    // 6, 130 - 6 and 100 - 6.
    EXPECT_FLOAT_EQ(p[2].width, 1.6f);
    EXPECT_EQ(p[2].points[0], (Point{16, 94}));
    EXPECT_EQ(p[2].points[1], (Point{124, 94}));
}

TEST(ArrowHead, LengthIsClampedToSixAndEighteen) {
    struct Case { float zoom, length; };
    // The length is 10 * zoom within the limits: 5 is raised to 6, 10 stays, and 25 is cut to 18.
    for (Case c : {Case{0.5f, 6.0f}, Case{1.0f, 10.0f}, Case{2.5f, 18.0f}}) {
        RecordingPainter p;
        paint_arrow_head(p, {0, 0}, {100, 0}, ArrowStyle::StandardEnd, 0xFF0000FFu, c.zoom);
        ASSERT_EQ(p.prims.size(), 1u);
        const auto& tri = p.prims[0].points;
        ASSERT_EQ(tri.size(), 3u);
        EXPECT_EQ(tri[0], (Point{100, 0}));
        EXPECT_FLOAT_EQ(tri[1].x, 100 - c.length);
        // Which of the two base corners comes first is left open, so only the distance from the
        // axis is compared.
        EXPECT_FLOAT_EQ(std::abs(tri[1].y), 0.55f * c.length);
    }
}

TEST(ArrowHead, Styles) {
    RecordingPainter p;
    // The two points are about 0.71 apart, too close to give the head a direction.
    paint_arrow_head(p, {0, 0}, {0.5f, 0.5f}, ArrowStyle::StandardEnd, 1, 1);  // under 1 point
    paint_arrow_head(p, {0, 0}, {100, 0}, ArrowStyle::NoArrow, 1, 1);
    EXPECT_TRUE(p.prims.empty());

    paint_arrow_head(p, {0, 0}, {100, 0}, ArrowStyle::OpenEnd, 1, 0.5f);
    ASSERT_EQ(p.prims.size(), 2u);
    EXPECT_EQ(p.prims[0].kind, Prim::Line);
    EXPECT_FLOAT_EQ(p.prims[0].width, 1.5f);  // max(2 zoom, 1.5)
    EXPECT_EQ(p.prims[0].points[1], (Point{100, 0}));

    // The recorder keeps adding to its list, so the open head's lines have to go before the
    // diamond is counted.
    p.prims.clear();
    paint_arrow_head(p, {0, 0}, {100, 0}, ArrowStyle::DiamondEnd, 1, 1);
    ASSERT_EQ(p.prims.size(), 1u);
    ASSERT_EQ(p.prims[0].points.size(), 4u);
    EXPECT_FLOAT_EQ(p.prims[0].points[2].x, 84.0f);
}

TEST(DashedPolyline, EightOnFiveOffRestartingAtCorners) {
    RecordingPainter p;
    // A period is 13. On the last segment the first dash runs from y = 0.5 to 8.5, and the next
    // would start at 13.5, past the end at 10.
    const Point pts[] = {{0, 0}, {30, 0}, {30, 0.5f}, {30, 10}};
    paint_dashed_polyline(p, pts, 1, 2, Rect{{-100, -100}, {100, 100}});
    // 30 long: dashes at 0, 13, 26 (the last cut at 30); the 0.5 segment is skipped;
    // 9.5 long: one dash from its start.
    ASSERT_EQ(p.prims.size(), 4u);
    EXPECT_EQ(p.prims[0].points[1], (Point{8, 0}));
    EXPECT_EQ(p.prims[1].points[0], (Point{13, 0}));
    EXPECT_EQ(p.prims[2].points[1], (Point{30, 0}));
    EXPECT_EQ(p.prims[3].points[0], (Point{30, 0.5f}));
    EXPECT_EQ(p.prims[3].points[1], (Point{30, 8.5f}));
}

// Only the dashes the view can show are painted, and a segment of any length, even between
// points at the ends of the float range, ends its loop after at most what the view holds.
TEST(DashedPolyline, PaintsOnlyWhatTheViewShowsOfSegmentsOfAnyLength) {
    const Rect view{{0, 0}, {1000, 800}};
    // The diagonal of the view, with 8 added to each side, is about 1291.9 long. That holds 99
    // whole periods of 13, and the 3 more allow for dashes at the ends, so the limit is 102.
    const size_t most = static_cast<size_t>(std::hypot(1000.0 + 8, 800.0 + 8) / 13) + 3;
    const float inf = std::numeric_limits<float>::infinity();
    // The expected counts come from the visible length: 130 / 13 = 10 for the short line and 1000
    // / 13, rounded down to 76, for lines across the whole width. The infinite and NaN cases ask
    // for no dash; they must simply end.
    struct Case {
        const char* name;
        Point a, b;
        size_t at_least;  // dashes in view
        bool from_start;  // dashes at multiples of 13 from a, along x
    } cases[] = {
        {"a short line in view", {100, 100}, {230, 100}, 10, true},
        {"from -1e9 to 1e9", {-1e9f, 100}, {1e9f, 100}, 76, true},
        {"from the lowest float to the highest", {-FLT_MAX, 100}, {FLT_MAX, 100}, 76, false},
        {"a diagonal from far off", {-1e9f, -1e9f}, {1e9f, 1e9f}, 60, false},
        {"past the view", {2000, 100}, {1e9f, 100}, 0, false},
        {"from an infinity", {-inf, 100}, {0, 100}, 0, false},
        {"from not a number", {std::nanf(""), 100}, {500, 100}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPainter p;
        const Point pts[] = {c.a, c.b};
        paint_dashed_polyline(p, pts, 1, 2, view);
        EXPECT_GE(p.prims.size(), c.at_least);
        EXPECT_LE(p.prims.size(), std::max(most, c.at_least));
        for (const Prim& prim : p.prims) {
            ASSERT_EQ(prim.points.size(), 2u);
            // Both comparisons must hold, so a dash with a NaN coordinate fails as well. The 10 on
            // either side leaves room for dashes just at the edge.
            EXPECT_TRUE(prim.points[1].x >= -10 && prim.points[0].x <= 1010) << prim.points[0].x;
            if (c.from_start) {
                // Taken in double because floats near 1e9 lie 64 apart, far more than a period;
                // -1e9 itself is exact as a float.
                EXPECT_NEAR(std::fmod(double(prim.points[0].x) - c.a.x, 13.0), 0.0, 1e-3) << prim.points[0].x;
            }
        }
    }
}

// A drawing file joining a shape at x = 1e9 and one at what 1e39 reads as, the lowest float,
// to a shape in view by dashed connectors: routed and painted as the canvas does, each paints
// what the view holds of it.
TEST(DashedPolyline, ConnectorsToFarShapesOfAFilePaintWhatTheViewHolds) {
    tolvane::testing::TempDir dir;
    const std::string text =
        "{\"title\":\"t\",\"pages\":[{\"name\":\"p\",\"page_size\":\"A4Landscape\",\"shapes\":["
        "[1,\"Process\",100,100,140,72,\"\",[0,0,0,255],[0,0,0,255],[0,0,0,255],2,14,\"Flat\",\"Dashed\"],"
        "[2,\"Process\",1e9,100,140,72,\"\",[0,0,0,255],[0,0,0,255],[0,0,0,255],2,14,\"Flat\",\"Dashed\"],"
        "[3,\"Process\",-1e39,100,140,72,\"\",[0,0,0,255],[0,0,0,255],[0,0,0,255],2,14,\"Flat\",\"Dashed\"]],"
        "\"connectors\":["
        "[4,1,\"Right\",2,\"Left\",\"\",\"Straight\",\"StandardEnd\",[0,0,0,255],2,\"Dashed\"],"
        "[5,1,\"Left\",3,\"Right\",\"\",\"Orthogonal\",\"StandardEnd\",[0,0,0,255],2,\"Dashed\"],"
        "[6,2,\"Top\",3,\"Top\",\"\",\"Curved\",\"StandardEnd\",[0,0,0,255],2,\"Dashed\"]]}],"
        "\"active_page\":0,\"next_id\":7}";
    tolvane::testing::write_raw(dir / "far.tolv", text);
    Result<DiagramDocument> doc = load_json_document(dir / "far.tolv");
    ASSERT_TRUE(doc) << doc.error();
    const DiagramPage& page = doc->pages[0];
    // 1e39 exceeds the float range of about 3.4e38; reading gives the end of the range and not an
    // infinity.
    ASSERT_EQ(page.shapes[2].x, -FLT_MAX);
    const Rect view{{0, 0}, {1200, 800}};
    const Point origin{22 + 60, 22 + 45};
    for (const DiagramConnector& c : page.connectors) {
        SCOPED_TRACE(c.id);
        // The file lists its shapes with the ids 1, 2 and 3 in order, so id - 1 is the index.
        const DiagramShape& from = page.shapes[c.from_shape_id - 1];
        const DiagramShape& to = page.shapes[c.to_shape_id - 1];
        const std::vector<Point> route = route_connector(origin + port_point(from, c.from_port), c.from_port,
                                                         origin + port_point(to, c.to_port), c.to_port, c.routing,
                                                         24.0f);
        RecordingPainter p;
        paint_dashed_polyline(p, route, 1, 2, view);
        // Each segment paints at most what the view's diagonal holds.
        EXPECT_LE(p.prims.size(), route.size() * (static_cast<size_t>(std::hypot(1212.0, 812.0) / 13) + 3));
        if (c.id == 4) {
            // The first shape ends at x = 82 + 100 + 140 = 322. The straight line from there to
            // the view's edge at 1200 has room for 67 periods.
            EXPECT_GE(p.prims.size(), (1200u - 320u) / 13u);  // from the first shape's right side on
        }
    }
}
