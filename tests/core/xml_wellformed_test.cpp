// Every XML part of a package and the SVG image must stay well-formed whatever the texts
// hold, while the model part keeps the texts exactly.
#include <gtest/gtest.h>

#include <string>

#include "exchange/exchange.h"
#include "exchange/zip_archive.h"
#include "external_tools.h"
#include "model/json_format.h"
#include "platform/files.h"

using namespace tolvane;
using namespace tolvane::testing;
using namespace std::string_literals;

namespace {

// Position of the first character XML 1.0 does not allow, or npos.
size_t first_forbidden(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        // Where char is signed, bytes of multi-byte characters are negative and would pass for
        // control characters without the cast.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
        // Both characters take three bytes in UTF-8. Near the end substr gives a shorter piece,
        // which cannot match.
        if (s.substr(i, 3) == "\xEF\xBF\xBE" || s.substr(i, 3) == "\xEF\xBF\xBF") return i;
    }
    return std::string::npos;
}

// The search goes on one byte after each match, so overlapping matches count too. An empty text
// would match at every position.
size_t occurrences(std::string_view s, std::string_view what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// A text with every kind of forbidden character among ones that must pass.
const std::string kHostile = "前\x01中\0後\x0B\x0C\x1F|\xEF\xBF\xBE|\xEF\xBF\xBF|\t改行\n戻り\r|髙﨑※★℃㈱😀\x7F"s;
// The same as the XML parts carry it: each forbidden character one U+FFFD.
const std::string kInXml = "前�中�後���|�|�|\t改行\n戻り\r|髙﨑※★℃㈱😀\x7F"s;

// Puts the hostile text in the four places the tests look for it: title, page name, shape text and
// connector label. The sample document must have a first page with at least one shape and one
// connector.
DiagramDocument hostile_drawing() {
    DiagramDocument doc = sample_document();
    doc.title = kHostile;
    DiagramPage& page = doc.pages[0];
    page.name = kHostile;
    page.shapes[0].text = kHostile;
    page.connectors[0].label = kHostile;
    return doc;
}

// Passes silently where xmllint is not installed, so the check by first_forbidden must stand
// without it. A failed ASSERT here leaves only this helper; the calling test goes on.
void expect_xmllint_accepts(const TempDir& dir, const std::string& name, const std::string& bytes) {
    if (!tool_available("xmllint")) return;
    // The prefix keeps the copy from overwriting a file of the same name in the folder, such as
    // hostile.svg.
    auto file = dir / ("lint_" + name);
    ASSERT_TRUE(write_file_atomic(file, bytes));
    ToolRun r = run_tool(dir, "xmllint --noout " + shell_quote(file.string()));
    EXPECT_EQ(r.status, 0) << name << " is not well-formed";
}

}  // namespace

TEST(XmlWellFormed, PackagePartsReplaceForbiddenCharactersAndTheModelPartKeepsThem) {
    TempDir dir;
    DiagramDocument doc = hostile_drawing();
    auto path = dir / "hostile.vsdx";
    // Saves through the public entry point, with the format taken from the extension, then reads
    // the package back part by part.
    ASSERT_TRUE(save_document(doc, path));
    Result<ZipReader> zip = ZipReader::open(*read_file_bytes(path));
    ASSERT_TRUE(zip) << zip.error();

    struct Part {
        const char* name;
        std::string text;  // how the hostile text appears in it
        size_t times;
    } parts[] = {
        {"[Content_Types].xml", "", 0},
        {"_rels/.rels", "", 0},
        {"docProps/core.xml", "<dc:title>" + kInXml + "</dc:title>", 1},
        {"docProps/app.xml", "", 0},
        {"visio/document.xml", "", 0},
        {"visio/_rels/document.xml.rels", "", 0},
        {"visio/pages/pages.xml", "\"" + kInXml + "\"", 2},  // NameU and Name
        {"visio/pages/_rels/pages.xml.rels", "", 0},
        {"visio/pages/page1.xml", "<Text>" + kInXml + "</Text>", 2},  // shape text and connector label
        {"visio/pages/page2.xml", "", 0},
    };
    for (const Part& part : parts) {
        std::string bytes;
        ASSERT_EQ(zip->read(part.name, bytes), ZipReader::Read::Ok) << part.name;
        EXPECT_EQ(first_forbidden(bytes), std::string::npos) << part.name;
        // Parts with a count of 0 have an empty text, which occurrences() would find everywhere,
        // so only the character check applies to them.
        if (part.times) {
            EXPECT_EQ(occurrences(bytes, part.text), part.times) << part.name;
        }
        // Part names hold slashes; "visio/pages/page1.xml" becomes "visio_pages_page1.xml", so no
        // subfolders are needed.
        std::string file = part.name;
        for (char& c : file) c = c == '/' ? '_' : c;
        expect_xmllint_accepts(dir, file, bytes);
    }

    std::string model;
    ASSERT_EQ(zip->read("visio/tolvane_model.json", model), ZipReader::Read::Ok);
    Result<DiagramDocument> from_model = document_from_json(model);
    ASSERT_TRUE(from_model) << from_model.error();
    // Compares the whole document, so the model part must give back the zero byte and the other
    // forbidden characters that the XML parts replace.
    EXPECT_EQ(*from_model, doc);
    // Opening the package must give the exact texts too, not the replaced ones that page1.xml
    // holds.
    Result<DiagramDocument> opened = open_document(path);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->pages[0].shapes[0].text, kHostile);
    EXPECT_EQ(opened->pages[0].connectors[0].label, kHostile);
}

TEST(XmlWellFormed, SvgReplacesForbiddenCharactersAndRenders) {
    TempDir dir;
    auto svg = dir / "hostile.svg";
    ASSERT_TRUE(save_document(hostile_drawing(), svg));
    std::string bytes = *read_file_bytes(svg);
    EXPECT_EQ(first_forbidden(bytes), std::string::npos);
    // The '>' and the closing tag pin both ends, so text cut short or with something added would
    // not count.
    EXPECT_EQ(occurrences(bytes, ">" + kInXml + "</text>"), 2u) << "the shape text and the connector label";
    expect_xmllint_accepts(dir, "hostile.svg", bytes);
    // A second opinion from a real renderer where one is installed; otherwise the checks above are
    // all there is.
    if (tool_available("rsvg-convert")) {
        ToolRun r = run_tool(dir, "rsvg-convert -o " + shell_quote((dir / "hostile.png").string()) + " " +
                                      shell_quote(svg.string()));
        EXPECT_EQ(r.status, 0) << "rsvg-convert refuses the image";
    }
}
