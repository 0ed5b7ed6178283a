#include "app/gui/panel_bodies.h"

namespace tolvane {

// Not built yet: draws nothing.
void show_inspector_panel(EditorApp&) {}

}  // namespace tolvane
