#include "app/gui/panel_bodies.h"

namespace tolvane {

// Not built yet: draws nothing.
void show_page_tabs(EditorApp&) {}

}  // namespace tolvane
