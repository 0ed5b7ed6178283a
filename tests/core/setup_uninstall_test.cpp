// The clean-up and the settings reset against a temporary home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "carried_data.h"
#include "installer_app.h"
#include "setup_home.h"
#include "uninstaller_app.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

class Cleanup : public setup_test::TemporaryHome {
protected:
    void SetUp() override {
        TemporaryHome::SetUp();
        system_dir = root / "opt" / "Tolvane";
        user_dir = data / "Programs" / "Tolvane";
        settings = config / "Tolvane";
        start_folder = data / "applications" / "とるばねTools";
        app.system_install_dir = system_dir;
    }
    void install_into(const fs::path& dir) {
        InstallerApp installer;
        installer.install_dir = dir.string();
        installer.carried = {"editor", carried_readme(), carried_reset_batch()};
        installer.run_install();
        ASSERT_TRUE(installer.installed_exe);
    }
    void make_settings() { write(settings / "config.json", "{}"); }

    UninstallerApp app;
    fs::path system_dir, user_dir, settings, start_folder;
};

}  // namespace

TEST_F(Cleanup, NothingInstalledGivesTheSingleCleanLine) {
    app.run_cleanup();
    EXPECT_EQ(app.log, std::vector<std::string>{"・設定フォルダ (%APPDATA%\\Tolvane) は既にクリーンです。"});
    EXPECT_TRUE(app.finished);
}

TEST_F(Cleanup, RemovesWhatTheInstallerWroteInOrder) {
    install_into(system_dir);
    install_into(user_dir);
    make_settings();
    app.run_cleanup();
    EXPECT_EQ(app.log, (std::vector<std::string>{
                           "✓ 設定フォルダを削除しました: " + settings.string(),
                           "✓ スタートメニューのショートカットを削除しました。",
                           "✓ デスクトップのショートカットを削除しました。",
                           "✓ インストールフォルダを削除しました: " + system_dir.string(),
                           "✓ インストールフォルダを削除しました: " + user_dir.string(),
                       }));
    for (const fs::path& p : {system_dir, user_dir, settings, start_folder / "Tolvane.desktop", desktop / "Tolvane.desktop"})
        EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_directory(start_folder));  // the menu folder itself stays
    EXPECT_TRUE(app.finished);
}

TEST_F(Cleanup, FolderPickedInTheInstallerIsNotRemoved) {
    fs::path picked = root / "picked" / "Tolvane";
    install_into(picked);
    app.run_cleanup();
    EXPECT_TRUE(fs::exists(picked / "Tolvane"));
    EXPECT_FALSE(fs::exists(desktop / "Tolvane.desktop"));
}

TEST_F(Cleanup, SettingsKeptWithTheOptionOff) {
    make_settings();
    install_into(user_dir);
    app.delete_settings = false;
    app.run_cleanup();
    ASSERT_FALSE(app.log.empty());
    EXPECT_EQ(app.log[0], "・ユーザー設定ファイル (config.json) は保持しました。");
    EXPECT_EQ(app.log.back(), "✓ インストールフォルダを削除しました: " + user_dir.string());
    EXPECT_TRUE(fs::exists(settings / "config.json"));
}

TEST_F(Cleanup, ResetOnlyRemovesTheSettingsWhateverTheToggleSays) {
    make_settings();
    install_into(system_dir);
    app.delete_settings = false;
    app.run_reset_only();
    EXPECT_EQ(app.log, std::vector<std::string>{"✓ 設定フォルダを削除しました: " + settings.string()});
    EXPECT_TRUE(app.finished);
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_TRUE(fs::exists(system_dir / "Tolvane"));
    EXPECT_TRUE(fs::exists(start_folder / "Tolvane.desktop"));
    EXPECT_TRUE(fs::exists(desktop / "Tolvane.desktop"));

    UninstallerApp again;
    again.run_reset_only();
    EXPECT_EQ(again.log, std::vector<std::string>{"・設定フォルダ (%APPDATA%\\Tolvane) は既にクリーンです。"});
}

TEST_F(Cleanup, WithoutKnownFoldersOnlyTheFixedFolderIsLookedAt) {
    install_into(system_dir);
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    app.run_cleanup();
    EXPECT_EQ(app.log, std::vector<std::string>{"✓ インストールフォルダを削除しました: " + system_dir.string()});
}

// A folder the user may not empty: denied by a read-only parent, which root ignores.
TEST_F(Cleanup, FolderThatCannotBeRemovedNowIsRemovedLater) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may remove anything";
    install_into(system_dir);
    fs::path locked = system_dir / "locked";
    write(locked / "file", "x");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    app.run_cleanup();
    EXPECT_EQ(app.log.back(), "✓ 終了後にインストールフォルダを自動削除します: " + system_dir.string());
    fs::permissions(locked, fs::perms::owner_all);  // now the delayed removal can succeed
    for (int i = 0; i < 100 && fs::exists(system_dir); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(system_dir));
}

TEST_F(Cleanup, SettingsThatCannotBeRemovedGiveTheWarning) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may remove anything";
    write(settings / "sub" / "config.json", "{}");
    fs::permissions(settings / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    app.run_cleanup();
    fs::permissions(settings / "sub", fs::perms::owner_all);
    ASSERT_FALSE(app.log.empty());
    EXPECT_EQ(app.log[0].rfind("⚠ 設定フォルダ削除エラー: ", 0), 0u) << app.log[0];
}
