/*
 * Appends numbers and quoted strings as JSON text to the end of a string the caller owns, without
 * clearing what is there. Both float widths go through one template that takes the digits from
 * std::to_chars and places the decimal point itself; strings go through a 256-entry table that
 * decides per byte whether to copy, escape or check.
 */
#include "model/json_writer.h"

#include "model/json_reader.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tolvane::json {
namespace {

// Lays out the shortest round-trip digits: plain decimals while the decimal exponent `kk`
// (10^(kk-1) <= |v| < 10^kk) lies in (min_kk, max_kk], an exponent otherwise.
template <class F>
void append_shortest(std::string& out, F value, int max_kk, int min_kk) {
    // Must come first: to_chars writes infinity and not-a-number without an 'e', and the digit
    // loop below stops only at an 'e'.
    value = finite_number(value);
    if (value == 0) {
        // Negative zero compares equal to 0, so its sign has to come from the sign bit.
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    char buf[64];
    char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    // buf holds [-]d[.ddd]e(+|-)dd
    const char* p = buf;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    char digits[24];
    int len = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[len++] = *p;
    ++p;
    bool negative_exp = *p == '-';
    ++p;
    int exp = 0;
    for (; p < end; ++p) exp = exp * 10 + (*p - '0');
    if (negative_exp) exp = -exp;
    int kk = exp + 1;
    // Zeros to add after the digits; negative when the point falls inside or before them. 1500
    // gives digits "15", kk 4, k 2 and "1500.0"; 1234.5 gives "12345", kk 4, k -1 and "1234.5";
    // 0.00015 gives "15", kk -3 and "0.00015".
    int k = kk - len;
    if (k >= 0 && kk <= max_kk) {
        out.append(digits, len);
        out.append(static_cast<size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= max_kk) {
        out.append(digits, kk);
        out += '.';
        out.append(digits + kk, len - kk);
    } else if (kk > min_kk && kk <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-kk), '0');
        out.append(digits, len);
    } else {
        out += digits[0];
        if (len > 1) {
            out += '.';
            out.append(digits + 1, len - 1);
        }
        out += 'e';
        char e[8];
        out.append(e, std::to_chars(e, e + sizeof e, kk - 1).ptr);
    }
}

constexpr char kHex[] = "0123456789abcdef";

// 0: copy; otherwise the character after the reverse solidus ('u' for \u00XX, '?' for a byte
// that is not ASCII and is checked as UTF-8).
constexpr auto kEscape = [] {
    // Order matters: the short escapes overwrite some of the 'u' entries set just before. 0x7F
    // keeps 0 and is copied.
    std::array<char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = 'u';
    t['\b'] = 'b';
    t['\t'] = 't';
    t['\n'] = 'n';
    t['\f'] = 'f';
    t['\r'] = 'r';
    t['"'] = '"';
    t['\\'] = '\\';
    for (int c = 0x80; c < 0x100; ++c) t[c] = '?';
    return t;
}();

}  // namespace

// With these limits 1e12 is written in plain decimals and 1e13 as "1e13"; 0.000001 stays plain and
// 1e-7 takes the exponent.
void append_f32(std::string& out, float value) { append_shortest(out, value, 13, -6); }
void append_f64(std::string& out, double value) { append_shortest(out, value, 16, -5); }

void append_u64(std::string& out, uint64_t value) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void append_string(std::string& out, std::string_view text) {
    out += '"';
    // Start of the bytes not yet appended; they are copied in one piece when something must be
    // replaced, or at the end.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char e = kEscape[static_cast<unsigned char>(text[i])];
        if (!e) continue;
        if (e == '?') {
            // Valid UTF-8 is copied; a stray byte becomes U+FFFD so the file stays readable.
            size_t len = utf8_sequence(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i);
            if (len) {
                // The loop's own ++i steps over the last byte of the sequence, which stays part of
                // the pending run.
                i += len - 1;
                continue;
            }
            out.append(text.data() + run, i - run);
            run = i + 1;
            out += "\xEF\xBF\xBD";
            continue;
        }
        out.append(text.data() + run, i - run);
        run = i + 1;
        char esc[6] = {'\\', e};
        if (e == 'u') {
            unsigned char c = static_cast<unsigned char>(text[i]);
            esc[2] = '0';
            esc[3] = '0';
            esc[4] = kHex[c >> 4];
            esc[5] = kHex[c & 15];
            out.append(esc, 6);
        } else {
            out.append(esc, 2);
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

}  // namespace tolvane::json
