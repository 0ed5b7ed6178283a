/*
 * Gives tests a home with configuration, data and desktop folders, and redirects the known folders
 * to them while a test runs. The paths are set in SetUp(), so a derived fixture must call the base
 * version before using them.
 */
#pragma once
// A temporary home for the setup routines: the known folders point into a fresh temporary
// folder, so nothing touches the real user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../test_folders.h"
#include "platform/files.h"

namespace setup_test {
namespace fs = std::filesystem;

class TemporaryHome : public ::testing::Test {
protected:
    void SetUp() override {
        root = tolvane::test::fresh_test_folder("tolvane_setup");
        home = root / "home";
        config = home / ".config";
        data = home / ".local" / "share";
        desktop = home / "Desktop";
        // The three folders exist before the redirection, so code under test finds them as it
        // would in a real home.
        fs::create_directories(config);
        fs::create_directories(data);
        fs::create_directories(desktop);
        folders = std::make_unique<tolvane::test::ScopedKnownFolders>(config, data, desktop);
    }
    void TearDown() override {
        // The redirection ends before its target folders are deleted.
        folders.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void write(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& p) {
        auto r = tolvane::read_file_bytes(p);
        // A missing file yields this marker instead of an exception, so a comparison fails and
        // shows the reason.
        return r ? *r : std::string("<unreadable>");
    }

    fs::path root, home, config, data, desktop;
    std::unique_ptr<tolvane::test::ScopedKnownFolders> folders;
};

}  // namespace setup_test
