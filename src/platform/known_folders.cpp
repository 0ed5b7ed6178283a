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

namespace {

#ifdef _WIN32

std::optional<fs::path> system_known_folder(KnownFolder which) {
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

std::optional<fs::path> system_known_folder(KnownFolder which) {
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

struct Override {
    bool active = false;
    std::optional<fs::path> path;
};
Override g_overrides[3];

Override& override_of(KnownFolder which) { return g_overrides[static_cast<int>(which)]; }

}  // namespace

std::optional<fs::path> known_folder(KnownFolder which) {
    const Override& o = override_of(which);
    return o.active ? o.path : system_known_folder(which);
}

void override_known_folder(KnownFolder which, std::optional<fs::path> path) {
    override_of(which) = Override{true, std::move(path)};
}

void clear_known_folder_overrides() {
    for (Override& o : g_overrides) o = Override{};
}

}  // namespace tolvane
