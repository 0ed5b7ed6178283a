#pragma once
// Where the setup programs put things and look for them. Windows: the fixed places of the
// Windows shell. Linux: the same roles at the freedesktop places (see README).
#include <filesystem>
#include <optional>
#include <string>

namespace tolvane {

// "Tolvane.exe" / "Tolvane".
std::filesystem::path program_file_name();
// "Tolvane_Uninstaller.exe" / "Tolvane_Uninstaller".
std::filesystem::path uninstaller_file_name();
// "Tolvane.lnk" / "Tolvane.desktop".
std::filesystem::path shortcut_file_name();

// The install folder offered at start and the first one the uninstaller removes:
// "C:\Program Files\Tolvane" / "/opt/Tolvane".
std::string default_install_dir();
// The per-user install folder: local application data + "Programs" + "Tolvane".
std::optional<std::filesystem::path> user_install_dir();
// The Start-menu folder "とるばねTools" (Linux: a folder of the applications menu).
std::optional<std::filesystem::path> start_menu_folder();
std::optional<std::filesystem::path> start_menu_shortcut();
std::optional<std::filesystem::path> desktop_shortcut();
// The editor's settings folder: roaming application data + "Tolvane".
std::optional<std::filesystem::path> settings_folder();

}  // namespace tolvane
