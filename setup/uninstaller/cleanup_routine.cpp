/*
 * Carries out the uninstaller's removals and gathers the result lines for the done page. Both runs
 * start by clearing the log and end by setting finished, which switches the window to that page.
 * Removal errors are taken as error codes, so one target that fails does not keep the later ones
 * from being tried.
 */
#include "uninstaller_app.h"

#include <optional>
#include <system_error>

#include "platform/processes.h"

namespace tolvane {
namespace fs = std::filesystem;

namespace {

// True when something is there, also a broken link or an entry we may not look into.
bool present(const fs::path& p) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(p, ec);
    // A missing entry can show up as the type not_found or as an error code, so both forms are
    // tested.
    return !ec ? st.type() != fs::file_type::not_found : ec != std::errc::no_such_file_or_directory;
}

void remove_shortcut(const std::optional<fs::path>& link, std::vector<std::string>& log, const char* line) {
    if (!link || !present(*link)) return;
    std::error_code ec;
    if (fs::remove(*link, ec) && !ec) log.push_back(line);
}

}  // namespace

// Leaves the log's earlier lines and `finished` alone, because run_cleanup uses it as its first
// step; the two run methods take care of both.
void UninstallerApp::reset_settings_folder() {
    std::optional<fs::path> folder = settings_folder();
    if (!folder) return;
    if (!present(*folder)) {
        log.push_back("・設定フォルダ (%APPDATA%\\Tolvane) は既にクリーンです。");
        return;
    }
    std::error_code ec;
    fs::remove_all(*folder, ec);
    if (ec) log.push_back("⚠ 設定フォルダ削除エラー: " + error_text(ec));
    else log.push_back("✓ 設定フォルダを削除しました: " + display_path(*folder));
}

void UninstallerApp::run_reset_only() {
    log.clear();
    reset_settings_folder();
    finished = true;
}

void UninstallerApp::run_cleanup() {
    log.clear();
    if (delete_settings) reset_settings_folder();
    else log.push_back("・ユーザー設定ファイル (config.json) は保持しました。");

    remove_shortcut(start_menu_shortcut(), log, "✓ スタートメニューのショートカットを削除しました。");
    remove_shortcut(desktop_shortcut(), log, "✓ デスクトップのショートカットを削除しました。");

    std::vector<fs::path> folders{system_install_dir};
    if (std::optional<fs::path> user = user_install_dir()) folders.push_back(*user);
    for (const fs::path& dir : folders) {
        if (!present(dir)) continue;
        std::error_code ec;
        // remove_all may fail after part of the tree has gone; the folder with whatever remains is
        // then handed to the later removal.
        fs::remove_all(dir, ec);
        if (!ec) {
            log.push_back("✓ インストールフォルダを削除しました: " + display_path(dir));
        } else {
            // Often this program runs from the folder itself; it goes once the program has ended.
            remove_folder_later(dir);
            log.push_back("✓ 終了後にインストールフォルダを自動削除します: " + display_path(dir));
        }
    }
    finished = true;
}

}  // namespace tolvane
