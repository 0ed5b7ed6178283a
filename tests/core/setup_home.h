#pragma once
// A temporary home for the setup routines: HOME and the XDG folders point into a fresh
// temporary folder, so nothing touches the real user's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace setup_test {
namespace fs = std::filesystem;

class TemporaryHome : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "tolvane_setup_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / name;
        fs::remove_all(root);
        home = root / "home";
        config = home / ".config";
        data = home / ".local" / "share";
        desktop = home / "Desktop";
        fs::create_directories(config);
        fs::create_directories(data);
        fs::create_directories(desktop);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void write(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& p) {
        auto r = tolvane::read_file_bytes(p);
        return r ? *r : std::string("<unreadable>");
    }

    fs::path root, home, config, data, desktop;
};

}  // namespace setup_test
