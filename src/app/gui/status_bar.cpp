#include "app/gui/panel_bodies.h"

namespace tolvane {

// Not built yet: draws nothing.
void show_status_bar(EditorApp&, uint32_t) {}

}  // namespace tolvane
