#pragma once
// File helpers every writer of the project uses.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tolvane {

// Path from UTF-8 text and back, the same on every platform.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside the target, then renames it over the target.
// On failure the target is untouched, the temporary file is removed and the error holds the
// system's reason (no prefix).
Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole file; the error holds the system's reason.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace tolvane
