#pragma once
// Bodies of the editor's panels and of the wizard window. The frame loop frames
// each panel and calls its body once per frame with the application object.
// Colours are packed IM_COL32 values taken from the current ThemePalette.
#include <cstdint>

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

// Lowest band: status text, page information and zoom slider. `text_color`: palette slot 14.
void show_status_bar(EditorApp& app, uint32_t text_color);

// Body of the wizard and template window (the frame loop draws the window around it).
// `accent`: palette slot 12.
void show_wizard_window(EditorApp& app, uint32_t accent);

}  // namespace tolvane
