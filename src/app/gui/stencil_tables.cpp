/*
 * Supplies the stencil panel's data: which shapes each category offers, the colours of their
 * icons, and the search that filters them. The tables are compile-time constants, and their order
 * is the order on screen. For the search, stencil_filter_text trims and lower-cases the typed text
 * once, and stencil_kind_matches looks for the result in the lower-cased display name of each
 * shape.
 */
#include <array>
#include <cstring>

#include "app/gui/panel_bodies.h"
#include "base/utf8.h"

namespace tolvane {
namespace {

using K = ShapeKind;
// These arrays decide what the panel offers: a kind listed in none of them gets no button there.
constexpr std::array kBasic{K::Rectangle, K::RoundedRect, K::Ellipse,       K::Diamond, K::Triangle,
                            K::Parallelogram, K::Hexagon, K::Callout, K::StarBadge, K::TextOnly};
constexpr std::array kFlow{K::Process,  K::Decision, K::Terminator, K::DataIo,
                           K::Database, K::Document, K::Subprocess};
constexpr std::array kNetwork{K::Server, K::Cloud, K::Router, K::PcClient, K::Firewall, K::UserActor};
constexpr std::array kStructure{K::ClassNode, K::ComponentBox, K::PackageFolder};

constexpr std::array kCategories{
    StencilCategory{"基本図形 (Basic)", kBasic},
    StencilCategory{"フローチャート (Flowchart)", kFlow},
    StencilCategory{"ネットワーク・クラウド", kNetwork},
    StencilCategory{"UML・組織図・構成", kStructure},
};

// Splits 0xRRGGBB into bytes, each cast keeping the low eight bits, and makes the colour opaque:
// 0xFFF3CD becomes 255, 243, 205 with alpha 255.
constexpr ColorRgba rgb(uint32_t hex) {
    return ColorRgba{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), 255};
}

// Simple (one-to-one) lower-case mappings of the Unicode character database for
// the Latin, Greek, Cyrillic, Armenian, letter-like and full-width blocks.
char32_t lower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // 0xD7 is the multiplication sign, which sits among the capitals and has no lower case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    // In these ranges capitals are even and the small letter follows directly: 0x100 becomes
    // 0x101, while 0x101 is returned unchanged.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177) ||
        (c >= 0x182 && c <= 0x185) || (c >= 0x1A0 && c <= 0x1A5) || (c >= 0x1DE && c <= 0x1EF) ||
        (c >= 0x1F8 && c <= 0x21F) || (c >= 0x222 && c <= 0x233) || (c >= 0x246 && c <= 0x24F) ||
        (c >= 0x3D8 && c <= 0x3EF) || (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) ||
        (c >= 0x4D0 && c <= 0x52F) || (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF))
        return (c % 2 == 0) ? c + 1 : c;
    // Here the parity is reversed: 0x139 is a capital and becomes 0x13A.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x4C1 && c <= 0x4CE))
        return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x4C0) return 0x4CF;
    // Digraphs come in threes: capital, title case, small. 0x1C4 moves two places and 0x1C5 one,
    // so both end at 0x1C6.
    if (c == 0x1C4 || c == 0x1C7 || c == 0x1CA || c == 0x1F1) return c + 2;
    if (c == 0x1C5 || c == 0x1C8 || c == 0x1CB || c == 0x1F2) return c + 1;
    if (c >= 0x1CD && c <= 0x1DC) return (c % 2 == 1) ? c + 1 : c;
    // 0x3A2 is an unassigned gap in the Greek capitals.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    // The accented Greek capitals do not share one offset, hence the separate cases: 0x388 + 37 is
    // 0x3AD, and 0x38E + 63 is 0x3CD.
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x531 && c <= 0x556) return c + 48;
    if (c >= 0x2160 && c <= 0x216F) return c + 16;
    if (c >= 0x24B6 && c <= 0x24CF) return c + 26;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    // Everything else, kana and kanji included, is returned unchanged.
    return c;
}

}  // namespace

std::span<const StencilCategory> stencil_categories() { return kCategories; }

StencilIconColors stencil_icon_colors(ShapeKind kind) {
    switch (kind) {
        case K::Diamond:
        case K::Decision: return {rgb(0xFFF3CD), rgb(0xC98A18)};
        case K::Callout:
        case K::Document: return {rgb(0xFFFAE5), rgb(0xB8860B)};
        // Fill and stroke both have alpha 0, so neither is visible.
        case K::TextOnly: return {ColorRgba{0, 0, 0, 0}, ColorRgba{0, 0, 0, 0}};
        case K::Terminator: return {rgb(0xD9ECFF), rgb(0x1E5BB6)};
        case K::Database: return {rgb(0xE2F5EA), rgb(0x1F8A55)};
        case K::Server:
        case K::Cloud:
        case K::Router:
        case K::PcClient: return {rgb(0xE8EEFC), rgb(0x2B579A)};
        case K::Firewall: return {rgb(0xFDE8E8), rgb(0xC53030)};
        default: return {rgb(0xE8F1FC), rgb(0x285EA8)};
    }
}

// Lower-cases one code point at a time. The result can differ in length from the input: 0x130
// takes two bytes in UTF-8, its replacement "i" one. The reserved size is therefore only an
// estimate.
std::string utf8_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = decode_utf8_at(text, i, Utf8Replacement::EachByte);
        if (!c.valid) {  // ill-formed bytes stay as they are, one by one
            out += text[i];
            ++i;
            continue;
        }
        append_utf8(out, lower(c.value));
        i += c.length;
    }
    return out;
}

// Trimming makes a search of nothing but spaces empty, and an empty filter matches all shapes. "
// SERVER " becomes "server".
std::string stencil_filter_text(std::string_view search) {
    return utf8_lower(trim_unicode_space(search));
}

// A byte-wise substring test, so `filter` must come from stencil_filter_text; a capital letter in
// it would not match the lower-cased name.
bool stencil_kind_matches(ShapeKind kind, std::string_view filter) {
    if (filter.empty()) return true;
    return utf8_lower(shape_display_name(kind)).find(filter) != std::string::npos;
}

}  // namespace tolvane
