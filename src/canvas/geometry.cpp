/*
 * Finds the middle of a shape's side, or of the whole shape, from its position and size.
 */
#include "canvas/geometry.h"

namespace tolvane {

Point port_point(const DiagramShape& s, PortSide side) {
    switch (side) {
    case PortSide::Top: return {s.x + s.width / 2, s.y};
    case PortSide::Right: return {s.x + s.width, s.y + s.height / 2};
    case PortSide::Bottom: return {s.x + s.width / 2, s.y + s.height};
    case PortSide::Left: return {s.x, s.y + s.height / 2};
    case PortSide::Center: break;
    }
    // Center and values outside the enum end here.
    return {s.x + s.width / 2, s.y + s.height / 2};
}

}  // namespace tolvane
