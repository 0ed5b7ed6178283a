#pragma once
// The small painting interface the canvas, the shape bodies and the arrow heads paint through.
// Coordinates are screen points; colours are packed IM_COL32 values (red in the lowest byte,
// straight alpha). One implementation paints into Dear ImGui, tests record the calls.
#include <cstdint>
#include <span>
#include <string_view>

#include "geometry/geometry.h"
#include "model/model.h"

namespace tolvane {

// The number of bytes of `text` as a float, converted from a signed count: one instruction, where
// an unsigned 64-bit count takes a branch, on paths run for every shape and connector of a page.
inline float byte_count(std::string_view text) { return static_cast<float>(static_cast<int64_t>(text.size())); }

class Painter {
public:
    virtual ~Painter() = default;

    virtual void fill_rect(Rect r, uint32_t color, float rounding) = 0;
    // Square-cornered rectangles, each in its colour, painted in order: the same as fill_rect on
    // each, which a painter may do in one go.
    virtual void fill_rects(std::span<const Rect> rects, std::span<const uint32_t> colors) {
        for (size_t i = 0; i < rects.size(); ++i) fill_rect(rects[i], colors[i], 0);
    }
    virtual void stroke_rect(Rect r, uint32_t color, float rounding, float width) = 0;
    virtual void line(Point a, Point b, uint32_t color, float width) = 0;
    // An open polyline through the points.
    virtual void polyline(std::span<const Point> points, uint32_t color, float width) = 0;
    // A closed convex polygon, filled only.
    virtual void fill_polygon(std::span<const Point> points, uint32_t color) = 0;
    // The outline of a closed polygon.
    virtual void stroke_polygon(std::span<const Point> points, uint32_t color, float width) = 0;
    virtual void fill_circle(Point center, float radius, uint32_t color) = 0;
    virtual void stroke_circle(Point center, float radius, uint32_t color, float width) = 0;
    virtual void fill_ellipse(Point center, Point radii, uint32_t color) = 0;
    virtual void stroke_ellipse(Point center, Point radii, uint32_t color, float width) = 0;
    // Text laid out on one line (no wrapping) in the proportional font of the given size.
    virtual void text(Point top_left, float size, uint32_t color, std::string_view text) = 0;
    virtual Point text_size(float size, std::string_view text) = 0;
    // At least the width text_size gives, found without laying the text out: no glyph advances
    // further than `text_bound_em` ems per byte of its UTF-8 form.
    float text_width_bound(float size, std::string_view text) const {
        return text_bound_em * size * byte_count(text);
    }
    float text_bound_em = 2.0f;
};

// Dashes of 8 points with gaps of 5 along every segment, starting again at each corner;
// segments shorter than 1 point are skipped. Only the dashes that can reach `visible` are
// painted, so a line far longer than the view costs what the view shows of it.
void paint_dashed_polyline(Painter& painter, std::span<const Point> points, uint32_t color, float width,
                           const Rect& visible);

// One arrow head at `tip` for a segment coming from `from`; nothing for segments under 1 point
// or for NoArrow. Its length is clamp(10 zoom, 6, 18).
void paint_arrow_head(Painter& painter, Point from, Point tip, ArrowStyle style, uint32_t color, float zoom);

}  // namespace tolvane
