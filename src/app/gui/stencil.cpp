#include "app/gui/panel_bodies.h"

namespace tolvane {

// Not built yet: draws nothing.
void show_stencil_panel(EditorApp&) {}

}  // namespace tolvane
