#include "platform/processes.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "base/utf8.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tolvane {
namespace fs = std::filesystem;

std::string windows_quote_argument(std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
    std::string out = "\"";
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < arg.size() && arg[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i == arg.size()) {
            // Backslashes before the closing quote would escape it: double them.
            out.append(backslashes * 2, '\\');
            break;
        }
        if (arg[i] == '"') {
            out.append(backslashes * 2 + 1, '\\');
            out += '"';
        } else {
            out.append(backslashes, '\\');
            out += arg[i];
        }
    }
    out += '"';
    return out;
}

std::string windows_command_line(std::string_view program, const std::vector<std::string>& args) {
    std::string line = windows_quote_argument(program);
    for (const std::string& a : args) {
        line += ' ';
        line += windows_quote_argument(a);
    }
    return line;
}

std::optional<std::string> delayed_removal_command(const fs::path& dir) {
    std::string text = display_path(dir);
    for (unsigned char c : text)
        if (c == '"' || c == '%' || c < 0x20) return std::nullopt;
    return "ping 127.0.0.1 -n 3 > nul & rmdir /s /q \"" + text + "\"";
}

#ifdef _WIN32

namespace {

std::wstring widen(std::string_view text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    // Without WC_ERR_INVALID_CHARS, unpaired surrogates become U+FFFD.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string last_error_text() { return error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category())); }

// Starts `app` with a command line used as it is; a bare name is looked up by the system.
// Console tools get no console window.
bool start_raw(const fs::path& app, std::wstring command_line, PROCESS_INFORMATION& pi) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    return CreateProcessW(app.has_parent_path() ? app.c_str() : nullptr, command_line.data(), nullptr, nullptr, FALSE,
                          CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi) != 0;
}

fs::path system_folder() {
    wchar_t buf[MAX_PATH];
    UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return fs::path(std::wstring(buf, n));
}

}  // namespace

Result<int> run_process_waited(const fs::path& program, const std::vector<std::string>& args) {
    PROCESS_INFORMATION pi{};
    std::wstring line = widen(windows_command_line(display_path(program), args));
    if (!start_raw(program, line, pi)) return Result<int>::fail(last_error_text());
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return Result<int>::ok(static_cast<int>(code));
}

Status start_process_detached(const fs::path& program, const std::vector<std::string>& args) {
    PROCESS_INFORMATION pi{};
    std::wstring line = widen(windows_command_line(display_path(program), args));
    if (!start_raw(program, line, pi)) return Status::fail(last_error_text());
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return Status::ok();
}

std::optional<fs::path> own_program_path() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return std::nullopt;
        if (n < buf.size()) return fs::path(buf.substr(0, n));
        buf.resize(buf.size() * 2);
    }
}

Status remove_folder_later(const fs::path& dir) {
    std::optional<std::string> command = delayed_removal_command(dir);
    if (!command) return Status::fail("unsafe folder text");
    fs::path cmd = system_folder();
    cmd = cmd.empty() ? fs::path(L"cmd.exe") : cmd / L"cmd.exe";
    // cmd reads everything after /C as one command; the path sits inside plain double quotes.
    PROCESS_INFORMATION pi{};
    if (!start_raw(cmd, L"cmd /C " + widen(*command), pi)) return Status::fail(last_error_text());
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return Status::ok();
}

std::string display_path(const fs::path& path) {
    fs::path p = path;
    p.make_preferred();
    return narrow(p.native());
}

std::string error_text(const std::error_code& ec) {
    if (ec.category() != std::system_category()) return ec.message();
    wchar_t* buf = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(ec.value()), 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::wstring text = n && buf ? std::wstring(buf, n) : std::wstring();
    LocalFree(buf);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return text.empty() ? ec.message() : narrow(text);
}

#else

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

struct Argv {
    std::vector<std::string> storage;
    std::vector<char*> ptrs;
    Argv(const fs::path& program, const std::vector<std::string>& args) {
        storage.push_back(program.string());
        storage.insert(storage.end(), args.begin(), args.end());
        for (std::string& s : storage) ptrs.push_back(s.data());
        ptrs.push_back(nullptr);
    }
};

// In the child: run the program or report errno through the pipe. Only async-signal-safe calls.
[[noreturn]] void exec_or_report(const Argv& argv, int report_fd) {
    execvp(argv.ptrs[0], argv.ptrs.data());
    int err = errno;
    ssize_t ignored = write(report_fd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

// Reads the errno a child reported before exec, or 0 when exec succeeded (the pipe closed).
int read_report(int fd) {
    int err = 0;
    ssize_t n;
    do {
        n = read(fd, &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    close(fd);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

int wait_child(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Result<int> run_process_waited(const fs::path& program, const std::vector<std::string>& args) {
    Argv argv(program, args);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Result<int>::fail(errno_text(errno));
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(fds[0]);
        close(fds[1]);
        return Result<int>::fail(errno_text(err));
    }
    if (pid == 0) exec_or_report(argv, fds[1]);
    close(fds[1]);
    int err = read_report(fds[0]);
    int code = wait_child(pid);
    if (err) return Result<int>::fail(errno_text(err));
    return Result<int>::ok(code);
}

Status start_process_detached(const fs::path& program, const std::vector<std::string>& args) {
    Argv argv(program, args);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Status::fail(errno_text(errno));
    // Two forks: the middle process ends at once, so the program is nobody's child here
    // and leaves no zombie behind while this program keeps running.
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(fds[0]);
        close(fds[1]);
        return Status::fail(errno_text(err));
    }
    if (pid == 0) {
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) exec_or_report(argv, fds[1]);
        if (grandchild < 0) {
            int err = errno;
            ssize_t ignored = write(fds[1], &err, sizeof err);
            (void)ignored;
        }
        _exit(0);
    }
    close(fds[1]);
    int err = read_report(fds[0]);
    wait_child(pid);
    if (err) return Status::fail(errno_text(err));
    return Status::ok();
}

std::optional<fs::path> own_program_path() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return p;
}

Status remove_folder_later(const fs::path& dir) {
    // The folder is an argument of the script, never part of its text.
    return start_process_detached("/bin/sh", {"-c", "sleep 2; rm -rf -- \"$1\"", "sh", dir.string()});
}

std::string display_path(const fs::path& path) { return replace_invalid_utf8(path.native()); }

std::string error_text(const std::error_code& ec) { return ec.message(); }

#endif

}  // namespace tolvane
