#pragma once
// The scan that collects the characters of the project's string literals, used
// by the tests that check every character of the UI texts is drawn.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::fonts {

// The non-ASCII characters inside string and character literals of C++ source text.
void collect_literal_characters(std::string_view source, std::vector<char32_t>& out);

// Every non-ASCII literal character of the .cpp/.h files below the roots, sorted and unique.
std::vector<char32_t> scan_source_characters(const std::vector<std::filesystem::path>& roots);

}  // namespace tolvane::fonts
