#pragma once
// A small XML pull reader for the package parts. Unlike the common XML libraries it keeps
// entity references in text runs as written, reports self-closing tags as such and never
// refuses an unknown entity; a syntax error simply ends the reading.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/utf8.h"

namespace tolvane {

enum class XmlEventKind { StartTag, EmptyTag, EndTag, Text, End, Error };

struct XmlEvent {
    XmlEventKind kind = XmlEventKind::End;
    std::string_view name;  // raw element name (tags only), prefix included
    std::string_view attrs; // raw bytes after the name up to '>' or "/>" (start and empty tags)
    std::string_view text;  // raw text run, blanks trimmed, references kept (text only)
};

class XmlPullReader {
public:
    // Elements nested deeper than this are a syntax error: no part comes near it, and the
    // open elements of a crafted part would otherwise fill memory.
    static constexpr size_t kMaxDepth = 10000;

    explicit XmlPullReader(std::string_view bytes);
    // The next event; after End or Error every call returns End.
    XmlEvent next();

private:
    XmlEvent fail();
    std::string_view s_;
    size_t pos_ = 0;
    bool done_ = false;
    std::vector<std::string_view> open_;
};

// The part of an element name after its first colon, or the whole name.
std::string_view local_name(std::string_view name);

// Calls f(name, raw value) for each well-formed attribute of a tag in document order,
// repeats included; malformed ones are skipped.
template <class F>
void for_each_attribute(std::string_view a, F&& f);

// The well-formed attributes of a tag (XmlEvent::attrs) in document order as raw name and
// raw value; malformed ones are skipped and a repeated name keeps its first occurrence.
std::vector<std::pair<std::string_view, std::string_view>> element_attributes(std::string_view attrs);

// The value of one attribute: invalid UTF-8 replaced, the five entities decoded. Empty when absent.
std::string attribute_value(std::string_view attrs, std::string_view name, bool* present = nullptr);

// Bytes as UTF-8 text, each maximal ill-formed subpart replaced by one U+FFFD.
std::string utf8_text(std::string_view bytes);

// An attribute value or text run as text: invalid UTF-8 replaced, then xml_unescape.
void decode_xml_text(std::string_view raw, std::string& out);

template <class F>
void for_each_attribute(std::string_view a, F&& f) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0, n = a.size();
    while (true) {
        while (i < n && blank(a[i])) ++i;
        if (i >= n) return;
        if (a[i] == '"' || a[i] == '\'') {  // a stray quoted value: pass over it
            size_t e = a.find(a[i], i + 1);
            if (e == std::string_view::npos) return;
            i = e + 1;
            continue;
        }
        size_t b = i;
        while (i < n && !blank(a[i]) && a[i] != '=' && a[i] != '"' && a[i] != '\'') ++i;
        std::string_view name = a.substr(b, i - b);
        while (i < n && blank(a[i])) ++i;
        if (i >= n || a[i] != '=') continue;  // no equals sign: skipped
        ++i;
        while (i < n && blank(a[i])) ++i;
        if (i >= n) return;
        if (a[i] != '"' && a[i] != '\'') {  // unquoted value: skipped
            while (i < n && !blank(a[i])) ++i;
            continue;
        }
        size_t e = i + 1;  // values are short: a plain loop beats a library search here
        while (e < n && a[e] != a[i]) ++e;
        if (e >= n) return;
        std::string_view value = a.substr(i + 1, e - i - 1);
        i = e + 1;
        if (!name.empty()) f(name, value);
    }
}

}  // namespace tolvane
