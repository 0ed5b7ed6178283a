#include "platform/processes.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "base/utf8.h"
#include "platform/wide_text.h"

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

std::string delayed_removal_command() {
    // set /p returns when the pipe on its input is closed; each round waits a second first.
    return "set /p tolvane_wait= & for /l %i in (1,1,60) do (ping 127.0.0.1 -n 2 > nul & "
           "rmdir /s /q \"%TOLVANE_REMOVE_DIR%\" 2> nul & if not exist \"%TOLVANE_REMOVE_DIR%\" exit)";
}

#ifdef _WIN32

namespace {

std::string last_error_text() { return windows_error_text(GetLastError()); }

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

namespace {

// The pipe the delayed removals wait on: its write end stays open, unwritten, until this
// program ends or release_delayed_removals closes it.
HANDLE g_end_read = nullptr, g_end_write = nullptr;

}  // namespace

Status remove_folder_later(const fs::path& dir) {
    // The system's own cmd, started in the system folder: a bare name would be looked up in this
    // program's folder first.
    fs::path folder = system_folder();
    if (folder.empty()) return Status::fail(last_error_text());
    fs::path cmd = folder / L"cmd.exe";
    if (!g_end_write && !CreatePipe(&g_end_read, &g_end_write, nullptr, 0)) return Status::fail(last_error_text());
    HANDLE input = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), g_end_read, GetCurrentProcess(), &input, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return Status::fail(last_error_text());
    // /D: no AutoRun commands; /V:OFF: no delayed expansion of ! in the folder's name.
    std::wstring line = L"cmd /D /V:OFF /C " + widen(delayed_removal_command());
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = input;
    // cmd inherits the pipe and nothing else: an inherited handle to a file in the folder would
    // keep it from ever being removed.
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    si.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(si.lpAttributeList, 1, 0, &size)) {
        DWORD err = GetLastError();
        CloseHandle(input);
        return Status::fail(windows_error_text(err));
    }
    BOOL started = UpdateProcThreadAttribute(si.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &input, sizeof input,
                                             nullptr, nullptr);
    PROCESS_INFORMATION pi{};
    // The child takes the folder from its environment, a copy of this program's.
    SetEnvironmentVariableW(L"TOLVANE_REMOVE_DIR", fs::path(dir).make_preferred().c_str());
    if (started)
        started = CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                                 nullptr, folder.c_str(), &si.StartupInfo, &pi);
    DWORD err = started ? 0 : GetLastError();
    SetEnvironmentVariableW(L"TOLVANE_REMOVE_DIR", nullptr);
    DeleteProcThreadAttributeList(si.lpAttributeList);
    CloseHandle(input);
    if (!started) return Status::fail(windows_error_text(err));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return Status::ok();
}

void release_delayed_removals() {
    if (!g_end_write) return;
    CloseHandle(g_end_write);
    CloseHandle(g_end_read);
    g_end_write = g_end_read = nullptr;
}

std::string display_path(const fs::path& path) {
    fs::path p = path;
    p.make_preferred();
    return narrow(p.native());
}

#else

namespace {

std::string errno_text(int err) { return error_text(std::error_code(err, std::generic_category())); }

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

namespace {

// Starts the program on its own: two forks, so that the middle process ends at once and the
// program is nobody's child here and leaves no zombie behind while this program keeps running.
// With `input` >= 0 the program reads that descriptor and starts in the root folder.
Status spawn_detached(const Argv& argv, int input) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Status::fail(errno_text(errno));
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
        if (grandchild == 0) {
            if (input >= 0 && (dup2(input, 0) < 0 || chdir("/") != 0)) {
                int err = errno;
                ssize_t ignored = write(fds[1], &err, sizeof err);
                (void)ignored;
                _exit(127);
            }
            exec_or_report(argv, fds[1]);
        }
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

}  // namespace

Status start_process_detached(const fs::path& program, const std::vector<std::string>& args) {
    return spawn_detached(Argv(program, args), -1);
}

std::optional<fs::path> own_program_path() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return p;
}

namespace {

// The pipe the delayed removals wait on (see the Windows side): read end, write end.
int g_end_pipe[2] = {-1, -1};

}  // namespace

Status remove_folder_later(const fs::path& dir) {
    if (g_end_pipe[1] < 0 && pipe2(g_end_pipe, O_CLOEXEC) != 0) return Status::fail(errno_text(errno));
    // The folder is an argument of the script, never part of its text.
    Argv argv("/bin/sh", {"-c",
                          "read -r _; i=0; while [ -e \"$1\" ] && [ \"$i\" -lt 60 ]; do "
                          "sleep 1; rm -rf -- \"$1\" 2>/dev/null; i=$((i + 1)); done",
                          "sh", dir.string()});
    return spawn_detached(argv, g_end_pipe[0]);
}

void release_delayed_removals() {
    if (g_end_pipe[1] < 0) return;
    close(g_end_pipe[1]);
    close(g_end_pipe[0]);
    g_end_pipe[0] = g_end_pipe[1] = -1;
}

std::string display_path(const fs::path& path) { return replace_invalid_utf8(path.native()); }

#endif

}  // namespace tolvane
