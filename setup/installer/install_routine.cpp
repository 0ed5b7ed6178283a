/*
 * Writes the carried files into the chosen folder, or into a per-user one when that can't be
 * created, then makes the shortcuts asked for. Only a failed write of the editor ends the run
 * early; the later steps are optional and add a log line when they succeed. The path kept in
 * installed_exe is what the later launch relies on.
 */
#include "installer_app.h"

#include <system_error>

#include "model/model.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/shortcuts.h"

namespace tolvane {
namespace fs = std::filesystem;

namespace {

bool create_folder(const fs::path& dir) {
    // An empty folder text means the current folder, which exists.
    if (dir.empty()) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories also returns false for a folder that already exists, so success is read
    // from the error code and a check of the result.
    return !ec && fs::is_directory(dir, ec);
}

void mark_executable(const fs::path& file) {
#ifndef _WIN32
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add, ec);
#else
    (void)file;
#endif
}

// On failure the file is not marked executable, and the reason is passed on only if the caller
// gave a string for it.
bool write_program(const fs::path& file, std::string_view bytes, std::string* error = nullptr) {
    Status s = write_file_atomic(file, bytes);
    if (!s) {
        if (error) *error = s.error();
        return false;
    }
    mark_executable(file);
    return true;
}

}  // namespace

void InstallerApp::run_install() {
    log.clear();
    fs::path dir = path_from_utf8(trim_unicode_space(install_dir));

    if (!create_folder(dir)) {
        if (std::optional<fs::path> fallback = user_install_dir()) {
            // From here on dir replaces the typed folder for every file and shortcut, while
            // install_dir keeps the user's text. Without a fallback, the write below is still
            // tried in the typed folder.
            dir = *fallback;
            create_folder(dir);
            log.push_back("ℹ 管理者権限不要のユーザー領域へインストールします: " + display_path(dir));
        }
    }

    fs::path exe = dir / program_file_name();
    std::string error;
    if (!write_program(exe, carried.editor, &error)) {
        log.push_back("❌ ファイル書き込みエラー: " + error);
        // Set on failure too, so that the window moves on to the page showing the log.
        finished = true;
        return;
    }
    log.push_back("✓ アプリ本体を展開しました: " + display_path(exe));

    write_file_atomic(dir / "Readme.txt", carried.readme);
    write_file_atomic(dir / "uninstall_reset.bat", carried.reset_batch);

    // The uninstaller is copied only if it lies beside the installer; when it is absent, the step
    // is skipped without a log line.
    if (own_program && own_program->has_parent_path()) {
        fs::path source = own_program->parent_path() / uninstaller_file_name();
        std::error_code ec;
        if (fs::is_regular_file(source, ec)) {
            Result<std::string> bytes = read_file_bytes(source);
            if (bytes && write_program(dir / uninstaller_file_name(), *bytes))
                log.push_back("✓ アンインストーラー (Tolvane_Uninstaller.exe) を配置しました。");
        }
    }

    if (create_start_menu_shortcut) {
        if (std::optional<fs::path> folder = start_menu_folder()) {
            std::error_code ec;
            fs::create_directories(*folder, ec);
            if (create_shortcut(*folder / shortcut_file_name(), exe, dir))
                log.push_back("✓ スタートメニュー「とるばねTools」にショートカットを作成しました。");
        }
    }
    if (create_desktop_shortcut) {
        if (std::optional<fs::path> link = desktop_shortcut()) {
            if (create_shortcut(*link, exe, dir)) log.push_back("✓ デスクトップにショートカットを作成しました。");
        }
    }

    installed_exe = exe;
    finished = true;
}

void InstallerApp::launch_installed() {
    if (!launch_after_install || !installed_exe) return;
    // An absolute path, so that a bare name is never looked up in the search path.
    std::error_code ec;
    // With an empty folder text, exe is a bare file name, which this resolves against the current
    // folder.
    fs::path exe = fs::absolute(*installed_exe, ec);
    if (!ec) start_process_detached(exe, {});
}

}  // namespace tolvane
