#pragma once
// File helpers every writer of the project uses.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tolvane {

// Path from UTF-8 text and back, the same on every platform.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside the target, then renames it over the target.
// The replaced file keeps what identifies it: a symlink is written through to its target, the
// permission bits, the owner and (on Linux) the extended attributes the system lets this
// process set stay, and a file the user may not write is refused, as is a target that is not
// a regular file ("not a regular file": a device, a FIFO, a socket). Where the rename would
// cut off or cannot reach the file (hard links, a read-only folder) the file is rewritten in
// place, its space reserved first. On failure the target is untouched (in place: unless the
// disk fails mid-write), no temporary file is left and the error holds the system's reason
// (no prefix).
Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// The largest file read_file_bytes reads by default: room for the largest drawing the editor
// opens (a million items with their texts: about 0.5 GiB as a drawing file), and small
// enough that a wrong or crafted file cannot exhaust memory.
inline constexpr uint64_t kMaxReadFileSize = uint64_t(2) << 30;

// Reads a whole regular file in one pass, into memory of the file's size. The error holds the
// system's reason, "not a regular file" for a FIFO, a device or a socket (which could block or
// never end), or "the file is larger than 2 GiB" (the bound given) for a file above max_size.
Result<std::string> read_file_bytes(const std::filesystem::path& path, uint64_t max_size = kMaxReadFileSize);

}  // namespace tolvane
