#pragma once
// The painter on a Dear ImGui draw list (the screen, and the stencil icons).
#include <imgui.h>

#include <string_view>
#include <vector>

#include "canvas/painter.h"

namespace tolvane {

class DrawListPainter final : public Painter {
public:
    // Text is laid out in `font` (the current font when null). A painter's text size is the em,
    // while Dear ImGui sizes a font by its line height: `line_height_per_em` is the fonts' ratio
    // of the two, which the font layer gives. (Dear ImGui rasterises a text at its size rounded
    // to whole pixels and scales that by less than half a pixel, so a continuous zoom meets one
    // rasterised size per pixel, not one per frame.)
    explicit DrawListPainter(ImDrawList* list, float line_height_per_em = 1.0f, ImFont* font = nullptr);

    void fill_rect(Rect r, uint32_t color, float rounding) override;
    void fill_rects(std::span<const Rect> rects, std::span<const uint32_t> colors) override;
    void stroke_rect(Rect r, uint32_t color, float rounding, float width) override;
    void line(Point a, Point b, uint32_t color, float width) override;
    void polyline(std::span<const Point> points, uint32_t color, float width) override;
    void fill_polygon(std::span<const Point> points, uint32_t color) override;
    void stroke_polygon(std::span<const Point> points, uint32_t color, float width) override;
    void fill_circle(Point center, float radius, uint32_t color) override;
    void stroke_circle(Point center, float radius, uint32_t color, float width) override;
    void fill_ellipse(Point center, Point radii, uint32_t color) override;
    void stroke_ellipse(Point center, Point radii, uint32_t color, float width) override;
    void text(Point top_left, float size, uint32_t color, std::string_view text) override;
    Point text_size(float size, std::string_view text) override;

    ImDrawList* draw_list() const { return list_; }

private:
    // Dear ImGui's font size for a text whose em is `size`.
    float line_size(float size) const { return size * line_height_per_em_; }

    ImDrawList* list_;
    float line_height_per_em_;
    ImFont* font_;
    std::vector<ImVec2> scratch_;  // a polyline's points, reused between calls
};

}  // namespace tolvane
