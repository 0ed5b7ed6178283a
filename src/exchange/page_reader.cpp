/*
 * Turns the XML of one Visio page into a DiagramPage in a single pass over pull-reader events.
 * Between the start and end tags of a Shape, its name, used cells and text gather in one reused
 * ShapeRecord; the end tag either converts the record to a shape at once or queues it as a
 * connector. Connect elements fill a map from connector id to its two ends, and the queue is
 * resolved against that map after the last event. Numbers and colours that do not parse fall back
 * to defaults, and a spent budget ends the reading early.
 */
#include "exchange/page_reader.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <vector>

#include "exchange/xml_reader.h"
#include "exchange/xml_text.h"

namespace tolvane {
namespace {

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct KindRule {
    std::vector<std::string_view> keywords;
    ShapeKind kind;
};

const std::vector<KindRule>& kind_rules() {
    // Order matters, since the first rule with a match wins: "Database" also contains "data", so
    // the database rule has to stand before the data rule or a database would come back as DataIo.
    // Keywords must be lower case, because the name is lower-cased before the search.
    static const std::vector<KindRule> rules{
        {{"decision", "diamond"}, ShapeKind::Decision},
        {{"start", "end", "terminator"}, ShapeKind::Terminator},
        {{"database", "cylinder"}, ShapeKind::Database},
        {{"data", "parallelogram"}, ShapeKind::DataIo},
        {{"document"}, ShapeKind::Document},
        {{"cloud"}, ShapeKind::Cloud},
        {{"server"}, ShapeKind::Server},
        {{"router"}, ShapeKind::Router},
        {{"workstation", "pc"}, ShapeKind::PcClient},
        {{"firewall"}, ShapeKind::Firewall},
        {{"actor", "user"}, ShapeKind::UserActor},
        {{"circle", "ellipse"}, ShapeKind::Ellipse},
        {{"class"}, ShapeKind::ClassNode},
        {{"component"}, ShapeKind::ComponentBox},
        {{"package"}, ShapeKind::PackageFolder},
    };
    return rules;
}

ShapeKind kind_from_name(std::string_view name) {
    std::string lower = ascii_lower(name);
    for (const KindRule& rule : kind_rules())
        for (std::string_view k : rule.keywords)
            if (lower.find(k) != std::string::npos) return rule.kind;
    return ShapeKind::Process;
}

const std::string* cell(const ShapeRecord& r, const char* name) { return r.cell(name); }

std::optional<float> cell_number(const ShapeRecord& r, const char* name) {
    const std::string* v = cell(r, name);
    return v ? parse_decimal(*v) : std::nullopt;
}

// An infinity becomes the largest float of its sign, as the JSON reader reads a number beyond
// the float range, so no cell puts an unsaveable number into the drawing.
float saturated(float v) { return std::isinf(v) ? std::copysign(FLT_MAX, v) : v; }

// Raises a value to its minimum; not-a-number also takes the minimum.
float at_least(float v, float minimum) {
    v = saturated(v);
    // The test is written as v >= minimum because a comparison with not-a-number is false; testing
    // v < minimum instead would let it through.
    return v >= minimum ? v : minimum;
}

// Holds every cell name that is_connector, pending_connector and convert_shape ask for. A name
// asked for but not listed here would never be stored and would always look absent.
bool is_used_cell(std::string_view n) {
    static constexpr std::string_view kUsed[] = {"BeginX", "ObjType", "Width", "Height", "PinX",
                                                 "PinY", "FillForegnd", "LineColor", "CharColor"};
    for (std::string_view u : kUsed)
        if (n == u) return true;
    return false;
}

// Any one of three signs is enough: a BeginX cell, whatever its value, an ObjType of exactly "2",
// or a name containing "connector" in any case. write_connector in the Visio writer produces all
// three.
bool is_connector(const ShapeRecord& r) {
    if (r.cell("BeginX")) return true;
    const std::string* obj = cell(r, "ObjType");
    if (obj && *obj == "2") return true;
    return ascii_lower(r.name).find("connector") != std::string::npos;
}

// A connector record waits for the Connect elements, which come after the shapes.
struct PendingConnector {
    uint64_t id;
    std::string label;
    ColorRgba color;
};

PendingConnector pending_connector(const ShapeRecord& r) {
    PendingConnector p{r.id, r.text, ColorRgba{0x28, 0x5E, 0xA8, 255}};
    if (const std::string* v = cell(r, "LineColor"))
        if (auto color = parse_hex_color(*v)) p.color = *color;
    return p;
}

// Drops the connector unless both ends are known. The map holds only shape ids, so the ports are
// fixed: the line leaves the begin shape at the bottom and enters the end shape at the top.
// Whether shapes with those ids exist on the page is not checked here.
void convert_connector(const PendingConnector& r, const ConnectMap& connects, DiagramPage& page) {
    auto it = connects.find(r.id);
    if (it == connects.end() || !it->second.begin || !it->second.end) return;
    DiagramConnector c = new_connector(r.id, *it->second.begin, PortSide::Bottom, *it->second.end, PortSide::Top);
    c.label = r.label;
    c.stroke_color = r.color;
    page.connectors.push_back(std::move(c));
}

// Cells are in inches with the pin at the shape's centre and y growing upwards; the drawing uses
// 96 units to the inch, the top left corner and y growing downwards. With page_h 800, PinY 5 and
// Height 1, the centre is 800 - 480 = 320 and y is 320 - 48 = 272. With none of the four cells the
// shape is 140 by 72 around (200, 200).
void convert_shape(const ShapeRecord& r, float page_h, DiagramPage& page) {
    ShapeKind kind = kind_from_name(r.name);
    DiagramShape s = new_shape(r.id, kind, 0, 0, std::string());
    auto w = cell_number(r, "Width");
    auto h = cell_number(r, "Height");
    auto px = cell_number(r, "PinX");
    auto py = cell_number(r, "PinY");
    s.width = w ? at_least(*w * 96.0f, 40.0f) : 140.0f;
    s.height = h ? at_least(*h * 96.0f, 32.0f) : 72.0f;
    float cx = px ? saturated(*px * 96.0f) : 200.0f;
    float cy = py ? saturated(page_h - saturated(*py * 96.0f)) : 200.0f;
    s.x = at_least(cx - s.width / 2.0f, 16.0f);
    s.y = at_least(cy - s.height / 2.0f, 16.0f);
    auto take_color = [&](const char* name, ColorRgba& target) {
        if (const std::string* v = cell(r, name))
            if (auto color = parse_hex_color(*v)) target = *color;
    };
    take_color("FillForegnd", s.fill_color);
    take_color("LineColor", s.stroke_color);
    take_color("CharColor", s.text_color);
    s.text = r.text.empty() ? std::string(shape_default_text(kind)) : r.text;
    page.shapes.push_back(std::move(s));
}

}  // namespace

void ShapeRecord::set_cell(std::string_view n, std::string_view v) {
    for (auto& [k, value] : cells) {
        if (k == n) {
            value.assign(v);
            return;
        }
    }
    cells.emplace_back(std::string(n), std::string(v));
}

const std::string* ShapeRecord::cell(std::string_view n) const {
    for (auto& [k, value] : cells)
        if (k == n) return &value;
    return nullptr;
}

std::optional<uint64_t> parse_unsigned(std::string_view t) {
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests v * 10 + d against the limit without overflowing. With v = 1844674407370955161, d
        // = 5 gives a bound equal to v and passes, reaching UINT64_MAX exactly, while d = 6 gives
        // a bound one lower and is refused.
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// Checks the whole text against the grammar before std::from_chars sees it, since from_chars stops
// quietly at the first character it cannot use and does not take a leading '+'. The sign is cut
// off here and put back at the end.
std::optional<float> parse_decimal(std::string_view t) {
    std::string_view body = t;
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    auto named = [&](std::string_view word) {
        if (body.size() != word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k)
            if ((body[k] | 0x20) != word[k]) return false;
        return true;
    };
    if (named("inf") || named("infinity")) return negative ? -INFINITY : INFINITY;
    if (named("nan")) return NAN;
    // Digits with an optional point and fraction (at least one digit), optional exponent.
    size_t i = 0, digits = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;
    float v = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    // Out of range for a float can mean too large or too small, so the text is read again as a
    // double: "1e-50" fits there and narrows to 0. When the double fails as well, the sign of the
    // exponent decides: "1e-400" gives 0 and "1e400" infinity.
    if (ec == std::errc::result_out_of_range) {
        double d = 0;
        auto [p2, ec2] = std::from_chars(body.data(), body.data() + body.size(), d);
        (void)p2;
        if (ec2 == std::errc::result_out_of_range) {
            size_t e = body.find_first_of("eE");
            bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
            d = tiny ? 0.0 : HUGE_VAL;
        } else if (ec2 != std::errc()) {
            return std::nullopt;
        }
        v = static_cast<float>(d);
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    (void)p;
    return negative ? -v : v;
}

// FromSheet is the connector and ToSheet the shape it is glued to; a record without both ids
// leaves no entry in the map.
void parse_connect(std::string_view attrs, ConnectMap& connects) {
    std::string from_cell, from_sheet, to_sheet;
    bool has_cell = false, has_from = false, has_to = false;
    for_each_attribute(attrs, [&](std::string_view k, std::string_view v) {
        if (k == "FromCell" && !has_cell) decode_xml_text(v, from_cell), has_cell = true;
        else if (k == "FromSheet" && !has_from) decode_xml_text(v, from_sheet), has_from = true;
        else if (k == "ToSheet" && !has_to) decode_xml_text(v, to_sheet), has_to = true;
    });
    std::optional<uint64_t> from = has_from ? parse_unsigned(from_sheet) : std::nullopt;
    std::optional<uint64_t> to = has_to ? parse_unsigned(to_sheet) : std::nullopt;
    if (!from || !to) return;
    ConnectEnds& ends = connects[*from];
    // FromCell names the end. With neither "Begin" nor "End" in it, the first record of a
    // connector fills begin and the next one end. A later record for the same named end replaces
    // the earlier.
    if (from_cell.find("Begin") != std::string::npos) ends.begin = *to;
    else if (from_cell.find("End") == std::string::npos && !ends.begin) ends.begin = *to;
    else ends.end = *to;
}

DiagramPage parse_page_xml(std::string_view content, std::string_view page_name, float page_height,
                           uint64_t& highest_id) {
    ReadBudget budget;
    return parse_page_xml(content, page_name, page_height, highest_id, budget);
}

DiagramPage parse_page_xml(std::string_view content, std::string_view page_name, float page_height,
                           uint64_t& highest_id, ReadBudget& budget) {
    // Shapes are converted as their records close; connectors once every Connect is known.
    // Both keep the order of their records.
    DiagramPage page;
    page.name = std::string(page_name);
    page.page_size = page_height > 1000.0f ? PageSize::A4Portrait : PageSize::A4Landscape;
    ShapeRecord record;  // reused, so its buffers are allocated once
    ShapeRecord* open = nullptr;
    bool inside_text = false;
    std::vector<PendingConnector> connectors;
    ConnectMap connects;
    XmlPullReader reader(content);
    std::string n, v;
    // An error ends the loop like the end of the input: shapes already closed stay, queued
    // connectors are still resolved, and a record still open is lost.
    for (XmlEvent ev = reader.next(); ev.kind != XmlEventKind::End && ev.kind != XmlEventKind::Error;
         ev = reader.next()) {
        std::string_view local = local_name(ev.name);
        switch (ev.kind) {
        case XmlEventKind::StartTag:
        case XmlEventKind::EmptyTag:
            if (local == "Cell") {
                if (!open) break;
                // Only the cells the conversion reads are kept; the others cannot change the
                // result, and skipping them saves most of the work on a large page.
                std::string_view raw_n, raw_v;
                bool has_n = false, has_v = false;
                for_each_attribute(ev.attrs, [&](std::string_view k, std::string_view raw) {
                    if (k == "N" && !has_n) raw_n = raw, has_n = true;
                    else if (k == "V" && !has_v) raw_v = raw, has_v = true;
                });
                decode_xml_text(raw_n, n);
                if (n.empty() || !is_used_cell(n)) break;
                decode_xml_text(raw_v, v);
                open->set_cell(n, v);
            } else if (local == "Connect") {
                if (!budget.take_connects()) return page;
                parse_connect(ev.attrs, connects);
            } else if (ev.kind == XmlEventKind::StartTag && local == "Shape") {
                if (open) break;
                open = &record;
                open->id = 0;
                open->name.clear();
                open->text.clear();
                open->cells.clear();
                for (auto& [k, raw] : element_attributes(ev.attrs)) {
                    // NameU wins over Name whichever comes first; Name is used when NameU is
                    // missing.
                    if (k == "NameU") {
                        decode_xml_text(raw, open->name);
                    } else if (k == "Name" && open->name.empty()) {
                        decode_xml_text(raw, open->name);
                    } else if (k == "ID") {
                        decode_xml_text(raw, v);
                        open->id = parse_unsigned(v).value_or(1);
                    }
                }
            } else if (ev.kind == XmlEventKind::StartTag && local == "Text") {
                if (open) inside_text = true;
            }
            break;
        case XmlEventKind::Text:
            if (open && inside_text) {
                if (!open->text.empty()) open->text += '\n';
                decode_xml_text(ev.text, v);
                open->text += v;
            }
            break;
        case XmlEventKind::EndTag:
            if (local == "Shape" && open) {
                // The budget is asked before the record is used, so the record that passes the
                // limit is neither added nor counted in highest_id. Returning here also leaves out
                // every queued connector.
                if (!budget.take_items()) return page;
                if (open->id > highest_id) highest_id = open->id;
                if (is_connector(*open)) connectors.push_back(pending_connector(*open));
                else convert_shape(*open, page_height, page);
                open = nullptr;
            } else if (local == "Text") {
                inside_text = false;
            }
            break;
        default: break;
        }
    }
    for (const PendingConnector& c : connectors) convert_connector(c, connects, page);
    return page;
}

}  // namespace tolvane
