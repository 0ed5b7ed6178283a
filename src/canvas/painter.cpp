#include "canvas/painter.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

void paint_dashed_polyline(Painter& painter, std::span<const Point> points, uint32_t color, float width) {
    constexpr float kDash = 8.0f, kPeriod = 13.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i];
        const Point v = points[i + 1] - a;
        const float len = std::sqrt(v.x * v.x + v.y * v.y);
        if (len < 1.0f) continue;
        const Point u = v * (1.0f / len);
        for (float t = 0; t < len; t += kPeriod)
            painter.line(a + u * t, a + u * std::min(t + kDash, len), color, width);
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
