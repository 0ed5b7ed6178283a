#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tolvane {
namespace fs = std::filesystem;

fs::path path_from_utf8(std::string_view text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string path_to_utf8(const fs::path& path) {
    std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

namespace {

std::string system_reason(int err) { return std::error_code(err, std::generic_category()).message(); }

fs::path temporary_beside(const fs::path& target) {
    std::random_device rd;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(rd()));
    fs::path tmp = target;
    tmp += suffix;
    return tmp;
}

}  // namespace

#ifdef _WIN32

Status write_file_atomic(const fs::path& target, std::string_view bytes) {
    fs::path tmp = temporary_beside(target);
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Status::fail(std::system_category().message(static_cast<int>(GetLastError())));
    DWORD written = 0;
    BOOL ok = bytes.empty() ? TRUE : WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    DWORD err = ok && written == bytes.size() ? 0 : GetLastError();
    if (!err && !FlushFileBuffers(h)) err = GetLastError();
    CloseHandle(h);
    if (!err && !MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = GetLastError();
    if (err) {
        DeleteFileW(tmp.c_str());
        return Status::fail(std::system_category().message(static_cast<int>(err)));
    }
    return Status::ok();
}

#else

Status write_file_atomic(const fs::path& target, std::string_view bytes) {
    fs::path tmp = temporary_beside(target);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Status::fail(system_reason(errno));
    int err = 0;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        return Status::fail(system_reason(err));
    }
    return Status::ok();
}

#endif

Result<std::string> read_file_bytes(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return Result<std::string>::fail(system_reason(EISDIR));
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::string>::fail(system_reason(errno ? errno : ENOENT));
    std::string data;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) data.append(chunk, static_cast<size_t>(in.gcount()));
    if (in.bad()) return Result<std::string>::fail(system_reason(EIO));
    return Result<std::string>::ok(std::move(data));
}

}  // namespace tolvane
