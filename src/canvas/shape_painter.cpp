/*
 * Draws a shape as a sequence of painter calls chosen by its kind, later calls covering earlier
 * ones, so the order of calls is part of the picture. Most kinds go through Body, which pairs a
 * fill with its outline, and then add their decorations on top. Sizes are mostly a share of the
 * rectangle capped by a zoomed length, or a zoomed length held between fixed limits. Cloud and
 * ComponentBox paint past the rectangle they are given, which matters to code that clips or culls
 * by it.
 */
#include "canvas/shape_painter.h"

#include <algorithm>

namespace tolvane {

namespace {

constexpr uint32_t kLedGreen = 0xFF5EC522u;  // (34, 197, 94) opaque, IM_COL32 packing

// Carries one shape's painter and colours. The outline always follows the fill, which would
// otherwise cover its inner half.
struct Body {
    Painter& p;
    uint32_t fill;
    Stroke stroke;

    void rect(Rect r, float rounding) const {
        p.fill_rect(r, fill, rounding);
        p.stroke_rect(r, stroke.color, rounding, stroke.width);
    }
    // The points must form a convex polygon, as fill_polygon requires; a concave shape has to be
    // put together from several calls.
    void polygon(std::span<const Point> pts) const {
        p.fill_polygon(pts, fill);
        p.stroke_polygon(pts, stroke.color, stroke.width);
    }
    void line(Point a, Point b) const { p.line(a, b, stroke.color, stroke.width); }
};

// Builds the cylinder from the bottom up: the side wall and bottom ellipse first, then the two
// side lines, and the top ellipse last so that its whole outline shows.
void paint_database(const Body& body, float l, float t, float r, float b, float z) {
    const float w = r - l, h = b - t, cx = (l + r) / 2;
    // The cap's lower limit comes first, so tiny zooms still obey 24z.
    const float ry = std::min(std::max(0.24f * h, 8.0f), 24.0f * z) / 2;
    Painter& p = body.p;
    p.fill_rect({{l, t + ry}, {r, b - ry}}, body.fill, 0);
    p.fill_ellipse({cx, b - ry}, {w / 2, ry}, body.fill);
    p.stroke_ellipse({cx, b - ry}, {w / 2, ry}, body.stroke.color, body.stroke.width);
    // Hides the bottom ellipse's upper outline, which lies inside the cylinder.
    p.fill_rect({{l + 1, t + ry}, {r - 1, b - ry}}, body.fill, 0);
    body.line({l, t + ry}, {l, b - ry});
    body.line({r, t + ry}, {r, b - ry});
    p.fill_ellipse({cx, t + ry}, {w / 2, ry}, body.fill);
    p.stroke_ellipse({cx, t + ry}, {w / 2, ry}, body.stroke.color, body.stroke.width);
}

}  // namespace

void paint_shape(Painter& painter, Rect rect, ShapeKind kind, uint32_t fill, Stroke stroke, float z) {
    const Body body{painter, fill, stroke};
    const float l = rect.min.x, t = rect.min.y, r = rect.max.x, b = rect.max.y;
    const float w = r - l, h = b - t, cx = (l + r) / 2, cy = (t + b) / 2;
    const auto clamp = [](float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); };

    // There is no default, so a new kind paints nothing until it gets a case here.
    switch (kind) {
    case ShapeKind::Rectangle:
    case ShapeKind::Process: body.rect(rect, 3 * z); break;
    case ShapeKind::RoundedRect:
    // At zoom 1 a shape 40 high gets a radius of 16.8, and one 100 high stops at 22.
    case ShapeKind::Terminator: body.rect(rect, std::min(0.42f * h, 22 * z)); break;
    case ShapeKind::Ellipse:
        painter.fill_ellipse({cx, cy}, {w / 2, h / 2}, fill);
        painter.stroke_ellipse({cx, cy}, {w / 2, h / 2}, stroke.color, stroke.width);
        break;
    case ShapeKind::Diamond:
    case ShapeKind::Decision: {
        const Point pts[] = {{cx, t}, {r, cy}, {cx, b}, {l, cy}};
        body.polygon(pts);
        break;
    }
    case ShapeKind::Triangle: {
        const Point pts[] = {{cx, t}, {r, b}, {l, b}};
        body.polygon(pts);
        break;
    }
    case ShapeKind::Parallelogram:
    case ShapeKind::DataIo: {
        // The slant takes at most 0.16 of the width, so the top and bottom edges never shrink to
        // nothing on a narrow shape.
        const float s = std::min(0.16f * w, 24 * z);
        const Point pts[] = {{l + s, t}, {r, t}, {r - s, b}, {l, b}};
        body.polygon(pts);
        break;
    }
    case ShapeKind::Hexagon: {
        const float s = std::min(0.18f * w, 26 * z);
        const Point pts[] = {{l + s, t}, {r - s, t}, {r, cy}, {r - s, b}, {l + s, b}, {l, cy}};
        body.polygon(pts);
        break;
    }
    case ShapeKind::Callout: {
        const float k = clamp(10 * z, 5, 16);
        // The box gives up k at the bottom so that the tail's tip ends on the rectangle's lower
        // edge.
        body.rect({{l, t}, {r, b - k}}, 6 * z);
        const Point tail[] = {{l + 0.25f * w, b - k}, {l + 0.18f * w, b}, {l + 0.38f * w, b - k}};
        body.polygon(tail);
        break;
    }
    case ShapeKind::StarBadge: {
        // Cuts the four corners to make an octagon: 100 by 60 at zoom 1 gives c = 13.2.
        const float c = std::min(0.22f * std::min(w, h), 18 * z);
        const Point pts[] = {{l + c, t}, {r - c, t}, {r, t + c}, {r, b - c},
                             {r - c, b}, {l + c, b}, {l, b - c}, {l, t + c}};
        body.polygon(pts);
        break;
    }
    case ShapeKind::TextOnly:
        // The top byte is alpha; a fully transparent fill paints nothing at all.
        if ((fill >> 24) != 0) painter.fill_rect(rect, fill, 2);
        break;
    case ShapeKind::Database: paint_database(body, l, t, r, b, z); break;
    case ShapeKind::Document: {
        body.rect(rect, 3 * z);
        const float k = clamp(6 * z, 3, 10);
        painter.line({l + 6 * z, b - k}, {r - 6 * z, b - k}, stroke.color, 0.8f * stroke.width);
        break;
    }
    case ShapeKind::Subprocess: {
        body.rect(rect, 3 * z);
        const float s = clamp(12 * z, 5, 20);
        body.line({l + s, t}, {l + s, b});
        body.line({r - s, t}, {r - s, b});
        break;
    }
    case ShapeKind::Server: {
        body.rect(rect, 4 * z);
        const float hh = clamp(14 * z, 6, 22);
        body.line({l, t + hh}, {r, t + hh});
        // Both lamps are centred in the header strip, half its height down.
        const float e = clamp(3 * z, 1.5f, 5);
        painter.fill_circle({l + 10 * z, t + hh / 2}, e, kLedGreen);
        painter.fill_circle({l + 20 * z, t + hh / 2}, e, stroke.color);
        break;
    }
    case ShapeKind::Cloud: {
        body.rect(rect, std::min(0.45f * h, 32 * z));
        const float c = std::min(0.28f * h, 22 * z);
        // The bumps have no outline and cover the body's where they overlap it. With h = 50 and z
        // = 1, c is 14 and they rise 4.2 and 6.3 above the top edge.
        painter.fill_circle({l + 0.32f * w, t + 0.7f * c}, c, fill);
        painter.fill_circle({l + 0.62f * w, t + 0.65f * c}, 1.1f * c, fill);
        break;
    }
    case ShapeKind::Router:
        body.rect(rect, std::min(0.35f * h, 24 * z));
        painter.stroke_circle({l + 14 * z, t + 12 * z}, clamp(6 * z, 3, 9), stroke.color, stroke.width);
        break;
    case ShapeKind::PcClient: {
        const float g = clamp(8 * z, 4, 14);
        body.rect({{l, t}, {r, b - g}}, 4 * z);
        // The stand is 0.45 of the width, centred, and fills the strip left free below the screen.
        body.rect({{cx - 0.225f * w, b - g}, {cx + 0.225f * w, b}}, 2);
        break;
    }
    case ShapeKind::Firewall: {
        body.rect(rect, 4 * z);
        const float k = clamp(12 * z, 5, 18);
        body.line({l, t + k}, {r, t + k});
        break;
    }
    case ShapeKind::UserActor: {
        body.rect(rect, 8 * z);
        const float hh = clamp(14 * z, 6, 22);
        painter.stroke_circle({cx, t + hh}, clamp(6 * z, 3, 10), stroke.color, stroke.width);
        break;
    }
    case ShapeKind::ClassNode: {
        body.rect(rect, 3 * z);
        const float k = clamp(20 * z, 8, 28);
        body.line({l, t + k}, {r, t + k});
        break;
    }
    case ShapeKind::ComponentBox: {
        body.rect(rect, 3 * z);
        // At zoom 1 the tabs are 12 by 7 and run from 4.8 left of the edge to 7.2 inside it,
        // starting 10 and 22 below the top.
        const float tw = clamp(12 * z, 6, 18), th = clamp(7 * z, 4, 12);
        body.rect({{l - 0.4f * tw, t + 10 * z}, {l + 0.6f * tw, t + 10 * z + th}}, 1);
        body.rect({{l - 0.4f * tw, t + 22 * z}, {l + 0.6f * tw, t + 22 * z + th}}, 1);
        break;
    }
    case ShapeKind::PackageFolder: {
        const float tt = clamp(12 * z, 6, 18);
        // The tab ends where the folder's body begins, so both stay within the rectangle.
        body.rect({{l, t}, {l + 0.42f * w, t + tt}}, 2);
        body.rect({{l, t + tt}, {r, b}}, 3 * z);
        break;
    }
    }
}

}  // namespace tolvane
