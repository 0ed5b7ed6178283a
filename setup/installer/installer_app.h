#pragma once
// The installer's state and its install routine; the window draws it (installer_window.h).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup_places.h"

namespace tolvane {

// The files the installer carries inside itself and writes unchanged.
struct CarriedFiles {
    std::string_view editor;       // the editor's program file
    std::string_view readme;       // "Readme.txt"
    std::string_view reset_batch;  // "uninstall_reset.bat"
};

struct InstallerApp {
    std::string install_dir = default_install_dir();
    std::vector<std::string> log;
    std::optional<std::filesystem::path> installed_exe;
    bool create_start_menu_shortcut = true;
    bool create_desktop_shortcut = true;
    bool launch_after_install = true;
    bool finished = false;

    // What is written, and the installer's own file (its folder holds the uninstaller to copy).
    CarriedFiles carried;
    std::optional<std::filesystem::path> own_program;

    // Fills `log`, sets `installed_exe` once the program file is written, always sets `finished`.
    void run_install();
    // The done page's close: starts the installed editor when asked and it was written.
    void launch_installed();
};

}  // namespace tolvane
