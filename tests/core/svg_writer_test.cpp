/*
 * Compares the text from write_svg with fixed expectations, without a renderer. The first test
 * pins a whole image line by line: background, then connectors, then shapes, with escaping and
 * rounding. The second looks at page choice, page sizes, corner radii and connectors whose shapes
 * are missing. Both build their documents in memory and use connector() for lines that run from a
 * right port to a left port.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "exchange/svg_writer.h"

#include "exchange_test_util.h"

using namespace tolvane;

namespace {

using tolvane::testing::lines;

DiagramConnector connector(uint64_t id, uint64_t from, uint64_t to, std::string label) {
    DiagramConnector c;
    c.id = id;
    c.from_shape_id = from;
    c.from_port = PortSide::Right;
    c.to_shape_id = to;
    c.to_port = PortSide::Left;
    c.label = std::move(label);
    // The alpha of 0 is deliberate input: the expected lines still show #285EA8 with no opacity.
    c.stroke_color = ColorRgba{0x28, 0x5E, 0xA8, 0};
    c.stroke_width = 2.5f;
    return c;
}

}  // namespace

TEST(SvgWriter, WholeImageOfThePage) {
    DiagramDocument doc = new_document();
    DiagramPage& p = doc.pages[0];
    p.shapes.push_back(new_shape(1, ShapeKind::Process, 100, 100, "<A&B>"));
    // 300.25 is exact in binary, so printing one decimal rounds the tie to the even digit: 300.2,
    // and the right edge 440.25 becomes 440.2.
    p.shapes.push_back(new_shape(2, ShapeKind::Ellipse, 300.25f, 100, ""));
    // With height 90 the ports sit at y = 100 + 45 = 145 and the ellipse gets rx 45, half its
    // height. The label of connector 3 then lands midway between the ends: (240 + 300.25) / 2
    // gives 270.1 and (136 + 145) / 2 gives 140.5.
    p.shapes[1].height = 90;
    p.connectors.push_back(connector(3, 1, 2, "\"y\"&'n'"));
    p.connectors.push_back(connector(4, 2, 1, ""));
    // No shape has id 99, so this connector must leave neither a line nor its label.
    p.connectors.push_back(connector(5, 1, 99, "gone"));
    std::vector<std::string> expected{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1122\" height=\"794\" viewBox=\"0 0 1122 794\">",
        "  <rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>",
        "  <line x1=\"240.0\" y1=\"136.0\" x2=\"300.2\" y2=\"145.0\" stroke=\"#285EA8\" stroke-width=\"2.5\"/>",
        "  <text x=\"270.1\" y=\"140.5\" font-family=\"Yu Gothic UI, sans-serif\" font-size=\"12\" fill=\"#285EA8\" "
        "text-anchor=\"middle\">&quot;y&quot;&amp;&apos;n&apos;</text>",
        "  <line x1=\"440.2\" y1=\"145.0\" x2=\"100.0\" y2=\"136.0\" stroke=\"#285EA8\" stroke-width=\"2.5\"/>",
        "  <rect x=\"100.0\" y=\"100.0\" width=\"140.0\" height=\"72.0\" rx=\"4.0\" fill=\"#E8F1FC\" stroke=\"#285EA8\" "
        "stroke-width=\"2.0\"/>",
        "  <text x=\"170.0\" y=\"141.0\" font-family=\"Yu Gothic UI, sans-serif\" font-size=\"14.0\" fill=\"#14263D\" "
        "text-anchor=\"middle\">&lt;A&amp;B&gt;</text>",
        "  <rect x=\"300.2\" y=\"100.0\" width=\"140.0\" height=\"90.0\" rx=\"45.0\" fill=\"#E8F1FC\" stroke=\"#285EA8\" "
        "stroke-width=\"2.0\"/>",
        "  <text x=\"370.2\" y=\"150.0\" font-family=\"Yu Gothic UI, sans-serif\" font-size=\"14.0\" fill=\"#14263D\" "
        "text-anchor=\"middle\"></text>",
        "</svg>",
    };
    std::string svg = write_svg(doc);
    EXPECT_EQ(lines(svg), expected);
    EXPECT_EQ(svg.back(), '\n');
}

TEST(SvgWriter, CornerRadiiAndPageChoice) {
    DiagramDocument doc = new_document();
    doc.pages.push_back(default_page());
    doc.pages[1].page_size = PageSize::LargeArchitecture;
    doc.pages[1].shapes.push_back(new_shape(1, ShapeKind::Terminator, 0, 0, "a\nb"));
    doc.pages[1].shapes.push_back(new_shape(2, ShapeKind::RoundedRect, 0, 0, ""));
    doc.pages[1].connectors.push_back(connector(3, 7, 8, "label"));  // page has no such shapes
    doc.active_page = 9;  // past the last page: the last page is written
    std::string svg = write_svg(doc);
    EXPECT_NE(svg.find("width=\"2200\" height=\"1400\" viewBox=\"0 0 2200 1400\""), std::string::npos);
    // Three opening lines, a rect and a text for each of two shapes, one more line for the break
    // inside the label, and the closing tag: 9.
    EXPECT_EQ(lines(svg).size(), 3u + 4u + 1u + 1u);  // a\nb stays inside one element
    EXPECT_NE(svg.find("text-anchor=\"middle\">a\nb</text>"), std::string::npos);
    EXPECT_EQ(svg.find("<line"), std::string::npos);
    EXPECT_EQ(svg.find("label"), std::string::npos);
    size_t first = svg.find("rx=\"18.0\"");
    ASSERT_NE(first, std::string::npos);
    // Searching on from just past the first hit proves that both shapes have this radius.
    EXPECT_NE(svg.find("rx=\"18.0\"", first + 1), std::string::npos);

    // active_page is still 9, so this size is read from the last page again.
    doc.pages[1].page_size = PageSize::FhdCanvas;
    EXPECT_NE(write_svg(doc).find("width=\"1600\" height=\"960\" viewBox=\"0 0 1600 960\""), std::string::npos);
    doc.active_page = 0;
    EXPECT_NE(write_svg(doc).find("viewBox=\"0 0 1122 794\""), std::string::npos);
    EXPECT_NE(write_svg(DiagramDocument{}).find("</svg>"), std::string::npos);  // no pages: an empty image
}
