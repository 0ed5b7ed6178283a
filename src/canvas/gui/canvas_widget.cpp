#include "canvas/gui/canvas_widget.h"

#include <algorithm>

namespace tolvane {

// NOT DONE YET: reserves the region and paints the background only.
CanvasOutput show_canvas(const ImRect& region, DiagramPage& /*page*/, CanvasState& /*state*/,
                         std::vector<uint64_t>& /*selection*/, std::optional<uint64_t>& /*selected_connector*/,
                         const CanvasSettings& settings) {
    ImGui::SetCursorScreenPos(region.Min);
    const ImVec2 size{std::max(region.GetWidth(), 1.0f), std::max(region.GetHeight(), 1.0f)};
    ImGui::InvisibleButton("canvas", size);
    ImGui::GetWindowDrawList()->AddRectFilled(region.Min, region.Max, settings.palette->slot[5]);
    return {};
}

}  // namespace tolvane
