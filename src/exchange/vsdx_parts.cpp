/*
 * Produces the text of the XML parts of a Visio package, from fixed relationship lists to the
 * contents of a page. Pages are numbered from 1, and that number ties the parts together: it goes
 * into the page's file name, its relationship id and its Page ID. Drawing units become inches by
 * dividing by 96, and y is turned over because Visio measures from the bottom of the page.
 * Measures pass through append_fixed, which the SVG writer uses too, and text from the drawing
 * through xml_escape.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "geometry/geometry.h"
#include "geometry/shape_index.h"
#include "exchange/vsdx_writer.h"
#include "exchange/xml_text.h"
#include "model/json_writer.h"

namespace tolvane {
namespace {

// These are macros because adjacent string literals join at compile time, which lets a whole part
// be one literal.
#define DECL "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define NS_RELS "http://schemas.openxmlformats.org/package/2006/relationships"
#define NS_VISIO "http://schemas.microsoft.com/office/visio/2012/main"
#define NS_OFFICE_R "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

// Indexed by the value of ShapeKind, so the order must follow the enum; a new kind in the middle
// needs its name at the same place. Some kinds share a name, so the page reader cannot tell them
// apart by it.
constexpr std::array<std::string_view, kShapeKindCount> kMasterNames{
    "Process", "Start/End", "Circle", "Decision", "Triangle", "Data", "Preparation",
    "Callout", "Star", "Text", "Process", "Decision", "Start/End", "Data", "Database",
    "Document", "Subprocess", "Server", "Cloud", "Router", "Workstation", "Firewall",
    "Actor", "Class", "Component", "Package",
};

void append_uint(std::string& out, uint64_t v) { out += std::to_string(v); }

void cell(std::string& out, std::string_view indent, std::string_view name, float v) {
    out += indent;
    out += "<Cell N=\"";
    out += name;
    out += "\" V=\"";
    append_fixed(out, v, 4);
    out += "\"/>\n";
}

// v goes in unescaped, so callers may pass only text without markup characters; here that is the
// output of color_to_hex.
void cell(std::string& out, std::string_view indent, std::string_view name, std::string_view v) {
    out += indent;
    out += "<Cell N=\"";
    out += name;
    out += "\" V=\"";
    out += v;
    out += "\"/>\n";
}

// The pin is the shape's centre. On a page 794 high, a shape at (100, 100) of 140 by 72 gets PinX
// 170 / 96 = 1.7708 and PinY (794 - 136) / 96 = 6.8542. The pin comes from the true size and not
// the raised one, so a shape thinner than 0.2 inch (19.2 units) grows evenly around its centre.
void write_shape(std::string& out, const DiagramShape& s, float page_h) {
    float width = std::max(s.width / 96.0f, 0.2f);
    float height = std::max(s.height / 96.0f, 0.2f);
    float pin_x = (s.x + s.width * 0.5f) / 96.0f;
    float pin_y = (page_h - (s.y + s.height * 0.5f)) / 96.0f;
    float weight = std::max(s.stroke_width / 96.0f, 0.01f);
    std::string_view name = master_name(s.kind);
    out += "    <Shape ID=\"";
    append_uint(out, s.id);
    out += "\" NameU=\"";
    out += name;
    out += "\" Name=\"";
    out += name;
    out += "\" Type=\"Shape\">\n";
    constexpr std::string_view in = "      ";
    cell(out, in, "PinX", pin_x);
    cell(out, in, "PinY", pin_y);
    cell(out, in, "Width", width);
    cell(out, in, "Height", height);
    // Half the written size, which puts the pin at the centre of the box; convert_shape relies on
    // that when it subtracts half the width and height.
    cell(out, in, "LocPinX", width * 0.5f);
    cell(out, in, "LocPinY", height * 0.5f);
    cell(out, in, "FillForegnd", color_to_hex(s.fill_color));
    cell(out, in, "LineColor", color_to_hex(s.stroke_color));
    cell(out, in, "LineWeight", weight);
    std::string text_color = color_to_hex(s.text_color);
    cell(out, in, "CharColor", text_color);
    // Other readers take the fill only with a pattern and the text colour from the
    // Character section, not from CharColor.
    out += "      <Cell N=\"FillPattern\" V=\"1\"/>\n";
    out += "      <Section N=\"Character\"><Row IX=\"0\"><Cell N=\"Color\" V=\"";
    out += text_color;
    out += "\"/></Row></Section>\n";
    // The Rel rows hold fractions of the width and height, so this fixed rectangle fits any size.
    // Every kind is written with the same outline, and only the name carries the kind.
    out += "      <Section N=\"Geometry\" IX=\"0\">\n"
           "        <Row T=\"RelMoveTo\" IX=\"1\"><Cell N=\"X\" V=\"0\"/><Cell N=\"Y\" V=\"0\"/></Row>\n"
           "        <Row T=\"RelLineTo\" IX=\"2\"><Cell N=\"X\" V=\"1\"/><Cell N=\"Y\" V=\"0\"/></Row>\n"
           "        <Row T=\"RelLineTo\" IX=\"3\"><Cell N=\"X\" V=\"1\"/><Cell N=\"Y\" V=\"1\"/></Row>\n"
           "        <Row T=\"RelLineTo\" IX=\"4\"><Cell N=\"X\" V=\"0\"/><Cell N=\"Y\" V=\"1\"/></Row>\n"
           "        <Row T=\"RelLineTo\" IX=\"5\"><Cell N=\"X\" V=\"0\"/><Cell N=\"Y\" V=\"0\"/></Row>\n"
           "      </Section>\n"
           "      <Text>";
    out += xml_escape(s.text);
    out += "</Text>\n    </Shape>\n";
}

// ix must be 0 to 9, since it is written as a single digit.
void geometry_point(std::string& out, std::string_view row, int ix, float x, float y) {
    out += "        <Row T=\"";
    out += row;
    out += "\" IX=\"";
    out += char('0' + ix);
    out += "\"><Cell N=\"X\" V=\"";
    append_fixed(out, x, 4);
    out += "\"/><Cell N=\"Y\" V=\"";
    append_fixed(out, y, 4);
    out += "\"/></Row>\n";
}

// An end whose shape is not on the page falls back to a fixed point, (100, 100) or (240, 180), so
// the connector is still written; write_svg leaves such a connector out.
void write_connector(std::string& out, const ShapeIndex& shapes, const DiagramConnector& c, float page_h) {
    const DiagramShape* from = shapes.find(c.from_shape_id);
    const DiagramShape* to = shapes.find(c.to_shape_id);
    Point b = from ? port_point(*from, c.from_port) : Point{100, 100};
    Point e = to ? port_point(*to, c.to_port) : Point{240, 180};
    float begin_x = b.x / 96.0f, begin_y = (page_h - b.y) / 96.0f;
    float end_x = e.x / 96.0f, end_y = (page_h - e.y) / 96.0f;
    float pin_x = (begin_x + end_x) * 0.5f, pin_y = (begin_y + end_y) * 0.5f;
    // A level or upright line has no extent in one direction; the minimum of 0.1 inch keeps its
    // box from having zero width or height.
    float width = std::max(std::fabs(end_x - begin_x), 0.1f);
    float height = std::max(std::fabs(end_y - begin_y), 0.1f);
    float weight = std::max(c.stroke_width / 96.0f, 0.01f);
    out += "    <Shape ID=\"";
    append_uint(out, c.id);
    out += "\" NameU=\"Dynamic connector\" Name=\"Dynamic connector\" Type=\"Shape\">\n"
           "      <Cell N=\"ObjType\" V=\"2\"/>\n";
    constexpr std::string_view in = "      ";
    cell(out, in, "BeginX", begin_x);
    cell(out, in, "BeginY", begin_y);
    cell(out, in, "EndX", end_x);
    cell(out, in, "EndY", end_y);
    cell(out, in, "PinX", pin_x);
    cell(out, in, "PinY", pin_y);
    cell(out, in, "Width", width);
    cell(out, in, "Height", height);
    // The line runs between the two ends in the shape's local frame, whose origin is the
    // lower left corner of the box around it.
    float left = pin_x - width * 0.5f, bottom = pin_y - height * 0.5f;
    cell(out, in, "LocPinX", width * 0.5f);
    cell(out, in, "LocPinY", height * 0.5f);
    cell(out, in, "LineColor", color_to_hex(c.stroke_color));
    cell(out, in, "LineWeight", weight);
    out += "      <Cell N=\"EndArrow\" V=\"4\"/>\n"
           "      <Section N=\"Geometry\" IX=\"0\">\n";
    // For a line from (2, 5) down to (2, 3) the pin is (2, 4) and the box 0.1 by 2, so left is
    // 1.95 and bottom 3; the points become (0.05, 2) and (0.05, 0).
    geometry_point(out, "MoveTo", 1, begin_x - left, begin_y - bottom);
    geometry_point(out, "LineTo", 2, end_x - left, end_y - bottom);
    out += "      </Section>\n      <Text>";
    out += xml_escape(c.label);
    out += "</Text>\n    </Shape>\n";
}

}  // namespace

// Scales the value to whole units of the last decimal and rounds ties to the even digit: 2.25 with
// one decimal becomes 22.5, rounds to 22 and gives 2.2.
void append_fixed(std::string& out, float value, int decimals) {
    value = json::finite_number(value);  // never "inf" or "nan" in a part or an image
    // A float times 10 or 10^4 is exact in a double (24 + 14 bits), so rounding that product
    // half to even gives exactly what printf gives, without its cost.
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
    double scaled = static_cast<double>(value) * (decimals >= 0 && decimals <= 4 ? kScale[decimals] : 0);
    // Below 1e15 the units fit a uint64_t and, with point and sign, the 32 characters of buf.
    if (decimals >= 0 && decimals <= 4 && std::isfinite(value) && std::fabs(scaled) < 1e15) {
        double r = std::nearbyint(std::fabs(scaled));
        auto units = static_cast<uint64_t>(r);
        char buf[32];
        char* end = buf + sizeof buf;
        char* p = end;
        // Digits are written backwards from the end of buf. The loop runs a fixed number of times
        // so that zeros are kept: 0.05 at four decimals is 500 units and gives 0500, and the do
        // loop then adds the 0 before the point.
        for (int i = 0; i < decimals; ++i) {
            *--p = char('0' + units % 10);
            units /= 10;
        }
        if (decimals > 0) *--p = '.';
        do {
            *--p = char('0' + units % 10);
            units /= 10;
        } while (units);
        // Taken from value and not from units, so -0.04 at one decimal gives -0.0, as printf does.
        if (std::signbit(value)) *--p = '-';
        out.append(p, static_cast<size_t>(end - p));
        return;
    }
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
    } else if (n > 0) {  // only huge magnitudes get here
        std::string big(static_cast<size_t>(n) + 1, '\0');
        std::snprintf(big.data(), big.size(), "%.*f", decimals, static_cast<double>(value));
        big.pop_back();
        out += big;
    }
}

// A value outside the table takes the first name, "Process", instead of reading past the end.
std::string_view master_name(ShapeKind kind) {
    auto i = static_cast<size_t>(kind);
    return i < kMasterNames.size() ? kMasterNames[i] : kMasterNames[0];
}

// Targets are relative to the package root and must match the entry names write_visio_package
// uses.
const std::string_view kPackageRels =
    DECL "<Relationships xmlns=\"" NS_RELS "\">\n"
    "  <Relationship Id=\"rId1\" Type=\"http://schemas.microsoft.com/visio/2010/relationships/document\" Target=\"visio/document.xml\"/>\n"
    "  <Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>\n"
    "  <Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"docProps/app.xml\"/>\n"
    "</Relationships>\n";

const std::string_view kAppProperties =
    DECL "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">\n"
    "  <Application>Tolvane</Application>\n"
    "  <AppVersion>1.0000</AppVersion>\n"
    "</Properties>\n";

const std::string_view kDocumentXml =
    DECL "<VisioDocument xmlns=\"" NS_VISIO "\" xmlns:r=\"" NS_OFFICE_R "\">\n"
    "  <DocumentSettings TopPage=\"0\" DefaultTextStyle=\"0\" DefaultLineStyle=\"0\" DefaultFillStyle=\"0\"/>\n"
    "</VisioDocument>\n";

const std::string_view kDocumentRels =
    DECL "<Relationships xmlns=\"" NS_RELS "\">\n"
    "  <Relationship Id=\"rId1\" Type=\"http://schemas.microsoft.com/visio/2010/relationships/pages\" Target=\"pages/pages.xml\"/>\n"
    "</Relationships>\n";

// Part names begin with a slash here, unlike the ZIP entry names. The overrides give the named
// parts their own type, as the default for xml is only the general one.
std::string write_content_types(size_t page_count) {
    std::string out =
        DECL "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
        "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
        "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
        "  <Default Extension=\"json\" ContentType=\"application/json\"/>\n"
        "  <Override PartName=\"/visio/document.xml\" ContentType=\"application/vnd.ms-visio.drawing.main+xml\"/>\n"
        "  <Override PartName=\"/visio/pages/pages.xml\" ContentType=\"application/vnd.ms-visio.pages+xml\"/>\n"
        "  <Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>\n"
        "  <Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>\n";
    for (size_t i = 1; i <= std::max<size_t>(1, page_count); ++i) {
        out += "  <Override PartName=\"/visio/pages/page";
        append_uint(out, i);
        out += ".xml\" ContentType=\"application/vnd.ms-visio.page+xml\"/>\n";
    }
    out += "</Types>\n";
    return out;
}

std::string write_core_properties(std::string_view title) {
    std::string out =
        DECL "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "  <dc:title>";
    out += xml_escape(title);
    out += "</dc:title>\n  <dc:creator>Tolvane</dc:creator>\n</cp:coreProperties>\n";
    return out;
}

// The third page gets ID 3 and rId3, which write_pages_rels points at page3.xml, so both must
// count pages in the same order.
std::string write_pages_xml(const std::vector<DiagramPage>& pages) {
    std::string out = DECL "<Pages xmlns=\"" NS_VISIO "\" xmlns:r=\"" NS_OFFICE_R "\">\n";
    uint64_t k = 0;
    for (const DiagramPage& p : pages) {
        ++k;
        std::string name = xml_escape(p.name);
        PageDimensions d = page_dimensions(p.page_size);
        out += "  <Page ID=\"";
        append_uint(out, k);
        out += "\" NameU=\"" + name + "\" Name=\"" + name + "\">\n    <PageSheet>\n";
        cell(out, "      ", "PageWidth", d.width / 96.0f);
        cell(out, "      ", "PageHeight", d.height / 96.0f);
        out += "      <Cell N=\"DrawingScale\" V=\"1\"/>\n"
               "      <Cell N=\"PageScale\" V=\"1\"/>\n"
               "    </PageSheet>\n"
               "    <Rel r:id=\"rId";
        append_uint(out, k);
        out += "\"/>\n  </Page>\n";
    }
    out += "</Pages>\n";
    return out;
}

std::string write_pages_rels(size_t page_count) {
    std::string out = DECL "<Relationships xmlns=\"" NS_RELS "\">\n";
    for (size_t i = 1; i <= std::max<size_t>(1, page_count); ++i) {
        out += "  <Relationship Id=\"rId";
        append_uint(out, i);
        out += "\" Type=\"http://schemas.microsoft.com/visio/2010/relationships/page\" Target=\"page";
        append_uint(out, i);
        out += ".xml\"/>\n";
    }
    out += "</Relationships>\n";
    return out;
}

std::string write_page_xml(const DiagramPage& page) {
    float page_h = page_dimensions(page.page_size).height;
    std::string out;
    out.reserve(256 + page.shapes.size() * 1400 + page.connectors.size() * 1300);
    out += DECL "<PageContents xmlns=\"" NS_VISIO "\" xmlns:r=\"" NS_OFFICE_R "\">\n  <Shapes>\n";
    for (const DiagramShape& s : page.shapes) write_shape(out, s, page_h);
    // Keeps pointers into page.shapes, so the page must not change while the index is used.
    ShapeIndex shapes(page);
    for (const DiagramConnector& c : page.connectors) write_connector(out, shapes, c, page_h);
    out += "  </Shapes>\n  <Connects>\n";
    // Two records tie each connector to its shapes. parse_connect tells the ends apart by "Begin"
    // or "End" in FromCell, and takes the connector from FromSheet and the shape from ToSheet.
    for (const DiagramConnector& c : page.connectors) {
        std::string id = std::to_string(c.id);
        out += "    <Connect FromSheet=\"" + id + "\" FromCell=\"BeginX\" ToSheet=\"" +
               std::to_string(c.from_shape_id) + "\" ToCell=\"PinX\"/>\n";
        out += "    <Connect FromSheet=\"" + id + "\" FromCell=\"EndX\" ToSheet=\"" +
               std::to_string(c.to_shape_id) + "\" ToCell=\"PinX\"/>\n";
    }
    out += "  </Connects>\n</PageContents>\n";
    return out;
}

}  // namespace tolvane
