/*
 * Checks the drawing model through its free functions: shapes made from the kind tables, the texts
 * of kinds, access to the current page, page revisions and colour conversion. Each test builds its
 * own values and shares no state, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include "model/model.h"

using namespace tolvane;

TEST(NewShape, KindTablesGiveSizeAndColours) {
    struct Case { ShapeKind kind; float w, h; ColorRgba fill, stroke, text; };
    const Case cases[] = {
        {ShapeKind::TextOnly, 140, 44, {255, 255, 255, 0}, {0x78, 0x78, 0x78, 0}, {0x1E, 0x29, 0x3B, 255}},
        {ShapeKind::UserActor, 96, 100, {0xE8, 0xF1, 0xFC, 255}, {0x28, 0x5E, 0xA8, 255}, {0x14, 0x26, 0x3D, 255}},
        {ShapeKind::Router, 140, 72, {0xE8, 0xEE, 0xFC, 255}, {0x2B, 0x57, 0x9A, 255}, {0x16, 0x29, 0x4A, 255}},
        {ShapeKind::Server, 110, 96, {0xE8, 0xEE, 0xFC, 255}, {0x2B, 0x57, 0x9A, 255}, {0x16, 0x29, 0x4A, 255}},
        {ShapeKind::PackageFolder, 180, 110, {0xE8, 0xF1, 0xFC, 255}, {0x28, 0x5E, 0xA8, 255}, {0x14, 0x26, 0x3D, 255}},
    };
    for (const Case& c : cases) {
        // An empty text is passed on purpose, so that a default text filled in by new_shape would
        // show.
        DiagramShape s = new_shape(7, c.kind, 3, 4, "");
        SCOPED_TRACE(std::string(shape_display_name(c.kind)));
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        EXPECT_EQ(s.fill_color, c.fill);
        EXPECT_EQ(s.stroke_color, c.stroke);
        EXPECT_EQ(s.text_color, c.text);
        EXPECT_EQ(s.text, "");  // never substitutes the default text
        EXPECT_EQ(s.stroke_width, 2.0f);
        EXPECT_EQ(s.font_size, 14.0f);
    }
}

TEST(KindTexts, SolidusForms) {
    // The default text has the ASCII solidus and the display name the full-width one. They look
    // alike but differ in bytes, so neither can stand in for the other in a comparison.
    EXPECT_EQ(shape_default_text(ShapeKind::Terminator), "開始/終了");
    EXPECT_EQ(shape_display_name(ShapeKind::Terminator), "開始／終了 (Terminator)");
    EXPECT_EQ(shape_default_text(ShapeKind::ClassNode), "クラス/部署");
    EXPECT_EQ(shape_display_name(ShapeKind::PackageFolder), "パッケージ・グループ (Package)");
}

TEST(CurrentPage, AddsPageAndClampsIndex) {
    // Unlike new_document(), a default-constructed document has no page, so current_page_mut must
    // add one before it can return a reference.
    DiagramDocument empty;
    EXPECT_EQ(current_page_mut(empty).name, "ページ-1");
    EXPECT_EQ(empty.pages.size(), 1u);
    EXPECT_EQ(empty.active_page, 0u);

    DiagramDocument two = new_document();
    two.pages.push_back(default_page());
    two.pages[1].name = "二";
    // Index 7 with two pages is clamped to 1, and the clamped index is written back to the
    // document.
    two.active_page = 7;
    EXPECT_EQ(current_page_mut(two).name, "二");
    EXPECT_EQ(two.active_page, 1u);
}

// A page's revision names one state of one page: what a cache kept for it is never taken for a
// copy, for the page after a marked change, or for a page put back from a snapshot.
TEST(PageRevision, NewOnEveryMarkCopyAndMoveAndNoPartOfEquality) {
    DiagramDocument doc = new_document();
    const uint64_t first = current_page_unmarked(doc).revision.value();
    EXPECT_EQ(current_page_unmarked(doc).revision.value(), first);
    ASSERT_NE(current_page(doc), nullptr);
    EXPECT_EQ(current_page(doc)->revision.value(), first);

    // Asking for the mutable page counts as a change by itself: the revision is new although
    // nothing was written.
    const uint64_t marked = current_page_mut(doc).revision.value();
    EXPECT_NE(marked, first);

    const DiagramDocument snapshot = doc;
    EXPECT_EQ(snapshot, doc);
    EXPECT_NE(snapshot.pages[0].revision.value(), marked);
    DiagramDocument restored = snapshot;
    EXPECT_NE(restored.pages[0].revision.value(), snapshot.pages[0].revision.value());
    // Moving a whole document hands over its pages themselves, as they are.
    const uint64_t handed_over = restored.pages[0].revision.value();
    doc = std::move(restored);
    EXPECT_EQ(doc.pages[0].revision.value(), handed_over);
    // Moving a single page renews its revision, while the vector move above only handed over its
    // buffer. The moved-from page stays in doc.pages, so the loops below still have one element.
    DiagramPage page = std::move(doc.pages[0]);
    EXPECT_NE(page.revision.value(), handed_over);
    // A vector of pages growing moves them: each takes a new value too.
    std::vector<uint64_t> before;
    for (const DiagramPage& p : doc.pages) before.push_back(p.revision.value());
    // Asking for more than the capacity forces a new buffer, and with it a move of each page.
    doc.pages.reserve(doc.pages.capacity() + 8);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(doc.pages[i].revision.value(), before[i]);

    // Read access cannot add a page, so an empty document gives null here.
    EXPECT_EQ(current_page(DiagramDocument{}), nullptr);
}

TEST(HexColor, ParseCases) {
    struct Case { const char* text; std::optional<ColorRgba> want; };
    // Outer spaces, the ideographic one included, and leading # signs are dropped; then exactly
    // six hex digits must remain, so eight digits with alpha are refused. The last literal is
    // split because "\xA9B" would be read as one escape.
    const Case cases[] = {
        {"  ##1e5bb6 ", ColorRgba{30, 91, 182, 255}},
        {"\u3000#1E5BB6\u3000", ColorRgba{30, 91, 182, 255}},
        {"#1E5BB6FF", std::nullopt},
        {"#1E5BB", std::nullopt},
        {"#1G5BB6", std::nullopt},
        {"", std::nullopt},
        {"#1E5\xC3\xA9" "B", std::nullopt},  // six bytes holding a multi-byte character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_hex_color(c.text), c.want);
    }
}

TEST(HexColor, WriteDropsAlpha) {
    EXPECT_EQ(color_to_hex({30, 91, 182, 0}), "#1E5BB6");
    // Alpha 0 is not written, so the way back gives 255: the round trip keeps only red, green and
    // blue.
    EXPECT_EQ(parse_hex_color(color_to_hex({30, 91, 182, 0})), (ColorRgba{30, 91, 182, 255}));
    EXPECT_EQ(color_to_hex({0, 10, 255, 255}), "#000AFF");
}

TEST(GuiColor, CopiesTheFourBytes) {
    ColorRgba c{1, 2, 3, 4};
    EXPECT_EQ(from_gui_color(to_gui_color(c)), c);
    EXPECT_EQ(from_gui_color(0), (ColorRgba{0, 0, 0, 0}));
}

TEST(NewDocument, EmptyDrawing) {
    DiagramDocument d = new_document();
    EXPECT_EQ(d.title, "新規図面.vsdx");
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].page_size, PageSize::A4Landscape);
    EXPECT_EQ(d.next_id, 1u);
}
