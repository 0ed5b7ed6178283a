/*
 * Steps through C++ source text as a small lexer and gathers the non-ASCII characters of its
 * literals. A directory walk hands each .cpp and .h file whole to the collector, which passes over
 * comments, cuts out raw and ordinary literals and appends their decoded characters to one shared
 * vector. Repeats pile up there until the walk ends, when a sort and a deduplication give the
 * result.
 */
#include "app/gui/fonts_charset.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "base/utf8.h"

namespace tolvane::fonts {

void collect_literal_characters(std::string_view src, std::vector<char32_t>& out) {
    auto take = [&](size_t begin, size_t end) {
        for (char32_t c : decode_utf8(src.substr(begin, end - begin), Utf8Replacement::EachByte))
            if (c >= 0x80 && c != 0xFFFD) out.push_back(c);
    };
    size_t i = 0;
    const size_t n = src.size();
    while (i < n) {
        const char ch = src[i];
        // Comments are passed over before quotes are looked at, so the apostrophe of a word like
        // don't opens no literal.
        if (ch == '/' && i + 1 < n && src[i + 1] == '/') {
            const size_t e = src.find('\n', i);
            i = e == std::string_view::npos ? n : e + 1;
        } else if (ch == '/' && i + 1 < n && src[i + 1] == '*') {
            const size_t e = src.find("*/", i + 2);
            i = e == std::string_view::npos ? n : e + 2;
        } else if (ch == 'R' && i + 1 < n && src[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_') ||
                    src[i - 1] == '8' || src[i - 1] == 'u' || src[i - 1] == 'U' || src[i - 1] == 'L')) {
            const size_t open = src.find('(', i + 2);
            if (open == std::string_view::npos) break;
            // A raw literal ends only at its own delimiter: for R"x(a"b)x" the delimiter is x,
            // close is )x" and the text taken is a"b, inner quote included.
            const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            const size_t e = src.find(close, open + 1);
            const size_t end = e == std::string_view::npos ? n : e;
            take(open + 1, end);
            i = e == std::string_view::npos ? n : e + close.size();
        } else if (ch == '"' || (ch == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))))) {
            // A quote after a hex digit is a digit separator (1'000), not a character literal.
            size_t j = i + 1;
            while (j < n && src[j] != ch && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            // A backslash as the very last character moves j past the end: with a source of a
            // quote, abc and a backslash, j goes from 4 to 6 and the bound brings it back to 5.
            take(i + 1, std::min(j, n));
            i = j + 1;
        } else {
            ++i;
        }
    }
}

std::vector<char32_t> scan_source_characters(const std::vector<std::filesystem::path>& roots) {
    std::vector<char32_t> out;
    for (const auto& root : roots) {
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const auto ext = it->path().extension();
            if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            collect_literal_characters(buffer.str(), out);
        }
    }
    // unique drops only neighbouring repeats, so the sort comes first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace tolvane::fonts
