// Tolvane_Uninstaller: removes the shortcuts, the install folders and the settings folder.
#include <cstdio>
#include <memory>

#include "setup_shell.h"
#include "uninstaller_window.h"

namespace tolvane {

std::unique_ptr<WindowApp> create_uninstaller_app(CreationContext&) {
    register_jp_font();
    apply_setup_visuals();
    return std::make_unique<UninstallerWindow>();
}

}  // namespace tolvane

int main() {
    tolvane::Status run = tolvane::run_setup_window(tolvane::uninstaller_shell_style, tolvane::create_uninstaller_app);
    if (!run) {
        std::fprintf(stderr, "Tolvane_Uninstaller: %s\n", run.error().c_str());
        return 1;
    }
    return 0;
}
