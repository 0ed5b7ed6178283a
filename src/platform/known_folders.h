#pragma once
// The user's known folders: on Windows through the shell, on Linux the XDG folders.
#include <filesystem>
#include <optional>

namespace tolvane {

enum class KnownFolder {
    RoamingAppData,  // Linux: $XDG_CONFIG_HOME, else ~/.config
    LocalAppData,    // Linux: $XDG_DATA_HOME, else ~/.local/share
    Desktop,         // Linux: XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop
};

// The folder's path, or nothing when it cannot be found.
std::optional<std::filesystem::path> known_folder(KnownFolder which);

}  // namespace tolvane
