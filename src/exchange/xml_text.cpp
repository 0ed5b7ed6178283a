/*
 * Escapes text for XML and undoes it: escaping walks the bytes once, while unescaping runs one
 * replacement pass per entity, the ampersand last.
 */
#include "exchange/xml_text.h"

namespace tolvane {
namespace {

// from must not be empty, or pos would stop advancing. Inserted text is not searched again within
// the call.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    if (s.find(from) == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out.append(to);
    }
    out.append(s, pos, std::string::npos);
    s = std::move(out);
}

}  // namespace

std::string xml_escape(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': case '\n': case '\r': out += static_cast<char>(c); break;
        default:
            if (c < 0x20) {
                out += kReplacement;
            } else if (c == 0xEF && (text.substr(i + 1, 2) == "\xBF\xBE" || text.substr(i + 1, 2) == "\xBF\xBF")) {
                out += kReplacement;  // U+FFFE, U+FFFF
                // With the loop's ++i this passes all three bytes; otherwise the last two would
                // follow as stray continuation bytes.
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string xml_unescape(std::string_view text) {
    std::string s(text);
    if (s.find('&') == std::string::npos) return s;
    replace_all(s, "&lt;", "<");
    replace_all(s, "&gt;", ">");
    replace_all(s, "&quot;", "\"");
    replace_all(s, "&apos;", "'");
    // Example: "&amp;lt;" becomes "&lt;" here and stays so. Run first, this step would let the
    // "&lt;" pass turn it into "<".
    replace_all(s, "&amp;", "&");
    return s;
}

}  // namespace tolvane
