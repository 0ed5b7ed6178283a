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

// For tests, on every platform: until cleared, `which` is answered with `path` (nothing: the
// folder cannot be found) instead of asking the system.
void override_known_folder(KnownFolder which, std::optional<std::filesystem::path> path);
void clear_known_folder_overrides();

}  // namespace tolvane
