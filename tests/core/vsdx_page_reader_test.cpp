/*
 * Feeds small pieces of page XML to parse_page_xml and compares the DiagramPage that comes back.
 * The helpers wrap a body in a page, write geometry cells and run the parse, so most tests state
 * only the shape records that matter. Geometry cells are in inches from the bottom left with the
 * pin at the shape's centre, while the result is in units of 1/96 inch from the top left. The
 * highest id is passed by reference and raised as shapes are accepted. The last tests cover the
 * number parsers and the limits that a ReadBudget sets.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include <string>

#include "exchange/page_reader.h"

using namespace tolvane;

namespace {

// The body lands inside the Shapes element, so a test that needs a sibling such as Connects closes
// Shapes itself and opens it again at the end.
std::string page(std::string_view body) {
    return "<?xml version=\"1.0\"?>\n<PageContents xmlns=\"x\"><Shapes>" + std::string(body) + "</Shapes></PageContents>";
}

// Without a pointer the id count starts at 1 in a local and is dropped; with one, the caller's
// variable is both the starting value and the result.
DiagramPage parse(std::string_view body, float height = 794, uint64_t* highest = nullptr) {
    uint64_t h = 1;
    DiagramPage p = parse_page_xml(page(body), "P", height, highest ? *highest : h);
    return p;
}

std::string cells(float pin_x, float pin_y, float w, float h) {
    auto c = [](const char* n, float v) { return "<Cell N=\"" + std::string(n) + "\" V=\"" + std::to_string(v) + "\"/>"; };
    return c("PinX", pin_x) + c("PinY", pin_y) + c("Width", w) + c("Height", h);
}

}  // namespace

// With no cells the centre is at 200, 200 and the size 140 by 72, so the corner is 200 - 70 = 130
// and 200 - 36 = 164.
TEST(PageReader, NamedShapeWithoutCellsTakesDefaults) {
    DiagramPage p = parse("<Shape ID=\"5\" NameU=\"Decision\"></Shape>");
    ASSERT_EQ(p.shapes.size(), 1u);
    const DiagramShape& s = p.shapes[0];
    DiagramShape expected = new_shape(5, ShapeKind::Decision, 130, 164, "条件分岐");
    // The reader's default size applies whatever the kind, so it replaces the one new_shape gave.
    // The comparison below covers the whole shape, colours and text included.
    expected.width = 140;
    expected.height = 72;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(p.name, "P");
}

TEST(PageReader, PositionAndSizeFromCells) {
    // In the first row x = 96 - 48 = 48 and y = 794 - 96 - 24 = 674. Size is raised to its minimum
    // before the corner is worked out: in the second row width 0.2 becomes 40, so x = 96 - 20 =
    // 76. The corner is then held to at least 16 in both directions. A cell whose value does not
    // read leaves the default.
    struct Case {
        std::string cells;
        float x, y, w, h;
    } cases[] = {
        {cells(1, 1, 1, 0.5f), 48, 674, 96, 48},
        {cells(1, 1, 0.2f, 0.1f), 76, 682, 40, 32},                   // raised to 40 by 32
        {cells(0, 1, 1, 0.5f), 16, 674, 96, 48},                      // x raised to 16
        {"<Cell N=\"Width\" V=\" 1\"/><Cell N=\"PinX\" V=\"abc\"/>", 130, 164, 140, 72},  // do not read
        {"<Cell N=\"Width\" V=\"+1e0\"/><Cell N=\"Height\" V=\"nan\"/>", 152, 184, 96, 32},
        // Beyond the float range as the JSON reader reads it: the largest float of its sign.
        {"<Cell N=\"Width\" V=\"1e40\"/><Cell N=\"PinX\" V=\"-inf\"/>", 16, 164, FLT_MAX, 72},
        {"<Cell N=\"Height\" V=\"3.4028235e38\"/><Cell N=\"PinX\" V=\"1e39\"/>", FLT_MAX, 16, 140, FLT_MAX},
        {"<Cell N=\"Width\" V=\"-1e39\"/><Cell N=\"PinY\" V=\"-1e39\"/>", 180, FLT_MAX, 40, 72},
        {"<Cell N=\"PinX\" V=\"1\"/><Cell N=\"PinX\" V=\"2\"/>", 122, 164, 140, 72},  // the later cell wins
    };
    for (const Case& c : cases) {
        DiagramPage p = parse("<Shape ID=\"2\">" + c.cells + "</Shape>");
        ASSERT_EQ(p.shapes.size(), 1u) << c.cells;
        const DiagramShape& s = p.shapes[0];
        // In the FLT_MAX rows this tolerance is far below one float step, so it amounts to
        // equality, and a result that overflowed to infinity fails.
        EXPECT_NEAR(s.x, c.x, 1e-3) << c.cells;
        EXPECT_NEAR(s.y, c.y, 1e-3) << c.cells;
        EXPECT_NEAR(s.width, c.w, 1e-3) << c.cells;
        EXPECT_NEAR(s.height, c.h, 1e-3) << c.cells;
    }
}

TEST(PageReader, IdRules) {
    // A missing attribute gives 0, while one that is present but does not read gives 1. That
    // includes the empty string, a minus sign and 18446744073709551616, one more than 64 bits can
    // hold; the largest 64-bit value itself is kept.
    struct Case {
        const char* attr;
        uint64_t id;
    } cases[] = {
        {"ID=\"12\"", 12}, {"ID=\"+7\"", 7}, {"ID=\"-3\"", 1}, {"ID=\"\"", 1},
        {"ID=\"18446744073709551616\"", 1}, {"ID=\"18446744073709551615\"", UINT64_MAX}, {"", 0},
    };
    for (const Case& c : cases) {
        uint64_t highest = 1;
        DiagramPage p = parse("<Shape " + std::string(c.attr) + "/><Shape " + c.attr + "></Shape>", 794, &highest);
        ASSERT_EQ(p.shapes.size(), 1u) << c.attr;  // the self-closing one gives nothing
        EXPECT_EQ(p.shapes[0].id, c.id) << c.attr;
        // The count starts at 1 and is only raised, so a shape with id 0 leaves it at 1.
        EXPECT_EQ(highest, std::max<uint64_t>(1, c.id)) << c.attr;
    }
}

TEST(PageReader, KindFromNameKeywords) {
    // Keywords match inside a longer name and without regard to case, so "Legend" gives the same
    // kind as "Start/End". "Database" also contains "Data", so the longer word has to win. A
    // non-empty NameU beats Name in either order; an empty one lets Name decide. With no match the
    // kind is Process.
    struct Case {
        const char* attrs;
        ShapeKind kind;
    } cases[] = {
        {"NameU=\"Rectangle\"", ShapeKind::Process},   {"NameU=\"Triangle\"", ShapeKind::Process},
        {"NameU=\"Subprocess\"", ShapeKind::Process},  {"NameU=\"Start/End\"", ShapeKind::Terminator},
        {"NameU=\"Legend\"", ShapeKind::Terminator},   {"NameU=\"Database\"", ShapeKind::Database},
        {"NameU=\"Data\"", ShapeKind::DataIo},         {"NameU=\"Workstation\"", ShapeKind::PcClient},
        {"NameU=\"Circle\"", ShapeKind::Ellipse},      {"NameU=\"DIAMOND.12\"", ShapeKind::Decision},
        {"NameU=\"Firewall\"", ShapeKind::Firewall},   {"NameU=\"Package\"", ShapeKind::PackageFolder},
        {"NameU=\"Decision\" Name=\"Cloud\"", ShapeKind::Decision},
        {"Name=\"Cloud\" NameU=\"Decision\"", ShapeKind::Decision},
        {"NameU=\"\" Name=\"Cloud\"", ShapeKind::Cloud},
        {"NameU=\"Server\" NameU=\"Cloud\"", ShapeKind::Server},  // a repeated attribute counts once
        {"v:NameU=\"Cloud\"", ShapeKind::Process},  // attribute names compare with their prefix
    };
    for (const Case& c : cases) {
        DiagramPage p = parse("<Shape ID=\"1\" " + std::string(c.attrs) + "></Shape>");
        ASSERT_EQ(p.shapes.size(), 1u) << c.attrs;
        EXPECT_EQ(p.shapes[0].kind, c.kind) << c.attrs;
        // Only the colours of this shape are used, so its position and text are arbitrary.
        DiagramShape colors = new_shape(1, c.kind, 0, 0, "");
        EXPECT_EQ(p.shapes[0].fill_color, colors.fill_color) << c.attrs;
        EXPECT_EQ(p.shapes[0].text, shape_default_text(c.kind)) << c.attrs;
    }
}

TEST(PageReader, TextRunsAndColours) {
    // An element prefix is ignored, unlike an attribute prefix. The cp element splits the text
    // into two runs, which are trimmed and joined by a line break. Named entities are decoded,
    // while the numeric reference stays as written.
    DiagramPage p = parse(
        "<v:Shape ID=\"3\" NameU=\"Process\"><v:Cell N=\"FillForegnd\" V=\"#FF0000\"/>"
        "<Cell N=\"LineColor\" V=\"red\"/><Cell N=\"CharColor\" V=\"#00ff00\"></Cell>"
        "<Text>\n  fish &amp; chips  <cp IX=\"0\"/> a &lt;b&gt; &#65;</Text></v:Shape>");
    ASSERT_EQ(p.shapes.size(), 1u);
    const DiagramShape& s = p.shapes[0];
    EXPECT_EQ(s.text, "fish & chips\na <b> &#65;");
    EXPECT_EQ(s.fill_color, (ColorRgba{255, 0, 0, 255}));
    // "red" is not a hex colour, so the stroke stays at the kind's default.
    EXPECT_EQ(s.stroke_color, new_shape(0, ShapeKind::Process, 0, 0, "").stroke_color);
    EXPECT_EQ(s.text_color, (ColorRgba{0, 255, 0, 255}));
    EXPECT_EQ(s.stroke_width, 2.0f);
    EXPECT_EQ(s.font_size, 14.0f);
}

TEST(PageReader, ConnectorsNeedBothEnds) {
    std::string conn = "<Shape ID=\"9\" NameU=\"Line\"><Cell N=\"ObjType\" V=\"2\"/><Cell N=\"LineColor\" V=\"#FF0000\"/>"
                       "<Text>はい</Text></Shape>";
    auto connect = [](const char* cell, int to) {
        return "<Connect FromSheet=\"9\" FromCell=\"" + std::string(cell) + "\" ToSheet=\"" + std::to_string(to) + "\"/>";
    };
    // A cell name beginning with Begin sets the from end and one beginning with End the to end,
    // the later record winning: EndY with 5 replaces EndX with 4. Other names fill the ends in
    // turn, so X, X gives 3 and 4. Two End records leave the from end unset and the connector is
    // dropped, as does a ToSheet that is not a number.
    struct Case {
        std::string connects;
        bool kept;
        uint64_t from, to;
    } cases[] = {
        {connect("BeginX", 3) + connect("EndX", 4), true, 3, 4},
        {connect("EndX", 4) + connect("BeginX", 3), true, 3, 4},
        {connect("BeginX", 3), false, 0, 0},
        {connect("EndX", 3) + connect("EndX", 4), false, 0, 0},
        {connect("X", 3) + connect("X", 4), true, 3, 4},
        {connect("BeginX", 3) + connect("EndX", 4) + connect("EndY", 5), true, 3, 5},
        {connect("BeginX", 3) + "<Connect FromSheet=\"9\" FromCell=\"EndX\" ToSheet=\"x\"/>", false, 0, 0},
    };
    for (const Case& c : cases) {
        DiagramPage p = parse(conn + "</Shapes><Connects>" + c.connects + "</Connects><Shapes>");
        // The record counts as a connector even when it is dropped for lack of an end; it must not
        // turn into a shape.
        EXPECT_TRUE(p.shapes.empty());
        ASSERT_EQ(p.connectors.size(), c.kept ? 1u : 0u) << c.connects;
        if (!c.kept) continue;
        // No shape 3, 4 or 5 is on the page: a connector is kept on the strength of its Connect
        // records alone.
        const DiagramConnector& k = p.connectors[0];
        EXPECT_EQ(k.id, 9u);
        EXPECT_EQ(k.from_shape_id, c.from);
        EXPECT_EQ(k.to_shape_id, c.to);
        EXPECT_EQ(k.from_port, PortSide::Bottom);
        EXPECT_EQ(k.to_port, PortSide::Top);
        EXPECT_EQ(k.label, "はい");
        EXPECT_EQ(k.stroke_color, (ColorRgba{255, 0, 0, 255}));
        EXPECT_EQ(k.stroke_width, 2.0f);
    }
    // A name with "connector" makes a connector whatever its cells; a bad colour gives the default.
    DiagramPage p = parse("<Shape ID=\"9\" NameU=\"Dynamic connector\"><Cell N=\"LineColor\" V=\"x\"/></Shape>" +
                          connect("BeginX", 1) + connect("EndX", 2));
    // Here the Connect records sit directly inside Shapes and are still read.
    ASSERT_EQ(p.connectors.size(), 1u);
    EXPECT_EQ(p.connectors[0].stroke_color, (ColorRgba{0x28, 0x5E, 0xA8, 255}));
}

TEST(PageReader, GroupsAndMalformedXml) {
    uint64_t highest = 1;
    // A nested Shape opens no record of its own while one is open: the child's width of 2 and its
    // text go to shape 10, whose height stays 96. The child's end tag closes that record, so the
    // next nested Shape, 11, starts a new one.
    DiagramPage p = parse(
        "<Shape ID=\"10\" NameU=\"Cloud\">" + cells(1, 1, 1, 1) +
            "<Shapes><Shape ID=\"50\"><Cell N=\"Width\" V=\"2\"/><Text>child</Text></Shape>"
            "<Shape ID=\"11\"><Text>second</Text></Shape></Shapes></Shape>",
        794, &highest);
    ASSERT_EQ(p.shapes.size(), 2u);
    EXPECT_EQ(p.shapes[0].id, 10u);
    EXPECT_EQ(p.shapes[0].kind, ShapeKind::Cloud);
    EXPECT_NEAR(p.shapes[0].width, 192, 1e-3);
    EXPECT_NEAR(p.shapes[0].height, 96, 1e-3);
    EXPECT_EQ(p.shapes[0].text, "child");
    EXPECT_EQ(p.shapes[1].id, 11u);
    EXPECT_EQ(highest, 11u);  // the first child's id raises nothing

    // Reset because the variable still holds 11 from the parse above and would not be lowered.
    highest = 1;
    p = parse("<Shape ID=\"1\"/><Shape ID=\"2\"></Shape><Shape ID=\"3\"></Shape><Shape ID=\"4\"></Shape>"
              "<Shape ID=\"99\"><Text>a & b</Text></Shape>",
              794, &highest);
    // The bare ampersand stops the parse. Shape 1 closes itself and gives nothing, which leaves 2,
    // 3 and 4.
    ASSERT_EQ(p.shapes.size(), 3u);
    EXPECT_EQ(p.shapes[2].id, 4u);
    EXPECT_EQ(highest, 4u);  // the record open at the error is discarded
}

TEST(PageReader, PageSizeFollowsHeight) {
    // The page is portrait only above 1000; exactly 1000 is still landscape.
    EXPECT_EQ(parse("", 1001).page_size, PageSize::A4Portrait);
    EXPECT_EQ(parse("", 1000).page_size, PageSize::A4Landscape);
    DiagramPage p = parse("<Shape ID=\"1\">" + cells(1, 1, 1, 1) + "</Shape>", 1122);
    // The given height is also what y is measured down from: 1122 - 96 - 48 = 978.
    EXPECT_NEAR(p.shapes[0].y, 1122 - 96 - 48, 1e-3);
}

TEST(PageReader, NumberParsing) {
    EXPECT_EQ(parse_decimal("1.5"), 1.5f);
    EXPECT_EQ(parse_decimal("-.5e1"), -5.0f);
    EXPECT_EQ(parse_decimal("+3."), 3.0f);
    // Too small for a float reads as zero rather than failing, just as too large is limited in the
    // geometry test.
    EXPECT_EQ(parse_decimal("1e-50"), 0.0f);
    // The whole string must be a number: no surrounding space, no hex or comma, at least one
    // mantissa digit and, after an e, an exponent digit.
    for (const char* bad : {"", " 1", "1 ", "e5", ".", "1e", "0x10", "1,5", "--1"})
        EXPECT_FALSE(parse_decimal(bad).has_value()) << bad;
    EXPECT_EQ(parse_unsigned("+0"), 0u);
    EXPECT_FALSE(parse_unsigned("+").has_value());
    EXPECT_FALSE(parse_unsigned("1 ").has_value());
}

// Shapes and connectors share the item bound; the Connect records, two for each connector the
// editor writes, have twice that bound of their own.
TEST(PageReader, ConnectRecordsHaveABoundOfTheirOwn) {
    const std::string connect = "<Connect FromSheet=\"3\" FromCell=\"BeginX\" ToSheet=\"1\"/>";
    const std::string two_shapes_and_a_connector =
        "<PageContents><Shapes><Shape ID=\"1\"></Shape><Shape ID=\"2\"></Shape>"
        "<Shape ID=\"3\"><Cell N=\"ObjType\" V=\"2\"/></Shape></Shapes><Connects>";
    struct Case {
        // The item bound below is 3, so the bound on Connect records is 6: the sixth is accepted
        // and the seventh sets the reason.
        int connects;
        const char* reason;  // empty: within the bound
    } cases[] = {{6, ""}, {7, "the drawing holds more than 6 Connect records"}};
    for (const Case& c : cases) {
        std::string content = two_shapes_and_a_connector;
        for (int i = 0; i < c.connects; ++i) content += connect;
        content += "</Connects></PageContents>";
        ReadBudget budget(ReadBudget::kMaxBytes, 3);
        uint64_t highest = 1;
        DiagramPage page = parse_page_xml(content, "p", 794, highest, budget);
        EXPECT_EQ(budget.reason(), c.reason) << c.connects;
        // The shapes read before the Connect bound was passed stay in the page.
        EXPECT_EQ(page.shapes.size(), 2u);
    }
    // Two shapes and the connector make three items against a bound of 2. The connector counts
    // although no Connect record gives it an end.
    ReadBudget budget(ReadBudget::kMaxBytes, 2);
    uint64_t highest = 1;
    parse_page_xml(two_shapes_and_a_connector + "</Connects></PageContents>", "p", 794, highest, budget);
    EXPECT_EQ(budget.reason(), "the drawing holds more than 2 pages, shapes and connectors");
}
