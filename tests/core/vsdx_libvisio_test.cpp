// Packages we write must open in libvisio (the reader behind LibreOffice Draw), not only in ours.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "geometry/geometry.h"
#include "exchange/exchange.h"
#include "external_tools.h"
#include "wizard/templates.h"

using namespace tolvane;
using namespace tolvane::testing;

namespace {

// Builds the named documents that the three tests loop over. A template that fails to build is
// left out without a failure here, so these tests say nothing about it.
std::vector<std::pair<std::string, DiagramDocument>> drawings() {
    std::vector<std::pair<std::string, DiagramDocument>> out;
    for (size_t i = 0; i < kTemplateCount; ++i) {
        Result<DiagramDocument> t = build_template(i);
        if (t) out.push_back({"template" + std::to_string(i), *t});
    }
    DiagramDocument sample = sample_document();
    DiagramPage third = default_page();
    // The page name and the shape text below carry markup characters, both kinds of quote, a line
    // break and Japanese, so that escaping is exercised for a page name as well as for shape text.
    third.name = "三枚目 <&>";
    third.page_size = PageSize::LargeArchitecture;
    third.shapes.push_back(new_shape(500, ShapeKind::Cloud, 600, 300, "クラウド 'A' & \"B\"\n二行目"));
    sample.pages.push_back(third);
    out.push_back({"sample", sample});
    return out;
}

// Splits text into lines, dropping trailing spaces, carriage returns and blank lines. The expected
// texts and the tool output both go through it, so differences in padding or line ends do not
// count.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
        if (!l.empty()) out.push_back(l);
    }
    return out;
}

class Libvisio : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running. One missing tool
        // skips each test of the fixture, including those that call only the other two.
        for (const char* tool : {"vsd2text", "vsd2raw", "vsd2xhtml"})
            if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Returns the path already quoted for the shell, ready to be appended to a command. The check
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value; after a
    // failed save the caller still goes on to run its tool.
    std::string save(const std::string& name, const DiagramDocument& doc) {
        auto path = dir_ / (name + ".vsdx");
        Status s = save_document(doc, path);
        EXPECT_TRUE(s) << s.error();
        return shell_quote(path.string());
    }
    TempDir dir_;
};

}  // namespace

TEST_F(Libvisio, EveryShapeTextComesOut) {
    for (auto& [name, doc] : drawings()) {
        ToolRun r = run_tool(dir_, "vsd2text " + save(name, doc));
        ASSERT_EQ(r.status, 0) << name;
        std::vector<std::string> got = text_lines(r.output);
        // Only presence is asked for: the order of lines is not compared, and a line used by two
        // shapes is satisfied by one occurrence.
        std::multiset<std::string> lines(got.begin(), got.end());
        for (const DiagramPage& page : doc.pages) {
            for (const DiagramShape& s : page.shapes)
                for (const std::string& l : text_lines(s.text)) EXPECT_TRUE(lines.count(l)) << name << ": " << l;
            for (const DiagramConnector& c : page.connectors)
                for (const std::string& l : text_lines(c.label)) EXPECT_TRUE(lines.count(l)) << name << ": " << l;
        }
    }
}

TEST_F(Libvisio, EveryPageIsRead) {
    for (auto& [name, doc] : drawings()) {
        ToolRun r = run_tool(dir_, "vsd2raw " + save(name, doc));
        ASSERT_EQ(r.status, 0) << name;
        std::vector<std::string> pages;
        // The name group is greedy, so a page name containing a comma is still captured whole up
        // to the height field. The name is compared as printed, with no entities to undo.
        std::regex page_re(R"(startPage\(draw:name: (.*), svg:height: ([0-9.]+)in, svg:width: ([0-9.]+)in\))");
        for (std::sregex_iterator it(r.output.begin(), r.output.end(), page_re), end; it != end; ++it)
            pages.push_back((*it)[1]);
        // Stops here when the counts differ, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(pages.size(), doc.pages.size()) << name;
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i], doc.pages[i].name) << name;
    }
}

TEST_F(Libvisio, ConnectorsRunBetweenTheirPortsAndShapesKeepTheirColours) {
    // The delimiter "re" is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    std::regex path_re(R"re(<svg:path d="([^"]*)"\s*style="([^"]*)")re");
    std::regex point_re(R"(([ML])([-0-9.]+),([-0-9.]+))");
    for (auto& [name, doc] : drawings()) {
        DiagramDocument one = doc;  // libvisio draws every page into one output; keep the first
        one.pages.resize(1);
        ToolRun r = run_tool(dir_, "vsd2xhtml " + save(name + "_first", one));
        ASSERT_EQ(r.status, 0) << name;
        // Open two-point paths are the connector lines, in points from the page's top left.
        std::vector<std::array<float, 4>> lines;
        for (std::sregex_iterator it(r.output.begin(), r.output.end(), path_re), end; it != end; ++it) {
            // A named copy is needed: the point iterator below keeps iterators into this string
            // while it runs.
            std::string d = (*it)[1];
            if (d.find('Z') != std::string::npos) continue;
            std::vector<float> v;
            for (std::sregex_iterator p(d.begin(), d.end(), point_re); p != end; ++p)
                v.push_back(std::stof((*p)[2])), v.push_back(std::stof((*p)[3]));
            if (v.size() == 4) lines.push_back({v[0], v[1], v[2], v[3]});
        }
        const DiagramPage& page = one.pages[0];
        // Gives a pointer into the page's shapes, or null when no shape has the id; a connector
        // with such an end is skipped below.
        auto shape = [&](uint64_t id) -> const DiagramShape* {
            for (const DiagramShape& s : page.shapes)
                if (s.id == id) return &s;
            return nullptr;
        };
        // A hundredth of an inch at 72 points to the inch, so 0.72 points. Drawing units are 96 to
        // the inch, hence the factor 0.75 below: a port at x = 96 is looked for at 72 points.
        const float tolerance = 0.01f * 72;
        for (const DiagramConnector& c : page.connectors) {
            const DiagramShape* from = shape(c.from_shape_id);
            const DiagramShape* to = shape(c.to_shape_id);
            if (!from || !to) continue;
            Point a = port_point(*from, c.from_port), b = port_point(*to, c.to_port);
            // Direction matters: the line must start at the from port and finish at the to port.
            // One matching line among those collected is enough.
            bool found = false;
            for (auto& l : lines)
                found = found || (std::fabs(l[0] - a.x * 0.75f) < tolerance && std::fabs(l[1] - a.y * 0.75f) < tolerance &&
                                  std::fabs(l[2] - b.x * 0.75f) < tolerance && std::fabs(l[3] - b.y * 0.75f) < tolerance);
            EXPECT_TRUE(found) << name << ": connector " << c.id << " from (" << a.x * 0.75f << ", " << a.y * 0.75f
                               << ") to (" << b.x * 0.75f << ", " << b.y * 0.75f << ")";
        }
        // The output is searched for lower-case hex digits, so the expected colours are lowered
        // first. The cast to unsigned char keeps tolower within its defined range.
        auto lower = [](std::string s) {
            for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return s;
        };
        for (const DiagramShape& s : page.shapes) {
            // The search covers the whole output, so it shows that the colour arrived, not which
            // shape carries it. Fills are looked for in style text and text colours as an
            // attribute.
            EXPECT_NE(r.output.find("fill: " + lower(color_to_hex(s.fill_color)) + ";"), std::string::npos)
                << name << ": fill of shape " << s.id;
            EXPECT_NE(r.output.find("fill=\"" + lower(color_to_hex(s.text_color)) + "\""), std::string::npos)
                << name << ": text colour of shape " << s.id;
        }
    }
}
