// The two setup windows driven headless: pages, toggles, buttons and what they run.
#include <gtest/gtest.h>

#include "../core/setup_home.h"
#include "app/gui/headless.h"
#include "carried_data.h"
#include "installer_window.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "setup_places.h"
#include "uninstaller_window.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// Drives one setup window the way the runner does and remembers a close request.
template <class Window>
class SetupWindowTest : public setup_test::TemporaryHome {
protected:
    // The temporary home is set up before the first frame runs. The callback then repeats one
    // order in each frame: begin the viewport frame, update the window, read the close request.
    void SetUp() override {
        TemporaryHome::SetUp();
        ui::HeadlessHarness::Options options;
        options.display_size = ImVec2(600.0f, 440.0f);
        harness = std::make_unique<ui::HeadlessHarness>(options, [this] {
            viewport.begin_frame(false);
            window.update(viewport);
            // Kept with an or, so a request made in one frame is still seen after later frames
            // without one.
            close_asked |= viewport.close_asked();
        });
        harness->frames(3);  // the header band takes its measured height from the second frame on
    }
    // Looks in the widget records of the harness, so after a change of state a frame has to run
    // before the answer reflects it.
    bool drawn(std::string_view label) { return harness->find(label) != nullptr; }

    // The frame callback uses the window, the viewport and the flag. The harness is declared after
    // them and is therefore destroyed first, while they still exist.
    Window window;
    Viewport viewport;
    bool close_asked = false;
    std::unique_ptr<ui::HeadlessHarness> harness;
};

using InstallerWindowTest = SetupWindowTest<InstallerWindow>;
using UninstallerWindowTest = SetupWindowTest<UninstallerWindow>;

// Shared by the tests that look for the button, click it and check that it is gone, so the three
// cannot drift apart.
const char* const install_button = "📦 インストールを開始する";

}  // namespace

TEST_F(InstallerWindowTest, ConfirmPageShowsHeadingOptionsAndRightToLeftButtons) {
    EXPECT_TRUE(drawn("🔷 Tolvane セットアップウィザード"));
    EXPECT_TRUE(drawn("インストール先フォルダとショートカット設定を選んでください："));
    EXPECT_TRUE(drawn("📂 インストール先フォルダ:"));
    EXPECT_TRUE(drawn("参照..."));
    const ui::WidgetRecord* install = harness->find(install_button);
    const ui::WidgetRecord* cancel = harness->find("キャンセル");
    ASSERT_TRUE(install && cancel);
    EXPECT_GT(install->rect.Min.x, cancel->rect.Max.x);  // the first button is the rightmost
    // The centres may differ by a pixel at most, which puts both buttons on one row.
    EXPECT_NEAR(install->rect.GetCenter().y, cancel->rect.GetCenter().y, 1.0f);
    EXPECT_FALSE(drawn("🎉 Tolvane のインストールが完了しました！"));
    // The bold folder label is at the default size, like the toggles below it.
    const ui::WidgetRecord* label = harness->find("📂 インストール先フォルダ:");
    const ui::WidgetRecord* toggle = harness->find("☑ デスクトップにショートカットを作成する");
    ASSERT_TRUE(label && toggle);
    // (A selectable's rect takes in the item spacing.)
    EXPECT_NEAR(label->rect.GetHeight(), toggle->rect.GetHeight() - ImGui::GetStyle().ItemSpacing.y, 0.5f);
}

TEST_F(InstallerWindowTest, TogglesFlipAndKeepTheirMark) {
    // Pairs each label with a pointer to the flag it controls, so one loop can cover all the
    // toggles.
    struct Toggle {
        const char* label;
        bool InstallerApp::*flag;
    } toggles[] = {
        {"☑ スタートメニュー「とるばねTools」にショートカットを作成する", &InstallerApp::create_start_menu_shortcut},
        {"☑ デスクトップにショートカットを作成する", &InstallerApp::create_desktop_shortcut},
        {"☑ インストール完了後に Tolvane をすぐ起動する", &InstallerApp::launch_after_install},
    };
    for (const Toggle& t : toggles) {
        // Each option starts switched on, and the two clicks below leave it that way.
        EXPECT_TRUE(window.app.*t.flag);
        ASSERT_TRUE(harness->click(t.label)) << t.label;
        EXPECT_FALSE(window.app.*t.flag) << t.label;
        ASSERT_TRUE(harness->click(t.label)) << t.label;  // still drawn with the same text
        EXPECT_TRUE(window.app.*t.flag) << t.label;
    }
}

TEST_F(InstallerWindowTest, FolderPickerAppendsTolvaneAndCancelKeepsTheText) {
    // The fake must outlive the scoped provider that refers to it, hence this order of
    // declaration.
    ui::FakeFileDialogs dialogs;
    ScopedFileDialogProvider scoped(dialogs);
#ifdef _WIN32
    const char* picked = "D:\\Apps";
    const std::string expected = "D:\\Apps\\Tolvane";
#else
    const char* picked = "/data/Apps";
    const std::string expected = "/data/Apps/Tolvane";
#endif
    // One answer is queued for two clicks, so the second click runs into an empty queue.
    dialogs.folder_answers.push_back(DialogResult::choose(picked));
    ASSERT_TRUE(harness->click("参照..."));
    // The program's own folder is appended to the picked one: "/data/Apps" becomes
    // "/data/Apps/Tolvane".
    EXPECT_EQ(window.app.install_dir, expected);
    ASSERT_TRUE(harness->click("参照..."));  // no answer queued: cancelled
    EXPECT_EQ(window.app.install_dir, expected);
    // Two requests show that the second click did open the dialog, so the unchanged text comes
    // from the cancel and not from a click that missed.
    EXPECT_EQ(dialogs.folder_requests.size(), 2u);
}

TEST_F(InstallerWindowTest, CancelClosesWithoutInstalling) {
    ASSERT_TRUE(harness->click("キャンセル"));
    EXPECT_TRUE(close_asked);
    EXPECT_FALSE(window.app.finished);
}

TEST_F(InstallerWindowTest, InstallButtonRunsTheRoutineAndShowsTheDonePage) {
    window.app.install_dir = path_to_utf8(root / "Tolvane");
    // A short text stands in for the editor program. The target folder and this data have to be
    // set before the click, because the click runs the installation.
    window.app.carried = {"editor", carried_readme(), carried_reset_batch()};
    // The installed file holds only the word "editor", so it must not be started.
    window.app.launch_after_install = false;
    ASSERT_TRUE(harness->click(install_button));
    // The routine has finished by the time the click returns; there is nothing to wait for.
    EXPECT_TRUE(window.app.finished);
    EXPECT_TRUE(fs::exists(root / "Tolvane" / program_file_name()));
    // The page drawn is chosen from the finished flag, so one more frame is run before looking for
    // the done page.
    harness->frame();
    EXPECT_TRUE(drawn("🎉 Tolvane のインストールが完了しました！"));
    for (const std::string& line : window.app.log) EXPECT_TRUE(drawn(line)) << line;
    EXPECT_FALSE(drawn(install_button));
    // Finishing does not close the window; that takes the button on the done page.
    EXPECT_FALSE(close_asked);
    ASSERT_TRUE(harness->click("✓ 完了して閉じる"));
    EXPECT_TRUE(close_asked);
}

TEST_F(UninstallerWindowTest, ConfirmPageShowsTheCleanupAndItsButtons) {
    EXPECT_TRUE(drawn("🗑 Tolvane アンインストール & 設定リセット"));
    EXPECT_TRUE(drawn("実行するクリーンアップ内容を確認してください："));
    EXPECT_TRUE(drawn("・インストール先フォルダ (C:\\Program Files\\Tolvane) の削除"));
    const ui::WidgetRecord* reset = harness->find("🧹 設定リセットのみ実行");
    const ui::WidgetRecord* run = harness->find("🗑 アンインストールを実行");
    const ui::WidgetRecord* cancel = harness->find("キャンセル");
    ASSERT_TRUE(reset && run && cancel);
    // From left to right the order is reset, cancel, uninstall, with the main action at the right
    // end as in the installer.
    EXPECT_LT(reset->rect.Max.x, cancel->rect.Min.x);
    EXPECT_LT(cancel->rect.Max.x, run->rect.Min.x);
}

TEST_F(UninstallerWindowTest, ToggleTwiceReturnsToOn) {
    const char* label = "☑ ユーザー設定ファイル (%APPDATA%\\Tolvane) も初期化・削除する";
    // Bold, but at the default size of the plain labels above it.
    const ui::WidgetRecord* toggle = harness->find(label);
    const ui::WidgetRecord* plain = harness->find("・インストール先フォルダ (C:\\Program Files\\Tolvane) の削除");
    ASSERT_TRUE(toggle && plain);
    // The toggle's rectangle includes the item spacing, which is taken off before its height is
    // compared with a plain label.
    EXPECT_NEAR(toggle->rect.GetHeight() - ImGui::GetStyle().ItemSpacing.y, plain->rect.GetHeight(), 0.5f);
    ASSERT_TRUE(harness->click(label));
    EXPECT_FALSE(window.app.delete_settings);
    // The same label is found again, as its check mark stays in the text while the option is off.
    ASSERT_TRUE(harness->click(label));
    EXPECT_TRUE(window.app.delete_settings);
}

TEST_F(UninstallerWindowTest, ResetOnlyShowsTheDonePageWithItsLine) {
    // Gives the reset a settings folder to delete; without one the log line expected below would
    // have no cause.
    write(config / "Tolvane" / "config.json", "{}");
    // Points the install folder into the temporary root, so that a real installation on the
    // machine is never the target.
    window.app.system_install_dir = root / "opt" / "Tolvane";
    ASSERT_TRUE(harness->click("🧹 設定リセットのみ実行"));
    // The whole folder has to go, not just the file in it.
    EXPECT_FALSE(fs::exists(config / "Tolvane"));
    harness->frame();
    EXPECT_TRUE(drawn("✨ クリーンアップ処理が完了しました！"));
    EXPECT_TRUE(drawn("✓ 設定フォルダを削除しました: " + display_path(config / "Tolvane")));
    ASSERT_TRUE(harness->click("閉じる (Close)"));
    EXPECT_TRUE(close_asked);
}

TEST_F(UninstallerWindowTest, UninstallButtonRunsTheCleanup) {
    window.app.system_install_dir = root / "opt" / "Tolvane";
    // With a file inside, the folder can only be removed together with its contents.
    write(window.app.system_install_dir / "Tolvane", "editor");
    ASSERT_TRUE(harness->click("🗑 アンインストールを実行"));
    EXPECT_FALSE(fs::exists(window.app.system_install_dir));
    harness->frame();
    EXPECT_TRUE(drawn("✓ インストールフォルダを削除しました: " + display_path(window.app.system_install_dir)));
}

TEST_F(UninstallerWindowTest, DonePageWithAnEmptyLogStillHasHeadingAndClose) {
    // Setting the flag by hand skips the cleanup, so the log stays empty and the page has to do
    // without a single line.
    window.app.finished = true;
    harness->frame();
    EXPECT_TRUE(drawn("✨ クリーンアップ処理が完了しました！"));
    EXPECT_TRUE(drawn("閉じる (Close)"));
}
