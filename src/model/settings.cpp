/*
 * Converts the settings to JSON text and back, and keeps that text in one file per user. Loading
 * runs from the path through the bytes and a UTF-8 check to the parser, and a failure at any of
 * these steps ends in a default AppConfig. Saving runs the other way and drops the outcome of the
 * write. The writer and the parser share the name tables below, so a change to a table affects
 * both directions.
 */
#include "model/settings.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "platform/files.h"
#include "platform/known_folders.h"

namespace tolvane {
namespace {

using Names = std::string_view;

// The four tables list names in the declaration order of their enums: "ModernOfficeBlue" is at
// position 2, the value of that AppTheme. A new enumerator needs its name at the same position.
constexpr std::array<Names, 4> kThemeNames{"VisioClassicLight", "VisioDarkMode", "ModernOfficeBlue", "SakuraPinkPelune"};
constexpr std::array<Names, 2> kVisibilityNames{"Visible", "Hidden"};
constexpr std::array<Names, 2> kSnapNames{"Enabled", "Disabled"};
constexpr std::array<Names, 2> kWizardNames{"ShowOnStartup", "SkipOnStartup"};

// A field's position here is its case number in config_from_json, so "grid_size" is case 4. The
// count 7 is repeated in kConfigInfo, once in its text.
constexpr std::array<Names, 7> kConfigFields{
    "theme", "grid_visibility", "snap_mode", "ruler_visibility", "grid_size", "wizard_startup", "recent_files",
};
constexpr json::RecordInfo kConfigInfo{"struct AppConfig", "struct AppConfig with 7 elements", kConfigFields.data(), 7};

}  // namespace

std::string config_to_json(const AppConfig& c) {
    std::string out;
    out.reserve(256);
    out += '{';
    json::append_enum_member(out, 1, "theme", kThemeNames, c.theme, true);
    json::append_enum_member(out, 1, "grid_visibility", kVisibilityNames, c.grid_visibility);
    json::append_enum_member(out, 1, "snap_mode", kSnapNames, c.snap_mode);
    json::append_enum_member(out, 1, "ruler_visibility", kVisibilityNames, c.ruler_visibility);
    json::append_member(out, 1, "grid_size");
    json::append_f32(out, c.grid_size);
    json::append_enum_member(out, 1, "wizard_startup", kWizardNames, c.wizard_startup);
    json::append_member(out, 1, "recent_files");
    // An empty list stays on one line; otherwise each path gets its own line at depth 2 and the
    // closing bracket returns to depth 1.
    if (c.recent_files.empty()) {
        out += "[]";
    } else {
        out += '[';
        for (size_t i = 0; i < c.recent_files.size(); ++i) {
            if (i) out += ',';
            json::append_newline(out, 2);
            json::append_string(out, c.recent_files[i]);
        }
        json::append_newline(out, 1);
        out += ']';
    }
    out += "\n}";
    return out;
}

// The reader reports bad input by throwing ReadError, which becomes a failed Result here. Fields
// already stored in c are dropped with it, so a caller gets a whole configuration or none.
Result<AppConfig> config_from_json(std::string_view text) {
    json::Reader r(text);
    AppConfig c;
    try {
        r.read_record(kConfigInfo, [&](size_t k) {
            switch (k) {
            case 0: c.theme = json::read_enum<AppTheme>(r, kThemeNames); break;
            case 1: c.grid_visibility = json::read_enum<Visibility>(r, kVisibilityNames); break;
            case 2: c.snap_mode = json::read_enum<SnapMode>(r, kSnapNames); break;
            case 3: c.ruler_visibility = json::read_enum<Visibility>(r, kVisibilityNames); break;
            case 4: c.grid_size = r.read_f32(); break;
            case 5: c.wizard_startup = json::read_enum<WizardStartup>(r, kWizardNames); break;
            default: r.read_list([&] { r.read_string(c.recent_files.emplace_back()); }); break;
            }
        });
        r.end();
    } catch (const json::ReadError& e) {
        return Result<AppConfig>::fail(json::describe_error(text, e));
    }
    return Result<AppConfig>::ok(std::move(c));
}

// Loading calls this too, so reading the settings is enough to create the folder.
std::filesystem::path config_path() {
    std::optional<std::filesystem::path> roaming = known_folder(KnownFolder::RoamingAppData);
    if (!roaming) return "tolvane_config.json";
    std::filesystem::path dir = *roaming / "Tolvane";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);  // a failure shows up when the file is written
    return dir / "config.json";
}

AppConfig load_config() {
    Result<std::string> bytes = read_file_bytes(config_path());
    if (!bytes || !is_valid_utf8(*bytes)) return AppConfig{};
    Result<AppConfig> config = config_from_json(*bytes);
    return config ? std::move(*config) : AppConfig{};
}

void save_config(const AppConfig& config) {
    // Settings are best effort: a failed write leaves the settings in memory as they are.
    (void)write_file_atomic(config_path(), config_to_json(config));
}

// The path is taken by value, so it stays intact through the erase even when the caller passes an
// entry of this same list. Adding c to a, b, c gives c, a, b. Paths are compared as exact strings,
// so two spellings of one file are two entries.
void add_recent_file(AppConfig& config, std::string path) {
    auto& files = config.recent_files;
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), std::move(path));
    if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
    save_config(config);
}

}  // namespace tolvane
