#pragma once
// The SVG image of a drawing's active page.
#include <string>

#include "model/model.h"

namespace tolvane {

// The whole SVG text of the active page (clamped to the last page). A drawing without
// pages gives an empty A4 landscape image.
std::string write_svg(const DiagramDocument& doc);

}  // namespace tolvane
