#pragma once
// The uninstaller's state and its routines; the window draws it (uninstaller_window.h).
#include <filesystem>
#include <string>
#include <vector>

#include "setup_places.h"

namespace tolvane {

struct UninstallerApp {
    std::vector<std::string> log;
    bool delete_settings = true;
    bool finished = false;

    // The fixed install folder removed first; the per-user one follows it.
    std::filesystem::path system_install_dir = default_install_dir();

    // The full clean-up: settings (when asked), both shortcuts, the two install folders.
    void run_cleanup();
    // Removes the settings folder and adds one line (none when the folder cannot be found).
    void reset_settings_folder();
    // The reset-only button: whatever `delete_settings` says.
    void run_reset_only();
};

}  // namespace tolvane
