#pragma once
// What the file benchmarks share: a folder of their own under the system's temporary folder,
// removed with everything in it at the end, and the process's memory figures.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>

namespace tolvane::bench {

struct TempFolder {
    std::filesystem::path dir;
    explicit TempFolder(std::string_view prefix) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / (std::string(prefix) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// A field of /proc/self/status in KiB ("VmHWM:", "VmRSS:"), -1 where it cannot be read.
inline long status_kib(std::string_view field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

// Runs f in a child whose high-water mark starts at what it has now, so that the benchmark's
// own heap does not count; returns that peak in MiB, -1 where it cannot be measured.
inline double peak_mib_of(const std::function<void()>& f) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        f();
        long kib = status_kib("VmHWM:");
        (void)!write(fds[1], &kib, sizeof kib);
        _exit(0);
    }
    close(fds[1]);
    long kib = -1;
    if (read(fds[0], &kib, sizeof kib) != sizeof kib) kib = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return kib < 0 ? -1.0 : double(kib) / 1024.0;
}

}  // namespace tolvane::bench
