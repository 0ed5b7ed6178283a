#pragma once
// The user's settings file and its recent-files list.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tolvane {

enum class AppTheme : uint8_t { VisioClassicLight, VisioDarkMode, ModernOfficeBlue, SakuraPinkPelune };
enum class Visibility : uint8_t { Visible, Hidden };
enum class SnapMode : uint8_t { Enabled, Disabled };
enum class WizardStartup : uint8_t { ShowOnStartup, SkipOnStartup };

// Fields in the order they are written to the file.
struct AppConfig {
    AppTheme theme = AppTheme::VisioClassicLight;
    Visibility grid_visibility = Visibility::Visible;
    SnapMode snap_mode = SnapMode::Enabled;
    Visibility ruler_visibility = Visibility::Visible;
    float grid_size = 20.0f;
    WizardStartup wizard_startup = WizardStartup::ShowOnStartup;
    std::vector<std::string> recent_files;  // UTF-8 paths, newest first
    bool operator==(const AppConfig&) const = default;
};

inline constexpr size_t kMaxRecentFiles = 8;

// "Tolvane/config.json" under the roaming application-data folder (created when missing),
// or "tolvane_config.json" in the current folder when that folder cannot be found.
std::filesystem::path config_path();

// The file's settings, or the defaults when the file is missing or invalid in any way.
AppConfig load_config();

// Writes the settings file; failures are ignored.
void save_config(const AppConfig& config);

// Moves the path to the front of the recent files (at most 8 kept) and saves.
void add_recent_file(AppConfig& config, std::string path);

// The settings as JSON text and back (the file's content).
std::string config_to_json(const AppConfig& config);
Result<AppConfig> config_from_json(std::string_view text);

}  // namespace tolvane
