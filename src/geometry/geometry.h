#pragma once
// Window-free geometry shared by the canvas and the writers: points, rectangles, connector routes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/model.h"

namespace tolvane {

struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(Point a, float k) { return {a.x * k, a.y * k}; }
inline Point operator*(float k, Point a) { return {a.x * k, a.y * k}; }

// An axis-aligned rectangle from its top-left to its bottom-right corner, in screen points or in
// document units. A shape's stored width or height may be negative, and so may a rectangle built
// from it: `normalized` orders its corners.
struct Rect {
    Point min, max;
    bool operator==(const Rect&) const = default;

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Point center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

// The same rectangle with min <= max on both axes.
inline Rect normalized(Rect r) {
    return {{std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y)},
            {std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y)}};
}

// The rectangle moved out by `by` on every side, or by `by.x` left and right and `by.y` up and down.
inline Rect grown(Rect r, float by) { return {{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}}; }
inline Rect grown(Rect r, Point by) { return {r.min - by, r.max + by}; }

// Whether the rectangle holds the point, edges included (one with min > max holds none).
inline bool contains(Rect r, Point p) { return r.min.x <= p.x && p.x <= r.max.x && r.min.y <= p.y && p.y <= r.max.y; }
// Whether `outer` holds the whole of `inner`, edges included.
inline bool contains(Rect outer, Rect inner) { return contains(outer, inner.min) && contains(outer, inner.max); }

// The smallest rectangle holding both (normalized) rectangles.
inline Rect united(Rect a, Rect b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)}, {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

// Whether two rectangles overlap or touch.
inline bool overlaps(Rect a, Rect b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// A shape's rectangle in document units, as stored (not normalized).
inline Rect shape_rect(const DiagramShape& s) { return {{s.x, s.y}, {s.x + s.width, s.y + s.height}}; }

// The point of a shape's side where a connector attaches.
inline Point port_point(const DiagramShape& s, PortSide side) {
    // The centre is the mean of the two edges, not x + w/2: the float results differ in
    // the last bit for some shapes, and the written files follow this form.
    float cx = (s.x + (s.x + s.width)) / 2;
    float cy = (s.y + (s.y + s.height)) / 2;
    switch (side) {
    case PortSide::Top: return {cx, s.y};
    case PortSide::Right: return {s.x + s.width, cy};
    case PortSide::Bottom: return {cx, s.y + s.height};
    case PortSide::Left: return {s.x, cy};
    case PortSide::Center: break;
    }
    return {cx, cy};
}

// Unit direction of a side (y grows downwards); Center is (0, 0).
inline Point side_direction(PortSide side) {
    switch (side) {
    case PortSide::Top: return {0, -1};
    case PortSide::Right: return {1, 0};
    case PortSide::Bottom: return {0, 1};
    case PortSide::Left: return {-1, 0};
    case PortSide::Center: break;
    }
    return {0, 0};
}


// How far a curve's control points lie from its ends, for ends `distance` apart: kCurveReach of
// that distance, at least the stub (in the same units). Every point of the curve lies within the
// box of its ends and control points.
inline constexpr float kCurveReach = 0.42f;
inline float curve_reach(float distance, float stub) { return std::max(kCurveReach * distance, stub); }

// A connector route: 2, 4, 5 or 21 points, without heap allocation.
struct Route {
    static constexpr int kCapacity = 21;
    Point points[kCapacity];
    int count = 0;

    std::span<const Point> span() const { return {points, static_cast<size_t>(count)}; }
};

// The polyline a connector follows from `start` (leaving `from`) to `end` (entering `to`);
// `stub` is the straight piece at each port, in the points' units.
void route_connector(Point start, PortSide from, Point end, PortSide to, ConnectorRouting routing,
                     float stub, Route& out);
// The same, with a curve sampled at `curve_segments` + 1 evenly spaced parameters instead of 21
// (1 to 20 segments; those of 20 are the same samples, and every sample of fewer is one of them
// where 20 is a multiple of the count). Other routes are unchanged.
void route_connector(Point start, PortSide from, Point end, PortSide to, ConnectorRouting routing,
                     float stub, Route& out, int curve_segments);
std::vector<Point> route_connector(Point start, PortSide from, Point end, PortSide to,
                                   ConnectorRouting routing, float stub);

// Distance from a point to the segment a-b (to a when the segment is degenerate).
float distance_to_segment(Point p, Point a, Point b);

// The topmost shape whose rectangle holds the point, edges included: the last such in `shapes`.
const DiagramShape* shape_at(std::span<const DiagramShape> shapes, Point point);
// The same among shapes listed from the top down: the first that holds the point.
const DiagramShape* shape_at(std::span<const DiagramShape* const> topmost_first, Point point);
// The id of that shape.
std::optional<uint64_t> hit_test_shape(std::span<const DiagramShape> shapes, Point point);

// Connector pick tolerance, in document units, and its floor in screen points.
inline constexpr float kConnectorHitTolerance = 8.0f;
inline constexpr float kConnectorHitFloor = 5.0f;
// The tolerance the canvas picks with at a zoom: 8 units, but never under 5 screen points.
float connector_hit_tolerance(float zoom);
// Stub of the routes in document units; the canvas paints with this times the zoom.
inline constexpr float kConnectorStub = 24.0f;

// The topmost connector whose route (document units) passes within 8 units of the point.
std::optional<uint64_t> hit_test_connector(const DiagramPage& page, Point point);

// The same test within `tolerance` units, with the connectors' shapes found by `find_shape`
// (id → const DiagramShape*, null when missing), which must answer the first shape of the page
// with that id; the canvas passes its per-frame index.
template <class FindShape>
std::optional<uint64_t> hit_test_connector(const DiagramPage& page, Point point, float tolerance,
                                           const FindShape& find_shape) {
    Route route;
    for (auto it = page.connectors.rbegin(); it != page.connectors.rend(); ++it) {
        const DiagramShape* from = find_shape(it->from_shape_id);
        const DiagramShape* to = find_shape(it->to_shape_id);
        if (!from || !to) continue;
        route_connector(port_point(*from, it->from_port), it->from_port, port_point(*to, it->to_port), it->to_port,
                        it->routing, kConnectorStub, route);
        for (int i = 0; i + 1 < route.count; ++i)
            if (distance_to_segment(point, route.points[i], route.points[i + 1]) <= tolerance)
                return it->id;
    }
    return std::nullopt;
}

}  // namespace tolvane
