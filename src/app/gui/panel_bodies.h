#pragma once
// Bodies of the editor's panels and of the wizard window. The frame loop frames
// each panel and calls its body once per frame with the application object.
// Colours are packed IM_COL32 values taken from the current ThemePalette.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/model.h"

namespace tolvane {

struct EditorApp;

// Top band: product name, the six most used commands, document state and theme chooser.
// `text_color`: palette slot 1.
void show_toolbar(EditorApp& app, uint32_t text_color);

// Ribbon band: the tab row above the selected tab's controls. `accent`: palette slot 12.
void show_ribbon(EditorApp& app, uint32_t accent);

// Left panel: the shape stencil with its search.
void show_stencil_panel(EditorApp& app);

// Right panel: properties of the selection.
void show_inspector_panel(EditorApp& app);

// Bottom band above the status bar: page switching, rename, add and delete.
void show_page_tabs(EditorApp& app);

// Appends an empty A4 landscape page named "ページ-{count after adding}" and makes it active,
// with an undo step; marks the drawing dirty. Used by the Insert tab and the page tab bar.
void append_numbered_page(EditorApp& app);

// Lowest band: status text, page information and zoom slider. `text_color`: palette slot 14.
void show_status_bar(EditorApp& app, uint32_t text_color);

// Body of the wizard and template window (the frame loop draws the window around it).
// `accent`: palette slot 12.
void show_wizard_window(EditorApp& app, uint32_t accent);

// ---- Tables and texts behind the panels (no GUI needed) ----

struct StencilCategory {
    std::string_view name;
    std::span<const ShapeKind> kinds;
};
// The four stencil categories; every kind appears once, in kind order.
// Also the grouping of the inspector's kind list.
std::span<const StencilCategory> stencil_categories();

struct StencilIconColors {
    ColorRgba fill;
    ColorRgba stroke;
    float stroke_width = 1.2f;
};
// The stencil's own icon colours (not the default colours of new shapes).
StencilIconColors stencil_icon_colors(ShapeKind kind);

// Unicode simple lower-case mapping of a UTF-8 text (the scripts a display name
// or a search can plausibly hold: Latin, Greek, Cyrillic, full-width Latin, ...).
std::string utf8_lower(std::string_view text);
// The stencil search as compared: trimmed of Unicode white space, lower-cased.
std::string stencil_filter_text(std::string_view search);
// Whether a kind is listed for the filter text (an empty filter lists all).
bool stencil_kind_matches(ShapeKind kind, std::string_view filter);

// Suggested SVG file name: ".vsdx" and then ".tolv" replaced by ".svg" (exact case).
std::string svg_default_file_name(std::string_view title);

// Label of a paper size in the Design tab's list.
std::string_view page_size_label(PageSize size);

// Zoom in whole percent, halves away from zero, saturating at the int32 range.
int32_t zoom_percent(float zoom);

// "図形: … | 接続線: … | 座標: (…, …) px" for the active page (no page: zero counts).
std::string status_details_text(const DiagramDocument& doc, float cursor_x, float cursor_y);

// Number of shapes the wizard summary announces: cleaned item lines, at least 3.
size_t wizard_summary_count(std::string_view lines);

}  // namespace tolvane
