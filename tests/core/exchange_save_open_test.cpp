/*
 * Saves drawings with save_document and reads them back with open_document, checking which format
 * a file name selects, which message a failure carries and where the title of an opened drawing
 * comes from. The extension picks SVG or JSON on saving, and other names give a package. On
 * opening, the JSON extensions go straight to the JSON reader, while under other names that reader
 * is the fallback when the bytes do not open as a package. Each test has its own TempDir, deleted
 * by its destructor, so the tests share no files.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"
#include "exchange/exchange.h"
#include "exchange/vsdx_writer.h"
#include "exchange_test_util.h"
#include "model/json_format.h"
#include "platform/files.h"
#include "wizard/templates.h"

using namespace tolvane;
using tolvane::testing::read_all;
using tolvane::testing::TempDir;
using tolvane::testing::write_raw;

namespace {

// A string shorter than the prefix is simply unequal: compare clamps the length to what s holds,
// so an empty error text gives false and does not throw.
bool starts_with(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Counts regular files directly in the folder; a subfolder adds 0 and its contents are not
// visited.
size_t files_in(const std::filesystem::path& dir) {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

}  // namespace

TEST(SaveDocument, ExtensionChoosesTheFormat) {
    TempDir dir;
    DiagramDocument doc = tolvane::testing::sample_document();
    std::string json = *document_to_json(doc);
    struct Case {
        const char* name;
        // Also picks the check below: SVG and package files are compared by their first bytes,
        // JSON files in full.
        char format;  // s svg, j json, p package
    } cases[] = {
        {"a.svg", 's'},  {"a.SVG", 's'},   {"a.Svg", 's'},      {"a.json", 'j'}, {"a.JSON", 'j'},
        {"a.tolv", 'j'}, {"a.TOLV", 'j'},  {"a.svgz", 'p'},     {"a.tolv.bak", 'p'}, {"a.vsdx", 'p'},
        {"a", 'p'},      {".svg", 'p'},    {"a.", 'p'},         {"図面.Tolv", 'j'},  {"..svg", 's'},
    };
    // The names probe the edges of what counts as an extension. ".svg" is a stem with no
    // extension, so it becomes a package, while "..svg" is the stem "." with the extension ".svg"
    // and becomes an SVG. In "a.tolv.bak" only the last part counts.
    for (const Case& c : cases) {
        auto path = dir / c.name;
        Status s = save_document(doc, path);
        ASSERT_TRUE(s) << c.name << ": " << s.error();
        std::string bytes = read_all(path);
        // PK\x03\x04 is the signature of a zip archive's first local file header.
        std::string_view expected = c.format == 's'   ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "
                                    : c.format == 'j' ? std::string_view(json)
                                                      : "PK\x03\x04";
        EXPECT_TRUE(starts_with(bytes, expected)) << c.name;
        EXPECT_TRUE(c.format != 'j' || bytes == json) << c.name;
        // Names that differ only in case are one file on some systems, so each is removed before
        // the next save. The count after the loop then shows that the saves left nothing else
        // behind.
        std::filesystem::remove(path);
    }
    EXPECT_EQ(files_in(dir.path()), 0u);
}

// The parent folder is missing, so the write itself has to fail, and the prefix shows which
// format's path reported it.
TEST(SaveDocument, MissingFolderGivesEachFormatsMessage) {
    TempDir dir;
    DiagramDocument doc = new_document();
    struct Case {
        const char* name;
        const char* prefix;
    } cases[] = {
        {"a.svg", "SVG書き出しエラー: "}, {"a.json", "ファイル保存エラー: "}, {"a.vsdx", "ファイル作成失敗: "}};
    for (const Case& c : cases) {
        Status s = save_document(doc, dir / "no such folder" / c.name);
        ASSERT_FALSE(s) << c.name;
        EXPECT_TRUE(starts_with(s.error(), c.prefix)) << s.error();
        // Both sizes are in bytes, so a longer message means that some cause follows the prefix.
        EXPECT_GT(s.error().size(), std::string_view(c.prefix).size()) << "the cause is missing";
        EXPECT_TRUE(is_valid_utf8(s.error())) << "the system's text is not UTF-8";
    }
}

TEST(SaveDocument, NameTooLongForATemporaryBesideItIsRewrittenInPlace) {
    // No temporary file fits beside a name this long, so the target is rewritten in place:
    // the save succeeds and leaves no stray file.
    TempDir dir;
    // With ".vsdx" the name has 245 bytes. Common file systems allow 255 for a name, which leaves
    // 10 for whatever a temporary name would add.
    std::string name(240, 'x');
    DiagramDocument doc = tolvane::testing::sample_document();
    for (const char* ext : {".vsdx", ".json", ".svg"}) {
        auto path = dir / (name + ext);
        // If the rewrite in place did not cut the file to its new length, the tail of 'p' bytes
        // would remain and the comparison with the fresh file would fail.
        write_raw(path, std::string(200000, 'p'));  // longer than what replaces it
        Status s = save_document(doc, path);
        ASSERT_TRUE(s) << ext << ": " << s.error();
        // The same drawing saved under a short name supplies the expected bytes, so the output
        // must not depend on the file's name.
        auto fresh = dir / (std::string("fresh") + ext);
        ASSERT_TRUE(save_document(doc, fresh));
        EXPECT_EQ(read_all(path), read_all(fresh)) << ext;
        // Removed before counting, so that the one file left is the target itself.
        std::filesystem::remove(fresh);
        EXPECT_EQ(files_in(dir.path()), 1u) << ext;
        std::filesystem::remove(path);
    }
}

TEST(SaveDocument, SavingDoesNotChangeTheDrawingAndReplacesTheFile) {
    TempDir dir;
    DiagramDocument doc = tolvane::testing::sample_document();
    DiagramDocument before = doc;
    auto path = dir / "a.vsdx";
    write_raw(path, std::string(100000, 'z'));  // longer than the package
    ASSERT_TRUE(save_document(doc, path));
    // Compared before the title of the copy is changed below, as the copy then serves as the
    // expected result of opening.
    EXPECT_EQ(doc, before);
    Result<DiagramDocument> back = open_document(path);
    ASSERT_TRUE(back) << back.error();
    // A package takes its title from the file name, here the stem of "a.vsdx"; the rest must match
    // the drawing that was saved.
    before.title = "a";
    EXPECT_EQ(*back, before);
}

// Folder and file names keep every character the user wrote, emoji and kanji outside the common
// set included (on Windows they go through the system's wide paths).
TEST(SaveDocument, JapaneseFolderAndFileNamesRoundTrip) {
    TempDir dir;
    const std::filesystem::path folder = dir / "髙﨑 ※★㈱ 図面";
    std::filesystem::create_directories(folder);
    DiagramDocument doc = tolvane::testing::sample_document();
    struct Case {
        const char* name;
        const char* title;  // the title a package takes from its file name; nullptr: the stored one
    } cases[] = {{"🎉計画 ℃.vsdx", "🎉計画 ℃"}, {"計画 髙﨑.tolv", nullptr}};
    for (const Case& c : cases) {
        // The names are UTF-8 bytes, and path_from_utf8 keeps them from being read in the system's
        // narrow code page.
        const std::filesystem::path path = folder / path_from_utf8(c.name);
        Status s = save_document(doc, path);
        ASSERT_TRUE(s) << c.name << ": " << s.error();
        Result<DiagramDocument> back = open_document(path);
        ASSERT_TRUE(back) << c.name << ": " << back.error();
        DiagramDocument expected = doc;
        if (c.title) expected.title = c.title;
        EXPECT_EQ(*back, expected) << c.name;
    }
    const std::filesystem::path svg = folder / path_from_utf8("計画.svg");
    ASSERT_TRUE(save_document(doc, svg));
    EXPECT_TRUE(starts_with(read_all(svg), "<?xml")) << read_all(svg);
}

TEST(OpenDocument, JsonExtensionsGoStraightToTheJsonReader) {
    TempDir dir;
    DiagramDocument doc = tolvane::testing::sample_document();
    // Valid package bytes under a JSON name: were the package reader tried first, the opening
    // would succeed. The failure proves that the extension alone decided, whatever its case.
    std::string package = *write_visio_package(doc);
    for (const char* name : {"plan.JSON", "plan.Tolv"}) {
        write_raw(dir / name, package);
        Result<DiagramDocument> r = open_document(dir / name);
        ASSERT_FALSE(r) << name;
        EXPECT_TRUE(starts_with(r.error(), "読み込みエラー: ") || starts_with(r.error(), "JSON解析エラー: ")) << r.error();
    }
    Result<DiagramDocument> missing = open_document(dir / "none.tolv");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(starts_with(missing.error(), "読み込みエラー: ")) << missing.error();
}

// The fallback depends on the content, so a drawing stored as JSON opens even when its name says
// package or has no extension.
TEST(OpenDocument, JsonUnderAnyOtherNameFallsBack) {
    TempDir dir;
    DiagramDocument doc = tolvane::testing::sample_document();
    std::string json = *document_to_json(doc);
    for (const char* name : {"plan.vsdx", "plan.txt", "plan"}) {
        write_raw(dir / name, json);
        Result<DiagramDocument> r = open_document(dir / name);
        ASSERT_TRUE(r) << name << ": " << r.error();
        EXPECT_EQ(*r, doc) << name;  // the JSON reader keeps the stored title
    }
}

TEST(OpenDocument, FailuresComeFromTheJsonReader) {
    TempDir dir;
    Result<DiagramDocument> r = open_document(dir / "missing.vsdx");
    ASSERT_FALSE(r);
    EXPECT_TRUE(starts_with(r.error(), "読み込みエラー: ")) << r.error();

    write_raw(dir / "text.vsdx", "just some text");
    // Plain text is neither a package nor JSON, and the message the user gets is the one from the
    // JSON parser.
    r = open_document(dir / "text.vsdx");
    ASSERT_FALSE(r);
    EXPECT_TRUE(starts_with(r.error(), "JSON解析エラー: ")) << r.error();

    // An archive without model and page parts is then read as JSON; its bytes are not text.
    write_raw(dir / "empty.vsdx", tolvane::testing::make_zip({{"visio/document.xml", "<x/>"}}));
    r = open_document(dir / "empty.vsdx");
    ASSERT_FALSE(r);
    EXPECT_TRUE(starts_with(r.error(), "読み込みエラー: ") || starts_with(r.error(), "JSON解析エラー: ")) << r.error();
}

TEST(OpenDocument, ModelPartComesBackWithTheTitleFromTheFileName) {
    TempDir dir;
    DiagramDocument doc = tolvane::testing::sample_document();
    // Page 1 is the second of the sample's two pages. Whole documents are compared below, so this
    // index and the next id have to come back from the file as well as the pages.
    doc.active_page = 1;
    doc.next_id = 777;
    for (const char* name : {"計画.vsdx", ".vsdx", "計画.tar.gz", "plan."}) {
        auto path = dir / name;
        ASSERT_TRUE(save_document(doc, path)) << name;
        Result<DiagramDocument> r = open_document(path);
        ASSERT_TRUE(r) << name << ": " << r.error();
        DiagramDocument expected = doc;
        std::string n = name;
        // Only the last extension is dropped, so "計画.tar.gz" gives "計画.tar" and "plan." gives
        // "plan". The name ".vsdx" has no extension and is its own title.
        expected.title = n == "計画.vsdx" ? "計画" : n == ".vsdx" ? ".vsdx" : n == "plan." ? "plan" : "計画.tar";
        EXPECT_EQ(*r, expected) << name;
    }
#ifndef _WIN32
    // An extension that is not text still leaves the stem as the title; a stem that is
    // not text leaves the stored one.
    for (const char* name : {"計画.\xff", "\xff計画.vsdx"}) {
        // TempDir joins the name byte for byte, so the invalid byte 0xFF reaches the file system
        // unchanged.
        auto path = dir / name;
        ASSERT_TRUE(save_document(doc, path));
        Result<DiagramDocument> r = open_document(path);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->title, name[0] == '\xff' ? doc.title : "計画");
    }
#endif
}

TEST(OpenDocument, TemplatesRoundTripThroughPackageAndJson) {
    TempDir dir;
    for (size_t i = 0; i < kTemplateCount; ++i) {
        Result<DiagramDocument> t = build_template(i);
        ASSERT_TRUE(t) << t.error();
        DiagramDocument expected = *t;
        // The three names are reused for each template, so from the second template on every save
        // also replaces an earlier drawing.
        for (const char* name : {"t.vsdx", "t.tolv", "t.json"}) {
            ASSERT_TRUE(save_document(*t, dir / name));
            Result<DiagramDocument> back = open_document(dir / name);
            ASSERT_TRUE(back) << back.error();
            // Set anew for each name, since only the package takes the title "t" from its file;
            // both JSON names keep the template's own.
            expected.title = std::string(name) == "t.vsdx" ? "t" : t->title;
            EXPECT_EQ(*back, expected) << "template " << i << " as " << name;
        }
    }
}
