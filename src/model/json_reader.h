#pragma once
// A small streaming JSON reader for the project's records: it reads straight into the
// records, reports the place where reading stopped and words its errors exactly as the
// drawing and settings loaders show them. Not a general JSON library.
#include <cstddef>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace tolvane::json {

// Thrown inside the reader; `index` is the byte offset where reading stopped.
struct ReadError {
    std::string message;
    size_t index;
};

// "{message} at line {} column {}" for an error in `text`.
std::string describe_error(std::string_view text, const ReadError& error);

// Field names and messages of one record type.
struct RecordInfo {
    std::string_view expected;         // "struct DiagramShape"
    std::string_view length_expected;  // "struct DiagramShape with 14 elements"
    const std::string_view* fields;    // declared order
    size_t count;                      // at most 32
};

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text.data()), n_(text.size()) {}

    // Values; each skips the white space in front of it.
    void read_string(std::string& out);
    uint64_t read_u64();
    uint8_t read_u8();
    float read_f32();
    // An enumeration value as a name or as {"Name": null}; returns the index in `names`.
    size_t read_enum(const std::string_view* names, size_t count);
    // Any JSON value, nested to any depth, without recursion.
    void skip_value();
    // Only white space may follow the value.
    void end();

    // A record as an object (any member order, unknown members skipped) or as an array of
    // its fields in declared order; `read_field(k)` reads the value of field k.
    template <class ReadField>
    void read_record(const RecordInfo& info, ReadField&& read_field);

    // A JSON array; `read_element()` reads one element.
    template <class ReadElement>
    void read_list(ReadElement&& read_element);

private:
    int peek() const { return i_ < n_ ? static_cast<unsigned char>(s_[i_]) : -1; }
    void eat() { ++i_; }
    int skip_ws() {
        while (i_ < n_) {
            char c = s_[i_];
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
            ++i_;
        }
        return -1;
    }

    [[noreturn]] void fail_at(size_t index, std::string message) const;
    [[noreturn]] void fail_here(std::string message) const { fail_at(i_, std::move(message)); }
    // The place just after the byte that was looked at, as for an unexpected byte.
    [[noreturn]] void fail_peek(std::string message) const { fail_at(i_ + 1 < n_ ? i_ + 1 : n_, std::move(message)); }
    // "invalid type: {what is there}, expected {expected}" for the value at the cursor.
    [[noreturn]] void fail_invalid_type(std::string_view expected);

    // After the opening quote; returns the decoded text (a view of the input or of scratch_).
    std::string_view parse_string();
    void skip_string();
    void skip_number();
    void parse_ident(const char* rest);
    void parse_colon();

    struct Number {
        size_t start, end;
        bool is_float;      // fraction, exponent, or an integer beyond u64
        bool negative;
        uint64_t magnitude; // when !is_float
    };
    Number scan_number();
    // A non-negative integer up to `max`; `type` names it in the messages ("u8", "u64").
    uint64_t read_unsigned(uint64_t max, std::string_view type);
    double number_as_double(const Number& n) const;
    std::string describe_number(const Number& n) const;

    size_t find_field(const RecordInfo& info, std::string_view key, size_t hint) const;
    [[noreturn]] void fail_missing_field(const RecordInfo& info, uint32_t seen);
    [[noreturn]] void fail_duplicate_field(const RecordInfo& info, size_t k);
    [[noreturn]] void fail_invalid_length(const RecordInfo& info, size_t found);
    void end_list();

    const char* s_;
    size_t n_;
    size_t i_ = 0;
    std::string scratch_;
};

// An enumeration value of type E named by `names` in value order.
template <class E, size_t N>
E read_enum(Reader& r, const std::array<std::string_view, N>& names) {
    return static_cast<E>(r.read_enum(names.data(), N));
}

template <class ReadField>
void Reader::read_record(const RecordInfo& info, ReadField&& read_field) {
    int c = skip_ws();
    if (c == '{') {
        eat();
        uint32_t seen = 0;
        size_t hint = 0;
        bool first = true;
        for (;;) {
            c = skip_ws();
            if (c == '}') break;
            if (c == ',' && !first) {
                eat();
                c = skip_ws();
            } else if (c == -1) {
                fail_peek("EOF while parsing an object");
            } else if (!first) {
                fail_peek("expected `,` or `}`");
            }
            first = false;
            if (c != '"') {
                if (c == '}') fail_peek("trailing comma");
                if (c == -1) fail_peek("EOF while parsing a value");
                fail_peek("key must be a string");
            }
            eat();
            size_t k = find_field(info, parse_string(), hint);
            if (k == info.count) {
                parse_colon();
                skip_value();
                continue;
            }
            if (seen & (uint32_t(1) << k)) fail_duplicate_field(info, k);
            parse_colon();
            read_field(k);
            seen |= uint32_t(1) << k;
            hint = k + 1;
        }
        if (seen != (uint32_t(1) << info.count) - 1) fail_missing_field(info, seen);
        eat();
    } else if (c == '[') {
        eat();
        for (size_t k = 0; k < info.count; ++k) {
            c = skip_ws();
            if (c == ']') fail_invalid_length(info, k);
            if (c == ',' && k > 0) {
                eat();
                c = skip_ws();
            } else if (c == -1) {
                fail_peek("EOF while parsing a list");
            } else if (k > 0) {
                fail_peek("expected `,` or `]`");
            }
            if (c == ']') fail_peek("trailing comma");
            if (c == -1) fail_peek("EOF while parsing a value");
            read_field(k);
        }
        end_list();
    } else if (c == -1) {
        fail_peek("EOF while parsing a value");
    } else {
        fail_invalid_type(info.expected);
    }
}

template <class ReadElement>
void Reader::read_list(ReadElement&& read_element) {
    int c = skip_ws();
    if (c != '[') {
        if (c == -1) fail_peek("EOF while parsing a value");
        fail_invalid_type("a sequence");
    }
    eat();
    bool first = true;
    for (;;) {
        c = skip_ws();
        if (c == ']') break;
        if (c == ',' && !first) {
            eat();
            c = skip_ws();
        } else if (c == -1) {
            fail_peek("EOF while parsing a list");
        } else if (!first) {
            fail_peek("expected `,` or `]`");
        }
        first = false;
        if (c == ']') fail_peek("trailing comma");
        if (c == -1) fail_peek("EOF while parsing a value");
        read_element();
    }
    end_list();
}

}  // namespace tolvane::json
