/*
 * Supplies the starting values of shapes, connectors, pages and documents, picks the page being
 * worked on, and converts colors to and from text and packed integers. Shape defaults and names
 * come from one constant table indexed by the kind's numeric value. Page access has a repairing
 * path for documents that may be changed and a read-only path that leaves them as they are. Hex
 * color parsing first trims Unicode white space, decoding the text as UTF-8 from both ends.
 */
#include "model/model.h"

#include <atomic>

#include "base/utf8.h"

namespace tolvane {
namespace {

struct ColorSet {
    ColorRgba fill, stroke, text;
};

// Takes 0xRRGGBB; the casts keep the low byte of each shift, so 0x285EA8 >> 8 is 0x285E and
// becomes 0x5E.
constexpr ColorRgba rgb(uint32_t v, uint8_t a = 255) {
    return ColorRgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), a};
}

constexpr ColorSet kStandard{rgb(0xE8F1FC), rgb(0x285EA8), rgb(0x14263D)};
constexpr ColorSet kDecision{rgb(0xFFF3CD), rgb(0xC98A18), rgb(0x3B2A06)};
constexpr ColorSet kNote{rgb(0xFFFAE5), rgb(0xB8860B), rgb(0x332806)};
constexpr ColorSet kTerminator{rgb(0xD9ECFF), rgb(0x1E5BB6), rgb(0x12243A)};
constexpr ColorSet kDatabase{rgb(0xE2F5EA), rgb(0x1F8A55), rgb(0x0F3822)};
constexpr ColorSet kNetwork{rgb(0xE8EEFC), rgb(0x2B579A), rgb(0x16294A)};
constexpr ColorSet kFirewall{rgb(0xFDE8E8), rgb(0xC53030), rgb(0x4A1212)};
// Fill and stroke have alpha 0, so only the text color is opaque.
constexpr ColorSet kTextOnly{rgb(0xFFFFFF, 0), rgb(0x787878, 0), rgb(0x1E293B)};

struct KindRow {
    const char* default_text;
    const char* display_name;
    float width, height;
    ColorSet colors;
};

// Rows must stand in the order of the ShapeKind values, since the value is the index. A new kind
// needs its row at the same position: a missing row would leave null names, from which no
// string_view may be built.
const std::array<KindRow, kShapeKindCount> kKinds{{
    {"長方形", "長方形 (Rectangle)", 140, 72, kStandard},
    {"角丸枠", "角丸長方形 (Rounded)", 140, 72, kStandard},
    {"楕円", "楕円・円 (Ellipse)", 140, 72, kStandard},
    {"ひし形", "ひし形 (Diamond)", 140, 86, kDecision},
    {"三角形", "三角形 (Triangle)", 140, 72, kStandard},
    {"平行四辺形", "平行四辺形 (Parallelogram)", 140, 72, kStandard},
    {"六角形", "六角形 (Hexagon)", 140, 72, kStandard},
    {"吹き出し", "吹き出し・注釈 (Callout)", 140, 72, kNote},
    {"強調枠", "強調バッジ (Badge)", 140, 72, kStandard},
    {"テキスト", "テキスト (Text Block)", 140, 44, kTextOnly},
    {"処理", "処理 (Process)", 140, 72, kStandard},
    {"条件分岐", "判断・分岐 (Decision)", 140, 86, kDecision},
    {"開始/終了", "開始／終了 (Terminator)", 140, 56, kTerminator},
    {"データ", "データ入出力 (Data I/O)", 140, 72, kStandard},
    {"DB", "データベース (DB)", 120, 92, kDatabase},
    {"書類", "書類・帳票 (Document)", 140, 72, kNote},
    {"サブ処理", "定義済み処理 (Subprocess)", 140, 72, kStandard},
    {"サーバー", "サーバー (Server)", 110, 96, kNetwork},
    {"クラウド", "クラウド (Cloud)", 160, 96, kNetwork},
    {"ルーター", "ルーター・ハブ (Router)", 140, 72, kNetwork},
    {"PC端末", "クライアントPC (Client)", 140, 72, kNetwork},
    {"FW", "ファイアウォール (FW)", 140, 72, kFirewall},
    {"ユーザー", "ユーザー・担当者 (User)", 96, 100, kStandard},
    {"クラス/部署", "クラス・組織枠 (Class/Org)", 160, 96, kStandard},
    {"モジュール", "コンポーネント (Component)", 140, 72, kStandard},
    {"パッケージ", "パッケージ・グループ (Package)", 180, 110, kStandard},
}};

const KindRow& row(ShapeKind kind) {
    size_t i = static_cast<size_t>(kind);
    // A value outside the table, such as one cast from a bad number, gets the first row instead of
    // reading past the end.
    return kKinds[i < kKinds.size() ? i : 0];
}

// Includes the no-break space U+00A0 and the ideographic space U+3000; the zero-width space U+200B
// is not counted.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Returns 0 to 15 for a digit in either letter case, or -1 for any other character, which callers
// must test before using the result.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

PageDimensions page_dimensions(PageSize size) {
    switch (size) {
    case PageSize::A4Landscape: return {1122, 794};
    case PageSize::A4Portrait: return {794, 1122};
    case PageSize::FhdCanvas: return {1600, 960};
    case PageSize::LargeArchitecture: return {2200, 1400};
    }
    // Reached when the value matches no enumerator; it gets the A4 landscape size.
    return {1122, 794};
}

// The caller chooses the id, and the text is stored as given: an empty one is not replaced by the
// kind's default text. Size and colors depend on the kind, the remaining style values do not.
DiagramShape new_shape(uint64_t id, ShapeKind kind, float x, float y, std::string text) {
    const KindRow& r = row(kind);
    DiagramShape s;
    s.id = id;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.width = r.width;
    s.height = r.height;
    s.text = std::move(text);
    s.fill_color = r.colors.fill;
    s.stroke_color = r.colors.stroke;
    s.text_color = r.colors.text;
    s.stroke_width = 2.0f;
    s.font_size = 14.0f;
    s.shadow = ShadowStyle::Dropped;
    s.dash = DashStyle::Solid;
    return s;
}

// The shape ids are stored without a check that such shapes exist; that is up to the caller.
DiagramConnector new_connector(uint64_t id, uint64_t from_shape, PortSide from_port, uint64_t to_shape,
                               PortSide to_port) {
    DiagramConnector c;
    c.id = id;
    c.from_shape_id = from_shape;
    c.from_port = from_port;
    c.to_shape_id = to_shape;
    c.to_port = to_port;
    c.routing = ConnectorRouting::Orthogonal;
    c.arrow = ArrowStyle::StandardEnd;
    c.stroke_color = ColorRgba{0x28, 0x5E, 0xA8, 255};
    c.stroke_width = 2.0f;
    c.dash = DashStyle::Solid;
    return c;
}

DiagramPage default_page() {
    DiagramPage p;
    p.name = "ページ-1";
    p.page_size = PageSize::A4Landscape;
    return p;
}

DiagramDocument new_document() {
    DiagramDocument d;
    d.title = "新規図面.vsdx";
    d.pages.push_back(default_page());
    d.active_page = 0;
    d.next_id = 1;
    return d;
}

// The counter is shared by the whole process, and the atomic add gives concurrent callers
// different numbers, starting at 1. Relaxed order is enough for distinct numbers but does not make
// other writes visible between threads.
uint64_t PageRevision::next() noexcept {
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// May change the document: an empty one gets a default page, and a too large index is stored back
// as the last page, so 5 with three pages becomes 2. The page's revision is left alone, so a
// caller that edits the page through this reference must mark it itself.
DiagramPage& current_page_unmarked(DiagramDocument& doc) {
    if (doc.pages.empty()) doc.pages.push_back(default_page());
    // Relies on the line above: with no pages, size() - 1 would wrap to a huge number.
    if (doc.active_page > doc.pages.size() - 1) doc.active_page = doc.pages.size() - 1;
    return doc.pages[doc.active_page];
}

DiagramPage& current_page_mut(DiagramDocument& doc) {
    DiagramPage& page = current_page_unmarked(doc);
    // Marked before the caller has edited anything, so the revision changes even if no edit
    // follows.
    page.revision.mark_changed();
    return page;
}

// Clamps the index as the mutable version does but stores nothing, and returns null for a document
// without pages.
const DiagramPage* current_page(const DiagramDocument& doc) {
    if (doc.pages.empty()) return nullptr;
    return &doc.pages[std::min<uint64_t>(doc.active_page, doc.pages.size() - 1)];
}

std::string_view shape_default_text(ShapeKind kind) { return row(kind).default_text; }
std::string_view shape_display_name(ShapeKind kind) { return row(kind).display_name; }

// Alpha is dropped, and parse_hex_color sets it to 255, so a transparent color does not survive
// the trip through text.
std::string color_to_hex(ColorRgba c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "#";
    for (uint8_t v : {c.r, c.g, c.b}) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// The result is a view into `text` and lives no longer than its bytes. Blank input gives an empty
// view, as the first loop then reaches the end and the second does not run.
std::string_view trim_unicode_space(std::string_view text) {
    size_t begin = 0;
    // Ill-formed bytes are replaced one by one, and a replacement is not white space.
    while (begin < text.size()) {
        const Utf8Char c = decode_utf8_at(text, begin, Utf8Replacement::EachByte);
        if (!is_white_space(c.value)) break;
        begin += c.length;
    }
    size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const Utf8Char c = decode_utf8_at(text, start, Utf8Replacement::EachByte);
        // The decoded character must end exactly at `end`. After "a", the bytes E3 80 80 80 lead
        // back to E3, whose character is three bytes long; the stray fourth byte is no white
        // space, so trimming stops.
        if (start + c.length != end || !is_white_space(c.value)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::optional<ColorRgba> parse_hex_color(std::string_view text) {
    std::string_view t = trim_unicode_space(text);
    while (!t.empty() && t.front() == '#') t.remove_prefix(1);
    // Counts bytes after any number of leading '#'. "##1E5BB6" passes; "#FFF", eight digits with
    // alpha, or a space after the '#' do not.
    if (t.size() != 6) return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hex_value(t[i]);
        if (v[i] < 0) return std::nullopt;
    }
    // Two digits make at most 15 * 16 + 15 = 255, so the casts lose nothing; "1E" gives 30.
    return ColorRgba{uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]), uint8_t(v[4] * 16 + v[5]), 255};
}

// Red goes in the lowest byte and alpha in the highest: 28 5E A8 FF becomes 0xFFA85E28. Widening
// to uint32_t before the shift keeps an alpha of 128 or more out of the sign bit of an int.
uint32_t to_gui_color(ColorRgba c) {
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

// Exact inverse of to_gui_color; each cast keeps just the low byte.
ColorRgba from_gui_color(uint32_t p) {
    return ColorRgba{uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
}

}  // namespace tolvane
