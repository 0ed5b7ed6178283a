#include "canvas/painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace tolvane {

namespace {

// The part [t0, t1] of the segment from a along the unit vector u, of length len, that lies in
// the rectangle; false when none does. c0 and c1 tell which edge it crosses at t0 and at t1.
struct Crossing {
    int axis = -1;      // -1: no edge (the segment's own start or end)
    double edge = 0;    // that edge's coordinate
};

bool clip_segment(const double a[2], const double u[2], double len, const Rect& r, double& t0, double& t1,
                  Crossing& c0, Crossing& c1) {
    t0 = 0, t1 = len, c0 = c1 = Crossing{};
    const double lo[2] = {r.min.x, r.min.y}, hi[2] = {r.max.x, r.max.y};
    for (int k = 0; k < 2; ++k) {
        if (u[k] == 0) {
            if (a[k] < lo[k] || a[k] > hi[k]) return false;
            continue;
        }
        const double near = u[k] > 0 ? lo[k] : hi[k], far = u[k] > 0 ? hi[k] : lo[k];
        const double enter = (near - a[k]) / u[k], leave = (far - a[k]) / u[k];
        if (enter > t0) t0 = enter, c0 = {k, near};
        if (leave < t1) t1 = leave, c1 = {k, far};
    }
    return t0 <= t1;  // also false when either is not a number
}

// The point at distance t where the segment crosses the edge: on the edge, with the other
// coordinate kept within the rectangle. So it stays in place even where a and t are too large
// for their sum to be exact.
Point edge_point(const double a[2], const double u[2], double t, const Crossing& c, const Rect& r) {
    double p[2] = {a[0] + u[0] * t, a[1] + u[1] * t};
    const double lo[2] = {r.min.x, r.min.y}, hi[2] = {r.max.x, r.max.y};
    for (int k = 0; k < 2; ++k) p[k] = k == c.axis ? c.edge : std::clamp(p[k], lo[k], hi[k]);
    return {float(p[0]), float(p[1])};
}

}  // namespace

void paint_dashed_polyline(Painter& painter, std::span<const Point> points, uint32_t color, float width,
                           const Rect& visible) {
    constexpr float kDash = 8.0f, kPeriod = 13.0f;
    // Up to this distance along a segment, 13 k is exact in a float: the dashes are placed as
    // they always were.
    constexpr double kExact = double(1 << 24), kExactInDouble = double(int64_t(1) << 50);
    // A dash is painted when any of it, as wide as the line, can reach the rectangle.
    const float margin = width + 2.0f;
    const Rect reach{{visible.min.x - margin, visible.min.y - margin}, {visible.max.x + margin, visible.max.y + margin}};
    const double most = std::ceil(std::hypot(double(reach.max.x) - reach.min.x, double(reach.max.y) - reach.min.y) / kPeriod) + 2;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i], b = points[i + 1];
        const double from[2] = {a.x, a.y};
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double len = std::hypot(dx, dy);
        // Also skips a segment whose length is not a finite number: it has no direction.
        if (!(len >= 1.0) || !std::isfinite(len)) continue;
        const double dir[2] = {dx / len, dy / len};
        double t0 = 0, t1 = 0;
        Crossing c0, c1;
        if (!clip_segment(from, dir, len, reach, t0, t1, c0, c1)) continue;
        if (t1 < kExact) {
            const Point v = b - a;
            const float flen = std::sqrt(v.x * v.x + v.y * v.y);
            if (!(flen >= 1.0f)) continue;
            const Point u = v * (1.0f / flen);
            // Dash k runs from 13 k to min(13 k + 8, len), counted in integers.
            const double first = std::max(0.0, std::ceil((t0 - kDash) / kPeriod));
            const double last = std::floor(t1 / kPeriod);
            for (int64_t k = static_cast<int64_t>(first), end = static_cast<int64_t>(last); k <= end; ++k) {
                const float t = static_cast<float>(k) * kPeriod;
                if (!(t < flen)) break;
                painter.line(a + u * t, a + u * std::min(t + kDash, flen), color, width);
            }
            continue;
        }
        // The part in view of a segment that reaches far outside it: from where it enters the
        // view to where it leaves, each point exact on its edge. The dashes keep their places
        // from the segment's start while 13 k stays exact in double; past that they start where
        // the segment enters. Never more than the view's diagonal holds, whatever the floats give.
        const Point in = c0.axis < 0 ? a : edge_point(from, dir, t0, c0, reach);
        const Point out = c1.axis < 0 ? b : edge_point(from, dir, t1, c1, reach);
        const double cx = double(out.x) - in.x, cy = double(out.y) - in.y;
        const double chord = std::hypot(cx, cy);
        if (!(chord > 0)) continue;
        const double ux = cx / chord, uy = cy / chord;
        const double offset = t1 < kExactInDouble ? std::max(0.0, std::ceil((t0 - kDash) / kPeriod)) * kPeriod - t0 : 0;
        const double n = std::min(std::floor((chord - offset) / kPeriod), most);
        for (int64_t k = 0, end = n >= 0 ? static_cast<int64_t>(n) : -1; k <= end; ++k) {
            const double t = offset + double(k) * kPeriod;
            if (!(t < chord)) break;
            // Cut at the segment's own end, which may lie in view.
            const double e = c1.axis < 0 ? std::min(t + kDash, chord) : t + kDash;
            painter.line({float(in.x + ux * t), float(in.y + uy * t)}, {float(in.x + ux * e), float(in.y + uy * e)},
                         color, width);
        }
    }
}

void paint_arrow_head(Painter& painter, Point from, Point tip, ArrowStyle style, uint32_t color, float zoom) {
    const Point v = tip - from;
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len < 1.0f) return;
    const Point u = v * (1.0f / len);
    const Point n{-u.y, u.x};
    const float l = std::clamp(10.0f * zoom, 6.0f, 18.0f);
    const float w = 0.55f * l;
    const Point base = tip - u * l;
    const Point p1 = base + n * w;
    const Point p2 = base - n * w;
    switch (style) {
    case ArrowStyle::StandardEnd:
    case ArrowStyle::BothEnds: {
        const Point tri[] = {tip, p1, p2};
        painter.fill_polygon(tri, color);
        break;
    }
    case ArrowStyle::OpenEnd: {
        const float width = std::max(2.0f * zoom, 1.5f);
        painter.line(p1, tip, color, width);
        painter.line(p2, tip, color, width);
        break;
    }
    case ArrowStyle::DiamondEnd: {
        const Point quad[] = {tip, p1, tip - u * (1.6f * l), p2};
        painter.fill_polygon(quad, color);
        break;
    }
    case ArrowStyle::NoArrow: break;
    }
}

}  // namespace tolvane
