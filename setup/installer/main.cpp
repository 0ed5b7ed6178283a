// Tolvane_Installer: writes the carried editor, its texts and the uninstaller beside this
// program into an install folder and makes the shortcuts.
#include <cstdio>
#include <memory>

#include "carried_data.h"
#include "editor_payload.h"
#include "installer_window.h"
#include "platform/processes.h"
#include "setup_shell.h"

namespace tolvane {

std::unique_ptr<WindowApp> create_installer_app(CreationContext&) {
    register_jp_font();
    apply_setup_visuals();
    auto window = std::make_unique<InstallerWindow>();
    window->app.carried = {editor_payload(), carried_readme(), carried_reset_batch()};
    window->app.own_program = own_program_path();
    return window;
}

}  // namespace tolvane

int main() {
    tolvane::Status run = tolvane::run_setup_window(tolvane::installer_shell_style, tolvane::create_installer_app);
    if (!run) {
        std::fprintf(stderr, "Tolvane_Installer: %s\n", run.error().c_str());
        return 1;
    }
    return 0;
}
