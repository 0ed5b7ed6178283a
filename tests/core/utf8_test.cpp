/*
 * Runs the UTF-8 validator, decoder, encoder and replacer over one table of byte strings, deriving
 * what each must give from the same row. A second test decodes a text in which good and broken
 * sequences meet. The functions called keep nothing between calls here, so rows can be added or
 * reordered freely.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvane;

namespace {

// The encoded form of the character that kReplacementChar holds decoded; replace_invalid_utf8
// writes it into byte strings.
constexpr const char* kFffd = "\xEF\xBF\xBD";

std::string repeated(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// Well-formed text decodes to its characters under both rules; what is ill-formed becomes one
// U+FFFD per byte or one per maximal subpart.
TEST(Utf8Test, DecodesAndReplacesByEitherRule) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string chars;    // when well-formed
        // Zero here marks the row as well-formed, so both counts must be zero together or non-zero
        // together. F0 9F 98 is a good start of one character: three replacements per byte, one
        // per subpart. E0 cannot be followed by 80, so E0 80 AF gives three under both rules.
        int each_byte;           // replacements by EachByte
        int maximal_subpart;     // replacements by MaximalSubpart
    };
    const Case cases[] = {
        {"ascii", "ab", U"ab", 0, 0},
        {"kanji outside the common set", "髙﨑", U"髙﨑", 0, 0},
        {"symbols", "※★℃㈱", U"※★℃㈱", 0, 0},
        {"emoji", "\xF0\x9F\x98\x80", U"\U0001F600", 0, 0},
        {"largest scalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", 0, 0},
        {"stray continuation", "\x80", U"", 1, 1},
        {"truncated kanji", "\xE3\x81", U"", 2, 1},
        {"truncated emoji", "\xF0\x9F\x98", U"", 3, 1},
        {"overlong slash", "\xC0\xAF", U"", 2, 2},
        {"overlong three bytes", "\xE0\x80\xAF", U"", 3, 3},
        {"surrogate", "\xED\xA0\x80", U"", 3, 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"", 4, 4},
        {"not a lead byte", "\xFF", U"", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool valid = c.each_byte == 0;
        EXPECT_EQ(is_valid_utf8(c.bytes), valid);
        if (valid) {
            EXPECT_EQ(decode_utf8(c.bytes, Utf8Replacement::EachByte), c.chars);
            EXPECT_EQ(decode_utf8(c.bytes, Utf8Replacement::MaximalSubpart), c.chars);
            std::string back;
            for (char32_t ch : c.chars) append_utf8(back, ch);
            EXPECT_EQ(back, c.bytes);
        }
        EXPECT_EQ(decode_utf8(c.bytes, Utf8Replacement::EachByte),
                  std::u32string(static_cast<size_t>(c.each_byte), kReplacementChar) + (valid ? c.chars : U""));
        EXPECT_EQ(decode_utf8(c.bytes, Utf8Replacement::MaximalSubpart),
                  std::u32string(static_cast<size_t>(c.maximal_subpart), kReplacementChar) + (valid ? c.chars : U""));
        // Starts as the opposite of the expected answer, so a call that left the flag untouched
        // would fail.
        bool was_valid = !valid;
        // The brackets must survive, and they put a byte after the truncated rows, which end the
        // text in the decode checks above.
        EXPECT_EQ(replace_invalid_utf8("<" + c.bytes + ">", &was_valid, Utf8Replacement::EachByte),
                  "<" + (valid ? c.bytes : repeated(kFffd, c.each_byte)) + ">");
        EXPECT_EQ(was_valid, valid);
        EXPECT_EQ(replace_invalid_utf8("<" + c.bytes + ">", nullptr, Utf8Replacement::MaximalSubpart),
                  "<" + (valid ? c.bytes : repeated(kFffd, c.maximal_subpart)) + ">");
    }
}

// A sequence cut short by the end of the text is ill-formed, and what follows an ill-formed
// byte is decoded again from the next byte on.
TEST(Utf8Test, DecodingResumesAfterWhatIsReplaced) {
    // Six bytes: E3 81, then the three of あ, then a lone E3. The third byte is a lead byte, not a
    // continuation, so it ends the first sequence and must not be swallowed with it.
    const std::string text = "\xE3\x81" "あ\xE3";
    EXPECT_EQ(decode_utf8(text, Utf8Replacement::MaximalSubpart), U"\uFFFDあ\uFFFD");
    EXPECT_EQ(decode_utf8(text, Utf8Replacement::EachByte), U"\uFFFD\uFFFDあ\uFFFD");
    const Utf8Char last = decode_utf8_at(text, text.size() - 1, Utf8Replacement::MaximalSubpart);
    EXPECT_FALSE(last.valid);
    EXPECT_EQ(last.length, 1u);
}
