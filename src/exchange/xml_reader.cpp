/*
 * Splits XML bytes into tag and text events and decodes attribute values and text on request. The
 * reader moves forward through the input and hands out views into it, so the input must outlive
 * the events and attribute lists. Comments, CDATA sections, processing instructions and
 * declarations produce no event. A stack of open names checks that end tags match, and a syntax
 * error ends the reading for good. Names and values stay raw until utf8_text and then xml_unescape
 * are applied.
 */
#include "exchange/xml_reader.h"

#include "exchange/xml_text.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace tolvane {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim_blanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Every '&' must open a reference closed by ';' before the next '&', '<' or '>'.
bool references_closed(std::string_view text) {
    // What stands between '&' and ';' is not looked up, so "&foo;" passes, while "a & b" and
    // "&a&b;" fail.
    for (size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i)) {
        size_t j = i + 1;
        while (j < text.size() && text[j] != ';') {
            if (text[j] == '&' || text[j] == '<' || text[j] == '>') return false;
            ++j;
        }
        if (j >= text.size()) return false;
        i = j + 1;
    }
    return true;
}

// The position of the first '>', '"' or '\'' at or after i, or n. This scan is the reader's
// hot spot, so it looks at sixteen bytes at a time where the processor allows.
size_t find_tag_stop(const char* d, size_t i, size_t n) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i gt = _mm_set1_epi8('>'), dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\'');
    // Runs only while sixteen bytes remain, so no load reads past n; the plain loop below takes
    // the shorter tail.
    while (i + 16 <= n) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, dq)), _mm_cmpeq_epi8(v, sq));
        // Bit k of the mask stands for byte i + k, so the lowest set bit is the first match. Hits
        // at offsets 3 and 9 give 0x208 and the result i + 3.
        int mask = _mm_movemask_epi8(hit);
        if (mask) {
#if defined(_MSC_VER)
            unsigned long bit;
            _BitScanForward(&bit, static_cast<unsigned long>(mask));
            return i + bit;
#else
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
#endif
        }
        i += 16;
    }
#endif
    while (i < n && d[i] != '>' && d[i] != '"' && d[i] != '\'') ++i;
    return i;
}

}  // namespace

std::string utf8_text(std::string_view bytes) {
    return replace_invalid_utf8(bytes, nullptr, Utf8Replacement::MaximalSubpart);
}

XmlPullReader::XmlPullReader(std::string_view bytes) : s_(bytes) {
    // A leading byte order mark is stepped over, or it would come out as a text run before the
    // first tag.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

XmlEvent XmlPullReader::fail() {
    // Makes Error a one-time event: the loop in next() is not entered again, and later calls
    // return End.
    done_ = true;
    return XmlEvent{XmlEventKind::Error, {}, {}, {}};
}

XmlEvent XmlPullReader::next() {
    while (!done_) {
        if (pos_ >= s_.size()) {
            done_ = true;
            break;
        }
        if (s_[pos_] != '<') {
            // One pass to the next tag, noting whether the run holds more than blanks and
            // any ampersand; most runs are the indentation between two tags.
            size_t i = pos_;
            bool blank_only = true, amp = false;
            const char* d = s_.data();
            const size_t n = s_.size();
            for (; i < n && d[i] != '<'; ++i) {
                char c = d[i];
                if (!is_blank(c)) {
                    blank_only = false;
                    amp = amp || c == '&';
                }
            }
            std::string_view run = s_.substr(pos_, i - pos_);
            pos_ = i;
            if (blank_only) continue;
            if (amp && !references_closed(run)) return fail();
            return XmlEvent{XmlEventKind::Text, {}, {}, trim_blanks(run)};
        }
        std::string_view rest = s_.substr(pos_);
        char second = rest.size() > 1 ? rest[1] : '\0';
        if (second != '!' && second != '?' && second != '/') {
            // The common case first: a start or self-closing tag.
        } else if (rest.substr(0, 4) == "<!--") {
            // The search starts after the four opening characters, so "<!-->" does not close
            // itself.
            size_t e = s_.find("-->", pos_ + 4);
            if (e == std::string_view::npos) return fail();
            pos_ = e + 3;
            continue;
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            size_t e = s_.find("]]>", pos_ + 9);
            if (e == std::string_view::npos) return fail();
            pos_ = e + 3;
            continue;
        } else if (second == '?') {
            size_t e = s_.find("?>", pos_ + 2);
            if (e == std::string_view::npos) return fail();
            pos_ = e + 2;
            continue;
        } else if (second == '!') {
            // A declaration such as a document type, possibly with an internal subset, where
            // comments and processing instructions are passed over whole: a quote inside them
            // opens no literal.
            size_t i = pos_ + 2;
            // Counts open square brackets. In <!DOCTYPE a [<!ENTITY b "c">]> the first '>' comes
            // at depth 1 and is passed over; the last one ends the declaration.
            int depth = 0;
            char quote = 0;
            for (; i < s_.size(); ++i) {
                char c = s_[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') quote = c;
                else if (c == '[') ++depth;
                else if (c == ']') --depth;
                else if (c == '>' && depth <= 0) break;
                else if (c == '<' && depth > 0 && (s_.compare(i, 4, "<!--") == 0 || s_.compare(i, 2, "<?") == 0)) {
                    bool comment = s_[i + 1] == '!';
                    size_t e = s_.find(comment ? "-->" : "?>", i + (comment ? 4 : 2));
                    if (e == std::string_view::npos) return fail();
                    i = e + (comment ? 2 : 1);  // on its closing '>'
                }
            }
            if (i >= s_.size()) return fail();
            pos_ = i + 1;
            continue;
        } else {  // an end tag
            size_t i = pos_ + 2, b = i;
            while (i < s_.size() && !is_blank(s_[i]) && s_[i] != '>') ++i;
            std::string_view name = s_.substr(b, i - b);
            while (i < s_.size() && is_blank(s_[i])) ++i;
            if (i >= s_.size() || s_[i] != '>') return fail();
            // Names are compared raw, prefix included, so </b:x> does not close <a:x>. Testing
            // empty() first keeps back() valid.
            if (open_.empty() || open_.back() != name) return fail();
            open_.pop_back();
            pos_ = i + 1;
            return XmlEvent{XmlEventKind::EndTag, name, {}, {}};
        }
        size_t i = pos_ + 1, b = i;
        while (i < s_.size() && !is_blank(s_[i]) && s_[i] != '/' && s_[i] != '>') ++i;
        std::string_view name = s_.substr(b, i - b);
        if (name.empty()) return fail();
        size_t attrs_begin = i;
        // The closing '>' of the tag, passing over quoted values.
        const char* d = s_.data();
        const size_t n = s_.size();
        while (true) {
            i = find_tag_stop(d, i, n);
            if (i >= n) return fail();
            if (d[i] == '>') break;
            // d[i] is a quote here. The value runs to the next quote of the same kind, so a '>' or
            // the other quote inside it does not end the tag.
            const void* close = std::memchr(d + i + 1, d[i], n - i - 1);
            if (!close) return fail();
            i = static_cast<size_t>(static_cast<const char*>(close) - d) + 1;
        }
        // The '/' counts only directly before '>'. In <a b="x/"> the closing quote stands between
        // them, so that is a start tag; <a b="x"/> is empty, and its attrs leave out the slash.
        bool empty = s_[i - 1] == '/' && i - 1 >= attrs_begin;
        std::string_view attrs = s_.substr(attrs_begin, i - attrs_begin - (empty ? 1 : 0));
        pos_ = i + 1;
        if (empty) return XmlEvent{XmlEventKind::EmptyTag, name, attrs, {}};
        // Tested before the push, so kMaxDepth elements may be open and one more fails.
        // Self-closing tags have already returned and add no depth.
        if (open_.size() == kMaxDepth) return fail();
        open_.push_back(name);
        return XmlEvent{XmlEventKind::StartTag, name, attrs, {}};
    }
    return XmlEvent{XmlEventKind::End, {}, {}, {}};
}

std::string_view local_name(std::string_view name) {
    // Cuts at the first colon only: "v:Page" gives "Page", and "a:b:c" gives "b:c".
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == ':') return name.substr(i + 1);
    return name;
}

std::vector<std::pair<std::string_view, std::string_view>> element_attributes(std::string_view a) {
    // A tag has a handful of attributes, where a plain scan is fastest; past that the names
    // go into a set, so a crafted tag with a great many of them stays linear.
    constexpr size_t kScanLimit = 16;
    std::vector<std::pair<std::string_view, std::string_view>> out;
    std::unordered_set<std::string_view> seen;
    for_each_attribute(a, [&](std::string_view name, std::string_view value) {
        if (out.size() < kScanLimit) {
            for (auto& kv : out)
                if (kv.first == name) return;
        } else {
            // Reached once sixteen distinct names are in out. The first time, the set is filled
            // from them, so a seventeenth name is still checked against the earlier ones; after
            // that insert() alone decides.
            if (seen.empty())
                for (auto& kv : out) seen.insert(kv.first);
            if (!seen.insert(name).second) return;
        }
        out.emplace_back(name, value);
    });
    return out;
}

void decode_xml_text(std::string_view raw, std::string& out) {
    bool plain = true;
    // ASCII without '&' would pass through both decoding steps unchanged, so such text is copied
    // directly.
    for (char c : raw) plain = plain && static_cast<unsigned char>(c) < 0x80 && c != '&';
    if (plain) out.assign(raw);
    else out = xml_unescape(utf8_text(raw));
}

// The name must match as written, prefix included. An absent attribute and N="" both give an empty
// string; present tells them apart.
std::string attribute_value(std::string_view attrs, std::string_view name, bool* present) {
    for (auto& [k, v] : element_attributes(attrs)) {
        if (k == name) {
            if (present) *present = true;
            return xml_unescape(utf8_text(v));
        }
    }
    if (present) *present = false;
    return {};
}

}  // namespace tolvane
