#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/editor_app.h"
#include "app/gui/layout.h"
#include "app/gui/panel_bodies.h"
#include "app/gui/panel_rows.h"
#include "app/gui/ui.h"

namespace tolvane {
namespace {

constexpr float kZoomSliderWidth = 160.0f;
constexpr int kZoomSliderMin = 25, kZoomSliderMax = 300;  // percent

// Right-aligned, added right to left: the zoom slider, then the page information.
void show_status_details(const std::string& details, float& zoom, uint32_t text_color) {
    ui::RightToLeftRow row;
    row.next(kZoomSliderWidth);
    // A zoom beyond the slider's range is shown clamped and kept until the slider moves.
    int percent = std::clamp(zoom_percent(zoom), kZoomSliderMin, kZoomSliderMax);
    ImGui::SetNextItemWidth(kZoomSliderWidth);
    if (ui::slider_int("##zoom_slider", &percent, kZoomSliderMin, kZoomSliderMax, "%d%%", ImGuiSliderFlags_AlwaysClamp))
        zoom = float(percent) / 100.0f;
    row.next(panel::styled_text_size(details, 11.5f, false));
    ui::text_styled(details, 11.5f, false, text_color);
    row.end();
}

}  // namespace

void show_status_bar(EditorApp& app, uint32_t text_color) {
    // A long status (a path, say) is shortened before it reaches the page information.
    const std::string details = status_details_text(app.document, app.canvas.cursor.x, app.canvas.cursor.y);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float right_part = kZoomSliderWidth + spacing + panel::styled_text_size(details, 11.5f, false).x;
    const float room = ImGui::GetContentRegionAvail().x - right_part - spacing;
    panel::clipped_text(app.status, std::min(panel::styled_text_size(app.status, 12.0f, false).x, room), 12.0f,
                        text_color);
    ImGui::SameLine();
    show_status_details(details, app.canvas.zoom, text_color);
}

}  // namespace tolvane
