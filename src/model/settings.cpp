#include "model/settings.h"

// NOT DONE YET: placeholder bodies so that other code can compile against the header.
namespace tolvane {

std::filesystem::path config_path() { return "tolvane_config.json"; }
AppConfig load_config() { return AppConfig{}; }
void save_config(const AppConfig&) {}
void add_recent_file(AppConfig& config, std::string path) {
    config.recent_files.insert(config.recent_files.begin(), std::move(path));
}
std::string config_to_json(const AppConfig&) { return {}; }
Result<AppConfig> config_from_json(std::string_view) { return Result<AppConfig>::fail("not implemented"); }

}  // namespace tolvane
