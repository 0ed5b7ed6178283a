// Tables and texts behind the panels.
#include <gtest/gtest.h>

#include <set>

#include "app/gui/panel_bodies.h"

namespace tolvane {
namespace {

// Checks the plain functions that supply the panels' strings and tables, from file names and
// stencil categories to zoom, status and page size labels. Nearly all of it calls a function with
// literal input and compares the result, so no window is needed. Stencil search takes two steps,
// preparing the filter text and then testing a kind against it, and the matching helper joins
// them. The line wrapping check at the end runs inside a headless frame, because it measures text
// with the current font.
TEST(SvgDefaultName, ReplacesOnlyExactExtensions) {
    // Replacement is case-sensitive and hits each occurrence: "x.vsdx.tolv" becomes "x.svg.svg",
    // while "A.VSDX" and a title without an extension stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"新規図面.vsdx", "新規図面.svg"},
        {"plan.tolv", "plan.svg"},
        {"plan", "plan"},
        {"A.VSDX", "A.VSDX"},
        {"x.vsdx.tolv", "x.svg.svg"},
        {"a.vsdx.b.vsdx", "a.svg.b.svg"},
        {"", ""},
    };
    for (const auto& [title, expected] : cases) EXPECT_EQ(svg_default_file_name(title), expected) << title;
}

TEST(StencilCategories, ListEveryKindOnceInKindOrder) {
    std::vector<size_t> sizes;
    int next = 0;
    for (const auto& category : stencil_categories()) {
        sizes.push_back(category.kinds.size());
        // The counter runs on across categories, so a kind that is missing, repeated or out of
        // order fails at the first mismatch.
        for (ShapeKind kind : category.kinds) EXPECT_EQ(int(kind), next++);
    }
    // The sizes fix the category boundaries: kinds 0 to 9, 10 to 16, 17 to 22 and 23 to 25.
    EXPECT_EQ(sizes, (std::vector<size_t>{10, 7, 6, 3}));
    // A kind added to the enum but to no category leaves the counter short here.
    EXPECT_EQ(next, kShapeKindCount);
}

TEST(StencilIconColors, TextOnlyIsTransparentAndOthersOpaque) {
    const auto text = stencil_icon_colors(ShapeKind::TextOnly);
    EXPECT_EQ(text.fill.a, 0);
    EXPECT_EQ(text.stroke.a, 0);
    const auto fw = stencil_icon_colors(ShapeKind::Firewall);
    EXPECT_EQ(color_to_hex(fw.fill), "#FDE8E8");
    EXPECT_EQ(color_to_hex(fw.stroke), "#C53030");
    EXPECT_EQ(fw.fill.a, 255);
    EXPECT_EQ(color_to_hex(stencil_icon_colors(ShapeKind::PackageFolder).stroke), "#285EA8");
    EXPECT_FLOAT_EQ(fw.stroke_width, 1.2f);
}

TEST(StencilSearch, TrimsAndLowerCases) {
    EXPECT_EQ(stencil_filter_text(" RECT "), "rect");
    // The ideographic space U+3000 is trimmed like an ASCII blank.
    EXPECT_EQ(stencil_filter_text("\u3000処理\u3000"), "処理");
    EXPECT_EQ(stencil_filter_text("   "), "");
    EXPECT_EQ(utf8_lower("ÄÖÜ ΣΑ ДБ ＡＢ Ǆ"), "äöü σα дб ａｂ ǆ");
    // Malformed bytes pass through unchanged.
    EXPECT_EQ(utf8_lower(std::string("A\xFF" "B")), std::string("a\xFF" "b"));
}

std::vector<ShapeKind> matching(std::string_view search) {
    std::vector<ShapeKind> out;
    // The filter is prepared once for all kinds; a blank search gives an empty filter, which
    // matches every kind.
    const std::string filter = stencil_filter_text(search);
    for (int k = 0; k < kShapeKindCount; ++k)
        if (stencil_kind_matches(ShapeKind(k), filter)) out.push_back(ShapeKind(k));
    return out;
}

TEST(StencilSearch, MatchesDisplayNames) {
    EXPECT_EQ(matching(" RECT "), std::vector<ShapeKind>{ShapeKind::Rectangle});
    EXPECT_EQ(matching("処理"), (std::vector<ShapeKind>{ShapeKind::Process, ShapeKind::Subprocess}));
    EXPECT_EQ(matching("  ").size(), size_t(kShapeKindCount));
    EXPECT_TRUE(matching("存在しない").empty());
}

TEST(ZoomPercent, RoundsHalvesAwayFromZeroAndSaturates) {
    // 1.125 is exact in binary, so this is a true tie at 112.5; rounding to even would give 112.
    EXPECT_EQ(zoom_percent(1.125f), 113);
    EXPECT_EQ(zoom_percent(0.2f), 20);
    EXPECT_EQ(zoom_percent(1.0f), 100);
    EXPECT_EQ(zoom_percent(-1.125f), -113);
    // 1e32 percent still fits a float but no 32-bit integer, so the result must be limited before
    // it is converted.
    EXPECT_EQ(zoom_percent(1e30f), INT32_MAX);
    EXPECT_EQ(zoom_percent(-1e30f), INT32_MIN);
}

TEST(StatusDetails, CountsActivePageAndRoundsCursor) {
    DiagramDocument doc = new_document();
    auto& page = doc.pages[0];
    for (uint64_t i = 1; i <= 3; ++i) page.shapes.push_back(new_shape(i, ShapeKind::Process, 0, 0, "p"));
    page.connectors.resize(2);
    EXPECT_EQ(status_details_text(doc, 120.4f, 80.6f), "図形: 3 | 接続線: 2 | 座標: (120, 81) px");
    doc.active_page = 7;  // clamped to the last page
    EXPECT_EQ(status_details_text(doc, 0, 0), "図形: 3 | 接続線: 2 | 座標: (0, 0) px");
    // With no page left to clamp to, both counts fall to zero and the cursor is still shown.
    doc.pages.clear();
    EXPECT_EQ(status_details_text(doc, 1, 2), "図形: 0 | 接続線: 0 | 座標: (1, 2) px");
}

TEST(WizardSummary, CountsCleanedLinesAtLeastThree) {
    EXPECT_EQ(wizard_summary_count(""), 3u);
    EXPECT_EQ(wizard_summary_count("a"), 3u);
    EXPECT_EQ(wizard_summary_count("a\nb\nc"), 3u);
    // The blank lines and the one holding only U+3000 drop out, leaving a, b, c, d and e.
    EXPECT_EQ(wizard_summary_count("a\n\n  \nb\r\nc\n\u3000\nd\ne"), 5u);
}

TEST(PageSizeLabels, FollowPaperSizes) {
    EXPECT_EQ(page_size_label(PageSize::A4Portrait), "A4 縦 (210×297 mm / 794×1122 px)");
    EXPECT_EQ(page_size_label(PageSize::LargeArchitecture), "大判システム図 (2200×1400 px)");
}

}  // namespace
}  // namespace tolvane

#include "app/gui/headless.h"
#include "app/gui/panel_rows.h"

namespace tolvane {
namespace {

TEST(WrappedText, BreaksBetweenJapaneseCharactersButNotBeforeClosingMarks) {
    ui::HeadlessHarness h;
    h.frame([] {
        const std::string text = "1. 左の「ステンシル」から図形をクリックするとページに配置されます。";
        const ImFont* font = ImGui::GetFont();
        const float size = ImGui::GetFontSize();
        const float width = size * 8.5f;
        // Each entry is the byte offset where a line ends and the next one starts.
        const auto ends = panel::wrap_points(text, font, size, width);
        ASSERT_GE(ends.size(), 3u);
        // The toolkit's own wrapping would leave "1." alone on the first line.
        EXPECT_GT(ends[0], 3u);
        size_t start = 0;
        for (size_t end : ends) {
            const std::string_view line(text.data() + start, end - start);
            EXPECT_LE(ImGui::CalcTextSize(line.data(), line.data() + line.size()).x, width + 0.5f) << line;
            // Searching backwards from position 0 can match only at the start, so the result is 0
            // just when the line begins with the mark.
            for (const char* closing : {"」", "、", "。"}) EXPECT_NE(line.rfind(closing, 0), 0u) << line;
            start = end;
        }
        EXPECT_EQ(ends.back(), text.size());
        // Latin words still break at blanks.
        const auto latin = panel::wrap_points("alpha beta gamma", font, size, ImGui::CalcTextSize("alpha beta ").x);
        ASSERT_EQ(latin.size(), 2u);
        // The blank after "beta" stays on the first line: 5 + 1 + 4 + 1 = 11 bytes.
        EXPECT_EQ(latin[0], 11u);
    });
}

}  // namespace
}  // namespace tolvane
