#pragma once
// Folders of a test's own on every platform: a fresh temporary folder, and the known folders
// (roaming and local application data, desktop) pointed wherever the test says, so that no
// test reads or writes the real user's settings, shortcuts or install folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "platform/known_folders.h"

namespace tolvane::test {

// An empty folder under the system's temporary folder, named after this process and the
// running test, so parallel runs and repeated tests never share one.
inline std::filesystem::path fresh_test_folder(std::string_view prefix) {
#ifdef _WIN32
    const int pid = _getpid();
#else
    const int pid = static_cast<int>(::getpid());
#endif
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(prefix) + "_" + std::to_string(pid);
    if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

// Answers the known-folder look-ups with the given folders while it lives; nothing means the
// folder cannot be found.
class ScopedKnownFolders {
public:
    ScopedKnownFolders(std::optional<std::filesystem::path> roaming, std::optional<std::filesystem::path> local,
                       std::optional<std::filesystem::path> desktop) {
        override_known_folder(KnownFolder::RoamingAppData, std::move(roaming));
        override_known_folder(KnownFolder::LocalAppData, std::move(local));
        override_known_folder(KnownFolder::Desktop, std::move(desktop));
    }
    ~ScopedKnownFolders() { clear_known_folder_overrides(); }
    ScopedKnownFolders(const ScopedKnownFolders&) = delete;
    ScopedKnownFolders& operator=(const ScopedKnownFolders&) = delete;
};

}  // namespace tolvane::test
