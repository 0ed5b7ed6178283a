#pragma once
// Window-free connector geometry shared by the canvas and the writers.
#include "model/model.h"

namespace tolvane {

struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The point of a shape's side where a connector attaches.
Point port_point(const DiagramShape& shape, PortSide side);

}  // namespace tolvane
