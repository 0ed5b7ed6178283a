/*
 * Builds packages in memory, reads them back, and checks both directions of the exchange: what the
 * reader accepts, repairs or refuses, and what the writer puts into the archive. The reader uses
 * the embedded model part when it can be parsed; otherwise it rebuilds the drawing from the page
 * table and the numbered page parts. Most tests leave the model part out to force that second
 * path. The writer tests inspect the archive's headers, then remove the model part and compare
 * what the page parts alone give back. The last test does the same comparison on packages stored
 * on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "exchange/vsdx_reader.h"
#include "exchange/vsdx_writer.h"
#include "exchange/zip_archive.h"
#include "exchange_test_util.h"

using namespace tolvane;
using tolvane::testing::make_zip;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string pages_xml(std::string_view body) {
    return "<?xml version=\"1.0\"?><Pages xmlns=\"x\">" + std::string(body) + "</Pages>";
}

// One shape whose id and text both carry the number, so a test can tell from either which part was
// read.
std::string page_part(uint64_t id) {
    return "<PageContents><Shapes><Shape ID=\"" + std::to_string(id) + "\" NameU=\"Process\"><Text>s" +
           std::to_string(id) + "</Text></Shape></Shapes></PageContents>";
}

// Part numbers start at 1, so the part for page index 0 is page1.xml.
std::string part_name(int j) { return "visio/pages/page" + std::to_string(j) + ".xml"; }

// The stem becomes the document title when there is no usable model part, hence the title "plan"
// in the tests that check it.
Result<DiagramDocument> read(const Entries& entries) {
    std::string stem = "plan";
    return read_visio_package_bytes(make_zip(entries), &stem);
}

// Overwrites a 32-bit field of one entry in both its local and its central header.
void patch(std::string& zip, const std::string& name, size_t local_offset, size_t central_offset, uint32_t value) {
    // Writes the value with its lowest byte first, the byte order of ZIP headers.
    auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // Walks the central directory headers by their signature. In each, the name length is at 28,
    // the offset of the local header at 42 and the name at 46.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        size_t len = uint8_t(zip[at + 28]) | uint8_t(zip[at + 29]) << 8;
        // Compares the full stored name, so a name that merely starts the same way is passed over.
        if (zip.compare(at + 46, len, name) != 0) continue;
        put(at + central_offset);
        // The central header says where the local one starts. Both get the same value, so they
        // agree with each other and only the data contradicts them.
        size_t local = 0;
        for (int i = 0; i < 4; ++i) local |= size_t(uint8_t(zip[at + 42 + i])) << (8 * i);
        put(local + local_offset);
    }
}

// The checksum sits at 14 in the local header and 16 in the central one. The value only has to
// differ from the real checksum of the content.
void patch_crc(std::string& zip, const std::string& name) { patch(zip, name, 14, 16, 0x12345678); }
// Changes the uncompressed size, at 22 and 24; the data and its compressed size stay as they were.
void patch_size(std::string& zip, const std::string& name, uint32_t size) { patch(zip, name, 22, 24, size); }

}  // namespace

TEST(PackageReader, PageTableRules) {
    // Heights are inches times 96, held between 400 and 3000: 2 gives 192 and becomes 400, 40
    // gives 3840 and becomes 3000. A height outside a Page and a self-closing Page are ignored.
    // The third Page has two readable heights, and the later, 11.6875, gives 1122; the unreadable
    // one and the one with a lower-case name change nothing. The Page with the wrong end tag is
    // dropped and the earlier ones stay.
    auto table = read_page_table(pages_xml(
        "<Cell N=\"PageHeight\" V=\"20\"/>"
        "<v:Page ID=\"1\" Name=\"B\" NameU=\"A\"><Cell N=\"PageHeight\" V=\"2\"/></v:Page>"
        "<Page Name=\"self\"/>"
        "<Page NameU=\"x\" Name=\"\"><PageSheet><Cell N=\"PageHeight\" V=\"40\"/><Cell N=\"PageHeight\" V=\"11.6875\"/>"
        "<Cell N=\"PageHeight\" V=\"bad\"/><Cell N=\"pageheight\" V=\"1\"/></PageSheet></Page>"
        "<Page><Cell N=\"PageHeight\" V=\"40\"/></Page>"
        "<Page NameU=\"&amp;&lt;\"><Cell N=\"PageHeight\" V=\"8.2708\"/></Page>"
        "<Page NameU=\"broken\"><Cell N=\"PageHeight\" V=\"5\"/></Pag>"));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].name, "A");
    EXPECT_EQ(table[0].height, 400.0f);
    EXPECT_EQ(table[1].name, "");  // the later of the two, even empty
    EXPECT_EQ(table[1].height, 1122.0f);
    // An unnamed page is numbered by its place in the table; the self-closing Page before it does
    // not count.
    EXPECT_EQ(table[2].name, "ページ-3");
    EXPECT_EQ(table[2].height, 3000.0f);
    EXPECT_EQ(table[3].name, "&<");
    EXPECT_NEAR(table[3].height, 793.997f, 1e-3);
    // With no height cell the page gets 794, which is landscape by the reader's rule.
    EXPECT_EQ(read_page_table(pages_xml("<Page></Page>"))[0].height, 794.0f);
    // Not-a-number takes the lower bound, infinity the upper one.
    auto odd = read_page_table(pages_xml("<Page><Cell N=\"PageHeight\" V=\"NaN\"/></Page>"
                                         "<Page><Cell N=\"PageHeight\" V=\"inf\"/></Page>"));
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].height, 400.0f);
    EXPECT_EQ(odd[1].height, 3000.0f);
}

TEST(PackageReader, PagePartsPairWithThePageTable) {
    std::string table = pages_xml(
        "<Page NameU=\"one\"><Cell N=\"PageHeight\" V=\"8.2708\"/></Page>"
        "<Page NameU=\"two\"><Cell N=\"PageHeight\" V=\"11.6875\"/></Page>"
        "<Page NameU=\"three\"></Page>");
    // Parts take the table entry of their own number, not of their place among the parts found:
    // parts 2 and 3 are "two" and "three". A missing part 1 is passed over, but with part 3
    // missing part 4 is not read. Parts beyond the table get a generated name with their number.
    struct Case {
        std::vector<int> parts;
        std::vector<std::string> names;
    } cases[] = {
        {{2, 3}, {"two", "three"}},
        {{1, 2, 4}, {"one", "two"}},
        {{1, 2, 3, 4, 5}, {"one", "two", "three", "ページ-4", "ページ-5"}},
    };
    for (const Case& c : cases) {
        Entries entries{{"visio/pages/pages.xml", table}};
        for (int j : c.parts) entries.push_back({part_name(j), page_part(uint64_t(10 * j))});
        Result<DiagramDocument> doc = read(entries);
        ASSERT_TRUE(doc) << doc.error();
        ASSERT_EQ(doc->pages.size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(doc->pages[i].name, c.names[i]);
        EXPECT_EQ(doc->title, "plan");
        EXPECT_EQ(doc->active_page, 0u);
        // One above the highest shape id of the parts that were read. For parts 1, 2 and 4 that is
        // 21 and not 41, which confirms that part 4 contributed nothing.
        EXPECT_EQ(doc->next_id, uint64_t(10 * c.parts[c.names.size() - 1] + 1));
    }
    // Only part 2 exists, so the page must take its height from the second entry. The shape stands
    // without the usual enclosing elements and is still read.
    Result<DiagramDocument> doc = read({{"visio/pages/pages.xml", table},
                                        {part_name(2), "<Shape ID=\"1\"><Cell N=\"PinY\" V=\"1\"/></Shape>"}});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pages[0].page_size, PageSize::A4Portrait);  // 1122 from the second Page
    // The pin is one inch up and the default height is 72, so y is 1122 less 96 less half of 72.
    EXPECT_EQ(doc->pages[0].shapes[0].y, 1122.0f - 96.0f - 36.0f);
}

TEST(PackageReader, AtMostThirtyTwoPageParts) {
    Entries entries;
    for (int j = 1; j <= 33; ++j) entries.push_back({part_name(j), page_part(uint64_t(j))});
    Result<DiagramDocument> doc = read(entries);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pages.size(), 32u);
    EXPECT_EQ(doc->pages[31].name, "ページ-32");
    EXPECT_EQ(doc->pages[31].page_size, PageSize::A4Landscape);
    // The shape in part 33 would have made this 34, so the part left out does not affect the ids
    // either.
    EXPECT_EQ(doc->next_id, 33u);
}

TEST(PackageReader, BrokenModelPartFallsBackToPageParts) {
    // Two kinds of unusable model part are tried: text that is not JSON, and further down a JSON
    // string holding a byte that is not UTF-8. Neither may make the whole read fail.
    Result<DiagramDocument> doc = read({{std::string(kModelPartName), "{ not json"}, {part_name(1), "<PageContents/>"}});
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->pages.size(), 1u);
    // The page is empty; the id count starts at 1, so the next free id is 2.
    EXPECT_EQ(doc->next_id, 2u);
    doc = read({{std::string(kModelPartName), "\"\xFF\""}, {part_name(1), page_part(5)}});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->next_id, 6u);

    std::string no_title_stem = make_zip({{part_name(1), page_part(5)}});
    doc = read_visio_package_bytes(no_title_stem, nullptr);
    ASSERT_TRUE(doc);
    // With neither a model title nor a file stem the reader falls back to this fixed title.
    EXPECT_EQ(doc->title, "読み込み図面.vsdx");
}

TEST(PackageReader, MalformedPagePartKeepsClosedShapes) {
    Result<DiagramDocument> doc = read({{part_name(1),
        "<PageContents><Shapes><Shape ID=\"1\"></Shape><Shape ID=\"2\"></Shape><Shape ID=\"3\"></Shape>"
        "<Shape ID=\"4\"><Text>a & b</Text></Shape></Shapes></PageContents>"}});
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 1u);
    EXPECT_EQ(doc->pages[0].shapes.size(), 3u);
    // The shape that was open at the bare ampersand is dropped, so its id, 4, is free again.
    EXPECT_EQ(doc->next_id, 4u);
}

TEST(PackageReader, NoPagesAndNoArchive) {
    // A readable archive without page parts, bytes that are no archive and a path that cannot be
    // opened fail with different messages.
    Result<DiagramDocument> doc = read({{"visio/document.xml", "<x/>"}});
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error(), "VSDX内に有効なページが見つかりませんでした");
    doc = read_visio_package_bytes("not an archive", nullptr);
    ASSERT_FALSE(doc);
    // Searching backwards from position 0 tests for a prefix. The rest of the message depends on
    // the cause, so it is not compared.
    EXPECT_EQ(doc.error().rfind("VSDXアーカイブ解析エラー: ", 0), 0u) << doc.error();
    doc = read_visio_package("/nonexistent/tolvane/plan.vsdx");
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().rfind("VSDXファイルを開けません: ", 0), 0u) << doc.error();
}

TEST(PackageReader, EntriesThatFailTheirChecksAreSkipped) {
    std::string big(200000, 'a');
    // "big" and "lie" hold the same bytes; only the size claimed for "lie" is changed, so that
    // claim alone explains their different results.
    std::string zip = make_zip({{part_name(1), page_part(1)}, {part_name(2), page_part(2)}, {part_name(3), page_part(3)},
                                {part_name(4), page_part(4)}, {"big", big}, {"lie", big}});
    patch_crc(zip, part_name(1));
    patch_size(zip, part_name(2), 0xFFFFFFF0u);  // claims nearly 4 GiB
    patch_size(zip, "lie", 1000);                // claims less than it holds

    Result<ZipReader> reader = ZipReader::open(zip);
    ASSERT_TRUE(reader) << reader.error();
    std::string content;
    EXPECT_EQ(reader->read(part_name(1), content), ZipReader::Read::Unreadable);
    EXPECT_EQ(reader->read(part_name(2), content), ZipReader::Read::Unreadable);
    EXPECT_EQ(reader->read("lie", content), ZipReader::Read::Unreadable);
    // A limit of 1000 bytes against an entry of 200000. The outcome is OverBudget and not
    // Unreadable, because the entry itself is sound; the budget also remembers that it was
    // exceeded.
    ReadBudget small(1000);
    EXPECT_EQ(reader->read("big", content, small), ZipReader::Read::OverBudget);
    EXPECT_TRUE(small.exceeded());
    EXPECT_EQ(reader->read("Big", content), ZipReader::Read::Missing);  // names are exact
    // The same reader, without the small budget, still delivers the entry, so the refusals above
    // leave it usable.
    EXPECT_EQ(reader->read("big", content), ZipReader::Read::Ok);
    EXPECT_EQ(content, big);

    Result<DiagramDocument> doc = read_visio_package_bytes(zip, nullptr);
    ASSERT_TRUE(doc) << doc.error();
    ASSERT_EQ(doc->pages.size(), 2u);  // parts 1 and 2 cannot be read, 3 and 4 can
    // The generated name follows the part number, so the first page of the result is number 3.
    EXPECT_EQ(doc->pages[0].name, "ページ-3");
    EXPECT_EQ(doc->pages[0].shapes[0].text, "s3");
}

TEST(PackageWriter, EntriesInOrderWithFixedOptions) {
    DiagramDocument doc = tolvane::testing::sample_document();
    // The sample has two pages; this makes three, matching the page parts listed below.
    doc.pages.push_back(default_page());
    std::string zip = *write_visio_package(doc);
    std::vector<std::string> names;
    for (const auto& e : tolvane::testing::central_directory(zip)) {
        names.push_back(e.name);
        EXPECT_EQ(e.method, 8) << e.name;
        // Date and time are fixed values in both headers, not taken from the clock, so the time of
        // writing leaves no trace in them.
        EXPECT_EQ(e.date, 0x0021) << e.name;
        EXPECT_EQ(e.time, 0) << e.name;
        EXPECT_EQ(e.local_date, 0x0021) << e.name;
        EXPECT_EQ(e.local_time, 0) << e.name;
        EXPECT_EQ(e.made_by >> 8, 0) << e.name;  // not Unix
        EXPECT_EQ(e.external, 0u) << e.name;
        EXPECT_EQ(e.flags & 1, 0) << e.name;     // not encrypted
        EXPECT_EQ(e.extra_length, 0) << e.name;
        EXPECT_EQ(e.local_extra_length, 0) << e.name;
    }
    // The order is part of what is checked: content types first, page parts in page order, the
    // model last. A new entry in the writer has to be added here in its place.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                         "visio/document.xml", "visio/_rels/document.xml.rels", "visio/pages/pages.xml",
                         "visio/pages/_rels/pages.xml.rels", "visio/pages/page1.xml", "visio/pages/page2.xml",
                         "visio/pages/page3.xml", "visio/tolvane_model.json"}));
    Result<ZipReader> reader = ZipReader::open(zip);
    ASSERT_TRUE(reader);
    std::string content;
    ASSERT_EQ(reader->read("visio/pages/page2.xml", content), ZipReader::Read::Ok);
    // The part must be exactly what the page writer returns; part 2 belongs to page index 1.
    EXPECT_EQ(content, write_page_xml(doc.pages[1]));
    ASSERT_EQ(reader->read("docProps/core.xml", content), ZipReader::Read::Ok);
    EXPECT_NE(content.find("<dc:title>見本 &amp; &lt;試験&gt;</dc:title>"), std::string::npos);

    DiagramDocument empty;
    empty.title = "t";
    names.clear();
    for (const auto& e : tolvane::testing::central_directory(*write_visio_package(empty))) names.push_back(e.name);
    // The twelve entries above less the three page parts; the page table and its relations are
    // still written for a document without pages.
    EXPECT_EQ(names.size(), 9u);  // no page part
    EXPECT_EQ(names.back(), "visio/tolvane_model.json");
}

TEST(PackageWriter, PagePartsAloneGiveTheDrawingBack) {
    // Without the model part the package is read from its page parts, which hold what they can.
    DiagramDocument doc = tolvane::testing::sample_document();
    std::string zip = *write_visio_package(doc);
    Result<ZipReader> reader = ZipReader::open(zip);
    ASSERT_TRUE(reader);
    // Collects the entries other than the model part, then packs them again through read, which
    // forces the page-part path.
    Entries entries;
    for (const auto& e : tolvane::testing::central_directory(zip)) {
        std::string content;
        ASSERT_EQ(reader->read(e.name, content), ZipReader::Read::Ok);
        if (e.name != kModelPartName) entries.push_back({e.name, content});
    }
    Result<DiagramDocument> back = read(entries);
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->pages.size(), doc.pages.size());
    // Holds when the sample's next id is one above its highest used id, as the reader derives it
    // from the ids it finds.
    EXPECT_EQ(back->next_id, doc.next_id);
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const DiagramPage& a = doc.pages[p];
        const DiagramPage& b = back->pages[p];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.page_size, a.page_size);
        ASSERT_EQ(b.shapes.size(), a.shapes.size());
        for (size_t i = 0; i < a.shapes.size(); ++i) {
            EXPECT_EQ(b.shapes[i].id, a.shapes[i].id);
            // Positions travel as inches measured from the bottom of the page to the shape's
            // centre and are converted back, so they are compared within a tolerance.
            EXPECT_NEAR(b.shapes[i].x, a.shapes[i].x, 0.01);
            EXPECT_NEAR(b.shapes[i].y, a.shapes[i].y, 0.01);
            EXPECT_NEAR(b.shapes[i].width, a.shapes[i].width, 0.01);
            EXPECT_NEAR(b.shapes[i].height, a.shapes[i].height, 0.01);
            EXPECT_EQ(b.shapes[i].text, a.shapes[i].text);
            // The cells carry colours as hex text, so they are compared in that form.
            EXPECT_EQ(color_to_hex(b.shapes[i].fill_color), color_to_hex(a.shapes[i].fill_color));
            EXPECT_EQ(color_to_hex(b.shapes[i].stroke_color), color_to_hex(a.shapes[i].stroke_color));
            EXPECT_EQ(color_to_hex(b.shapes[i].text_color), color_to_hex(a.shapes[i].text_color));
        }
        ASSERT_EQ(b.connectors.size(), a.connectors.size());
        for (size_t i = 0; i < a.connectors.size(); ++i) {
            EXPECT_EQ(b.connectors[i].id, a.connectors[i].id);
            EXPECT_EQ(b.connectors[i].from_shape_id, a.connectors[i].from_shape_id);
            EXPECT_EQ(b.connectors[i].to_shape_id, a.connectors[i].to_shape_id);
            EXPECT_EQ(b.connectors[i].label, a.connectors[i].label);
            EXPECT_EQ(b.connectors[i].stroke_color, a.connectors[i].stroke_color);
        }
    }
}

TEST(PackageReader, StoredPackagesKeepReading) {
    // Fixtures written by an earlier build: the page-part reading of a package without its
    // model part must keep giving what the model part of the full package holds.
    std::filesystem::path data = std::filesystem::path(TOLVANE_SOURCE_DIR) / "tests" / "data" / "exchange";
    Result<DiagramDocument> full = read_visio_package(data / "template0.vsdx");
    Result<DiagramDocument> pages = read_visio_package(data / "template0_pages_only.vsdx");
    ASSERT_TRUE(full) << full.error();
    ASSERT_TRUE(pages) << pages.error();
    EXPECT_EQ(full->title, "template0");
    // Without the model part the title comes from the file name less its extension.
    EXPECT_EQ(pages->title, "template0_pages_only");
    ASSERT_EQ(pages->pages.size(), full->pages.size());
    // Only the first page is compared in detail; for the others the page count above is the only
    // check.
    const DiagramPage& a = full->pages[0];
    const DiagramPage& b = pages->pages[0];
    EXPECT_EQ(b.name, a.name);
    ASSERT_EQ(b.shapes.size(), a.shapes.size());
    // Guards the loop below, which would pass without comparing anything if both lists were empty.
    ASSERT_FALSE(a.shapes.empty());
    for (size_t i = 0; i < a.shapes.size(); ++i) {
        EXPECT_EQ(b.shapes[i].id, a.shapes[i].id);
        EXPECT_NEAR(b.shapes[i].x, a.shapes[i].x, 0.01);
        EXPECT_NEAR(b.shapes[i].y, a.shapes[i].y, 0.01);
        EXPECT_EQ(b.shapes[i].text, a.shapes[i].text);
        EXPECT_EQ(color_to_hex(b.shapes[i].fill_color), color_to_hex(a.shapes[i].fill_color));
    }
    ASSERT_EQ(b.connectors.size(), a.connectors.size());
    for (size_t i = 0; i < a.connectors.size(); ++i) {
        EXPECT_EQ(b.connectors[i].from_shape_id, a.connectors[i].from_shape_id);
        EXPECT_EQ(b.connectors[i].to_shape_id, a.connectors[i].to_shape_id);
        EXPECT_EQ(b.connectors[i].label, a.connectors[i].label);
    }
    // The stored drawing needs at least one connector for back() to be valid, and its last
    // connector must have the highest id in the package, since the reader sets next_id one above
    // the highest it reads.
    EXPECT_EQ(pages->next_id, a.connectors.back().id + 1);
}
