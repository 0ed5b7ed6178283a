#pragma once
// The six ribbon tab bodies, each drawn inside the ribbon's wrapping row.
#include "app/editor_app.h"

namespace tolvane {

void show_file_tab(EditorApp& app);
void show_home_tab(EditorApp& app);
void show_insert_tab(EditorApp& app);
void show_design_tab(EditorApp& app);
void show_view_tab(AppConfig& config, float& zoom, Point& pan);
void show_wizard_tab(AppConfig& config, bool& wizard_hidden, WizardWindowMode& wizard_mode);

}  // namespace tolvane
