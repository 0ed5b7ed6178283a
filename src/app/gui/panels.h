#pragma once
// Panels around the window's edges: top and bottom panels fitting their content, left and right
// panels the user resizes by dragging their inner edge, and the central panel with the rest.
// Lay them out in order each frame; each one takes its strip from what the earlier ones left.
#include <imgui.h>
#include <imgui_internal.h>

namespace tolvane::ui {

// The panel's frame: fill, border and inner margin (all zero: the empty frame).
struct PanelFrame {
    ImU32 fill = 0;
    float stroke_width = 0.0f;
    ImU32 stroke_color = 0;
    ImVec2 inner_margin{0.0f, 0.0f};  // left and right, top and bottom
};

struct SidePanelWidth {
    float default_width = 200.0f;
    float min_width = 100.0f;
    float max_width = 400.0f;
};

// Each begin_* opens an ImGui window for the panel and always needs its end_panel().
// Top and bottom panels take their content's height of the previous frame (the first frame
// measures). Top/bottom panels draw a separator line on the side facing the centre.
void begin_top_panel(const char* id, const PanelFrame& frame);
void begin_bottom_panel(const char* id, const PanelFrame& frame);
void begin_left_panel(const char* id, const PanelFrame& frame, const SidePanelWidth& width);
void begin_right_panel(const char* id, const PanelFrame& frame, const SidePanelWidth& width);
void begin_central_panel(const char* id, const PanelFrame& frame);
void end_panel();

// What the panels laid out so far in this frame left free (the whole viewport at first).
ImRect remaining_area();
// Current width of a side panel (its default before it was shown).
float side_panel_width(const char* id, const SidePanelWidth& width);

}  // namespace tolvane::ui
