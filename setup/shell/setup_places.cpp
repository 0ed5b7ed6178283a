/*
 * Builds the paths that the setup programs write to and remove, with file names and the menu
 * folder chosen per platform at compile time. Places under the user's folders are looked up
 * through known_folder at each call, and a failed lookup comes back as nullopt rather than as a
 * partial path. Nothing is created or checked on disk here.
 */
#include "setup_places.h"

#include "platform/files.h"
#include "platform/known_folders.h"

namespace tolvane {
namespace fs = std::filesystem;

#ifdef _WIN32
fs::path program_file_name() { return "Tolvane.exe"; }
fs::path uninstaller_file_name() { return "Tolvane_Uninstaller.exe"; }
fs::path shortcut_file_name() { return "Tolvane.lnk"; }
std::string default_install_dir() { return "C:\\Program Files\\Tolvane"; }

std::optional<fs::path> start_menu_folder() {
    std::optional<fs::path> roaming = known_folder(KnownFolder::RoamingAppData);
    if (!roaming) return std::nullopt;
    // The folder name is Japanese, so it goes through path_from_utf8: a path built from a plain
    // char string on Windows would read the bytes in the native narrow encoding.
    return *roaming / "Microsoft" / "Windows" / "Start Menu" / "Programs" / path_from_utf8("とるばねTools");
}
#else
fs::path program_file_name() { return "Tolvane"; }
fs::path uninstaller_file_name() { return "Tolvane_Uninstaller"; }
fs::path shortcut_file_name() { return "Tolvane.desktop"; }
std::string default_install_dir() { return "/opt/Tolvane"; }

std::optional<fs::path> start_menu_folder() {
    std::optional<fs::path> data = known_folder(KnownFolder::LocalAppData);
    if (!data) return std::nullopt;
    return *data / "applications" / path_from_utf8("とるばねTools");
}
#endif

std::optional<fs::path> user_install_dir() {
    std::optional<fs::path> local = known_folder(KnownFolder::LocalAppData);
    if (!local) return std::nullopt;
    return *local / "Programs" / "Tolvane";
}

std::optional<fs::path> start_menu_shortcut() {
    std::optional<fs::path> folder = start_menu_folder();
    if (!folder) return std::nullopt;
    return *folder / shortcut_file_name();
}

std::optional<fs::path> desktop_shortcut() {
    std::optional<fs::path> desktop = known_folder(KnownFolder::Desktop);
    if (!desktop) return std::nullopt;
    return *desktop / shortcut_file_name();
}

std::optional<fs::path> settings_folder() {
    std::optional<fs::path> roaming = known_folder(KnownFolder::RoamingAppData);
    if (!roaming) return std::nullopt;
    return *roaming / "Tolvane";
}

}  // namespace tolvane
