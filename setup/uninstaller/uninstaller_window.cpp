/*
 * Draws the uninstaller's window from the state in UninstallerApp and turns clicks into calls of
 * its routines. Each update draws the header and then the confirm page, or the done page with the
 * log once app.finished is set.
 */
#include "uninstaller_window.h"

#include "app/gui/fonts.h"
#include "app/gui/ui.h"
#include "setup_shell.h"

namespace tolvane {

void UninstallerWindow::between_frames() { fonts::add_faces_for_missing_characters(); }

void UninstallerWindow::update(Viewport& viewport) {
    show_cleanup_header();
    begin_setup_body();
    show_cleanup_body(app, viewport);
    end_setup_body();
}

void show_cleanup_header() {
    show_header_band(uninstaller_shell_style, "🗑 Tolvane アンインストール & 設定リセット",
                     "インストールされたファイル・ショートカット・設定をクリーンアップします");
}

void show_cleanup_body(UninstallerApp& app, Viewport& viewport) {
    // The flag is read once per frame, so a click that sets it still lets the confirm page finish
    // drawing; the done page appears with the next update.
    if (!app.finished) {
        show_confirm_page(uninstaller_shell_style, "実行するクリーンアップ内容を確認してください：",
                          [&] { show_cleanup_options(app); }, [&] { show_cleanup_buttons(app, viewport); });
    } else {
        show_done_page(uninstaller_shell_style, "✨ クリーンアップ処理が完了しました！", app.log,
                       [&] { show_close_button(viewport); });
    }
}

void show_cleanup_options(UninstallerApp& app) {
    ui::text("・スタートメニュー（とるばねTools）およびデスクトップのショートカット削除");
    ui::text("・インストール先フォルダ (C:\\Program Files\\Tolvane) の削除");
    add_space(8.0f);
    option_toggle("☑ ユーザー設定ファイル (%APPDATA%\\Tolvane) も初期化・削除する", &app.delete_settings, true);
}

void show_cleanup_buttons(UninstallerApp& app, Viewport& viewport) {
    const RowButton reset{"🧹 設定リセットのみ実行", 13.5f, false};
    if (styled_button(reset)) app.run_reset_only();
    ImGui::SameLine();
    show_run_cleanup_buttons(app, viewport);
}

void show_run_cleanup_buttons(UninstallerApp& app, Viewport& viewport) {
    int clicked = right_to_left_buttons({{"🗑 アンインストールを実行", 14.5f, true}, {"キャンセル"}});
    // Indexes follow the list and not the screen: 0 is the uninstall button at the far right, 1
    // the cancel button to its left, and -1 (no click) matches neither.
    if (clicked == 0) app.run_cleanup();
    if (clicked == 1) viewport.request_close();
}

void show_close_button(Viewport& viewport) {
    if (right_to_left_buttons({{"閉じる (Close)", 14.0f, true}}) == 0) viewport.request_close();
}

}  // namespace tolvane
