/*
 * Fixes the canvas geometry rules with small tables of input and exact expected result, with no
 * editor or window involved. Each test calls one free function on plain values or on a page filled
 * by hand. Together they cover snapping, resizing, connector ids and band selection.
 */
#include "canvas/canvas_rules.h"

#include <gtest/gtest.h>

using namespace tolvane;

// With grid 20, 31 is 1.55 steps and goes to 40, while 49 is 2.45 steps and also goes to 40.
TEST(SnapPoint, NearestMultipleOnlyWhenEnabledAndGridAboveOne) {
    struct Case { Point v; float grid; SnapMode mode; Point want; };
    const Case cases[] = {
        {{31, 49}, 20, SnapMode::Enabled, {40, 40}},
        {{23, 27}, 20, SnapMode::Enabled, {20, 20}},
        {{30, -30}, 20, SnapMode::Enabled, {40, -40}},  // halves away from zero
        {{31, 49}, 1, SnapMode::Enabled, {31, 49}},
        {{31, 49}, 0.5f, SnapMode::Enabled, {31, 49}},
        {{31, 49}, 20, SnapMode::Disabled, {31, 49}},
    };
    for (const Case& c : cases) EXPECT_EQ(snap_point(c.v, c.grid, c.mode), c.want) << c.v.x << "," << c.v.y;
}

// The smallest result is 32 by 24. Pulling the top left corner 200 to the right takes the left
// edge to 300, past the right edge at 220, which is pushed on to 332. A right or bottom edge stops
// at the minimum instead.
TEST(ResizedRect, HandlesMoveTheirEdgesWithinTheMinimum) {
    const Rect start{{100, 100}, {220, 160}};  // 120 × 60
    struct Case { ResizeHandle h; Point d; Rect want; };
    const Case cases[] = {
        {ResizeHandle::TopLeft, {200, 0}, {{300, 100}, {332, 160}}},
        {ResizeHandle::BottomRight, {0, -100}, {{100, 100}, {220, 124}}},
        {ResizeHandle::Top, {5, -10}, {{100, 90}, {220, 160}}},
        {ResizeHandle::Left, {-20, 7}, {{80, 100}, {220, 160}}},
        {ResizeHandle::TopRight, {10, 10}, {{100, 110}, {230, 160}}},
        {ResizeHandle::BottomLeft, {10, 10}, {{110, 100}, {220, 170}}},
        {ResizeHandle::Right, {-1000, 0}, {{100, 100}, {132, 160}}},
        {ResizeHandle::Bottom, {0, 40}, {{100, 100}, {220, 200}}},
    };
    for (const Case& c : cases) EXPECT_EQ(resized_rect(start, c.h, c.d), c.want) << static_cast<int>(c.h);
}

// Shapes and connectors count together, wherever the largest id stands in its list; an empty page
// starts at 1.
TEST(NextConnectorId, LargestIdOnThePagePlusOne) {
    DiagramPage page;
    EXPECT_EQ(next_connector_id(page), 1u);
    page.shapes.resize(2);
    page.shapes[0].id = 3;
    page.shapes[1].id = 7;
    page.connectors.resize(1);
    page.connectors[0].id = 12;
    EXPECT_EQ(next_connector_id(page), 13u);
    page.shapes[0].id = 40;
    EXPECT_EQ(next_connector_id(page), 41u);
}

TEST(ShapesInBand, OverlapOrTouchInPageOrder) {
    std::vector<DiagramShape> shapes(3);
    const float xs[] = {200, 0, 500};
    for (int i = 0; i < 3; ++i) {
        shapes[i].id = static_cast<uint64_t>(i + 1);
        shapes[i].x = xs[i];
        shapes[i].y = 0;
        shapes[i].width = 100;
        shapes[i].height = 50;
    }
    // The band spans x 50 to 200: shape 2 overlaps it and shape 1 only touches its edge. The next
    // line drags the same band from the opposite corner.
    EXPECT_EQ(shapes_in_band(shapes, {50, 10}, {200, 20}), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(shapes_in_band(shapes, {200, 20}, {50, 10}), (std::vector<uint64_t>{1, 2}));
    EXPECT_TRUE(shapes_in_band(shapes, {101, 60}, {199, 70}).empty());
}
