#pragma once
// The bodies of the 26 shape kinds, shared by the canvas and the stencil icons.
#include <cstdint>

#include "canvas/painter.h"
#include "model/model.h"

namespace tolvane {

struct Stroke {
    float width = 1.0f;
    uint32_t color = 0;
};

// Paints the body (outline, fill, decorations) of a shape of `kind` into the screen
// rectangle; fixed sizes scale with `zoom`. Shadow, text and selection are not painted.
void paint_shape(Painter& painter, Rect rect, ShapeKind kind, uint32_t fill, Stroke stroke, float zoom);

}  // namespace tolvane
