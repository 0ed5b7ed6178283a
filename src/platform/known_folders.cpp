#include "platform/known_folders.h"

#include <cstdlib>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>
#endif

namespace tolvane {
namespace fs = std::filesystem;

#ifdef _WIN32

std::optional<fs::path> known_folder(KnownFolder which) {
    const KNOWNFOLDERID* id = which == KnownFolder::RoamingAppData ? &FOLDERID_RoamingAppData
                              : which == KnownFolder::LocalAppData ? &FOLDERID_LocalAppData
                                                                   : &FOLDERID_Desktop;
    PWSTR raw = nullptr;
    HRESULT hr = SHGetKnownFolderPath(*id, 0, nullptr, &raw);
    std::optional<fs::path> result;
    if (SUCCEEDED(hr) && raw) result = fs::path(raw);
    CoTaskMemFree(raw);
    return result;
}

#else

namespace {

std::optional<fs::path> env_path(const char* name) {
    const char* v = std::getenv(name);
    if (v && *v == '/') return fs::path(v);
    return std::nullopt;
}

// Reads XDG_DESKTOP_DIR="$HOME/..." from user-dirs.dirs.
std::optional<fs::path> xdg_desktop(const fs::path& home, const fs::path& config) {
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.empty() || v.back() != '"') continue;
        v.pop_back();
        if (v.rfind("$HOME", 0) == 0) return home / fs::path(v.substr(5)).relative_path();
        if (!v.empty() && v[0] == '/') return fs::path(v);
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> known_folder(KnownFolder which) {
    std::optional<fs::path> home = env_path("HOME");
    switch (which) {
    case KnownFolder::RoamingAppData:
        if (auto p = env_path("XDG_CONFIG_HOME")) return p;
        if (home) return *home / ".config";
        return std::nullopt;
    case KnownFolder::LocalAppData:
        if (auto p = env_path("XDG_DATA_HOME")) return p;
        if (home) return *home / ".local" / "share";
        return std::nullopt;
    case KnownFolder::Desktop: {
        if (!home) return std::nullopt;
        fs::path config = env_path("XDG_CONFIG_HOME").value_or(*home / ".config");
        if (auto p = xdg_desktop(*home, config)) return p;
        return *home / "Desktop";
    }
    }
    return std::nullopt;
}

#endif

}  // namespace tolvane
