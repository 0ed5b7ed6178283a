/*
 * Splits the last component of a path into stem and extension and lower-cases the extension. The
 * two splitters return views into the name passed in, so that name must outlive them; the two
 * functions taking a path return strings of their own.
 */
#include "exchange/file_names.h"

#include "exchange/xml_reader.h"

namespace tolvane {

std::optional<std::string> file_name_text(const std::filesystem::path& path) {
#ifdef _WIN32
    try {
        std::u8string s = path.filename().u8string();
        return std::string(reinterpret_cast<const char*>(s.data()), s.size());
    } catch (...) {
        return std::nullopt;
    }
#else
    std::string s = path.filename().native();
    if (!is_valid_utf8(s)) return std::nullopt;
    return s;
#endif
}

std::optional<std::string_view> file_extension(std::string_view name) {
    // Without this test the last dot of ".." would sit at index 1 and give an empty extension;
    // file_stem makes the same exception.
    if (name == "..") return std::nullopt;
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

std::string_view file_stem(std::string_view name) {
    if (name == "..") return name;
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    // Only the last dot cuts: "a.tar.gz" leaves "a.tar".
    return name.substr(0, dot);
}

std::optional<std::string> lowered_extension(const std::filesystem::path& path) {
#ifdef _WIN32
    std::optional<std::string> name = file_name_text(path);
    if (!name) return std::nullopt;
    auto ext = file_extension(*name);
#else
    // Only the extension has to be text; the rest of the name may hold any bytes.
    std::string raw = path.filename().native();
    auto ext = file_extension(raw);
    if (ext && !is_valid_utf8(*ext)) return std::nullopt;
#endif
    if (!ext) return std::nullopt;
    std::string out(*ext);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace tolvane
