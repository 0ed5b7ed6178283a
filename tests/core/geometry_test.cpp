#include "geometry/geometry.h"
#include "geometry/shape_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace tolvane;

namespace {

DiagramShape shape(uint64_t id, float x, float y, float w, float h) {
    DiagramShape s;
    s.id = id;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    return s;
}

void expect_points(const std::vector<Point>& got, const std::vector<Point>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "point " << i;
    }
}

}  // namespace

// Edges count for both tests; a rectangle of a shape with a negative width holds no point until
// it is normalized, and then the same points as the shape it mirrors.
TEST(RectTest, EdgesCountAndNegativeSizesNeedNormalizing) {
    const Rect r = shape_rect(shape(1, 10, 20, 100, 50));
    const Rect mirrored = shape_rect(shape(2, 110, 70, -100, -50));
    struct Case { Point p; bool inside; };
    for (const Case c : {Case{{10, 20}, true}, Case{{110, 70}, true}, Case{{60, 45}, true},
                         Case{{110.01f, 70}, false}, Case{{9.99f, 45}, false}}) {
        EXPECT_EQ(contains(r, c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_FALSE(contains(mirrored, c.p));
        EXPECT_EQ(contains(normalized(mirrored), c.p), c.inside);
    }
    EXPECT_EQ(normalized(mirrored), r);
    EXPECT_TRUE(overlaps(r, {{110, 70}, {200, 200}}));         // corners touch
    EXPECT_FALSE(overlaps(r, {{110.01f, 0}, {200, 200}}));
    EXPECT_TRUE(overlaps(grown(r, 0.01f), {{110.01f, 0}, {200, 200}}));
    EXPECT_EQ(r.center(), (Point{60, 45}));
    EXPECT_TRUE(contains(r, r));
    EXPECT_FALSE(contains(r, grown(r, 0.01f)));
    EXPECT_EQ(grown(r, Point{1, 2}), (Rect{{9, 18}, {111, 72}}));
}

TEST(PortPoint, EverySide) {
    const DiagramShape s = shape(1, 10, 20, 100, 60);
    EXPECT_EQ(port_point(s, PortSide::Top), (Point{60, 20}));
    EXPECT_EQ(port_point(s, PortSide::Right), (Point{110, 50}));
    EXPECT_EQ(port_point(s, PortSide::Bottom), (Point{60, 80}));
    EXPECT_EQ(port_point(s, PortSide::Left), (Point{10, 50}));
    EXPECT_EQ(port_point(s, PortSide::Center), (Point{60, 50}));
    // The centre is the mean of the edges; x + w/2 would give 983.635803.
    const DiagramShape odd = shape(1, 834.044006f, 0, 299.183594f, 10);
    EXPECT_EQ(port_point(odd, PortSide::Top).x, 983.635742f);
}

TEST(RouteConnector, OrthogonalCases) {
    struct Case {
        Point s;
        PortSide from;
        Point e;
        PortSide to;
        std::vector<Point> want;
    };
    const Case cases[] = {
        // Both horizontal: the middle line is halfway between the stub points.
        {{100, 50}, PortSide::Right, {300, 150}, PortSide::Left, {{100, 50}, {200, 50}, {200, 150}, {300, 150}}},
        {{100, 50}, PortSide::Right, {300, 150}, PortSide::Right, {{100, 50}, {224, 50}, {224, 150}, {300, 150}}},
        // Both vertical.
        {{100, 100}, PortSide::Bottom, {300, 200}, PortSide::Top, {{100, 100}, {100, 150}, {300, 150}, {300, 200}}},
        // Mixed.
        {{100, 100}, PortSide::Bottom, {300, 200}, PortSide::Left,
         {{100, 100}, {100, 124}, {276, 124}, {276, 200}, {300, 200}}},
        // A Center side: its stub point is the port itself.
        {{100, 100}, PortSide::Center, {300, 200}, PortSide::Left,
         {{100, 100}, {100, 100}, {276, 100}, {276, 200}, {300, 200}}},
    };
    for (const Case& c : cases)
        expect_points(route_connector(c.s, c.from, c.e, c.to, ConnectorRouting::Orthogonal, 24), c.want);
}

TEST(RouteConnector, StraightAndCurved) {
    expect_points(route_connector({1, 2}, PortSide::Top, {5, 6}, PortSide::Left, ConnectorRouting::Straight, 24),
                  {{1, 2}, {5, 6}});

    // Ports 10 apart still bow out by the stub (m = 24, not 4.2).
    const auto curve =
        route_connector({0, 0}, PortSide::Bottom, {10, 0}, PortSide::Bottom, ConnectorRouting::Curved, 24);
    ASSERT_EQ(curve.size(), 21u);
    EXPECT_EQ(curve.front(), (Point{0, 0}));
    EXPECT_EQ(curve.back(), (Point{10, 0}));
    // At t = 1/2 a cubic with both controls 24 below reaches 3/4 of that depth.
    EXPECT_NEAR(curve[10].y, 18.0f, 1e-4);
    EXPECT_NEAR(curve[10].x, 5.0f, 1e-4);

    // Long curves use 0.42 of the distance.
    const auto wide =
        route_connector({0, 0}, PortSide::Bottom, {200, 0}, PortSide::Bottom, ConnectorRouting::Curved, 24);
    EXPECT_NEAR(wide[10].y, 0.75f * 84.0f, 1e-3);
}

// A curve sampled at fewer segments keeps its ends and passes through samples of the full curve;
// the count is kept within 1 to 20, and other routes ignore it.
TEST(RouteConnector, CurveSampledAtFewerSegments) {
    Route full, fewer;
    route_connector({3, 7}, PortSide::Right, {-40, 90}, PortSide::Top, ConnectorRouting::Curved, 24, full);
    ASSERT_EQ(full.count, 21);
    struct Case { int asked, segments; };
    for (Case k : {Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{5, 5}, Case{10, 10}, Case{20, 20}, Case{0, 1},
                   Case{-3, 1}, Case{64, 20}, Case{3, 3}, Case{7, 7}}) {
        SCOPED_TRACE(k.asked);
        route_connector({3, 7}, PortSide::Right, {-40, 90}, PortSide::Top, ConnectorRouting::Curved, 24, fewer,
                        k.asked);
        ASSERT_EQ(fewer.count, k.segments + 1);
        EXPECT_EQ(fewer.points[0], full.points[0]);
        EXPECT_EQ(fewer.points[k.segments], full.points[20]);
        if (20 % k.segments == 0) {
            for (int i = 0; i <= k.segments; ++i) EXPECT_EQ(fewer.points[i], full.points[i * (20 / k.segments)]) << i;
        }
    }
    route_connector({3, 7}, PortSide::Right, {-40, 90}, PortSide::Top, ConnectorRouting::Orthogonal, 24, fewer, 2);
    route_connector({3, 7}, PortSide::Right, {-40, 90}, PortSide::Top, ConnectorRouting::Orthogonal, 24, full);
    EXPECT_TRUE(std::equal(fewer.span().begin(), fewer.span().end(), full.span().begin(), full.span().end()));
}

// The page order and a list from the top down (the canvas's shapes near the pointer) find the
// same shape.
TEST(HitTestShape, EdgesAndStacking) {
    const std::vector<DiagramShape> shapes = {shape(1, 0, 0, 100, 50), shape(2, 50, 25, 100, 50),
                                              shape(3, 300, 300, -100, 50)};
    const std::vector<const DiagramShape*> topmost_first = {&shapes[2], &shapes[1], &shapes[0]};
    struct Case { Point p; std::optional<uint64_t> id; };
    for (const Case c : {Case{{10, 10}, 1u}, Case{{60, 30}, 2u},  // the later shape is on top
                         Case{{150, 75}, 2u},                      // right and bottom edges count
                         Case{{0, 0}, 1u}, Case{{150.01f, 75}, std::nullopt},
                         Case{{250, 320}, std::nullopt}}) {        // a negative width holds nothing
        EXPECT_EQ(hit_test_shape(shapes, c.p), c.id) << c.p.x << "," << c.p.y;
        const DiagramShape* s = shape_at(topmost_first, c.p);
        EXPECT_EQ(s ? std::optional<uint64_t>(s->id) : std::nullopt, c.id) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(hit_test_shape({}, {0, 0}), std::nullopt);
}

TEST(HitTestConnector, ToleranceAndMissingShapes) {
    DiagramPage page;
    page.shapes = {shape(1, 0, 0, 100, 100), shape(2, 300, 0, 100, 100)};
    DiagramConnector c;
    c.id = 9;
    c.from_shape_id = 1;
    c.from_port = PortSide::Right;
    c.to_shape_id = 2;
    c.to_port = PortSide::Left;
    c.routing = ConnectorRouting::Straight;
    page.connectors.push_back(c);

    EXPECT_EQ(hit_test_connector(page, {200, 58}), 9u);
    EXPECT_EQ(hit_test_connector(page, {200, 42}), 9u);
    EXPECT_EQ(hit_test_connector(page, {200, 58.01f}), std::nullopt);
    // Past the segment's end the distance is to the end point.
    EXPECT_EQ(hit_test_connector(page, {92, 50}), 9u);

    // The orthogonal route is picked where it is painted, not along the straight line.
    page.shapes[1].y = 200;
    page.connectors[0].routing = ConnectorRouting::Orthogonal;
    EXPECT_EQ(hit_test_connector(page, {200, 150}), 9u);  // the vertical middle line
    EXPECT_EQ(hit_test_connector(page, {150, 150}), std::nullopt);

    // The later connector wins; one with a missing shape is never picked.
    DiagramConnector d = page.connectors[0];
    d.id = 10;
    page.connectors.push_back(d);
    EXPECT_EQ(hit_test_connector(page, {200, 150}), 10u);
    page.connectors[1].to_shape_id = 77;
    EXPECT_EQ(hit_test_connector(page, {200, 150}), 9u);
}

TEST(DistanceToSegment, DegenerateSegmentMeasuresToItsPoint) {
    EXPECT_FLOAT_EQ(distance_to_segment({3, 4}, {0, 0}, {0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(distance_to_segment({5, 3}, {0, 0}, {10, 0}), 3.0f);
}

// The index answers what a scan of the list answers: the first shape with the id, or none.
TEST(ShapeIndexTest, FindsTheFirstShapeWithAnIdLikeAScan) {
    std::mt19937_64 rng(16);
    for (int round = 0; round < 300; ++round) {
        const int n = static_cast<int>(rng() % 200);
        // Dense ids with repeats, ids around the top of the range, or sparse ones.
        const int style = round % 3;
        std::vector<DiagramShape> shapes;
        std::vector<uint64_t> probes{0, UINT64_MAX};
        for (int i = 0; i < n; ++i) {
            const uint64_t id = style == 0   ? 1 + rng() % static_cast<uint64_t>(n + 3)
                                : style == 1 ? UINT64_MAX - rng() % 50
                                             : rng();
            DiagramShape s = new_shape(id, ShapeKind::Rectangle, static_cast<float>(i), 0, "");
            shapes.push_back(s);
            probes.push_back(id);
            probes.push_back(id + 1);
            probes.push_back(id - 1);
        }
        const ShapeIndex index{std::span<const DiagramShape>(shapes)};
        // Rebuilt from a copy of the ids, in storage of an earlier page of another kind.
        static ShapeIndex from_ids;
        std::vector<uint64_t> ids;
        for (const DiagramShape& s : shapes) ids.push_back(s.id);
        from_ids.rebuild(shapes, ids);
        for (uint64_t id : probes) {
            const DiagramShape* scan = nullptr;
            for (const DiagramShape& s : shapes)
                if (s.id == id) {
                    scan = &s;
                    break;
                }
            ASSERT_EQ(index.find(id), scan) << "round " << round << ", id " << id;
            ASSERT_EQ(from_ids.find(id), scan) << "round " << round << ", id " << id;
            ASSERT_EQ(from_ids.position(id), scan ? scan - shapes.data() : -1);
        }
    }
}
