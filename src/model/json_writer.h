#pragma once
// Pieces of the pretty-printed JSON the project writes: two-space indent, members on their
// own lines, "[]" for empty arrays.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tolvane::json {

// The number a writer puts in place of a value that no file can hold: an infinity becomes
// the largest finite value of its sign, not-a-number becomes 0.
template <class F>
F finite_number(F value) {
    if (std::isnan(value)) return F(0);
    if (std::isinf(value)) return std::signbit(value) ? -std::numeric_limits<F>::max() : std::numeric_limits<F>::max();
    return value;
}

// Shortest text that reads back to the same float, with ".0" after whole numbers and an
// exponent for very large or small magnitudes; a value that is not finite is written as
// finite_number gives it.
void append_f32(std::string& out, float value);
// The same layout for a double (used in reader messages).
void append_f64(std::string& out, double value);
void append_u64(std::string& out, uint64_t value);
// A JSON string with the standard escapes; other bytes are copied as they are.
void append_string(std::string& out, std::string_view text);

// Line break and indent for nesting `level`.
inline void append_newline(std::string& out, int level) {
    static constexpr std::string_view kBreak = "\n                                ";
    size_t want = 1 + 2 * static_cast<size_t>(level);
    if (want <= kBreak.size()) {
        out.append(kBreak.data(), want);
    } else {
        out += '\n';
        out.append(want - 1, ' ');
    }
}

// Starts member `name` on its own line; `first` leaves out the comma.
inline void append_member(std::string& out, int level, std::string_view name, bool first = false) {
    if (!first) out += ',';
    append_newline(out, level);
    out += '"';
    out += name;
    out += "\": ";
}

// The name of an enumeration value; a value outside the table is written as the first name
// so that the file stays readable.
template <class E, size_t N>
std::string_view enum_name(const std::array<std::string_view, N>& names, E value) {
    auto i = static_cast<size_t>(value);
    return names[i < N ? i : 0];
}

// Member `key` holding the enumeration value's name as a string.
template <class E, size_t N>
void append_enum_member(std::string& out, int level, std::string_view key, const std::array<std::string_view, N>& names,
                        E value, bool first = false) {
    append_member(out, level, key, first);
    out += '"';
    out += enum_name(names, value);
    out += '"';
}

}  // namespace tolvane::json
