#pragma once
// Strict UTF-8 checks shared by the readers, the writers and the display of paths: overlong
// forms, UTF-16 surrogates and values past U+10FFFF count as invalid.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// The longest start of a well-formed UTF-8 sequence at s[0] (a byte of 0x80 or more): its
// length (at least 1), and in `complete` whether it is the whole sequence.
size_t utf8_prefix(const unsigned char* s, size_t avail, bool* complete);

// Length of the well-formed UTF-8 sequence at s[0] (a byte of 0x80 or more), or 0.
size_t utf8_sequence(const unsigned char* s, size_t avail);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The bytes with every byte that does not start a well-formed sequence replaced by U+FFFD;
// `was_valid` tells whether nothing was replaced.
std::string replace_invalid_utf8(std::string_view bytes, bool* was_valid = nullptr);

}  // namespace tolvane
