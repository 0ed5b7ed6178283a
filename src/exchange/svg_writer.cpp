/*
 * Renders the active page as one SVG string: a white background, then connectors as straight lines
 * with their labels, then shapes as rounded rectangles with centred text. Coordinates are written
 * in drawing units with one decimal, and both passes share text_element for their text. Connector
 * ends are found through a ShapeIndex built over the page, and nothing in the document is changed.
 */
#include "exchange/svg_writer.h"

#include <algorithm>

#include "geometry/geometry.h"
#include "geometry/shape_index.h"
#include "exchange/vsdx_writer.h"
#include "exchange/xml_text.h"

namespace tolvane {
namespace {

void num(std::string& out, float v) { append_fixed(out, v, 1); }

// Appends ` name="v"` with v to one decimal.
void num_attr(std::string& out, const char* name, float v) {
    out += ' ';
    out += name;
    out += "=\"";
    num(out, v);
    out += '"';
}

// Every kind is drawn as a rect, so this radius is all that sets their outlines apart. An ellipse
// takes half its height: 140 by 72 gets 36, which makes both ends semicircles.
float corner_radius(const DiagramShape& s) {
    switch (s.kind) {
    case ShapeKind::RoundedRect:
    case ShapeKind::Terminator: return 18.0f;
    case ShapeKind::Ellipse: return s.height * 0.5f;
    default: return 4.0f;
    }
}

// Only text is escaped; font_size goes in as it stands and must hold no markup.
void text_element(std::string& out, float x, float y, std::string_view font_size, ColorRgba color,
                  std::string_view text) {
    out += "  <text";
    num_attr(out, "x", x);
    num_attr(out, "y", y);
    out += " font-family=\"Yu Gothic UI, sans-serif\" font-size=\"";
    out += font_size;
    out += "\" fill=\"";
    out += color_to_hex(color);
    out += "\" text-anchor=\"middle\">";
    out += xml_escape(text);
    out += "</text>\n";
}

}  // namespace

std::string write_svg(const DiagramDocument& doc) {
    static const DiagramPage empty_page = default_page();
    const DiagramPage* active = current_page(doc);
    const DiagramPage& page = active ? *active : empty_page;
    PageDimensions d = page_dimensions(page.page_size);
    std::string w = std::to_string(static_cast<long>(d.width));
    std::string h = std::to_string(static_cast<long>(d.height));
    std::string out;
    out.reserve(256 + page.shapes.size() * 330 + page.connectors.size() * 200);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " +
           w + " " + h + "\">\n";
    out += "  <rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    ShapeIndex shapes(page);
    // SVG paints in document order, so the lines come first and shapes cover them where they
    // overlap.
    for (const DiagramConnector& c : page.connectors) {
        const DiagramShape* from = shapes.find(c.from_shape_id);
        const DiagramShape* to = shapes.find(c.to_shape_id);
        // A connector with an unknown end is left out together with its label.
        if (!from || !to) continue;
        Point a = port_point(*from, c.from_port), b = port_point(*to, c.to_port);
        std::string stroke = color_to_hex(c.stroke_color);
        out += "  <line";
        num_attr(out, "x1", a.x);
        num_attr(out, "y1", a.y);
        num_attr(out, "x2", b.x);
        num_attr(out, "y2", b.y);
        out += " stroke=\"" + stroke + "\"";
        num_attr(out, "stroke-width", c.stroke_width);
        out += "/>\n";
        if (!c.label.empty())
            text_element(out, (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, "12", c.stroke_color, c.label);
    }
    for (const DiagramShape& s : page.shapes) {
        out += "  <rect";
        num_attr(out, "x", s.x);
        num_attr(out, "y", s.y);
        num_attr(out, "width", s.width);
        num_attr(out, "height", s.height);
        num_attr(out, "rx", corner_radius(s));
        out += " fill=\"" + color_to_hex(s.fill_color) + "\" stroke=\"" + color_to_hex(s.stroke_color) + "\"";
        num_attr(out, "stroke-width", s.stroke_width);
        out += "/>\n";
        std::string size;
        append_fixed(size, s.font_size, 1);
        // The y of an SVG text is its baseline, so 5 units below the middle bring the letters
        // about level with it: y 100 and height 72 give 141.
        text_element(out, s.x + s.width * 0.5f, s.y + s.height * 0.5f + 5.0f, size, s.text_color, s.text);
    }
    out += "</svg>\n";
    return out;
}

}  // namespace tolvane
