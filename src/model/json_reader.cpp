/*
 * Reads JSON in one forward pass without building a tree: typed reads take the value at the
 * cursor, and skip_value passes over one that is not wanted. A read skips white space, looks at
 * the next byte, and either consumes a value or throws ReadError with a byte index, which
 * describe_error turns into a line and column. The methods share the cursor i_ into the n_ bytes
 * at s_, and strings with escapes share one scratch buffer, so a parsed string must be used before
 * the next one is parsed. The fail methods do not return, so code after them may rely on the
 * condition they tested.
 */
#include "model/json_reader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

#include "model/json_writer.h"

namespace tolvane::json {
namespace {

constexpr const char* kControlInString = "control character (\\u0000-\\u001F) found while parsing a string";

// Takes an int so that the -1 skip_ws gives at the end of the input simply counts as no digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A text quoted in a message is cut to its first characters: a file may hold a name of any
// length, and the message is shown (and measured) in every frame.
constexpr size_t kQuotedBytes = 48;

// The start of a text for a message: at most kQuotedBytes, cut on a character boundary, "…"
// marking the cut.
std::string excerpt(std::string_view s) {
    if (s.size() <= kQuotedBytes) return std::string(s);
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands
    // before a first byte. If a three-byte character covers bytes 47 to 49, byte 48 is a
    // continuation, the cut moves to 47, and 47 bytes are kept. The test at s[end] stays in range
    // because s is longer than the limit.
    size_t end = kQuotedBytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end)) + "…";
}

// A text in double quotes for messages, control characters escaped (C1 ones too).
std::string quoted(std::string_view whole) {
    // Cut before escaping, so the limit counts bytes of the text itself and the escaped result may
    // be longer.
    const std::string s = excerpt(whole);
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        unsigned char c = static_cast<unsigned char>(ch);
        // U+0080 to U+009F are encoded as C2 and a second byte equal to the code point, so C2 85
        // is shown as 85 in hex. The ++i below steps over that second byte.
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            char buf[8];
            out += "\\u{";
            out.append(buf, std::to_chars(buf, buf + sizeof buf, static_cast<unsigned char>(s[++i]), 16).ptr);
            out += '}';
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case 0: out += "\\0"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                out += "\\u{";
                out.append(buf, std::to_chars(buf, buf + sizeof buf, c, 16).ptr);
                out += '}';
            } else {
                // Bytes from 0x80 up pass unchanged, which keeps multi-byte characters whole.
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace


std::string describe_error(std::string_view text, const ReadError& error) {
    // An index past the end is brought back to the end, so the loop below stays inside the text.
    size_t index = error.index < text.size() ? error.index : text.size();
    size_t line = 1, line_start = 0;
    for (size_t i = 0; i < index; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return error.message + " at line " + std::to_string(line) + " column " + std::to_string(index - line_start);
}


void Reader::fail_at(size_t index, std::string message) const { throw ReadError{std::move(message), index}; }

// Starts just after the opening quote and leaves the cursor after the closing one. The view points
// into the input if the string has no escapes and otherwise into scratch_, which the next string
// with an escape overwrites, so callers copy or compare it at once.
std::string_view Reader::parse_string() {
    const auto* u = reinterpret_cast<const unsigned char*>(s_);
    size_t start = i_;
    // Most strings have no escapes: hand out a view of the input.
    for (;;) {
        if (i_ >= n_) fail_at(n_, "EOF while parsing a string");
        unsigned char c = u[i_];
        if (c == '"') {
            ++i_;
            return std::string_view(s_ + start, i_ - 1 - start);
        }
        if (c == '\\') break;
        if (c < 0x20) {
            ++i_;
            fail_here(kControlInString);
        }
        if (c < 0x80) {
            ++i_;
        } else {
            // A length of 0 means a broken or cut sequence; otherwise the cursor moves over the
            // whole character.
            size_t len = utf8_sequence(u + i_, n_ - i_);
            if (!len) fail_peek("invalid unicode code point");
            i_ += len;
        }
    }
    // The first escape ends the fast path. What came before it is copied, and i_ still stands on
    // the backslash, which the loop below handles like any later one.
    scratch_.assign(s_ + start, i_ - start);
    for (;;) {
        if (i_ >= n_) fail_at(n_, "EOF while parsing a string");
        unsigned char c = u[i_];
        if (c == '"') {
            ++i_;
            return scratch_;
        }
        if (c < 0x20) {
            ++i_;
            fail_here(kControlInString);
        }
        if (c >= 0x80) {
            size_t len = utf8_sequence(u + i_, n_ - i_);
            if (!len) fail_peek("invalid unicode code point");
            scratch_.append(s_ + i_, len);
            i_ += len;
            continue;
        }
        ++i_;
        if (c != '\\') {
            scratch_ += static_cast<char>(c);
            continue;
        }
        if (i_ >= n_) fail_at(n_, "EOF while parsing a string");
        char e = s_[i_++];
        switch (e) {
        case '"': scratch_ += '"'; break;
        case '\\': scratch_ += '\\'; break;
        case '/': scratch_ += '/'; break;
        case 'b': scratch_ += '\b'; break;
        case 'f': scratch_ += '\f'; break;
        case 'n': scratch_ += '\n'; break;
        case 'r': scratch_ += '\r'; break;
        case 't': scratch_ += '\t'; break;
        case 'u': {
            auto hex4 = [this]() -> uint32_t {
                // i_ is at most n_ here, so the subtraction cannot wrap.
                if (n_ - i_ < 4) {
                    i_ = n_;
                    fail_here("EOF while parsing a string");
                }
                uint32_t v = 0;
                for (int k = 0; k < 4; ++k) {
                    int h = hex_value(s_[i_ + k]);
                    if (h < 0) {
                        // All four places are passed over first, so the error is reported behind
                        // the escape whichever digit was bad.
                        i_ += 4;
                        fail_here("invalid escape");
                    }
                    v = v * 16 + static_cast<uint32_t>(h);
                }
                i_ += 4;
                return v;
            };
            uint32_t cp = hex4();
            if (cp >= 0xDC00 && cp <= 0xDFFF) fail_here("lone leading surrogate in hex escape");
            // Characters above U+FFFF come as two escapes. The first half means nothing alone, so
            // the next two bytes must open another escape and that one must hold the second half.
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                for (char want : {'\\', 'u'}) {
                    if (i_ >= n_) fail_at(n_, "EOF while parsing a string");
                    if (s_[i_++] != want) fail_here("unexpected end of hex escape");
                }
                uint32_t low = hex4();
                if (low < 0xDC00 || low > 0xDFFF) fail_here("lone leading surrogate in hex escape");
                // Each half carries 10 bits. D83D followed by DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(scratch_, static_cast<char32_t>(cp));
            break;
        }
        default: fail_here("invalid escape");
        }
    }
}

// A skipped string is only scanned: its escapes are checked for form, not for meaning, so
// a lone surrogate escape inside an unknown member does not refuse the file.
void Reader::skip_string() {
    const auto* u = reinterpret_cast<const unsigned char*>(s_);
    for (;;) {
        if (i_ >= n_) fail_at(n_, "EOF while parsing a string");
        unsigned char c = u[i_];
        if (c == '"') {
            ++i_;
            return;
        }
        if (c < 0x20) fail_here(kControlInString);
        // Raw bytes are held to the same rule as in parse_string: broken UTF-8 is refused even in
        // a member that is otherwise ignored.
        if (c >= 0x80) {
            size_t len = utf8_sequence(u + i_, n_ - i_);
            if (!len) fail_peek("invalid unicode code point");
            i_ += len;
            continue;
        }
        ++i_;
        if (c != '\\') continue;
        if (i_ >= n_) fail_at(n_, "EOF while parsing a string");
        switch (s_[i_++]) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
        case 'u':
            if (n_ - i_ < 4) {
                i_ = n_;
                fail_here("EOF while parsing a string");
            }
            for (int k = 0; k < 4; ++k) {
                if (hex_value(s_[i_ + k]) < 0) {
                    i_ += 4;
                    fail_here("invalid escape");
                }
            }
            i_ += 4;
            break;
        default: fail_here("invalid escape");
        }
    }
}

// A skipped number is only scanned, with the messages of a scan rather than of a read.
void Reader::skip_number() {
    // The caller has already seen a minus sign or a digit, so there is a byte to look at.
    if (s_[i_] == '-') ++i_;
    auto at_digit = [this] { return i_ < n_ && is_digit(s_[i_]); };
    // After a minus sign that ends the input, the zero byte matches neither branch and leads to
    // the failure below.
    char c = i_ < n_ ? s_[i_++] : '\0';
    if (c == '0') {
        // JSON allows no leading zeros: 0 and 0.5 pass, 01 does not.
        if (at_digit()) fail_peek("invalid number");
    } else if (c >= '1' && c <= '9') {
        while (at_digit()) ++i_;
    } else {
        fail_here("invalid number");
    }
    if (i_ < n_ && s_[i_] == '.') {
        ++i_;
        if (!at_digit()) fail_peek("invalid number");
        while (at_digit()) ++i_;
    }
    if (i_ < n_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
        ++i_;
        if (i_ < n_ && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
        if (!at_digit()) {
            if (i_ < n_) ++i_;
            fail_here("invalid number");
        }
        while (at_digit()) ++i_;
    }
}

// Matches the rest of a word whose first letter the caller has consumed, such as "ull" for null.
// It does not look beyond the word: in nullx the x is left for whatever is read next.
void Reader::parse_ident(const char* rest) {
    for (; *rest; ++rest) {
        if (i_ >= n_) fail_here("EOF while parsing a value");
        if (s_[i_++] != *rest) fail_here("expected ident");
    }
}

void Reader::parse_colon() {
    int c = skip_ws();
    if (c == ':') {
        eat();
        return;
    }
    if (c == -1) fail_peek("EOF while parsing an object");
    fail_peek("expected `:`");
}

Reader::Number Reader::scan_number() {
    // Records the byte range and, for an integer, its magnitude. Floats are converted later from
    // the range, so for them the magnitude is not to be used.
    Number num{i_, i_, false, false, 0};
    if (s_[i_] == '-') {
        num.negative = true;
        ++i_;
    }
    if (i_ >= n_) fail_here("EOF while parsing a value");
    char c = s_[i_++];
    auto at_digit = [this] { return i_ < n_ && is_digit(s_[i_]); };
    if (c == '0') {
        if (at_digit()) fail_peek("invalid number");
    } else if (c >= '1' && c <= '9') {
        uint64_t m = static_cast<uint64_t>(c - '0');
        for (; at_digit(); ++i_) {
            auto d = static_cast<uint64_t>(s_[i_] - '0');
            // m * 10 + d fits exactly when this holds. For 18446744073709551615 the last step has
            // m = 1844674407370955161 and d = 5, and the bound is the same number, so it fits.
            // With a final 6 the bound drops by one and the number becomes a float; from then on
            // the digits are only passed over.
            if (!num.is_float && m <= (UINT64_MAX - d) / 10)
                m = m * 10 + d;
            else
                num.is_float = true;
        }
        num.magnitude = m;
    } else {
        fail_here("invalid number");
    }
    if (i_ < n_ && s_[i_] == '.') {
        ++i_;
        if (!at_digit()) {
            if (i_ < n_) fail_peek("invalid number");
            fail_peek("EOF while parsing a value");
        }
        while (at_digit()) ++i_;
        num.is_float = true;
    }
    if (i_ < n_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
        ++i_;
        if (i_ < n_ && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
        if (i_ >= n_) fail_here("EOF while parsing a value");
        if (!at_digit()) {
            ++i_;
            fail_here("invalid number");
        }
        while (at_digit()) ++i_;
        num.is_float = true;
    }
    // Negative integers are kept as integers while they fit a signed 64-bit value; -0 is a float.
    if (num.negative && !num.is_float && (num.magnitude == 0 || num.magnitude > (uint64_t(1) << 63)))
        num.is_float = true;
    num.end = i_;
    return num;
}

double Reader::number_as_double(const Number& n) const {
    double d = 0;
    // from_chars reports too large and too small with the same error and leaves d unchanged, so
    // the digits are examined below to tell the two apart.
    auto r = std::from_chars(s_ + n.start, s_ + n.end, d);
    if (r.ec == std::errc()) return d;
    // Out of range: too large is refused, too small reads as zero.
    const char* p = s_ + n.start + (n.negative ? 1 : 0);
    const char* end = s_ + n.end;
    long long int_digits = 0, leading_zeros = 0;  // significant integer digits, zeros after the point
    bool nonzero = false, in_fraction = false;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            in_fraction = true;
        } else if (!in_fraction) {
            if (nonzero || *p != '0') {
                nonzero = true;
                ++int_digits;
            }
        } else if (!nonzero) {
            if (*p == '0')
                ++leading_zeros;
            else
                nonzero = true;
        }
    }
    // The place of the leading digit relative to the point: 123.4 gives 3 and 0.005 gives -2. With
    // the exponent added, a positive sum means a value of 1 or more, so 1e400 gives 401 and is
    // refused as too large, while 1e-400 gives -399 and reads as zero.
    long long magnitude = int_digits > 0 ? int_digits : -leading_zeros;
    long long exp = 0;
    if (p < end) {
        ++p;
        bool neg = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        // exp stops growing once it reaches 100000, so it stays below 1000000 and an exponent of
        // any length cannot overflow it.
        for (; p < end; ++p)
            if (exp < 100000) exp = exp * 10 + (*p - '0');
        if (neg) exp = -exp;
    }
    if (nonzero && magnitude + exp > 0) fail_at(n.end, "number out of range");
    // The sign survives, so a tiny negative number reads as -0.
    return n.negative ? -0.0 : 0.0;
}

std::string Reader::describe_number(const Number& n) const {
    std::string out;
    if (n.is_float) {
        out = "floating point `";
        // A number too large for a double throws from number_as_double, and that message then
        // replaces the one being built.
        append_f64(out, number_as_double(n));
    } else {
        // The magnitude is unsigned, so the sign is written from the flag.
        out = n.negative ? "integer `-" : "integer `";
        append_u64(out, n.magnitude);
    }
    out += '`';
    return out;
}

// Expects the cursor on the offending value, with white space already skipped. A scalar is read
// over in order to name it, and if it is malformed itself, that error is thrown instead. A list or
// an object is named by its bracket without being entered.
void Reader::fail_invalid_type(std::string_view expected) {
    std::string what;
    int c = peek();
    switch (c) {
    case 'n': eat(); parse_ident("ull"); what = "null"; break;
    case 't': eat(); parse_ident("rue"); what = "boolean `true`"; break;
    case 'f': eat(); parse_ident("alse"); what = "boolean `false`"; break;
    case '"': eat(); what = "string " + quoted(parse_string()); break;
    case '[': what = "sequence"; break;
    case '{': what = "map"; break;
    default:
        if (c != '-' && !is_digit(c)) fail_peek("expected value");
        what = describe_number(scan_number());
    }
    fail_here("invalid type: " + what + ", expected " + std::string(expected));
}

void Reader::read_string(std::string& out) {
    int c = skip_ws();
    if (c == '"') {
        eat();
        // Copied because the view may lie in scratch_ or in the input, neither of which out may
        // depend on.
        out.assign(parse_string());
        return;
    }
    if (c == -1) fail_peek("EOF while parsing a value");
    fail_invalid_type("a string");
}

uint64_t Reader::read_unsigned(uint64_t max, std::string_view type) {
    int c = skip_ws();
    if (c == '-' || is_digit(c)) {
        Number n = scan_number();
        // A float is refused even when it is whole, so 5.0 is an invalid type. Negative or too
        // large integers are invalid values: 300 for a u8 gives "invalid value: integer `300`,
        // expected u8". An integer beyond 64 bits was scanned as a float and is reported as one.
        if (!n.is_float && !n.negative && n.magnitude <= max) return n.magnitude;
        std::string what = describe_number(n);
        fail_here((n.is_float ? "invalid type: " : "invalid value: ") + what + ", expected " + std::string(type));
    }
    if (c == -1) fail_peek("EOF while parsing a value");
    fail_invalid_type(type);
}

uint64_t Reader::read_u64() { return read_unsigned(UINT64_MAX, "u64"); }

uint8_t Reader::read_u8() { return static_cast<uint8_t>(read_unsigned(UINT8_MAX, "u8")); }

float Reader::read_f32() {
    int c = skip_ws();
    if (c == '-' || is_digit(c)) {
        Number n = scan_number();
        float f = 0;
        // Converted straight to float, since going through double would round twice.
        if (std::from_chars(s_ + n.start, s_ + n.end, f).ec == std::errc()) return f;
        // Beyond the float range: the nearest finite float (the largest one, or zero), so an
        // out-of-range number never becomes an infinity that no file can hold.
        double d = number_as_double(n);
        // 1e39 fits a double but not a float and becomes FLT_MAX, while 1e-60 passes this test and
        // turns into zero in the cast. 1e400 does not get here, as number_as_double refuses it.
        if (std::fabs(d) > FLT_MAX) return std::signbit(d) ? -FLT_MAX : FLT_MAX;
        return static_cast<float>(d);
    }
    if (c == -1) fail_peek("EOF while parsing a value");
    fail_invalid_type("f32");
}

size_t Reader::read_enum(const std::string_view* names, size_t count) {
    // Gives the position of the name that matches exactly, case included, or throws with the
    // accepted names listed.
    auto match = [&](std::string_view name) {
        for (size_t k = 0; k < count; ++k)
            if (names[k] == name) return k;
        std::string msg = "unknown variant `" + excerpt(name) + "`, expected ";
        if (count == 2) {
            msg += "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
        } else {
            msg += count == 1 ? "" : "one of ";
            for (size_t k = 0; k < count; ++k) {
                if (k) msg += ", ";
                msg += "`" + std::string(names[k]) + "`";
            }
        }
        fail_here(std::move(msg));
    };
    int c = skip_ws();
    if (c == '"') {
        eat();
        return match(parse_string());
    }
    // A variant may also be written as an object with one member, the name as its key and null as
    // its value: {"Flat": null} reads the same as "Flat".
    if (c == '{') {
        eat();
        c = skip_ws();
        if (c == -1) fail_peek("EOF while parsing a value");
        if (c != '"') fail_invalid_type("variant identifier");
        eat();
        size_t k = match(parse_string());
        parse_colon();
        c = skip_ws();
        if (c == 'n') {
            eat();
            parse_ident("ull");
        } else if (c == -1) {
            fail_peek("EOF while parsing a value");
        } else {
            fail_invalid_type("unit");
        }
        c = skip_ws();
        if (c == '}') {
            eat();
            return k;
        }
        if (c == -1) fail_here("EOF while parsing an object");
        fail_here("expected value");
    }
    if (c == -1) fail_peek("EOF while parsing a value");
    fail_peek("expected value");
}

void Reader::skip_value() {
    // Open containers are kept here rather than on the call stack, so deep nesting costs one byte
    // a level. For {"a":[1]} the string grows to {[ and shrinks again at ] and }.
    std::string frames;  // '[' or '{' of each open container, innermost last
    for (;;) {
        int c = skip_ws();
        bool opened = false;
        switch (c) {
        case -1: fail_peek("EOF while parsing a value");
        case 'n': eat(); parse_ident("ull"); break;
        case 't': eat(); parse_ident("rue"); break;
        case 'f': eat(); parse_ident("alse"); break;
        case '"': eat(); skip_string(); break;
        case '[':
        case '{':
            frames += static_cast<char>(c);
            eat();
            opened = true;
            break;
        default:
            if (c != '-' && !is_digit(c)) fail_peek("expected value");
            skip_number();
        }
        // With nothing open, the scalar just passed was the whole value; what follows it is left
        // to the caller.
        if (frames.empty()) return;
        // Close finished containers, then move to the next value.
        char frame = frames.back();
        // Directly after an opening bracket a closing one may come but a comma may not: [] is
        // complete, while [,] goes on to fail as a missing value.
        bool accept_comma = !opened;
        for (;;) {
            c = skip_ws();
            if (c == ',' && accept_comma) {
                eat();
                // A value or key must follow a comma, so the closing bracket in [1,] is refused by
                // the code that runs next.
                break;
            }
            if ((c == ']' && frame == '[') || (c == '}' && frame == '{')) {
                eat();
                frames.pop_back();
                if (frames.empty()) return;
                frame = frames.back();
                // The container just closed was itself an element of this one, so a comma may
                // follow it.
                accept_comma = true;
                continue;
            }
            if (c == -1) fail_peek(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
            if (accept_comma) fail_peek(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
            // First element of a container just opened: nothing is consumed, and the value or key
            // is read below.
            break;
        }
        // The key and its colon are consumed here, so each round of the outer loop starts at a
        // value.
        if (frame == '{') {
            c = skip_ws();
            if (c == -1) fail_peek("EOF while parsing an object");
            if (c != '"') fail_peek("key must be a string");
            eat();
            skip_string();
            parse_colon();
        }
    }
}

void Reader::end() {
    if (skip_ws() != -1) fail_peek("trailing characters");
}

void Reader::end_list() {
    int c = skip_ws();
    if (c == ']') {
        eat();
        return;
    }
    if (c == ',') {
        eat();
        // The comma is consumed to see what follows it: a bracket right behind gets its own
        // message, and anything else means more elements than were expected.
        fail_peek(skip_ws() == ']' ? "trailing comma" : "trailing characters");
    }
    if (c == -1) fail_peek("EOF while parsing a list");
    fail_peek("trailing characters");
}

size_t Reader::find_field(const RecordInfo& info, std::string_view key, size_t hint) const {
    // Files are usually in declared order, so try the field after the last one first.
    if (hint < info.count && info.fields[hint] == key) return hint;
    for (size_t k = 0; k < info.count; ++k)
        if (info.fields[k] == key) return k;
    // The count itself stands for an unknown name, so callers must compare against it before using
    // the result as a position.
    return info.count;
}

void Reader::fail_missing_field(const RecordInfo& info, uint32_t seen) {
    eat();  // the closing brace
    // Finds the lowest clear bit: seen = 1011 in binary means field 2 is missing. At least one
    // declared field must be unseen, or k would run past the names, and the 32-bit mask limits a
    // record to 32 fields.
    size_t k = 0;
    while (seen & (uint32_t(1) << k)) ++k;
    fail_here("missing field `" + std::string(info.fields[k]) + "`");
}

void Reader::fail_duplicate_field(const RecordInfo& info, size_t k) {
    // Reported where the record would have ended: after white space and a closing brace.
    if (skip_ws() == '}') eat();
    fail_here("duplicate field `" + std::string(info.fields[k]) + "`");
}

void Reader::fail_invalid_length(const RecordInfo& info, size_t found) {
    eat();  // the closing bracket
    // A colour with two elements gives "invalid length 2, expected struct ColorRgba with 4
    // elements".
    fail_here("invalid length " + std::to_string(found) + ", expected " + std::string(info.length_expected));
}

}  // namespace tolvane::json
