#pragma once
// The project's one UTF-8 decoder and encoder, strict: overlong forms, UTF-16 surrogates and
// values past U+10FFFF are ill-formed. Where bytes are ill-formed, a decoder puts U+FFFD in their
// place by one of the two rules of Utf8Replacement; every caller names the rule it follows.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// How many ill-formed bytes one U+FFFD stands for.
enum class Utf8Replacement {
    // One byte: every byte that does not start a well-formed sequence is replaced on its own.
    EachByte,
    // The longest start of a well-formed sequence, at least one byte (a truncated sequence is
    // one replacement), as the standard lossy decoders do.
    MaximalSubpart,
};

// One decoded character: its value (kReplacementChar when ill-formed), the bytes it takes (at
// least 1) and whether they are well-formed.
struct Utf8Char {
    char32_t value;
    size_t length;
    bool valid;
};

// The character at text[i] (i < text.size()); the length of an ill-formed one follows `rule`.
Utf8Char decode_utf8_at(std::string_view text, size_t i, Utf8Replacement rule);

// Every character of the text.
std::u32string decode_utf8(std::string_view text, Utf8Replacement rule);

// Appends the UTF-8 form of a Unicode scalar value (not a surrogate, at most U+10FFFF).
void append_utf8(std::string& out, char32_t c);

// The longest start of a well-formed UTF-8 sequence at s[0] (a byte of 0x80 or more): its
// length (at least 1), and in `complete` whether it is the whole sequence.
size_t utf8_prefix(const unsigned char* s, size_t avail, bool* complete);

// Length of the well-formed UTF-8 sequence at s[0] (a byte of 0x80 or more), or 0.
size_t utf8_sequence(const unsigned char* s, size_t avail);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The bytes with what is ill-formed replaced by U+FFFD following `rule`; `was_valid` tells
// whether nothing was replaced.
std::string replace_invalid_utf8(std::string_view bytes, bool* was_valid = nullptr,
                                 Utf8Replacement rule = Utf8Replacement::EachByte);

}  // namespace tolvane
