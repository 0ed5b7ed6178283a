/*
 * Checks, decodes, encodes and repairs UTF-8. The rules for a well-formed sequence sit in one
 * function that the validator and the decoder both go through, so they agree on what is valid.
 * Repair validates first and decodes character by character only when that fails.
 */
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace tolvane {

// Reads s[0] unchecked, so avail must be at least 1. On failure it returns how many bytes still
// formed a good start, never 0, so callers move forward. E3 81 41 gives 2 with *complete false,
// and 41 is left to be read by itself.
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
        // A byte that cannot start a multi-byte sequence here: ASCII, a stray continuation byte,
        // C0, C1 or F5 and up.
        return 1;
    }
    for (size_t k = 1; k < len; ++k) {
        const unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        // The bound is tested first, so a sequence cut off by the end of the text is never read
        // past it.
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
            // Any byte with its top bit set ends the fast run; the code below then steps through
            // the bytes up to it.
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

// i must be less than text.size().
Utf8Char decode_utf8_at(std::string_view text, size_t i, Utf8Replacement rule) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + i;
    if (s[0] < 0x80) return {s[0], 1, true};
    bool complete;
    const size_t len = utf8_prefix(s, text.size() - i, &complete);
    if (!complete) return {kReplacementChar, rule == Utf8Replacement::MaximalSubpart ? len : 1, false};
    // Keeps the lead byte's payload bits, then each further byte adds six: E3 81 82 goes 3, C1,
    // 3042.
    char32_t c = s[0] & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (s[k] & 0x3F);
    return {c, len, true};
}

std::u32string decode_utf8(std::string_view text, Utf8Replacement rule) {
    std::u32string out;
    // One character per byte is the most there can be.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = decode_utf8_at(text, i, rule);
        out.push_back(c.value);
        i += c.length;
    }
    return out;
}

// The range is not checked, so the caller must pass a valid code point.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// was_valid may be null. For E3 81 41, MaximalSubpart puts one replacement before the 41, the
// other rule two.
std::string replace_invalid_utf8(std::string_view bytes, bool* was_valid, Utf8Replacement rule) {
    const bool valid = is_valid_utf8(bytes);
    if (was_valid) *was_valid = valid;
    if (valid) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Char c = decode_utf8_at(bytes, i, rule);
        if (c.valid)
            out.append(bytes.substr(i, c.length));
        else
            out += "\xEF\xBF\xBD";
        i += c.length;
    }
    return out;
}

}  // namespace tolvane
