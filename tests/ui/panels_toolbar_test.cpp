// Toolbar and ribbon tab bar.
#include "panels_fixture.h"

#include "app/gui/panel_rows.h"

namespace panels_test {
namespace {

// Drives the toolbar and the ribbon through the shared panel fixture, which draws one panel body
// in a window of a given size. The tests change fields of the app, run a frame and then find or
// click widgets by their drawn label. A field set by hand shows up only after another frame, since
// the labels are rebuilt as the panel is drawn. Layout is judged from the recorded widget
// rectangles, over a range of window widths for the ribbon.
class ToolbarTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        show([](EditorApp& a) { show_toolbar(a, IM_COL32_WHITE); }, ImVec2(1360.0f, 60.0f));
    }
};

TEST_F(ToolbarTest, DocumentLabelShowsSavedStateBothWays) {
    app.document.title = "新規図面.vsdx";
    app.dirty = false;
    h->frame();
    EXPECT_TRUE(visible("新規図面.vsdx  [✓ 保存済み]"));
    app.dirty = true;
    h->frame();
    EXPECT_TRUE(visible("新規図面.vsdx  [● 未保存の変更あり]"));
    EXPECT_FALSE(visible("新規図面.vsdx  [✓ 保存済み]"));
}

// A title and state that fit are drawn whole: measured apart, each rounded up, the two parts
// would be a pixel wider than the whole text and the title would lose its end to an ellipsis.
TEST_F(ToolbarTest, TitleThatFitsIsDrawnWhole) {
    for (const char* title : {"新規図面.vsdx", "基本業務フローチャート.vsdx", "ab"}) {
        const std::string state = "  [✓ 保存済み]";
        const std::string whole = title + state;
        // The two start values differ, so the comparison fails if the probe never gets as far as
        // drawing.
        int clipped_vertices = -1, whole_vertices = -2;
        // Both versions go into the same draw list, and the vertices each one adds are counted.
        // Glyphs are drawn as quads, so a lost character or an added ellipsis shows up in the
        // count.
        const auto probe = [&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(800, 200));
            ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
            ImDrawList* list = ImGui::GetWindowDrawList();
            // This is exactly the width of the whole text, the tightest space in which nothing may
            // be cut.
            const float width = panel::styled_text_size(whole, 13.0f, false).x;
            int before = list->VtxBuffer.Size;
            panel::clipped_text_keeping_tail(title, state, width, 13.0f, 0);
            clipped_vertices = list->VtxBuffer.Size - before;
            before = list->VtxBuffer.Size;
            ui::text_styled(whole, 13.0f, false);
            whole_vertices = list->VtxBuffer.Size - before;
            ImGui::End();
        };
        h->frame(probe);
        // The second run overwrites the counts of the first, so the values compared come from a
        // window that already existed.
        h->frame(probe);
        EXPECT_EQ(clipped_vertices, whole_vertices) << title;
    }
}

TEST_F(ToolbarTest, DocumentLabelStandsLeftOfThemeComboAtRightEnd) {
    const auto* combo = ui::find_widget("##quick_theme_combo");
    // Found by a part of its text, because the full label begins with the document title.
    const auto* label = ui::find_widget_containing("✓ 保存済み");
    const auto* wizard = ui::find_widget("🪄 かんたん作図ウィザード");
    ASSERT_TRUE(combo && label && wizard);
    EXPECT_LT(label->rect.Max.x, combo->rect.Min.x);
    EXPECT_LT(wizard->rect.Max.x, label->rect.Min.x);
    // The window is 1360 wide, so the combo box has to end within its last 60 pixels.
    EXPECT_GT(combo->rect.Max.x, 1300.0f);
}

TEST_F(ToolbarTest, NarrowWindowShortensDocumentLabelInsteadOfCoveringButtons) {
    app.document.title = "とても長いタイトルの図面ファイル名.vsdx";
    show([](EditorApp& a) { show_toolbar(a, IM_COL32_WHITE); }, ImVec2(980.0f, 60.0f));
    h->frame();
    const auto* combo = ui::find_widget("##quick_theme_combo");
    // The widget is recorded under its full text even when it is drawn shortened, so the lookup
    // uses the whole label.
    const auto* label = ui::find_widget(app.document.title + "  [✓ 保存済み]");
    const auto* wizard = ui::find_widget("🪄 かんたん作図ウィザード");
    ASSERT_TRUE(combo && label && wizard);
    EXPECT_LT(wizard->rect.Max.x, label->rect.Min.x);
    EXPECT_LT(label->rect.Max.x, combo->rect.Min.x);
    // A label squeezed to nothing would still pass both order checks above.
    EXPECT_GT(label->rect.GetWidth(), 0.0f);
}

TEST_F(ToolbarTest, NewActsAtOnceOnCleanDrawingAndParksOnDirtyOne) {
    // The drawing must hold shapes for either outcome to show: kept when dirty, replaced by a
    // blank one when clean.
    ASSERT_GT(app.document.pages[0].shapes.size(), 0u);  // template 0
    app.dirty = true;
    const DiagramDocument before = app.document;
    ASSERT_TRUE(click("📄 新規"));
    EXPECT_EQ(app.document, before);
    ASSERT_TRUE(app.pending_action.has_value());
    EXPECT_EQ(app.pending_action->kind, PendingAction::Kind::NewBlank);

    // The parked action is dropped by hand, so the check after the next click tells whether that
    // click parked one of its own.
    app.pending_action.reset();
    app.dirty = false;
    ASSERT_TRUE(click("📄 新規"));
    EXPECT_FALSE(app.pending_action.has_value());
    EXPECT_EQ(app.document, new_document());
    EXPECT_EQ(app.status, "新規の白紙図面を作成しました。");
}

TEST_F(ToolbarTest, WizardButtonReopensWindowOnWizardSide) {
    app.wizard_hidden = true;
    // Hidden and on the gallery side at once, so the button has to change both fields.
    app.wizard_mode = WizardWindowMode::TemplateGallery;
    ASSERT_TRUE(click("🪄 かんたん作図ウィザード"));
    EXPECT_FALSE(app.wizard_hidden);
    EXPECT_EQ(app.wizard_mode, WizardWindowMode::Wizard);
}

TEST_F(ToolbarTest, UndoRedoButtonsRunCommands) {
    // Gives the undo button one step to take back and the redo button the same step to restore.
    app.add_shape(ShapeKind::Ellipse);
    const size_t count = app.document.pages[0].shapes.size();
    ASSERT_TRUE(click("↩ 戻す"));
    EXPECT_EQ(app.document.pages[0].shapes.size(), count - 1);
    ASSERT_TRUE(click("↪ やり直し"));
    EXPECT_EQ(app.document.pages[0].shapes.size(), count);
    EXPECT_EQ(app.status, "操作をやり直しました (Redo)。");
}

TEST_F(ToolbarTest, CancelledSaveShowsMessageAndStaysDirty) {
    app.dirty = true;
    ASSERT_TRUE(click("💾 保存"));
    // A cancelled save must leave the drawing marked as changed, since nothing was written.
    EXPECT_TRUE(app.dirty);
    EXPECT_EQ(app.status, "保存がキャンセルされました");
}

class RibbonTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        show([](EditorApp& a) { show_ribbon(a, IM_COL32(0x2B, 0x57, 0x9A, 0xFF)); }, ImVec2(1360.0f, 160.0f));
    }
};

TEST_F(RibbonTest, StartsOnHomeAndSwitchesBodyInTheClickFrame) {
    EXPECT_EQ(app.ribbon_tab, RibbonTab::Home);
    EXPECT_TRUE(visible("ツール:"));
    ASSERT_TRUE(h->click("ファイル"));
    // The click registered in the last frame run; that frame already drew the File body.
    EXPECT_EQ(app.ribbon_tab, RibbonTab::File);
    EXPECT_TRUE(visible("📄 白紙から新規作成"));
    // The old body is gone in the same frame, which holds only if the tab click is handled before
    // the body is chosen.
    EXPECT_FALSE(visible("ツール:"));
}

TEST_F(RibbonTest, TabRowStaysOnOneLineWhileBodyWraps) {
    show([](EditorApp& a) { show_ribbon(a, IM_COL32_WHITE); }, ImVec2(420.0f, 300.0f));
    const auto* first = ui::find_widget("ファイル");
    const auto* last = ui::find_widget("かんたん作図・テンプレート");
    ASSERT_TRUE(first && last);
    EXPECT_FLOAT_EQ(first->rect.Min.y, last->rect.Min.y);
    const auto* tools = ui::find_widget("ツール:");
    const auto* order = ui::find_widget("🔽 最背面へ");
    ASSERT_TRUE(tools && order);
    // The last control starts below the bottom of the first label, which proves that the body did
    // wrap at this width.
    EXPECT_GT(order->rect.Min.y, tools->rect.Max.y);
}

// However narrow the band, a group's label shares its line with the group's first control, and
// a separator stands between two widgets of one line, never at a line's start or end.
TEST_F(RibbonTest, WrappedLinesKeepLabelsWithControlsAndSeparatorsInside) {
    app.config.recent_files = {"/tmp/図面.tolv"};  // the File tab's combo box and its separator
    use_single_page({1, 2});
    app.selection = {1, 2};  // the Insert tab's connect button
    static constexpr const char* kGroupLabels[] = {"ツール:", "編集:", "整列:", "順序:", "クイック図形挿入:",
                                                  "アプリUIテーマ:", "図面カラーパレット一括変更:", "ズーム:"};
    // Widgets on one line can differ in height and top edge, so overlapping vertical spans are
    // what counts. The comparison is strict: a widget ending at 30 and one starting at 30 are on
    // different lines.
    const auto same_line = [](const ui::WidgetRecord& a, const ui::WidgetRecord& b) {
        return a.rect.Min.y < b.rect.Max.y && b.rect.Min.y < a.rect.Max.y;
    };
    for (int tab = 0; tab < 6; ++tab) {
        app.ribbon_tab = RibbonTab(tab);
        // From 260 to 1360 in steps of 20 makes 56 widths for each of the six tabs. The values are
        // whole numbers, so the float counter stays exact.
        for (float width = 260.0f; width <= 1360.0f; width += 20.0f) {
            show([](EditorApp& a) { show_ribbon(a, IM_COL32_WHITE); }, ImVec2(width, 400.0f));
            const auto& all = ui::widgets();
            // Both neighbours of the current widget are read, so the first and last are left out.
            // Writing i + 1 on the left also avoids an unsigned wrap when the list is empty.
            for (size_t i = 1; i + 1 < all.size(); ++i) {
                const std::string& label = all[i].label;
                if (label == "##row_separator")
                    EXPECT_TRUE(same_line(all[i - 1], all[i]) && same_line(all[i], all[i + 1]))
                        << "tab " << tab << ", width " << width << ": a separator after " << all[i - 1].label;
                // Where the two are too wide for any line, the label cannot help standing alone.
                const float both =
                    all[i].rect.GetWidth() + ImGui::GetStyle().ItemSpacing.x + all[i + 1].rect.GetWidth();
                // The room for one line is the window width less the padding on both sides; a
                // padding of 8 would leave 244 of 260.
                const float line = width - 2.0f * ImGui::GetStyle().WindowPadding.x;
                for (const char* group : kGroupLabels)
                    if (label == group && both <= line)
                        EXPECT_TRUE(same_line(all[i], all[i + 1])) << "tab " << tab << ", width " << width << ": " << group;
            }
            // The loop stops before the last widget, so a separator at the very end needs its own
            // check.
            EXPECT_NE(all.back().label, "##row_separator");
        }
    }
}

}  // namespace
}  // namespace panels_test
