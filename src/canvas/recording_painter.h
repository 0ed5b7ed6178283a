/*
 * Turns each primitive paint call into one PaintedPrimitive and appends it through add, so prims
 * holds the calls in paint order and grows until its owner clears it. A fill_rects batch goes
 * through the base class and arrives as one FillRect per rectangle with rounding 0. Text is
 * measured from its byte count alone, so layouts need no font.
 */
#pragma once
// A painter that records every call, so tests can check what was painted and benchmarks can
// replay it.
#include <string>
#include <vector>

#include "canvas/painter.h"

namespace tolvane {

struct PaintedPrimitive {
    enum Kind { FillRect, StrokeRect, Line, Polyline, FillPolygon, StrokePolygon, FillCircle, StrokeCircle,
                FillEllipse, StrokeEllipse, Text };
    Kind kind;
    std::vector<Point> points;  // rectangle: min, max; circle: centre; ellipse: centre, radii; text: top-left
    uint32_t color = 0;
    // Stays 0 for the kinds that have none of these, such as lines, polygons and ellipses, whose
    // radii are in points.
    float value = 0;  // rounding, radius or font size
    float width = 0;
    std::string text;
};

class RecordingPainter : public Painter {
public:
    std::vector<PaintedPrimitive> prims;
    // Text width per byte and per point of size, for a layout without a font.
    float advance = 0.5f;

    // Copied once, so code that raises advance later must raise text_bound_em too, or
    // text_width_bound falls below what text_size gives.
    RecordingPainter() { text_bound_em = advance; }

    void fill_rect(Rect r, uint32_t c, float rounding) override { add(PaintedPrimitive::FillRect, {r.min, r.max}, c, rounding); }
    void stroke_rect(Rect r, uint32_t c, float rounding, float w) override {
        add(PaintedPrimitive::StrokeRect, {r.min, r.max}, c, rounding, w);
    }
    void line(Point a, Point b, uint32_t c, float w) override { add(PaintedPrimitive::Line, {a, b}, c, 0, w); }
    void polyline(std::span<const Point> p, uint32_t c, float w) override {
        add(PaintedPrimitive::Polyline, {p.begin(), p.end()}, c, 0, w);
    }
    void fill_polygon(std::span<const Point> p, uint32_t c) override {
        add(PaintedPrimitive::FillPolygon, {p.begin(), p.end()}, c);
    }
    void stroke_polygon(std::span<const Point> p, uint32_t c, float w) override {
        add(PaintedPrimitive::StrokePolygon, {p.begin(), p.end()}, c, 0, w);
    }
    void fill_circle(Point ctr, float r, uint32_t c) override { add(PaintedPrimitive::FillCircle, {ctr}, c, r); }
    void stroke_circle(Point ctr, float r, uint32_t c, float w) override {
        add(PaintedPrimitive::StrokeCircle, {ctr}, c, r, w);
    }
    void fill_ellipse(Point ctr, Point radii, uint32_t c) override { add(PaintedPrimitive::FillEllipse, {ctr, radii}, c); }
    void stroke_ellipse(Point ctr, Point radii, uint32_t c, float w) override {
        add(PaintedPrimitive::StrokeEllipse, {ctr, radii}, c, 0, w);
    }
    void text(Point tl, float size, uint32_t c, std::string_view t) override {
        add(PaintedPrimitive::Text, {tl}, c, size);
        // The view may not outlive the call, so its bytes are copied into the entry add has just
        // pushed.
        prims.back().text = std::string(t);
    }
    Point text_size(float size, std::string_view t) override {
        // Counts bytes, not characters: a two-byte character at size 10 is 10 wide with the
        // default advance. Empty text keeps its height.
        return {t.empty() ? 0.0f : size * advance * static_cast<float>(t.size()), size};
    }

private:
    // The braces fill PaintedPrimitive by position, so the order here must follow its fields.
    void add(PaintedPrimitive::Kind k, std::vector<Point> pts, uint32_t c, float value = 0, float width = 0) {
        prims.push_back({k, std::move(pts), c, value, width, {}});
    }
};

}  // namespace tolvane
