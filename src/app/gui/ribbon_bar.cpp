#include "app/gui/panel_bodies.h"

namespace tolvane {

// Not built yet: draws nothing.
void show_ribbon(EditorApp&, uint32_t) {}

}  // namespace tolvane
