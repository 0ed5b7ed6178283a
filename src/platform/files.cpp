#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <random>
#include <system_error>
#include <variant>

#include "base/byte_amount.h"
#include "platform/error_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

std::string system_reason(int err) { return error_text(std::error_code(err, std::generic_category())); }

constexpr const char* kNotRegular = "not a regular file";

#ifndef _WIN32
// FNV-1a of a file name, for the short temporary names of long targets.
uint32_t name_hash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// The longest file name the folders here take.
constexpr size_t kNameMax = NAME_MAX;

// "NAME.tmpXXXXXXXX" beside the target while that fits in a file name, else the short
// ".~tlvHHHHHHHHXXXXXXXX.tmp" with a hash of the name, so that a name of up to the longest
// length still has a temporary sibling. XXXXXXXX is random.
fs::path temporary_beside(const fs::path& target) {
    std::random_device rd;
    const std::string name = target.filename().native();
    char suffix[40];
    if (name.size() + 12 <= kNameMax) {
        std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(rd()));
        fs::path tmp = target;
        tmp += suffix;
        return tmp;
    }
    std::snprintf(suffix, sizeof suffix, ".~tlv%08x%08x.tmp", static_cast<unsigned>(name_hash(name)),
                  static_cast<unsigned>(rd()));
    return target.parent_path() / suffix;
}
#endif

}  // namespace

#ifdef _WIN32

namespace {

// The path as the wide file functions take it. A path longer than MAX_PATH goes in its full
// form behind the \\?\ prefix, which lifts that limit.
std::wstring win32_path(const fs::path& path) {
    const std::wstring& p = path.native();
    if (p.size() < MAX_PATH - 12 || p.rfind(L"\\\\?\\", 0) == 0 || p.rfind(L"\\\\.\\", 0) == 0) return p;
    DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    if (n == 0) return p;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(p.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return p;
    full.resize(n);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// A short name in the target's folder: it fits beside a target whose own name is already
// as long as a name may be.
std::wstring short_temporary_beside(const std::wstring& target) {
    std::random_device rd;
    wchar_t name[32];
    std::swprintf(name, sizeof name / sizeof name[0], L"~tolvane%08x.tmp", static_cast<unsigned>(rd()));
    size_t slash = target.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        // "C:name" is relative to the current folder of drive C.
        return target.size() >= 2 && target[1] == L':' ? target.substr(0, 2) + name : std::wstring(name);
    }
    return target.substr(0, slash + 1) + name;
}

struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

// Writes all bytes at the file position, in pieces WriteFile can take; a short write is a
// failure (the disk is full), never a success.
DWORD write_all(HANDLE h, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, size_t(1) << 30));
        DWORD n = 0;
        if (!WriteFile(h, bytes.data() + done, piece, &n, nullptr)) return GetLastError();
        if (n != piece) return ERROR_DISK_FULL;
        done += piece;
    }
    return 0;
}

DWORD set_size(HANDLE h, uint64_t size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) return GetLastError();
    return 0;
}

// Another program has the file open without letting it be replaced (it shares reading and
// writing, not deletion), or it is busy for a moment.
bool busy(DWORD err) {
    return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION || err == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Rewrites the target's own file, for what a replace would cut off (hard links) or cannot
// reach (a file held open by another program). The space is reserved first, so a full disk
// fails before the old content is touched.
DWORD write_in_place(const std::wstring& target, std::string_view bytes) {
    Handle f{CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) return GetLastError();
    LARGE_INTEGER old;
    if (!GetFileSizeEx(f.h, &old)) return GetLastError();
    DWORD err = 0;
    if (bytes.size() > static_cast<uint64_t>(old.QuadPart)) err = set_size(f.h, bytes.size());
    LARGE_INTEGER start{};
    if (!err && !SetFilePointerEx(f.h, start, nullptr, FILE_BEGIN)) err = GetLastError();
    if (!err) err = write_all(f.h, bytes);
    if (!err) err = set_size(f.h, bytes.size());
    if (!err && !FlushFileBuffers(f.h)) err = GetLastError();
    return err;
}

// Puts the complete new file `tmp` in the target's place. ReplaceFileW keeps what the replaced
// file carries (its ACL, its creation time, attributes such as hidden: `attributes` are set
// again where the system's replace drops them, as Wine's does); the old file goes to `backup`
// on the way, so that a replace that fails half way can be undone.
DWORD replace_with(const std::wstring& target, const std::wstring& tmp, DWORD attributes) {
    std::wstring backup = short_temporary_beside(target);
    DWORD err = 0;
    for (int attempt = 0;; ++attempt) {
        if (ReplaceFileW(target.c_str(), tmp.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            DeleteFileW(backup.c_str());
            const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
            DWORD now = GetFileAttributesW(target.c_str());
            if (now != INVALID_FILE_ATTRIBUTES && (now & kept) != kept) SetFileAttributesW(target.c_str(), now | kept);
            return 0;
        }
        err = GetLastError();
        if (!busy(err) || attempt == 10) break;
        Sleep(50);
    }
    // The new file could not take the name; the old one is back under it.
    if (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    // The target went away meanwhile: a plain rename.
    if (err == ERROR_FILE_NOT_FOUND && MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
    return err;
}

}  // namespace

Status write_file_atomic(const fs::path& path, std::string_view bytes) {
    std::wstring target = win32_path(path);
    DWORD attributes = GetFileAttributesW(target.c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A read-only file is refused, not silently replaced; a folder is no file to replace.
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return Status::fail(windows_error_text(ERROR_ACCESS_DENIED));

    bool hard_linked = false;
    if (exists) {
        Handle f{CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
        BY_HANDLE_FILE_INFORMATION info{};
        hard_linked = f.h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(f.h, &info) && info.nNumberOfLinks > 1;
    }
    if (hard_linked) {
        DWORD err = write_in_place(target, bytes);
        return err ? Status::fail(windows_error_text(err)) : Status::ok();
    }

    std::wstring tmp = short_temporary_beside(target);
    DWORD err = 0;
    {
        Handle f{CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (f.h == INVALID_HANDLE_VALUE) return Status::fail(windows_error_text(GetLastError()));
        err = write_all(f.h, bytes);
        if (!err && !FlushFileBuffers(f.h)) err = GetLastError();
    }
    if (!err) {
        if (!exists) err = MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
        else err = replace_with(target, tmp, attributes);
    }
    if (err) DeleteFileW(tmp.c_str());
    // Held open by a program that lets others write but not replace: written the way a
    // truncating save writes it.
    if (busy(err)) err = write_in_place(target, bytes);
    return err ? Status::fail(windows_error_text(err)) : Status::ok();
}

#else

namespace {

// Outcome of one step of the replace: 0, or the errno of the failure.
using Err = int;

Err write_all(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

// The file a chain of symlinks ends at (which need not exist yet), so that saving through a
// link replaces its target and keeps the link.
Result<fs::path> follow_symlinks(fs::path p) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return Result<fs::path>::ok(std::move(p));
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0) return Result<fs::path>::fail(system_reason(errno));
        link.resize(static_cast<size_t>(n));
        fs::path next(link);
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return Result<fs::path>::fail(system_reason(ELOOP));
}

fs::path folder_of(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool is_hex(std::string_view s) {
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool is_temporary_of(std::string_view entry, std::string_view name) {
    // The forms temporary_beside gives: the name, ".tmp" and eight hexadecimal digits, or for a
    // long name ".~tlv", its hash, eight more digits and ".tmp".
    if (name.size() + 12 <= kNameMax)
        return entry.size() == name.size() + 12 && entry.substr(0, name.size()) == name &&
               entry.substr(name.size(), 4) == ".tmp" && is_hex(entry.substr(name.size() + 4));
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(name_hash(name)));
    return entry.size() == 25 && entry.substr(0, 5) == ".~tlv" && entry.substr(5, 8) == hash &&
           is_hex(entry.substr(13, 8)) && entry.substr(21) == ".tmp";
}

// A save killed between naming its temporary file and the rename leaves that file behind:
// the next save of the same target removes it, so strays never pile up or fill the disk.
void remove_stale_temporaries(const fs::path& target) {
    std::string name = target.filename().string();
    DIR* dir = ::opendir(folder_of(target).c_str());
    if (!dir) return;
    while (struct dirent* e = ::readdir(dir)) {
        if (!is_temporary_of(e->d_name, name)) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// Copies the extended attributes of the file at `from` (its access control list among them)
// to the open file, each one the system lets this process set; the others are left out.
void copy_extended_attributes(const fs::path& from, int fd) {
    ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) return;
    std::string names(static_cast<size_t>(size), '\0');
    size = ::listxattr(from.c_str(), names.data(), names.size());
    if (size <= 0) return;
    names.resize(static_cast<size_t>(size));
    std::string value;
    for (size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::strlen(name) + 1;
        ssize_t n = ::getxattr(from.c_str(), name, nullptr, 0);
        if (n < 0) continue;
        value.resize(static_cast<size_t>(n));
        n = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (n < 0) continue;
        ::fsetxattr(fd, name, value.data(), static_cast<size_t>(n), 0);
    }
}

// Gives the new file the replaced file's owner and permission bits (chown first: it clears
// the set-id bits), then its extended attributes (after the mode, which would change an
// access control list's mask). False when the owner cannot be kept.
bool take_over_attributes(int fd, const fs::path& old_path, const struct stat& old) {
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    ::fchmod(fd, old.st_mode & 07777);
    copy_extended_attributes(old_path, fd);
    return true;
}

// Errors that rule out the rename here (the folder, the owner, the name's length) while the
// file itself may still be writable.
bool rename_unusable(Err err) { return err == EACCES || err == EPERM || err == ENAMETOOLONG; }

// Whether an unnamed file can be given a name: through /proc/self/fd, which may not be mounted.
bool can_link_unnamed() { return ::access("/proc/self/fd", X_OK) == 0; }

// Writes a complete file that no one sees, then renames it over the target. `old` is the
// replaced file, when there is one. A kill before the rename leaves the target as it was.
// The file is written unnamed when `unnamed` and the file system allows, else under its
// temporary name.
Err replace_by_rename(const fs::path& target, std::string_view bytes, const struct stat* old, bool unnamed) {
    fs::path tmp = temporary_beside(target);
    bool named = false;
    int fd = unnamed ? ::open(folder_of(target).c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666) : -1;
    if (!unnamed || (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))) {
        // A named file, removed again on any failure.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        named = true;
    }
    if (fd < 0) return errno;
    Err err = 0;
    if (old && !take_over_attributes(fd, target, *old)) err = EPERM;
    if (!err) err = write_all(fd, bytes);
    if (!err && ::fsync(fd) != 0) err = errno;
    if (!err && !named) {
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0) err = errno;
        else named = true;
    }
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        if (named) ::unlink(tmp.c_str());
        // /proc went away meanwhile: again under a name.
        if (unnamed && !named && (err == ENOENT || err == ENOTDIR)) return replace_by_rename(target, bytes, old, false);
        return err;
    }
    int dir = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

// Rewrites the target's own inode, for files the rename would cut off (hard links) or cannot
// reach (a read-only folder, a name too long for a temporary sibling). The space is reserved
// first, so a full disk fails before the old content is touched. A new file is removed again
// when writing it fails.
Err write_in_place(const fs::path& target, std::string_view bytes, bool exists) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL), 0666);
    if (fd < 0) return errno;
    Err err = 0;
    if (!bytes.empty()) {
        err = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (err == EOPNOTSUPP || err == EINVAL) err = 0;
    }
    if (!err) err = write_all(fd, bytes);
    if (!err && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err && !exists) ::unlink(target.c_str());
    return err;
}

}  // namespace

Status write_file_atomic(const fs::path& path, std::string_view bytes) {
    Result<fs::path> resolved = follow_symlinks(path);
    if (!resolved) return Status::fail(resolved.error());
    const fs::path& target = *resolved;

    struct stat old;
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return Status::fail(system_reason(errno));
    if (exists && S_ISDIR(old.st_mode)) return Status::fail(system_reason(EISDIR));
    // A device, a FIFO or a socket is never replaced by a file, nor written to.
    if (exists && !S_ISREG(old.st_mode)) return Status::fail(kNotRegular);
    // A file the user may not write is refused, not silently replaced.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return Status::fail(system_reason(errno));

    remove_stale_temporaries(target);
    bool hard_linked = exists && old.st_nlink > 1;
    Err err = hard_linked ? 0 : replace_by_rename(target, bytes, exists ? &old : nullptr, can_link_unnamed());
    if (hard_linked || rename_unusable(err)) err = write_in_place(target, bytes, exists);
    return err ? Status::fail(system_reason(err)) : Status::ok();
}

#endif

namespace {

std::string too_large(uint64_t max_size) { return "the file is larger than " + byte_amount_text(max_size); }


// Reads a regular file of `size` bytes to its end, within max_size even when it grows
// meanwhile. read_some(buffer, count) gives the bytes read, 0 at the end, or the error text.
// The buffer is the file's size: its end is found by reading into a small one beside it.
template <class ReadSome>
Result<std::string> read_to_end(uint64_t size, uint64_t max_size, ReadSome&& read_some) {
    using R = Result<std::string>;
    if (size > max_size) return R::fail(too_large(max_size));
    std::string data(static_cast<size_t>(size), '\0');
    size_t got = 0;
    char probe[1 << 12];
    while (true) {
        const bool full = got == data.size();
        std::variant<size_t, std::string> n =
            full ? read_some(probe, sizeof probe) : read_some(data.data() + got, data.size() - got);
        if (auto* why = std::get_if<std::string>(&n)) return R::fail(std::move(*why));
        const size_t count = std::get<size_t>(n);
        if (count == 0) break;
        if (full) {
            // The file grew while it was read.
            if (data.size() + count > max_size) return R::fail(too_large(max_size));
            data.append(probe, count);
        }
        got += count;
    }
    data.resize(got);
    return R::ok(std::move(data));
}

}  // namespace

#ifdef _WIN32

Result<std::string> read_file_bytes(const fs::path& path, uint64_t max_size) {
    using R = Result<std::string>;
    std::wstring file = win32_path(path);
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return R::fail(system_reason(EISDIR));
    const Handle file_handle{CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    const HANDLE h = file_handle.h;
    if (h == INVALID_HANDLE_VALUE) return R::fail(windows_error_text(GetLastError()));
    // A pipe or a device could block or never end.
    if (GetFileType(h) != FILE_TYPE_DISK) return R::fail(kNotRegular);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size)) return R::fail(windows_error_text(GetLastError()));
    return read_to_end(static_cast<uint64_t>(size.QuadPart), max_size,
                       [&](char* buffer, size_t count) -> std::variant<size_t, std::string> {
                           DWORD n = 0;
                           if (!ReadFile(h, buffer, static_cast<DWORD>(std::min<size_t>(count, size_t(1) << 30)), &n, nullptr))
                               return windows_error_text(GetLastError());
                           return size_t(n);
                       });
}

#else

Result<std::string> read_file_bytes(const fs::path& path, uint64_t max_size) {
    using R = Result<std::string>;
    // Non-blocking, so that opening a FIFO does not wait for a writer; the type is checked
    // before anything is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return R::fail(system_reason(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return R::fail(system_reason(errno));
    if (S_ISDIR(st.st_mode)) return R::fail(system_reason(EISDIR));
    if (!S_ISREG(st.st_mode)) return R::fail(kNotRegular);
    return read_to_end(static_cast<uint64_t>(st.st_size), max_size,
                       [&](char* buffer, size_t count) -> std::variant<size_t, std::string> {
                           while (true) {
                               ssize_t n = ::read(fd, buffer, count);
                               if (n >= 0) return static_cast<size_t>(n);
                               if (errno != EINTR) return system_reason(errno);
                           }
                       });
}

#endif

}  // namespace tolvane
