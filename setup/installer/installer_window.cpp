/*
 * Draws the installer's window from the state in InstallerApp, again on each update. The finished
 * flag picks between the options page and the done page, and the button handlers change that state
 * or ask the viewport to close.
 */
#include "installer_window.h"

#include "app/gui/fonts.h"
#include "app/gui/ui.h"
#include "platform/gui/file_dialog.h"
#include "platform/processes.h"
#include "setup_shell.h"

namespace tolvane {

// Kept apart from update, which draws with these fonts.
void InstallerWindow::between_frames() { fonts::add_faces_for_missing_characters(); }

void InstallerWindow::update(Viewport& viewport) {
    show_install_header();
    begin_setup_body();
    show_install_body(app, viewport);
    end_setup_body();
}

void show_install_header() {
    show_header_band(installer_shell_style, "🔷 Tolvane セットアップウィザード",
                     "リボンとステンシルで図を描く、日本語のダイアグラムエディタ (Ver 1.0.0)");
}

// The callbacks capture app and viewport by reference, so they must not be kept beyond this call.
// A click that runs the install sets finished during drawing, and the next update then shows the
// done page.
void show_install_body(InstallerApp& app, Viewport& viewport) {
    if (!app.finished) {
        show_confirm_page(installer_shell_style, "インストール先フォルダとショートカット設定を選んでください：",
                          [&] { show_install_options(app); }, [&] { show_install_buttons(app, viewport); });
    } else {
        show_done_page(installer_shell_style, "🎉 Tolvane のインストールが完了しました！", app.log,
                       [&] { show_finish_button(app, viewport); });
    }
}

void show_install_options(InstallerApp& app) {
    ui::text_styled("📂 インストール先フォルダ:", fonts::body_points, true);
    show_folder_row(app);
    add_space(10.0f);
    option_toggle("☑ スタートメニュー「とるばねTools」にショートカットを作成する", &app.create_start_menu_shortcut);
    option_toggle("☑ デスクトップにショートカットを作成する", &app.create_desktop_shortcut);
    option_toggle("☑ インストール完了後に Tolvane をすぐ起動する", &app.launch_after_install);
}

void show_folder_row(InstallerApp& app) {
    ImGui::SetNextItemWidth(410.0f);
    // The light field on the light body needs an outline to be seen; buttons keep none.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    // The text after ## serves as the field's id and is not shown as a label.
    ui::input_text("##install_dir", &app.install_dir);
    ImGui::PopStyleVar();
    ImGui::SameLine();
    if (ui::button("参照...")) {
        DialogResult picked = pick_folder_dialog(FolderRequest{});
        // A subfolder is added to the choice: picking D:\Apps gives D:\Apps\Tolvane. Without a
        // choice the typed text stays.
        if (picked.chosen()) app.install_dir = display_path(picked.path / "Tolvane");
    }
}

void show_install_buttons(InstallerApp& app, Viewport& viewport) {
    // The result is matched to the position in this list, so reordering the buttons means changing
    // the numbers below.
    int clicked = right_to_left_buttons({{"📦 インストールを開始する", 15.0f, true}, {"キャンセル"}});
    // Runs to its end within this frame, so the window is not redrawn until the install is over.
    if (clicked == 0) app.run_install();
    if (clicked == 1) viewport.request_close();
}

void show_finish_button(InstallerApp& app, Viewport& viewport) {
    if (right_to_left_buttons({{"✓ 完了して閉じる", 14.5f, true}}) == 0) {
        app.launch_installed();
        viewport.request_close();
    }
}

}  // namespace tolvane
