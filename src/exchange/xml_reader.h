#pragma once
// A small XML pull reader for the package parts. Unlike the common XML libraries it keeps
// entity references in text runs as written, reports self-closing tags as such and never
// refuses an unknown entity; a syntax error simply ends the reading.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The well-formed attributes of a tag (XmlEvent::attrs) in document order as raw name and
// raw value; malformed ones are skipped and a repeated name keeps its first occurrence.
std::vector<std::pair<std::string_view, std::string_view>> element_attributes(std::string_view attrs);

// The value of one attribute: invalid UTF-8 replaced, the five entities decoded. Empty when absent.
std::string attribute_value(std::string_view attrs, std::string_view name, bool* present = nullptr);

// Whether the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string utf8_text(std::string_view bytes);

}  // namespace tolvane
