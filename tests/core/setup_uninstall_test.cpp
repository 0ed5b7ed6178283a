// The clean-up and the settings reset against a temporary home.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "carried_data.h"
#include "installer_app.h"
#include "platform/known_folders.h"
#include "platform/processes.h"
#include "setup_home.h"
#include "setup_places.h"
#include "uninstaller_app.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// Gives a test an uninstaller together with the paths an installation touches, all inside the
// temporary home. The settings and menu paths are worked out here separately from the code under
// test, so a clean-up that looked elsewhere would fail the checks.
class Cleanup : public setup_test::TemporaryHome {
protected:
    // The base part runs first because the paths below are built from root, data and config.
    void SetUp() override {
        TemporaryHome::SetUp();
        system_dir = root / "opt" / "Tolvane";
        user_dir = data / "Programs" / "Tolvane";
        settings = config / "Tolvane";
#ifdef _WIN32
        start_folder = config / "Microsoft" / "Windows" / "Start Menu" / "Programs" / path_from_utf8("とるばねTools");
#else
        start_folder = data / "applications" / path_from_utf8("とるばねTools");
#endif
        // Makes the fixed folder the uninstaller looks at the same one that
        // install_into(system_dir) fills.
        app.system_install_dir = system_dir;
    }
    // Runs the real installer, so the clean-up meets what an installation leaves. The shortcut
    // paths do not depend on dir: two calls with different folders leave two program folders but
    // one pair of shortcuts. A failed ASSERT in here ends only this helper, not the calling test.
    void install_into(const fs::path& dir) {
        InstallerApp installer;
        installer.install_dir = path_to_utf8(dir);
        installer.carried = {"editor", carried_readme(), carried_reset_batch()};
        installer.run_install();
        ASSERT_TRUE(installer.installed_exe);
        // Where PowerShell writes no link (Wine), the files it would have written stand in.
        for (const fs::path& link : {start_folder / shortcut_file_name(), desktop / shortcut_file_name()})
            if (!fs::exists(link)) write(link, "link");
    }
    void make_settings() { write(settings / "config.json", "{}"); }

    UninstallerApp app;
    fs::path system_dir, user_dir, settings, start_folder;
};

}  // namespace

TEST_F(Cleanup, NothingInstalledGivesTheSingleCleanLine) {
    // Shortcuts and install folders that are absent add no line; only the settings folder reports
    // that there was nothing to do.
    app.run_cleanup();
    EXPECT_EQ(app.log, std::vector<std::string>{"・設定フォルダ (%APPDATA%\\Tolvane) は既にクリーンです。"});
    EXPECT_TRUE(app.finished);
}

TEST_F(Cleanup, RemovesWhatTheInstallerWroteInOrder) {
    install_into(system_dir);
    install_into(user_dir);
    make_settings();
    app.run_cleanup();
    // The whole log is compared, so the order counts and an extra line fails. Two installations
    // still give one line for each shortcut.
    EXPECT_EQ(app.log, (std::vector<std::string>{
                           "✓ 設定フォルダを削除しました: " + display_path(settings),
                           "✓ スタートメニューのショートカットを削除しました。",
                           "✓ デスクトップのショートカットを削除しました。",
                           "✓ インストールフォルダを削除しました: " + display_path(system_dir),
                           "✓ インストールフォルダを削除しました: " + display_path(user_dir),
                       }));
    for (const fs::path& p : {system_dir, user_dir, settings, start_folder / shortcut_file_name(), desktop / shortcut_file_name()})
        EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_directory(start_folder));  // the menu folder itself stays
    EXPECT_TRUE(app.finished);
}

TEST_F(Cleanup, FolderPickedInTheInstallerIsNotRemoved) {
    // This folder is neither system_dir nor user_dir, so the clean-up has no way to find it. The
    // shortcuts sit in fixed places and go all the same.
    fs::path picked = root / "picked" / "Tolvane";
    install_into(picked);
    app.run_cleanup();
    EXPECT_TRUE(fs::exists(picked / program_file_name()));
    EXPECT_FALSE(fs::exists(desktop / shortcut_file_name()));
}

TEST_F(Cleanup, SettingsKeptWithTheOptionOff) {
    make_settings();
    install_into(user_dir);
    app.delete_settings = false;
    app.run_cleanup();
    ASSERT_FALSE(app.log.empty());
    // The settings step reports first even when it keeps the folder, and the remaining steps still
    // run.
    EXPECT_EQ(app.log[0], "・ユーザー設定ファイル (config.json) は保持しました。");
    EXPECT_EQ(app.log.back(), "✓ インストールフォルダを削除しました: " + display_path(user_dir));
    EXPECT_TRUE(fs::exists(settings / "config.json"));
}

TEST_F(Cleanup, ResetOnlyRemovesTheSettingsWhateverTheToggleSays) {
    make_settings();
    install_into(system_dir);
    // The reset has to ignore this switch, which run_cleanup obeys.
    app.delete_settings = false;
    app.run_reset_only();
    EXPECT_EQ(app.log, std::vector<std::string>{"✓ 設定フォルダを削除しました: " + display_path(settings)});
    EXPECT_TRUE(app.finished);
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_TRUE(fs::exists(system_dir / program_file_name()));
    EXPECT_TRUE(fs::exists(start_folder / shortcut_file_name()));
    EXPECT_TRUE(fs::exists(desktop / shortcut_file_name()));

    // A second object starts with an empty log, so its single line comes from a reset that finds
    // the folder already gone.
    UninstallerApp again;
    again.run_reset_only();
    EXPECT_EQ(again.log, std::vector<std::string>{"・設定フォルダ (%APPDATA%\\Tolvane) は既にクリーンです。"});
}

TEST_F(Cleanup, WithoutKnownFoldersOnlyTheFixedFolderIsLookedAt) {
    install_into(system_dir);
    // The installation had to come first, while these folders were still known. With them unset,
    // the settings, both shortcuts and the per-user folder are passed over without a line, even
    // the one for clean settings.
    for (KnownFolder f : {KnownFolder::RoamingAppData, KnownFolder::LocalAppData, KnownFolder::Desktop})
        override_known_folder(f, std::nullopt);
    app.run_cleanup();
    EXPECT_EQ(app.log, std::vector<std::string>{"✓ インストールフォルダを削除しました: " + display_path(system_dir)});
}

namespace {

// Keeps a folder from being removed until release(). Windows: a file in it is held open, as a
// running program holds its own file. Linux: a subfolder loses its write bit, which root ignores.
class Unremovable {
public:
    explicit Unremovable(const fs::path& dir) : sub_(dir / "held") {
        fs::create_directories(sub_);
        std::ofstream(sub_ / "file") << "x";
#ifdef _WIN32
        held_ = std::make_unique<std::ifstream>(sub_ / "file");
#else
        // On Linux, deleting an entry needs write permission on the folder holding it, so the file
        // stays and keeps both folders above it from being empty. The bit can go only after the
        // file is written.
        fs::permissions(sub_, fs::perms::owner_read | fs::perms::owner_exec);
#endif
    }
    // Also covers a test that leaves early through an ASSERT, so the temporary home can be deleted
    // afterwards.
    ~Unremovable() { release(); }
    static bool possible() {
#ifdef _WIN32
        return true;
#else
        return ::geteuid() != 0;
#endif
    }
    void release() {
#ifdef _WIN32
        held_.reset();
#else
        std::error_code ec;
        // The destructor calls release() again, perhaps after the folder has been removed; the
        // error_code form then reports the missing path instead of throwing.
        fs::permissions(sub_, fs::perms::owner_all, ec);
#endif
    }

private:
    fs::path sub_;
#ifdef _WIN32
    std::unique_ptr<std::ifstream> held_;
#endif
};

}  // namespace

TEST_F(Cleanup, FolderThatCannotBeRemovedNowIsRemovedLater) {
    if (!Unremovable::possible()) GTEST_SKIP() << "root may remove anything";
    install_into(system_dir);
    Unremovable held(system_dir);
    app.run_cleanup();
    EXPECT_EQ(app.log.back(), "✓ 終了後にインストールフォルダを自動削除します: " + display_path(system_dir));
    // As if the uninstaller had ended while the folder is still in use (the editor still open):
    // the removal tries again until it is free.
    release_delayed_removals();
    // Leaves time for attempts that must fail while the folder is held.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(fs::exists(system_dir / "held"));
    held.release();
    // Polls for up to 50 times 100 ms, about five seconds, and stops as soon as the folder is
    // gone.
    for (int i = 0; i < 50 && fs::exists(system_dir); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(system_dir));
}

TEST_F(Cleanup, SettingsThatCannotBeRemovedGiveTheWarning) {
    if (!Unremovable::possible()) GTEST_SKIP() << "root may remove anything";
    write(settings / "config.json", "{}");
    Unremovable held(settings);
    app.run_cleanup();
    held.release();
    ASSERT_FALSE(app.log.empty());
    // rfind from position 0 tests for a prefix; the text after it is the error's own and is not
    // fixed here.
    EXPECT_EQ(app.log[0].rfind("⚠ 設定フォルダ削除エラー: ", 0), 0u) << app.log[0];
}
