#pragma once
// The parts of a file name that choose a format and give a drawing its title.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The last path component as UTF-8, or nothing when it is not valid Unicode.
std::optional<std::string> file_name_text(const std::filesystem::path& path);

// The text after the last dot; none when there is no dot or the only dot comes first
// (".svg" has none, "plan." has an empty one).
std::optional<std::string_view> file_extension(std::string_view name);

// The name without its extension and the dot before it.
std::string_view file_stem(std::string_view name);

// The extension lower-cased in ASCII, or nothing when there is none or it is not text.
std::optional<std::string> lowered_extension(const std::filesystem::path& path);

}  // namespace tolvane
