#include "canvas/shape_painter.h"

namespace tolvane {

// NOT DONE YET: paints a plain rounded rectangle for every kind until the bodies land.
void paint_shape(Painter& painter, Rect rect, ShapeKind /*kind*/, uint32_t fill, Stroke stroke, float zoom) {
    painter.fill_rect(rect, fill, 3 * zoom);
    painter.stroke_rect(rect, stroke.color, 3 * zoom, stroke.width);
}

}  // namespace tolvane
