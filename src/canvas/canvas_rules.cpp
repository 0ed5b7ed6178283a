/*
 * Works out snapped points, resized rectangles, band hits and new ids from the arguments alone, so
 * a drag recomputed each frame from its starting position gathers no rounding or clamping error.
 */
#include "canvas/canvas_rules.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

Point snap_point(Point v, float grid_size, SnapMode mode) {
    // Negated so that a NaN grid size also leaves the point unchanged.
    if (!(grid_size > 1.0f) || mode != SnapMode::Enabled) return v;
    return {std::round(v.x / grid_size) * grid_size, std::round(v.y / grid_size) * grid_size};
}

Rect resized_rect(const Rect& s, ResizeHandle handle, Point d) {
    float l = s.min.x, t = s.min.y, r = s.max.x, b = s.max.y;
    switch (handle) {
    case ResizeHandle::TopLeft: l += d.x; t += d.y; break;
    case ResizeHandle::Top: t += d.y; break;
    case ResizeHandle::TopRight: r += d.x; t += d.y; break;
    case ResizeHandle::Right: r += d.x; break;
    case ResizeHandle::BottomRight: r += d.x; b += d.y; break;
    case ResizeHandle::Bottom: b += d.y; break;
    case ResizeHandle::BottomLeft: l += d.x; b += d.y; break;
    case ResizeHandle::Left: l += d.x; break;
    }
    // Dragging Left by 90 on a shape spanning 0 to 100 gives l = 90 and r = 100, so the minimum
    // width pushes the right edge to 122.
    return {{l, t}, {l + std::max(r - l, 32.0f), t + std::max(b - t, 24.0f)}};
}

uint64_t next_connector_id(const DiagramPage& page) {
    // Both lists count, so the new id matches no shape either; an empty page gives 1.
    uint64_t largest = 0;
    for (const auto& s : page.shapes) largest = std::max(largest, s.id);
    for (const auto& c : page.connectors) largest = std::max(largest, c.id);
    return largest + 1;
}

std::vector<uint64_t> shapes_in_band(std::span<const DiagramShape> shapes, Point a, Point b) {
    const Point lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Point hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    std::vector<uint64_t> ids;
    for (const auto& s : shapes)
        if (overlaps(shape_rect(s), {lo, hi})) ids.push_back(s.id);
    return ids;
}

DiagramConnector new_canvas_connector(uint64_t id, uint64_t from_shape, PortSide from_side, uint64_t to_shape,
                                      PortSide to_side) {
    return new_connector(id, from_shape, from_side, to_shape, to_side);
}

}  // namespace tolvane
