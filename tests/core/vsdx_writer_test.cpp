/*
 * Pins down the text of the Visio package parts: fixed parts by length and header, page XML line
 * by line, numbers digit by digit. Most tests build pages in memory, pass them to a write function
 * and compare the returned string with lines spelled out by hand. The expected coordinates rest on
 * two conversions: 96 drawing units make an inch, and y is flipped, because the drawing counts
 * down from the top while the output counts up from the bottom. The number formatter append_fixed
 * is tested on its own, against chosen cases and against snprintf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/vsdx_writer.h"

#include "exchange_test_util.h"

using namespace tolvane;

namespace {

using tolvane::testing::lines;

// The six leading spaces are part of the match, so a changed indent in the writer fails a test
// just as a wrong value does.
std::string cell_line(const char* n, const char* v) {
    return std::string("      <Cell N=\"") + n + "\" V=\"" + v + "\"/>";
}

DiagramPage one_shape_page(DiagramShape s, PageSize size = PageSize::A4Landscape) {
    DiagramPage p;
    p.name = "ページ-1";
    p.page_size = size;
    p.shapes.push_back(std::move(s));
    return p;
}

}  // namespace

TEST(VsdxWriter, FixedPartsHaveTheirLengths) {
    // A count of 0 is written as one page: the entry for page1 is there at offset 796, and a count
    // of 3 adds only two lines, 11 to 13.
    std::string types = write_content_types(0);
    EXPECT_EQ(types.find("  <Override PartName=\"/visio/pages/page1.xml\""), 796u);
    EXPECT_EQ(lines(types).size(), 11u);
    EXPECT_EQ(lines(write_content_types(3)).size(), 13u);
    EXPECT_EQ(kPackageRels.size(), 581u);
    EXPECT_EQ(kDocumentXml.size(), 324u);
    EXPECT_EQ(kDocumentRels.size(), 278u);
    // An empty list gives no Page element here, unlike the functions that take a count. The 9
    // characters are the closing Pages tag with its newline.
    EXPECT_EQ(write_pages_xml({}).size(), 202u + 9u);  // head and the end tag only
    EXPECT_EQ(write_pages_rels(0).find("  <Relationship"), 141u);
    // The four leading spaces matter: the Shapes container is indented by two, so this search can
    // only hit a shape element.
    EXPECT_EQ(write_page_xml(DiagramPage{}).find("    <Shape") , std::string::npos);
    EXPECT_EQ(write_page_xml(one_shape_page(new_shape(1, ShapeKind::Process, 0, 0, ""))).find("    <Shape"), 220u);
    // 56 is the length of the XML declaration including its newline.
    for (std::string_view part : {kPackageRels, kAppProperties, kDocumentXml, kDocumentRels})
        EXPECT_EQ(part.substr(0, 56), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
}

TEST(VsdxWriter, ProcessShapeCells) {
    // On an A4 landscape page, 794 units high, a 140 x 72 shape at (100, 100) has PinX = (100 +
    // 70) / 96 = 1.7708 and PinY = (794 - 136) / 96 = 6.8542. The pin is the shape's centre, so
    // LocPinX and LocPinY are half the width and height.
    std::string xml = write_page_xml(one_shape_page(new_shape(7, ShapeKind::Process, 100, 100, "A&B")));
    std::vector<std::string> expected{
        "    <Shape ID=\"7\" NameU=\"Process\" Name=\"Process\" Type=\"Shape\">",
        cell_line("PinX", "1.7708"), cell_line("PinY", "6.8542"), cell_line("Width", "1.4583"),
        cell_line("Height", "0.7500"), cell_line("LocPinX", "0.7292"), cell_line("LocPinY", "0.3750"),
        cell_line("FillForegnd", "#E8F1FC"), cell_line("LineColor", "#285EA8"), cell_line("LineWeight", "0.0208"),
        cell_line("CharColor", "#14263D"), cell_line("FillPattern", "1"),
        "      <Section N=\"Character\"><Row IX=\"0\"><Cell N=\"Color\" V=\"#14263D\"/></Row></Section>",
        "      <Section N=\"Geometry\" IX=\"0\">",
        "        <Row T=\"RelMoveTo\" IX=\"1\"><Cell N=\"X\" V=\"0\"/><Cell N=\"Y\" V=\"0\"/></Row>",
        "        <Row T=\"RelLineTo\" IX=\"2\"><Cell N=\"X\" V=\"1\"/><Cell N=\"Y\" V=\"0\"/></Row>",
        "        <Row T=\"RelLineTo\" IX=\"3\"><Cell N=\"X\" V=\"1\"/><Cell N=\"Y\" V=\"1\"/></Row>",
        "        <Row T=\"RelLineTo\" IX=\"4\"><Cell N=\"X\" V=\"0\"/><Cell N=\"Y\" V=\"1\"/></Row>",
        "        <Row T=\"RelLineTo\" IX=\"5\"><Cell N=\"X\" V=\"0\"/><Cell N=\"Y\" V=\"0\"/></Row>",
        "      </Section>",
        "      <Text>A&amp;B</Text>",
        "    </Shape>",
        "  </Shapes>",
        "  <Connects>",
        "  </Connects>",
        "</PageContents>",
    };
    std::vector<std::string> got = lines(xml);
    // The three head lines are left out of the comparison. This check must stay fatal and come
    // first, or begin() + 3 could run past the end.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(got.begin() + 3, got.end()), expected);
    EXPECT_EQ(xml.back(), '\n');
}

TEST(VsdxWriter, SmallShapeAndMasterNames) {
    DiagramShape s = new_shape(1, ShapeKind::Hexagon, 0, 0, "");
    // 10 units are 0.1042 inch, which is raised to the minimum of 0.2; a stroke of 0 is raised to
    // 0.01. LocPin is half of the raised size, so the minimum has to be applied before halving,
    // which would otherwise give 0.0521.
    s.width = s.height = 10;
    s.stroke_width = 0;
    std::string xml = write_page_xml(one_shape_page(s));
    EXPECT_NE(xml.find(cell_line("Width", "0.2000")), std::string::npos);
    EXPECT_NE(xml.find(cell_line("Height", "0.2000")), std::string::npos);
    EXPECT_NE(xml.find(cell_line("LocPinX", "0.1000")), std::string::npos);
    EXPECT_NE(xml.find(cell_line("LocPinY", "0.1000")), std::string::npos);
    EXPECT_NE(xml.find(cell_line("LineWeight", "0.0100")), std::string::npos);
    EXPECT_NE(xml.find("NameU=\"Preparation\" Name=\"Preparation\""), std::string::npos);
    EXPECT_NE(xml.find("<Text></Text>"), std::string::npos);
    EXPECT_EQ(master_name(ShapeKind::PcClient), "Workstation");
    // Rectangle gets the same name as a Process shape, so a master name does not identify the
    // kind.
    EXPECT_EQ(master_name(ShapeKind::Rectangle), "Process");
    EXPECT_EQ(master_name(ShapeKind::RoundedRect), "Start/End");
    EXPECT_EQ(master_name(ShapeKind::PackageFolder), "Package");
}

TEST(VsdxWriter, PageSizesAndNames) {
    std::vector<DiagramPage> pages(4);
    PageSize sizes[] = {PageSize::A4Landscape, PageSize::A4Portrait, PageSize::FhdCanvas, PageSize::LargeArchitecture};
    for (int i = 0; i < 4; ++i) pages[i].page_size = sizes[i], pages[i].name = "P" + std::to_string(i);
    // The name lands inside a quoted attribute, where a bare quote would end the value early, so
    // quotes must be escaped as well as the ampersand.
    pages[1].name = "R&D \"1\"";
    std::string xml = write_pages_xml(pages);
    std::vector<std::string> l = lines(xml);
    // Two head lines, nine lines per page and one end tag make 39. Page i starts at 2 + 9 * i,
    // which is where the offsets 4, 5 and 9 below come from.
    ASSERT_EQ(l.size(), 2u + 4u * 9u + 1u);
    EXPECT_EQ(l[2], "  <Page ID=\"1\" NameU=\"P0\" Name=\"P0\">");
    EXPECT_EQ(l[11], "  <Page ID=\"2\" NameU=\"R&amp;D &quot;1&quot;\" Name=\"R&amp;D &quot;1&quot;\">");
    const char* expected[][2] = {{"11.6875", "8.2708"}, {"8.2708", "11.6875"}, {"16.6667", "10.0000"}, {"22.9167", "14.5833"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l[4 + 9 * i], "      <Cell N=\"PageWidth\" V=\"" + std::string(expected[i][0]) + "\"/>");
        EXPECT_EQ(l[5 + 9 * i], "      <Cell N=\"PageHeight\" V=\"" + std::string(expected[i][1]) + "\"/>");
        EXPECT_EQ(l[9 + 9 * i], "    <Rel r:id=\"rId" + std::to_string(i + 1) + "\"/>");
    }
    // The ids here must equal the r:id values in the page list, since that is how a Page finds its
    // part. A count of 0 gives 4 lines: head, one relationship and end tag.
    std::vector<std::string> rels = lines(write_pages_rels(3));
    ASSERT_EQ(rels.size(), 6u);
    EXPECT_EQ(rels[4], "  <Relationship Id=\"rId3\" Type=\"http://schemas.microsoft.com/visio/2010/relationships/page\" Target=\"page3.xml\"/>");
    EXPECT_EQ(lines(write_pages_rels(0)).size(), 4u);
    EXPECT_NE(write_core_properties("A&B").find("  <dc:title>A&amp;B</dc:title>\n"), std::string::npos);
}

TEST(VsdxWriter, ConnectorRunsBetweenItsEnds) {
    DiagramPage p;
    p.page_size = PageSize::A4Landscape;
    DiagramConnector c;
    c.id = 42;
    c.from_shape_id = 5;
    c.to_shape_id = 6;
    // The alpha of 0 does not reach the output: LineColor is expected as plain RGB, #010203.
    c.stroke_color = ColorRgba{1, 2, 3, 0};
    c.stroke_width = 2;
    c.arrow = ArrowStyle::NoArrow;
    c.label = "<yes>";
    p.connectors.push_back(c);
    // Begin y is (794 - 100) / 96 = 7.2292 and end y is (794 - 180) / 96 = 6.3958, so the box is
    // 0.8333 high. Row coordinates count from the box's lower left corner, so a line running down
    // the page starts at Y 0.8333 and ends at 0.
    std::string xml = write_page_xml(p);
    std::vector<std::string> l = lines(xml);
    // The space after the element name in the search keeps it from stopping at the Shapes
    // container.
    size_t at = 0;
    while (at < l.size() && l[at].find("<Shape ") == std::string::npos) ++at;
    // Both shapes missing: from (100, 100) to (240, 180) in document units.
    std::vector<std::string> expected{
        "    <Shape ID=\"42\" NameU=\"Dynamic connector\" Name=\"Dynamic connector\" Type=\"Shape\">",
        cell_line("ObjType", "2"), cell_line("BeginX", "1.0417"), cell_line("BeginY", "7.2292"),
        cell_line("EndX", "2.5000"), cell_line("EndY", "6.3958"), cell_line("PinX", "1.7708"),
        cell_line("PinY", "6.8125"), cell_line("Width", "1.4583"), cell_line("Height", "0.8333"),
        cell_line("LocPinX", "0.7292"), cell_line("LocPinY", "0.4167"),
        cell_line("LineColor", "#010203"), cell_line("LineWeight", "0.0208"), cell_line("EndArrow", "4"),
        "      <Section N=\"Geometry\" IX=\"0\">",
        "        <Row T=\"MoveTo\" IX=\"1\"><Cell N=\"X\" V=\"0.0000\"/><Cell N=\"Y\" V=\"0.8333\"/></Row>",
        "        <Row T=\"LineTo\" IX=\"2\"><Cell N=\"X\" V=\"1.4583\"/><Cell N=\"Y\" V=\"0.0000\"/></Row>",
        "      </Section>",
        "      <Text>&lt;yes&gt;</Text>",
        "    </Shape>",
        "  </Shapes>",
        "  <Connects>",
        "    <Connect FromSheet=\"42\" FromCell=\"BeginX\" ToSheet=\"5\" ToCell=\"PinX\"/>",
        "    <Connect FromSheet=\"42\" FromCell=\"EndX\" ToSheet=\"6\" ToCell=\"PinX\"/>",
        "  </Connects>",
    };
    ASSERT_GE(l.size(), at + expected.size());
    EXPECT_EQ(std::vector<std::string>(l.begin() + at, l.begin() + at + expected.size()), expected);
}

TEST(VsdxWriter, ConnectorGeometryFollowsPortsInEveryDirection) {
    // Shapes 1 and 2 on a page; the connector runs from 2's Left to 1's Bottom (down and left
    // in the drawing's frame), and a vertical one from 1's Bottom to 1's Top.
    DiagramPage p;
    p.shapes.push_back(new_shape(1, ShapeKind::Process, 96, 96, ""));
    p.shapes.push_back(new_shape(2, ShapeKind::Process, 480, 384, ""));
    // If the later shape won, the end would be (70, 72) and the first connector's Width 410 / 96 =
    // 4.2708 instead of 3.2708.
    p.shapes.push_back(new_shape(1, ShapeKind::Process, 0, 0, ""));  // a later duplicate id is ignored
    DiagramConnector c;
    c.id = 10;
    c.from_shape_id = 2;
    c.from_port = PortSide::Left;
    c.to_shape_id = 1;
    c.to_port = PortSide::Bottom;
    p.connectors.push_back(c);
    // push_back stored a copy, so c can be reused. Its to_shape_id is still 1, which makes the
    // second connector join shape 1 to itself.
    c.id = 11;
    c.from_shape_id = 1;
    c.from_port = PortSide::Bottom;
    c.to_port = PortSide::Top;
    p.connectors.push_back(c);
    std::string xml = write_page_xml(p);
    size_t first = xml.find("<Shape ID=\"10\"");
    size_t second = xml.find("<Shape ID=\"11\"");
    ASSERT_NE(second, std::string::npos);
    // Cutting the text at the second connector keeps its cells from satisfying a search meant for
    // the first.
    std::string a = xml.substr(first, second - first), b = xml.substr(second);
    // Begin (480, 420) -> (5, 3.8958); end (166, 168) -> (1.7292, 6.5208).
    EXPECT_NE(a.find(cell_line("Width", "3.2708")), std::string::npos);
    EXPECT_NE(a.find(cell_line("Height", "2.6250")), std::string::npos);
    // The rows' numbers may carry a minus sign on a rounded zero, so they are compared as numbers.
    auto row = [](const std::string& part, const char* type) {
        size_t at = part.find(std::string("<Row T=\"") + type + "\"");
        EXPECT_NE(at, std::string::npos) << type;
        // Adding 3 steps over the V=" prefix to the number, and stof stops at the closing quote.
        // The second search starts inside X's value, so it finds Y's.
        size_t x = part.find("V=\"", at) + 3, y = part.find("V=\"", x) + 3;
        return std::pair<float, float>{std::stof(part.substr(x)), std::stof(part.substr(y))};
    };
    auto near = [](std::pair<float, float> got, float x, float y) {
        EXPECT_NEAR(got.first, x, 1e-4);
        EXPECT_NEAR(got.second, y, 1e-4);
    };
    near(row(a, "MoveTo"), 3.2708f, 0);
    near(row(a, "LineTo"), 0, 2.625f);
    // Both ends have x = 166, so the width of 0 is raised to 0.1 and the line runs down the middle
    // at 0.05. The height is 72 / 96 = 0.75.
    EXPECT_NE(b.find(cell_line("Width", "0.1000")), std::string::npos);
    near(row(b, "MoveTo"), 0.05f, 0);
    near(row(b, "LineTo"), 0.05f, 0.75f);
}

// Exact ties go to the even digit: 0.15625 gives 0.1562 and -12.25 gives -12.2. A negative value
// that rounds to zero keeps its minus sign.
TEST(VsdxWriter, FixedNumberFormat) {
    struct Case {
        float v;
        int decimals;
        const char* text;
    } cases[] = {
        {1.0f / 3, 4, "0.3333"}, {-0.00001f, 4, "-0.0000"}, {0.15625f, 4, "0.1562"}, {1e20f, 1, "100000002004087734272.0"},
        {2.0f, 1, "2.0"}, {-12.25f, 1, "-12.2"},
        // Never "inf" or "nan": the nearest finite value.
        {INFINITY, 1, "340282346638528859811704183484516925440.0"}, {-INFINITY, 1, "-340282346638528859811704183484516925440.0"},
        {NAN, 4, "0.0000"},
    };
    for (const Case& c : cases) {
        // append_fixed adds to the end of the string, so each case needs an empty one.
        std::string out;
        append_fixed(out, c.v, c.decimals);
        EXPECT_EQ(out, c.text);
    }
}

TEST(VsdxWriter, FixedNumberFormatMatchesPrintf) {
    // The fast path must agree with printf on every value, ties and signs included.
    std::mt19937 rng(7);
    // The default range covers every 32-bit pattern, so the floats drawn can have either sign and
    // any exponent.
    std::uniform_int_distribution<uint32_t> bits;
    std::vector<float> values{0.0f, -0.0f, 0.00005f, -0.00005f, 0.15625f, 2.5f, 0.25f, 1e14f, 9.9999e14f, 1e16f, -1e16f};
    for (int i = 0; i < 200000; ++i) {
        uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        // Infinities and NaN are left out because printf spells them as words while append_fixed
        // writes a finite number. Odd rounds keep the raw value, often huge or tiny; even rounds
        // fold it to below 5000 in magnitude.
        if (std::isfinite(f)) values.push_back(i % 2 ? f : std::fmod(f, 5000.0f));
    }
    for (float v : values) {
        for (int d : {1, 4}) {
            std::string out;
            append_fixed(out, v, d);
            // The largest float has 39 digits before the point, so 400 characters hold any result.
            std::vector<char> expected(400);
            std::snprintf(expected.data(), expected.size(), "%.*f", d, static_cast<double>(v));
            ASSERT_EQ(out, expected.data()) << v;
        }
    }
}
