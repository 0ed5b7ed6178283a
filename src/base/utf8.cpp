#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace tolvane {

size_t utf8_prefix(const unsigned char* s, size_t avail, bool* complete) {
    const unsigned char c = s[0];
    *complete = false;
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no UTF-16 surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 1;
    }
    for (size_t k = 1; k < len; ++k) {
        const unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        if (k >= avail || s[k] < min || s[k] > max) return k;
    }
    *complete = true;
    return len;
}

size_t utf8_sequence(const unsigned char* s, size_t avail) {
    bool complete;
    const size_t len = utf8_prefix(s, avail, &complete);
    return complete ? len : 0;
}

bool is_valid_utf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, s + i, 8);
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = utf8_sequence(s + i, n - i);
        if (!len) return false;
        i += len;
    }
    return true;
}

std::string replace_invalid_utf8(std::string_view bytes, bool* was_valid) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    std::string out;
    out.reserve(n);
    bool valid = true;
    for (size_t i = 0; i < n;) {
        const size_t len = s[i] < 0x80 ? 1 : utf8_sequence(s + i, n - i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            valid = false;
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    if (was_valid) *was_valid = valid;
    return out;
}

}  // namespace tolvane
