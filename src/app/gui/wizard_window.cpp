#include "app/gui/panel_bodies.h"

namespace tolvane {

// Not built yet: draws nothing.
void show_wizard_window(EditorApp&, uint32_t) {}

}  // namespace tolvane
