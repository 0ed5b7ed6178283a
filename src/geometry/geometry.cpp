/*
 * Works out the polyline a connector follows between two ports, and tells which shape or connector
 * lies under a point. Routes go into the caller's fixed-size Route, and the vector form copies
 * them out of one. Connector picking rebuilds each route and measures the point's distance to its
 * segments with distance_to_segment, so it tests straight pieces even for a curve. Nothing is kept
 * between calls but a constant table of curve weights.
 */
#include "geometry/geometry.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

float length(Point v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Side directions are unit vectors along an axis or (0, 0), so 0.5 tells 1 from 0; Center is
// neither horizontal nor vertical.
bool is_horizontal(Point dir) { return std::fabs(dir.x) > 0.5f; }
bool is_vertical(Point dir) { return std::fabs(dir.y) > 0.5f; }

}  // namespace

void route_connector(Point s, PortSide from, Point e, PortSide to, ConnectorRouting routing, float stub,
                     Route& out) {
    route_connector(s, from, e, to, routing, stub, out, 20);
}

void route_connector(Point s, PortSide from, Point e, PortSide to, ConnectorRouting routing, float stub,
                     Route& out, int curve_segments) {
    const Point df = side_direction(from);
    const Point dt = side_direction(to);
    Point* p = out.points;
    switch (routing) {
    case ConnectorRouting::Straight:
        p[0] = s;
        p[1] = e;
        out.count = 2;
        return;
    case ConnectorRouting::Curved: {
        // With a stub of 24, ends 100 apart give a reach of 42, while ends 40 apart give 16.8 and
        // so take the stub.
        const float m = curve_reach(length(e - s), stub);
        const Point c1 = s + df * m;
        const Point c2 = e + dt * m;
        // The Bernstein weights of the 21 samples, each worked out as the sum below once had it.
        struct Weights {
            float w[21][4];
            Weights() {
                for (int i = 0; i <= 20; ++i) {
                    const float t = static_cast<float>(i) / 20.0f;
                    const float u = 1.0f - t;
                    w[i][0] = u * u * u;
                    w[i][1] = 3 * u * u * t;
                    w[i][2] = 3 * u * t * t;
                    w[i][3] = t * t * t;
                }
            }
        };
        static const Weights weights;
        // At least 1 keeps i / n from dividing by zero; at most 20 keeps the n + 1 points within
        // Route's 21.
        const int n = std::clamp(curve_segments, 1, 20);
        if (n == 20) {
            for (int i = 0; i <= 20; ++i) {
                const float* k = weights.w[i];
                p[i] = k[0] * s + k[1] * c1 + k[2] * c2 + k[3] * e;
            }
        } else {
            for (int i = 0; i <= n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n);
                const float u = 1.0f - t;
                p[i] = (u * u * u) * s + (3 * u * u * t) * c1 + (3 * u * t * t) * c2 + (t * t * t) * e;
            }
        }
        out.count = n + 1;
        return;
    }
    case ConnectorRouting::Orthogonal: break;
    }
    const Point s1 = s + df * stub;
    const Point e1 = e + dt * stub;
    if (is_horizontal(df) && is_horizontal(dt)) {
        // The stubs cancel when the sides face opposite ways: Right at x 100 and Left at 200 bend
        // at (124 + 176) / 2 = 150. Two Right sides bend one stub further, at 174.
        const float mx = (s1.x + e1.x) / 2;
        p[0] = s;
        p[1] = {mx, s.y};
        p[2] = {mx, e.y};
        p[3] = e;
        out.count = 4;
    } else if (is_vertical(df) && is_vertical(dt)) {
        const float my = (s1.y + e1.y) / 2;
        p[0] = s;
        p[1] = {s.x, my};
        p[2] = {e.x, my};
        p[3] = e;
        out.count = 4;
    } else {
        // Mixed axes, or a Center at either end. From (0, 0) Right to (100, 80) Top with stub 24,
        // the route passes (24, 0), (100, 0) and (100, 56). A Center has no stub, so its end point
        // appears twice.
        p[0] = s;
        p[1] = s1;
        p[2] = {e1.x, s1.y};
        p[3] = e1;
        p[4] = e;
        out.count = 5;
    }
}

std::vector<Point> route_connector(Point start, PortSide from, Point end, PortSide to,
                                   ConnectorRouting routing, float stub) {
    Route r;
    route_connector(start, from, end, to, routing, stub, r);
    return {r.points, r.points + r.count};
}

float distance_to_segment(Point p, Point a, Point b) {
    const Point ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // Repeated route points give a zero length, which must not reach the division below.
    if (len2 < 0.001f) return length(p - a);
    const Point ap = p - a;
    // Clamping measures to the nearer end beyond the segment: for (13, 4) against (0, 0)-(10, 0),
    // t falls from 1.3 to 1 and the distance is 5.
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f);
    return length(p - (a + ab * t));
}

const DiagramShape* shape_at(std::span<const DiagramShape> shapes, Point pt) {
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if (contains(shape_rect(*it), pt)) return &*it;
    return nullptr;
}

const DiagramShape* shape_at(std::span<const DiagramShape* const> topmost_first, Point pt) {
    for (const DiagramShape* s : topmost_first)
        if (contains(shape_rect(*s), pt)) return s;
    return nullptr;
}

std::optional<uint64_t> hit_test_shape(std::span<const DiagramShape> shapes, Point pt) {
    const DiagramShape* s = shape_at(shapes, pt);
    return s ? std::optional<uint64_t>(s->id) : std::nullopt;
}

float connector_hit_tolerance(float zoom) {
    // The floor takes over below zoom 0.625: at 0.5 the tolerance is 10 units. A zoom of zero or
    // less skips the division.
    return zoom > 0 ? std::max(kConnectorHitTolerance, kConnectorHitFloor / zoom) : kConnectorHitTolerance;
}

std::optional<uint64_t> hit_test_connector(const DiagramPage& page, Point pt) {
    // A linear search per end; a null answer makes the test skip that connector.
    return hit_test_connector(page, pt, kConnectorHitTolerance, [&page](uint64_t id) -> const DiagramShape* {
        for (const auto& s : page.shapes)
            if (s.id == id) return &s;
        return nullptr;
    });
}

}  // namespace tolvane
