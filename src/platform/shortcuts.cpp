#include "platform/shortcuts.h"

#include <cstdint>
#include <optional>
#include <system_error>

#include "platform/files.h"
#include "platform/processes.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tolvane {
namespace fs = std::filesystem;

std::string quote_ps_literal(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\'') {
            out += '\'';
        } else if (text.compare(i, 3, "\xE2\x80\x98") == 0 || text.compare(i, 3, "\xE2\x80\x99") == 0 ||
                   text.compare(i, 3, "\xE2\x80\x9A") == 0 || text.compare(i, 3, "\xE2\x80\x9B") == 0) {
            std::string_view quote = text.substr(i, 3);
            out.append(quote.substr(1));
            out.append(quote);
            i += 2;
        }
    }
    return out;
}

std::string shortcut_script(const fs::path& link, const fs::path& target, const fs::path& working_dir) {
    return "$w = New-Object -ComObject WScript.Shell; $s = $w.CreateShortcut('" + quote_ps_literal(display_path(link)) +
           "'); $s.TargetPath = '" + quote_ps_literal(display_path(target)) + "'; $s.WorkingDirectory = '" +
           quote_ps_literal(display_path(working_dir)) + "'; $s.Description = 'Tolvane'; $s.Save()";
}

namespace {

// Escapes of a desktop-entry string value.
std::string desktop_value(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == ' ' && i == 0) out += "\\s";
        else out += c;
    }
    return out;
}

// One Exec argument: always quoted, with the characters special inside quotes escaped and
// percent signs doubled so no field code appears.
std::string desktop_exec_argument(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

std::string desktop_launcher(const fs::path& target, const fs::path& working_dir) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Tolvane\n"
           "Comment=Tolvane\n"
           "Exec=" + desktop_value(desktop_exec_argument(display_path(target))) + "\n"
           "Path=" + desktop_value(display_path(working_dir)) + "\n"
           "Terminal=false\n"
           "Categories=Graphics;\n";
}

#ifdef _WIN32

namespace {

// The file's last write time in the system's 100-ns units, when it is there.
std::optional<uint64_t> write_time(const fs::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

}  // namespace

Status create_shortcut(const fs::path& link, const fs::path& target, const fs::path& working_dir) {
    wchar_t buf[MAX_PATH];
    UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    // The system's own PowerShell, not one that happens to lie beside the installer.
    fs::path powershell = n && n < MAX_PATH ? fs::path(std::wstring(buf, n)) / L"WindowsPowerShell" / L"v1.0" / L"powershell.exe"
                                            : fs::path(L"powershell.exe");
    std::optional<uint64_t> before = write_time(link);
    Result<int> run = run_process_waited(
        powershell, {"-NoProfile", "-WindowStyle", "Hidden", "-Command", shortcut_script(link, target, working_dir)});
    if (!run) return Status::fail(run.error());
    // PowerShell's exit status says little (a script that failed inside, or a stand-in that does
    // nothing, still ends with 0): the shortcut is made when its file was written just now, not
    // when a link from an earlier install is still there.
    std::optional<uint64_t> after = write_time(link);
    if (!after || after == before) return Status::fail("PowerShell がショートカットファイルを作成しませんでした");
    return Status::ok();
}

#else

Status create_shortcut(const fs::path& link, const fs::path& target, const fs::path& working_dir) {
    Status written = write_file_atomic(link, desktop_launcher(target, working_dir));
    if (!written) return written;
    // Desktops start only launchers marked executable.
    std::error_code ec;
    fs::permissions(link, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add, ec);
    return Status::ok();
}

#endif

}  // namespace tolvane
