#pragma once
// Window-free rules of the canvas's pointer gestures: snapping, resizing, the rubber band
// and the id of a connector the canvas creates.
#include <cstdint>
#include <span>
#include <vector>

#include "canvas/canvas_types.h"
#include "geometry/geometry.h"
#include "model/model.h"
#include "model/settings.h"

namespace tolvane {

// Each coordinate to the nearest multiple of the grid (halves away from zero) when snapping
// is on and the grid is larger than 1; otherwise unchanged.
Point snap_point(Point v, float grid_size, SnapMode mode);

// The shape rectangle after dragging `handle` by `delta` from `start`; width and height are
// kept at least 32 × 24 (the left or top edge stays where the drag put it).
Rect resized_rect(const Rect& start, ResizeHandle handle, Point delta);

// 1 + the largest id among the page's shapes and connectors.
uint64_t next_connector_id(const DiagramPage& page);

// Ids, in page order, of every shape that overlaps or touches the rectangle spanned by a and b.
std::vector<uint64_t> shapes_in_band(std::span<const DiagramShape> shapes, Point a, Point b);

// The connector the canvas appends when a connector drag is dropped on a target.
DiagramConnector new_canvas_connector(uint64_t id, uint64_t from_shape, PortSide from_side, uint64_t to_shape,
                                      PortSide to_side);

}  // namespace tolvane
