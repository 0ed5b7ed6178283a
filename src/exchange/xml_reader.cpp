#include "exchange/xml_reader.h"

#include "exchange/xml_text.h"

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

// The length of the UTF-8 sequence at s[i]; *valid tells whether it is complete and valid.
// An invalid one covers its longest valid prefix (at least one byte), which becomes one
// replacement character, as the standard lossy decoders do.
size_t utf8_sequence(std::string_view s, size_t i, bool* valid) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    *valid = true;
    if (c < 0x80) return 1;
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        *valid = false;
        return 1;
    }
    for (size_t k = 1; k < len; ++k) {
        bool ok = i + k < s.size() && b(i + k) >= (k == 1 ? lo : 0x80) && b(i + k) <= (k == 1 ? hi : 0xBF);
        if (!ok) {
            *valid = false;
            return k;
        }
    }
    return len;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        bool valid;
        i += utf8_sequence(bytes, i, &valid);
        if (!valid) return false;
    }
    return true;
}

std::string utf8_text(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        bool valid;
        size_t len = utf8_sequence(bytes, i, &valid);
        if (valid) out.append(bytes.substr(i, len));
        else out += "\xEF\xBF\xBD";
        i += len;
    }
    return out;
}

XmlPullReader::XmlPullReader(std::string_view bytes) : s_(bytes) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

XmlEvent XmlPullReader::fail() {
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
            size_t lt = s_.find('<', pos_);
            if (lt == std::string_view::npos) lt = s_.size();
            std::string_view run = s_.substr(pos_, lt - pos_);
            pos_ = lt;
            if (!references_closed(run)) return fail();
            run = trim_blanks(run);
            if (!run.empty()) return XmlEvent{XmlEventKind::Text, {}, {}, run};
            continue;
        }
        std::string_view rest = s_.substr(pos_);
        if (rest.substr(0, 4) == "<!--") {
            size_t e = s_.find("-->", pos_ + 4);
            if (e == std::string_view::npos) return fail();
            pos_ = e + 3;
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            size_t e = s_.find("]]>", pos_ + 9);
            if (e == std::string_view::npos) return fail();
            pos_ = e + 3;
            continue;
        }
        if (rest.substr(0, 2) == "<?") {
            size_t e = s_.find("?>", pos_ + 2);
            if (e == std::string_view::npos) return fail();
            pos_ = e + 2;
            continue;
        }
        if (rest.substr(0, 2) == "<!") {
            // A declaration such as a document type, possibly with an internal subset.
            size_t i = pos_ + 2;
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
            }
            if (i >= s_.size()) return fail();
            pos_ = i + 1;
            continue;
        }
        if (rest.substr(0, 2) == "</") {
            size_t i = pos_ + 2, b = i;
            while (i < s_.size() && !is_blank(s_[i]) && s_[i] != '>') ++i;
            std::string_view name = s_.substr(b, i - b);
            while (i < s_.size() && is_blank(s_[i])) ++i;
            if (i >= s_.size() || s_[i] != '>') return fail();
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
        char quote = 0;
        for (; i < s_.size(); ++i) {
            char c = s_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') quote = c;
            else if (c == '>') break;
        }
        if (i >= s_.size()) return fail();
        bool empty = s_[i - 1] == '/' && i - 1 >= attrs_begin;
        std::string_view attrs = s_.substr(attrs_begin, i - attrs_begin - (empty ? 1 : 0));
        pos_ = i + 1;
        if (empty) return XmlEvent{XmlEventKind::EmptyTag, name, attrs, {}};
        open_.push_back(name);
        return XmlEvent{XmlEventKind::StartTag, name, attrs, {}};
    }
    return XmlEvent{XmlEventKind::End, {}, {}, {}};
}

std::string_view local_name(std::string_view name) {
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::vector<std::pair<std::string_view, std::string_view>> element_attributes(std::string_view a) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    size_t i = 0, n = a.size();
    auto skip_blanks = [&] { while (i < n && is_blank(a[i])) ++i; };
    while (true) {
        skip_blanks();
        if (i >= n) break;
        if (a[i] == '"' || a[i] == '\'') {  // a stray quoted value: pass over it
            size_t e = a.find(a[i], i + 1);
            if (e == std::string_view::npos) break;
            i = e + 1;
            continue;
        }
        size_t b = i;
        while (i < n && !is_blank(a[i]) && a[i] != '=' && a[i] != '"' && a[i] != '\'') ++i;
        std::string_view name = a.substr(b, i - b);
        skip_blanks();
        if (i >= n || a[i] != '=') continue;  // no equals sign: skipped
        ++i;
        skip_blanks();
        if (i >= n) break;
        if (a[i] != '"' && a[i] != '\'') {  // unquoted value: skipped
            while (i < n && !is_blank(a[i])) ++i;
            continue;
        }
        size_t e = a.find(a[i], i + 1);
        if (e == std::string_view::npos) break;
        std::string_view value = a.substr(i + 1, e - i - 1);
        i = e + 1;
        if (name.empty()) continue;
        bool seen = false;
        for (auto& [k, v] : out) seen = seen || k == name;
        if (!seen) out.emplace_back(name, value);
    }
    return out;
}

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
