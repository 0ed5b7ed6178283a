// Page tabs and status bar.
#include "panels_fixture.h"

namespace panels_test {
namespace {

// Draws the page tabs over a drawing with one page. A tab's widget label is the page name with two
// spaces on either side, so tests must spell these out to find or click it. Page order, active
// page, selection and undo stack are then read from app.
class PageTabsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        app.document.pages = {page_with_shapes({1, 2}, "ページ-1")};
        app.document.active_page = 0;
        show([](EditorApp& a) { show_page_tabs(a); }, ImVec2(1360.0f, 60.0f));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : app.document.pages) out.push_back(p.name);
        return out;
    }
};

TEST_F(PageTabsTest, AddingToOnePageShowsDeleteInTheSameFrame) {
    // The delete button is absent while the drawing has a single page.
    EXPECT_FALSE(visible("🗑 現在ページ削除"));
    app.selection = {1};
    ASSERT_TRUE(click("＋ ページ追加"));
    EXPECT_EQ(names(), (std::vector<std::string>{"ページ-1", "ページ-2"}));
    EXPECT_EQ(app.document.active_page, 1u);
    EXPECT_TRUE(app.dirty);
    EXPECT_EQ(app.undo_stack.size(), 1u);
    EXPECT_EQ(app.selection, std::vector<uint64_t>{1});  // adding keeps the selection
    // No further frame is requested after the click, so the button must already be in what the
    // click itself drew.
    EXPECT_TRUE(visible("🗑 現在ページ削除"));
}

// A new page is named after the page count including itself. With ページ-1 and ページ-3 left, the next
// one is the third and becomes a second ページ-3, so names may repeat.
TEST_F(PageTabsTest, NewNamesCountPagesAndDeleteClampsActivePage) {
    ASSERT_TRUE(click("＋ ページ追加"));
    ASSERT_TRUE(click("＋ ページ追加"));
    ASSERT_TRUE(click("  ページ-2  "));
    ASSERT_TRUE(click("🗑 現在ページ削除"));
    EXPECT_EQ(names(), (std::vector<std::string>{"ページ-1", "ページ-3"}));
    // Index 1 stays active after the deletion, and ページ-3 has moved into it.
    EXPECT_EQ(app.document.active_page, 1u);  // the page that followed
    ASSERT_TRUE(click("＋ ページ追加"));
    EXPECT_EQ(names(), (std::vector<std::string>{"ページ-1", "ページ-3", "ページ-3"}));
    // Deleting the last page makes the new last one active.
    ASSERT_TRUE(click("🗑 現在ページ削除"));
    // Index 2 was active and is gone, so the active page drops to 1, the last of the two that
    // remain.
    EXPECT_EQ(app.document.active_page, 1u);
    // Three additions and two deletions make five steps. The click that switched tabs added none.
    EXPECT_EQ(app.undo_stack.size(), 5u);
}

TEST_F(PageTabsTest, SwitchingClearsSelectionWithoutUndoOrDirty) {
    app.document.pages.push_back(page_with_shapes({7}, "ページ-2"));
    app.selection = {1, 2};
    // No connector on these pages has id 9; the value only has to be gone after the switch.
    app.selected_connector = 9;
    h->frame();
    ASSERT_TRUE(click("  ページ-2  "));
    EXPECT_EQ(app.document.active_page, 1u);
    EXPECT_TRUE(app.selection.empty());
    EXPECT_FALSE(app.selected_connector);
    EXPECT_FALSE(app.dirty);
    EXPECT_TRUE(app.undo_stack.empty());
}

TEST_F(PageTabsTest, DoubleClickOpensRename) {
    app.document.pages.push_back(page_with_shapes({}, "会議室"));
    h->frame();
    ASSERT_TRUE(h->double_click("  会議室  "));
    // The double-click also makes the page active. The rename is tied to the page index, and the
    // edit buffer starts with the current name.
    EXPECT_EQ(app.document.active_page, 1u);
    EXPECT_EQ(app.text_edit_target, TextEditTarget::page_name(1));
    EXPECT_EQ(app.edit_buffer, "会議室");
}

TEST_F(PageTabsTest, EqualNamesAreSeparateTabs) {
    app.document.pages.push_back(page_with_shapes({}, "ページ-1"));
    h->frame();
    // A lookup by label cannot tell the two tabs apart, so both records are fetched and the second
    // one is clicked at its centre.
    const auto tabs = ui::find_widgets("  ページ-1  ");
    ASSERT_EQ(tabs.size(), 2u);
    h->click_at(ImVec2((tabs[1]->rect.Min.x + tabs[1]->rect.Max.x) / 2, (tabs[1]->rect.Min.y + tabs[1]->rect.Max.y) / 2));
    EXPECT_EQ(app.document.active_page, 1u);
}

TEST_F(PageTabsTest, TabsTooManyForTheRowScrollWithTheWheel) {
    for (int i = 2; i <= 12; ++i) app.document.pages.push_back(page_with_shapes({}, "ページ-" + std::to_string(i)));
    // Replaces the fixture's 1360 px window with one of 600 px, too narrow for twelve tabs.
    show([](EditorApp& a) { show_page_tabs(a); }, ImVec2(600.0f, 60.0f));
    h->frame();
    const ui::WidgetRecord* strip = ui::find_widget("page_tab_strip");
    ASSERT_TRUE(strip);
    EXPECT_TRUE(visible("  ページ-1  "));
    EXPECT_FALSE(visible("  ページ-12  ")) << "out of view, not drawn";
    // The wheel acts on what lies under the pointer, so the pointer has to rest on the strip
    // first.
    h->move_pointer(strip->rect.GetCenter());
    // Twenty notches are meant to run past the end of the strip, so that the check below can show
    // where scrolling stops.
    for (int notch = 0; notch < 20; ++notch) {
        h->scroll(-1.0f);
        h->frame();
    }
    h->frame();
    EXPECT_FALSE(visible("  ページ-1  "));
    EXPECT_TRUE(visible("  ページ-12  "));
    const ui::WidgetRecord* last = ui::find_widget("  ページ-12  ");
    // The last tab's right edge may pass the strip's right edge by at most one item spacing.
    EXPECT_LE(last->rect.Max.x, strip->rect.Max.x + ImGui::GetStyle().ItemSpacing.x) << "scrolled no further than the end";
    EXPECT_EQ(app.document.active_page, 0u) << "scrolling selects nothing";
}

// Draws the status bar alone in a window 1360 px wide. The tests compare widget rectangles to
// check the order from left to right: status, page information, zoom slider.
class StatusBarTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        show([](EditorApp& a) { show_status_bar(a, IM_COL32_WHITE); }, ImVec2(1360.0f, 40.0f));
    }
};

TEST_F(StatusBarTest, ShowsPageInformationAndRoundedZoom) {
    app.document.pages = {page_with_shapes({1, 2, 3})};
    app.document.pages[0].connectors.resize(2);
    // The coordinates are rounded to the nearest pixel: 120.4 becomes 120 and 80.6 becomes 81.
    app.canvas.cursor = Point{120.4f, 80.6f};
    app.canvas.zoom = 1.125f;
    app.status = "準備完了";
    h->frame();
    const auto* info = ui::find_widget("図形: 3 | 接続線: 2 | 座標: (120, 81) px");
    const auto* slider = ui::find_widget("##zoom_slider");
    const auto* status = ui::find_widget("準備完了");
    ASSERT_TRUE(info && slider && status);
    EXPECT_LT(status->rect.Max.x, info->rect.Min.x);
    EXPECT_LT(info->rect.Max.x, slider->rect.Min.x);
    // The slider sits at the right end: its edge lies within the last 60 px of the window.
    EXPECT_GT(slider->rect.Max.x, 1300.0f);
    EXPECT_FLOAT_EQ(app.canvas.zoom, 1.125f);  // shown as 113 %, not written back
}

TEST_F(StatusBarTest, LongStatusIsShortenedBeforeThePageInformation) {
    app.status = "SVG画像を出力しました: /home/user/ドキュメント/とても長いフォルダ名/さらに深いフォルダ/図面.svg";
    show([](EditorApp& a) { show_status_bar(a, IM_COL32_WHITE); }, ImVec2(700.0f, 40.0f));
    h->frame();
    // The widget is found by the full status text even though it is drawn shortened.
    const auto* status = ui::find_widget(app.status);
    const auto* info = ui::find_widget_containing("図形: ");
    ASSERT_TRUE(status && info);
    EXPECT_LT(status->rect.Max.x, info->rect.Min.x);
}

TEST_F(StatusBarTest, OutOfRangeZoomKeptUntilSliderMoves) {
    // 3.5 lies outside the slider's range, and drawing the slider for three frames must not pull
    // it back.
    app.canvas.zoom = 3.5f;
    h->frames(3);
    EXPECT_FLOAT_EQ(app.canvas.zoom, 3.5f);
    const auto* slider = ui::find_widget("##zoom_slider");
    ASSERT_TRUE(slider);
    // Clicking the slider's left end sets the minimum.
    h->click_at(ImVec2(slider->rect.Min.x + 2.0f, (slider->rect.Min.y + slider->rect.Max.y) / 2.0f));
    EXPECT_FLOAT_EQ(app.canvas.zoom, 0.25f);
}

TEST_F(StatusBarTest, TypedSliderValueSetsZoom) {
    const auto* slider = ui::find_widget("##zoom_slider");
    ASSERT_TRUE(slider);
    const ImVec2 centre((slider->rect.Min.x + slider->rect.Max.x) / 2, (slider->rect.Min.y + slider->rect.Max.y) / 2);
    h->set_mods(ui::ModCtrl);
    h->click_at(centre);  // ctrl+click types a value
    h->set_mods(ui::ModNone);
    h->type_text("80");
    h->press_key(257 /* Enter */);
    // The slider works in percent and the canvas in factors, so a typed 80 becomes 0.8.
    EXPECT_FLOAT_EQ(app.canvas.zoom, 0.8f);
}

// With an empty page list active_page refers to nothing, so the bar has to fall back to zero
// counts and not look the page up.
TEST_F(StatusBarTest, NoPageShowsZeroCounts) {
    app.document.pages.clear();
    h->frame();
    EXPECT_TRUE(visible_containing("図形: 0 | 接続線: 0"));
}

}  // namespace
}  // namespace panels_test
