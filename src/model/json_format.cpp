/*
 * Turns a drawing into JSON text and back. Writing nests the document, page, shape and connector
 * writers, which append to one string and are each given the indent level of their opening brace.
 * Reading mirrors this with one table of field names per record: the callback gets a field's
 * position in that table, so the switch cases depend on the table's order. Syntax and budget
 * failures travel as exceptions up to document_from_json, which turns them into a failed Result.
 */
#include "model/json_format.h"

#include <array>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "platform/files.h"

namespace tolvane {
namespace {

using json::append_enum_member;
using json::append_f32;
using json::append_member;
using json::append_newline;
using json::append_string;
using json::append_u64;
using Names = std::string_view;

// A name's position stands for the enum value, so the order here has to follow the enum. These
// strings are also what files hold: after a change to one, files written with the old name are
// refused.
constexpr std::array<Names, kShapeKindCount> kShapeKindNames{
    "Rectangle", "RoundedRect", "Ellipse", "Diamond", "Triangle", "Parallelogram", "Hexagon",
    "Callout", "StarBadge", "TextOnly", "Process", "Decision", "Terminator", "DataIo",
    "Database", "Document", "Subprocess", "Server", "Cloud", "Router", "PcClient",
    "Firewall", "UserActor", "ClassNode", "ComponentBox", "PackageFolder",
};
constexpr std::array<Names, 5> kPortSideNames{"Top", "Right", "Bottom", "Left", "Center"};
constexpr std::array<Names, 3> kRoutingNames{"Orthogonal", "Straight", "Curved"};
constexpr std::array<Names, 5> kArrowNames{"StandardEnd", "OpenEnd", "DiamondEnd", "BothEnds", "NoArrow"};
constexpr std::array<Names, 2> kShadowNames{"Dropped", "Flat"};
constexpr std::array<Names, 2> kDashNames{"Solid", "Dashed"};
constexpr std::array<Names, 4> kPageSizeNames{"A4Landscape", "A4Portrait", "FhdCanvas", "LargeArchitecture"};

// ---- writing ----

void write_color(std::string& out, int level, std::string_view key, ColorRgba c) {
    append_member(out, level, key);
    out += '{';
    // True is passed for the first member of an object alone, the one with no comma before it.
    append_member(out, level + 1, "r", true);
    append_u64(out, c.r);
    append_member(out, level + 1, "g");
    append_u64(out, c.g);
    append_member(out, level + 1, "b");
    append_u64(out, c.b);
    append_member(out, level + 1, "a");
    append_u64(out, c.a);
    append_newline(out, level);
    out += '}';
}

void write_f32_member(std::string& out, int level, std::string_view key, float v) {
    append_member(out, level, key);
    append_f32(out, v);
}

// Members go out in the order of kShapeFields. The reader tries the next declared field first, so
// text in this order is read without searching the names; another order still reads, with a
// search.
void write_shape(std::string& out, int level, const DiagramShape& s) {
    int in = level + 1;
    out += '{';
    append_member(out, in, "id", true);
    append_u64(out, s.id);
    append_enum_member(out, in, "kind", kShapeKindNames, s.kind);
    write_f32_member(out, in, "x", s.x);
    write_f32_member(out, in, "y", s.y);
    write_f32_member(out, in, "width", s.width);
    write_f32_member(out, in, "height", s.height);
    append_member(out, in, "text");
    append_string(out, s.text);
    write_color(out, in, "fill_color", s.fill_color);
    write_color(out, in, "stroke_color", s.stroke_color);
    write_color(out, in, "text_color", s.text_color);
    write_f32_member(out, in, "stroke_width", s.stroke_width);
    write_f32_member(out, in, "font_size", s.font_size);
    append_enum_member(out, in, "shadow", kShadowNames, s.shadow);
    append_enum_member(out, in, "dash", kDashNames, s.dash);
    append_newline(out, level);
    out += '}';
}

// Both ends are written as shape ids, without checking that the page holds such shapes.
void write_connector(std::string& out, int level, const DiagramConnector& c) {
    int in = level + 1;
    out += '{';
    append_member(out, in, "id", true);
    append_u64(out, c.id);
    append_member(out, in, "from_shape_id");
    append_u64(out, c.from_shape_id);
    append_enum_member(out, in, "from_port", kPortSideNames, c.from_port);
    append_member(out, in, "to_shape_id");
    append_u64(out, c.to_shape_id);
    append_enum_member(out, in, "to_port", kPortSideNames, c.to_port);
    append_member(out, in, "label");
    append_string(out, c.label);
    append_enum_member(out, in, "routing", kRoutingNames, c.routing);
    append_enum_member(out, in, "arrow", kArrowNames, c.arrow);
    write_color(out, in, "stroke_color", c.stroke_color);
    write_f32_member(out, in, "stroke_width", c.stroke_width);
    append_enum_member(out, in, "dash", kDashNames, c.dash);
    append_newline(out, level);
    out += '}';
}

// An array member: "[]" when empty, otherwise one element per line.
template <class T, class WriteElement>
void write_list(std::string& out, int level, std::string_view key, const std::vector<T>& items, WriteElement write) {
    append_member(out, level, key);
    if (items.empty()) {
        out += "[]";
        return;
    }
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        // The element starts on a fresh line one level below the key and writes its own braces.
        // The comma goes before every element but the first, so none trails the last.
        append_newline(out, level + 1);
        write(out, level + 1, items[i]);
    }
    append_newline(out, level);
    out += ']';
}

void write_page(std::string& out, int level, const DiagramPage& p) {
    // Levels add up through the nesting: a page in the document's list has its brace at level 2
    // and its members at 3, a shape's brace is at 4 and its members at 5, and the channels of a
    // colour are at 6.
    int in = level + 1;
    out += '{';
    append_member(out, in, "name", true);
    append_string(out, p.name);
    append_enum_member(out, in, "page_size", kPageSizeNames, p.page_size);
    write_list(out, in, "shapes", p.shapes, write_shape);
    write_list(out, in, "connectors", p.connectors, write_connector);
    append_newline(out, level);
    out += '}';
}

// Rough size of the text, so that large drawings are built without repeated growth.
size_t estimated_size(const DiagramDocument& doc) {
    // The constants allow for keys, indentation and numbers; texts are counted apart because their
    // length varies freely. A page with 10 shapes, 5 connectors and no texts adds 128 + 7200 +
    // 2400 = 9728 bytes. An estimate that is too low, say for texts full of escapes, costs only a
    // reallocation.
    size_t n = 128 + doc.title.size();
    for (const DiagramPage& p : doc.pages) {
        n += 128 + p.name.size() + p.shapes.size() * 720 + p.connectors.size() * 480;
        for (const DiagramShape& s : p.shapes) n += s.text.size();
        for (const DiagramConnector& c : p.connectors) n += c.label.size();
    }
    return n;
}

// ---- reading ----

constexpr std::array<Names, 4> kColorFields{"r", "g", "b", "a"};
// The last number is the length of the field array and has to change with it, as does the count
// inside the length message.
constexpr json::RecordInfo kColorInfo{"struct ColorRgba", "struct ColorRgba with 4 elements", kColorFields.data(), 4};

// Positions here are the case numbers in read_shape: "text" is 6, and "dash" is 13, which the
// default takes. A name inserted in the middle shifts every case after it.
constexpr std::array<Names, 14> kShapeFields{
    "id", "kind", "x", "y", "width", "height", "text", "fill_color", "stroke_color", "text_color",
    "stroke_width", "font_size", "shadow", "dash",
};
constexpr json::RecordInfo kShapeInfo{"struct DiagramShape", "struct DiagramShape with 14 elements", kShapeFields.data(), 14};

constexpr std::array<Names, 11> kConnectorFields{
    "id", "from_shape_id", "from_port", "to_shape_id", "to_port", "label", "routing", "arrow",
    "stroke_color", "stroke_width", "dash",
};
constexpr json::RecordInfo kConnectorInfo{"struct DiagramConnector", "struct DiagramConnector with 11 elements",
                                          kConnectorFields.data(), 11};

constexpr std::array<Names, 4> kPageFields{"name", "page_size", "shapes", "connectors"};
constexpr json::RecordInfo kPageInfo{"struct DiagramPage", "struct DiagramPage with 4 elements", kPageFields.data(), 4};

constexpr std::array<Names, 4> kDocumentFields{"title", "pages", "active_page", "next_id"};
constexpr json::RecordInfo kDocumentInfo{"struct DiagramDocument", "struct DiagramDocument with 4 elements",
                                         kDocumentFields.data(), 4};

void read_color(json::Reader& r, ColorRgba& c) {
    r.read_record(kColorInfo, [&](size_t k) {
        // All four channels have one type, so the value is read before the switch. A number above
        // 255 is refused by read_u8.
        uint8_t v = r.read_u8();
        switch (k) {
        case 0: c.r = v; break;
        case 1: c.g = v; break;
        case 2: c.b = v; break;
        default: c.a = v; break;
        }
    });
}

void read_shape(json::Reader& r, DiagramShape& s) {
    // Only the form of each value is checked. Negative sizes and repeated ids pass through as they
    // stand, so code that uses the shapes has to cope with them.
    r.read_record(kShapeInfo, [&](size_t k) {
        switch (k) {
        case 0: s.id = r.read_u64(); break;
        case 1: s.kind = json::read_enum<ShapeKind>(r, kShapeKindNames); break;
        case 2: s.x = r.read_f32(); break;
        case 3: s.y = r.read_f32(); break;
        case 4: s.width = r.read_f32(); break;
        case 5: s.height = r.read_f32(); break;
        case 6: r.read_string(s.text); break;
        case 7: read_color(r, s.fill_color); break;
        case 8: read_color(r, s.stroke_color); break;
        case 9: read_color(r, s.text_color); break;
        case 10: s.stroke_width = r.read_f32(); break;
        case 11: s.font_size = r.read_f32(); break;
        case 12: s.shadow = json::read_enum<ShadowStyle>(r, kShadowNames); break;
        default: s.dash = json::read_enum<DashStyle>(r, kDashNames); break;
        }
    });
}

// An end that names no shape of the page is accepted. The ids cannot be looked up at this point
// anyway, since a file may list its connectors before its shapes.
void read_connector(json::Reader& r, DiagramConnector& c) {
    r.read_record(kConnectorInfo, [&](size_t k) {
        switch (k) {
        case 0: c.id = r.read_u64(); break;
        case 1: c.from_shape_id = r.read_u64(); break;
        case 2: c.from_port = json::read_enum<PortSide>(r, kPortSideNames); break;
        case 3: c.to_shape_id = r.read_u64(); break;
        case 4: c.to_port = json::read_enum<PortSide>(r, kPortSideNames); break;
        case 5: r.read_string(c.label); break;
        case 6: c.routing = json::read_enum<ConnectorRouting>(r, kRoutingNames); break;
        case 7: c.arrow = json::read_enum<ArrowStyle>(r, kArrowNames); break;
        case 8: read_color(r, c.stroke_color); break;
        case 9: c.stroke_width = r.read_f32(); break;
        default: c.dash = json::read_enum<DashStyle>(r, kDashNames); break;
        }
    });
}

// Thrown when the budget runs out; the budget holds the reason.
struct OverBudget {};

// Counts one page, shape or connector. An exception leaves the nested read callbacks at once from
// any depth, where a return value would have to be passed up through each of them.
void take_item(ReadBudget& budget) {
    if (!budget.take_items()) throw OverBudget{};
}

void read_page(json::Reader& r, DiagramPage& p, ReadBudget& budget) {
    r.read_record(kPageInfo, [&](size_t k) {
        switch (k) {
        case 0: r.read_string(p.name); break;
        case 1: p.page_size = json::read_enum<PageSize>(r, kPageSizeNames); break;
        case 2:
            // A field given twice is refused before its value is read, so the list starts empty.
            r.read_list([&] {
                // Taken before the element is added, so a list that runs past the budget stops
                // without claiming memory for one more.
                take_item(budget);
                // The shape is filled in place. The reference from emplace_back stays valid
                // because nothing else is added to this list until the shape has been read.
                read_shape(r, p.shapes.emplace_back());
            });
            break;
        default:
            r.read_list([&] {
                take_item(budget);
                read_connector(r, p.connectors.emplace_back());
            });
            break;
        }
    });
}

void read_document(json::Reader& r, DiagramDocument& d, ReadBudget& budget) {
    r.read_record(kDocumentInfo, [&](size_t k) {
        switch (k) {
        case 0: r.read_string(d.title); break;
        case 1:
            r.read_list([&] {
                take_item(budget);
                // The same budget goes down to each page, so the shapes and connectors of all
                // pages count together with the pages themselves.
                read_page(r, d.pages.emplace_back(), budget);
            });
            break;
        // Stored as read: the pages may come later in the file, so their number is not known here
        // for a comparison.
        case 2: d.active_page = r.read_u64(); break;
        default: d.next_id = r.read_u64(); break;
        }
    });
}

}  // namespace

Result<std::string> document_to_json(const DiagramDocument& doc) {
    std::string out;
    out.reserve(estimated_size(doc));
    out += '{';
    append_member(out, 1, "title", true);
    append_string(out, doc.title);
    write_list(out, 1, "pages", doc.pages, write_page);
    append_member(out, 1, "active_page");
    append_u64(out, doc.active_page);
    append_member(out, 1, "next_id");
    append_u64(out, doc.next_id);
    out += "\n}";
    return Result<std::string>::ok(std::move(out));
}

Result<DiagramDocument> document_from_json(std::string_view text, ReadBudget& budget) {
    json::Reader r(text);
    DiagramDocument doc;
    try {
        read_document(r, doc, budget);
        // Refuses anything but white space after the document. Without this, text with a second
        // value behind the first would be read as if the rest were not there.
        r.end();
    } catch (const json::ReadError& e) {
        // The exception carries just a byte index. Line and column are counted from the text here,
        // so that cost falls on failed reads alone.
        return Result<DiagramDocument>::fail(json::describe_error(text, e));
    } catch (const OverBudget&) {
        return Result<DiagramDocument>::fail(budget.reason());
    }
    return Result<DiagramDocument>::ok(std::move(doc));
}

Result<DiagramDocument> document_from_json(std::string_view text) {
    // This budget is gone when the call returns, so a caller that must tell a budget failure from
    // a syntax error has to pass its own.
    ReadBudget budget;
    return document_from_json(text, budget);
}

Result<DiagramDocument> load_json_bytes(std::string_view bytes) {
    using R = Result<DiagramDocument>;
    // The whole input is checked up front, so a broken byte gives this message wherever it stands,
    // inside a string or between values.
    if (!is_valid_utf8(bytes)) return R::fail("読み込みエラー: the file is not valid UTF-8 text");
    ReadBudget budget;
    Result<DiagramDocument> doc = document_from_json(bytes, budget);
    // Both kinds of failure come back as plain text, so the budget is asked which one it was and
    // the prefix chosen from that.
    if (!doc) return R::fail((budget.exceeded() ? "読み込みエラー: " : "JSON解析エラー: ") + doc.error());
    return doc;
}

Result<DiagramDocument> load_json_document(const std::filesystem::path& path) {
    Result<std::string> bytes = read_file_bytes(path);
    // The prefix is added here only for a failed file read. Errors from load_json_bytes already
    // carry theirs and are passed on unchanged.
    if (!bytes) return Result<DiagramDocument>::fail("読み込みエラー: " + bytes.error());
    return load_json_bytes(*bytes);
}

}  // namespace tolvane
