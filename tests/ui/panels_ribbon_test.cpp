// Ribbon tab bodies.
#include "panels_fixture.h"
#include <cstring>

#include "app/gui/theme.h"
#include "platform/files.h"

namespace panels_test {
namespace {

// Draws the ribbon with a chosen tab open and checks what its buttons do to the editor state, to
// exported files and to the saved settings. The base fixture points the known folders into a
// temporary folder. Tests about saving first remove the settings file, so its return proves that a
// click wrote it.
class RibbonTabTest : public PanelTest {
protected:
    // The drawn body reads app anew in each frame, so tests may change the selection or the
    // drawing after this call and see it at the next frame.
    void open_tab(RibbonTab tab) {
        app.ribbon_tab = tab;
        show([](EditorApp& a) { show_ribbon(a, IM_COL32(0x2B, 0x57, 0x9A, 0xFF)); }, ImVec2(1360.0f, 200.0f));
    }
    // Removes the settings file so a click that saves shows by writing it again.
    void forget_settings_file() {
        // With an error code, remove does not throw, and a file that is not there is no error. The
        // check below catches a file that could not be removed. An ASSERT in a helper only leaves
        // the helper, so the calling test would still go on.
        std::error_code ec;
        fs::remove(config_path(), ec);
        ASSERT_FALSE(fs::exists(config_path()));
    }
    bool settings_file_written() const { return fs::exists(config_path()); }
};

TEST_F(RibbonTabTest, SvgExportSuggestsNameAndLeavesDrawingState) {
    open_tab(RibbonTab::File);
    // Two endings in one title: each of them turns into .svg, which is why the suggested name is
    // x.svg.svg and not x.svg.
    app.document.title = "x.vsdx.tolv";
    app.dirty = true;
    app.current_file = root / "drawing.vsdx";
    const fs::path target = root / "out.svg";
    dialogs.save_answers.push_back(target);
    ASSERT_TRUE(click("🖼 SVG画像としてエクスポート..."));
    ASSERT_EQ(dialogs.save_requests.size(), 1u);
    const auto& request = dialogs.save_requests[0];
    EXPECT_EQ(request.title, "SVG ベクター画像として書き出し");
    EXPECT_EQ(request.default_name, "x.svg.svg");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, "SVG 画像 (*.svg)");
    EXPECT_EQ(request.filters[0].extensions, std::vector<std::string>{"svg"});

    EXPECT_EQ(app.status, "SVG画像を出力しました: " + path_display_text(target));
    const auto svg = read_file_bytes(target);
    ASSERT_TRUE(svg);
    EXPECT_NE(svg->find("<svg"), std::string::npos);
    // An export is not a save: the drawing stays changed and keeps its file and title, and the
    // exported file does not enter the recent list.
    EXPECT_TRUE(app.dirty);
    EXPECT_EQ(app.current_file, root / "drawing.vsdx");
    EXPECT_EQ(app.document.title, "x.vsdx.tolv");
    EXPECT_TRUE(app.config.recent_files.empty());
}

// No answer is queued, so the dialog returns an empty Pick, which counts as cancelled. The request
// is still recorded, so the suggested name can be checked.
TEST_F(RibbonTabTest, CancelledSvgExportChangesNothing) {
    open_tab(RibbonTab::File);
    app.document.title = "新規図面.vsdx";
    const std::string status = app.status;
    ASSERT_TRUE(click("🖼 SVG画像としてエクスポート..."));
    EXPECT_EQ(dialogs.save_requests.size(), 1u);
    EXPECT_EQ(dialogs.save_requests[0].default_name, "新規図面.svg");
    EXPECT_EQ(app.status, status);
}

TEST_F(RibbonTabTest, FailedSvgExportShowsMessage) {
    open_tab(RibbonTab::File);
    // The parent folder does not exist, so writing fails. The export must not create the folder to
    // make it work.
    dialogs.save_answers.push_back(root / "missing_folder" / "out.svg");
    ASSERT_TRUE(click("🖼 SVG画像としてエクスポート..."));
    EXPECT_FALSE(app.status.empty());
    EXPECT_FALSE(fs::exists(root / "missing_folder"));
    // rfind with position 0 tests only the start of the string, so npos means that the status does
    // not begin with the success message.
    EXPECT_EQ(app.status.rfind("SVG画像を出力しました", 0), std::string::npos);
}

TEST_F(RibbonTabTest, RecentFilesComboOnlyWithEntriesAndParksOnDirty) {
    open_tab(RibbonTab::File);
    EXPECT_FALSE(visible("##recent_files_combo"));
    app.config.recent_files = {"/tmp/newest.tolv", "/tmp/r##x.vsdx"};
    // With unsaved changes, choosing a file must not open it at once; the request is parked in
    // pending_action.
    app.dirty = true;
    ASSERT_TRUE(click("##recent_files_combo"));
    const auto* newest = ui::find_widget("/tmp/newest.tolv");
    const auto* older = ui::find_widget("/tmp/r##x.vsdx");
    ASSERT_TRUE(newest && older);
    // The list is stored newest first and drawn in that order from top to bottom.
    EXPECT_LT(newest->rect.Min.y, older->rect.Min.y);
    // "##" in a file name is shown, not taken for an id: the button holds the whole path.
    EXPECT_GE(older->rect.GetWidth(), ui::whole_text_size("/tmp/r##x.vsdx").x);
    ASSERT_TRUE(click("/tmp/r##x.vsdx"));
    ASSERT_TRUE(app.pending_action);
    EXPECT_EQ(*app.pending_action, PendingAction::open_path("/tmp/r##x.vsdx"));
    // Parking the request leaves the recent list as it was.
    EXPECT_EQ(app.config.recent_files.size(), 2u);
    // The chosen entry closes the list, as picking from any drop-down does.
    h->frame();
    EXPECT_FALSE(visible("/tmp/newest.tolv"));
}

TEST_F(RibbonTabTest, ExitIsRequested) {
    open_tab(RibbonTab::File);
    // The unsaved change makes the exit a pending action as well.
    app.dirty = true;
    ASSERT_TRUE(click("🚪 アプリを終了"));
    ASSERT_TRUE(app.pending_action);
    EXPECT_EQ(app.pending_action->kind, PendingAction::Kind::Exit);
}

TEST_F(RibbonTabTest, SelectAllKeepsPageOrderAndNothingElse) {
    // The ids are deliberately unsorted: the selection must come out as 3, 1, 2, the order on the
    // page, and not sorted by id.
    use_single_page({3, 1, 2});
    app.selected_connector = 7;
    open_tab(RibbonTab::Home);
    ASSERT_TRUE(click("☑ すべて選択"));
    EXPECT_EQ(app.selection, (std::vector<uint64_t>{3, 1, 2}));
    EXPECT_EQ(app.selected_connector, 7u);
    EXPECT_TRUE(app.undo_stack.empty());
    EXPECT_FALSE(app.dirty);
}

TEST_F(RibbonTabTest, ToolLabelsSelectOneTool) {
    open_tab(RibbonTab::Home);
    ASSERT_TRUE(click("↗ コネクタ接続"));
    EXPECT_EQ(app.tool, kToolConnect);
    ASSERT_TRUE(click("✋ 手のひら移動"));
    EXPECT_EQ(app.tool, kToolPan);
    ASSERT_TRUE(click("🖱 選択・移動"));
    EXPECT_EQ(app.tool, kToolSelect);
}

TEST_F(RibbonTabTest, ReorderAndAlignRunCommands) {
    use_single_page({1, 2});
    open_tab(RibbonTab::Home);
    app.selection = {2};
    ASSERT_TRUE(click("🔽 最背面へ"));
    // Index 0 is the back of the page, so shape 2 has moved in front of shape 1 in the vector.
    EXPECT_EQ(app.document.pages[0].shapes[0].id, 2u);
    // Only shape 2 is selected, and aligning needs at least two, so the command answers with a
    // hint in the status.
    ASSERT_TRUE(click("⬅ 左揃え"));
    EXPECT_EQ(app.status, "整列するには2つ以上の図形を選択してください（Shift+クリックまたはドラッグ選択）。");
}

TEST_F(RibbonTabTest, ConnectButtonOnlyWithTwoShapes) {
    use_single_page({1, 2, 3});
    open_tab(RibbonTab::Insert);
    EXPECT_FALSE(visible("🔗 選択中の2図形を矢印で結ぶ"));
    app.selection = {1, 2, 3};
    h->frame();
    EXPECT_FALSE(visible("🔗 選択中の2図形を矢印で結ぶ"));
    // No frame is needed after this change, because click() draws one before it looks for the
    // button.
    app.selection = {3, 1};
    ASSERT_TRUE(click("🔗 選択中の2図形を矢印で結ぶ"));
    const auto& connectors = app.document.pages[0].connectors;
    ASSERT_EQ(connectors.size(), 1u);
    const auto& c = connectors[0];
    // The connector takes next_id, 100, and moves it on to 101.
    EXPECT_EQ(c.id, 100u);
    EXPECT_EQ(app.document.next_id, 101u);
    // The direction follows the order of selection, not of the page: 3 was selected first, so the
    // arrow runs from 3 to 1.
    EXPECT_EQ(c.from_shape_id, 3u);
    EXPECT_EQ(c.from_port, PortSide::Bottom);
    EXPECT_EQ(c.to_shape_id, 1u);
    EXPECT_EQ(c.to_port, PortSide::Top);
    EXPECT_EQ(color_to_hex(c.stroke_color), "#285EA8");
    EXPECT_FLOAT_EQ(c.stroke_width, 2.0f);
    EXPECT_EQ(app.status, "選択された2つの図形をコネクタで接続しました！");
    EXPECT_EQ(app.selection, (std::vector<uint64_t>{3, 1}));
    EXPECT_EQ(app.undo_stack.size(), 1u);
}

TEST_F(RibbonTabTest, QuickInsertAndNewPageCountingPages) {
    // The names leave a gap on purpose. The new page is the third and is named ページ-3 by count,
    // although that name is taken; going by the highest number would give ページ-4.
    app.document.pages = {page_with_shapes({}, "ページ-1"), page_with_shapes({}, "ページ-3")};
    app.document.active_page = 0;
    open_tab(RibbonTab::Insert);
    ASSERT_TRUE(click("＋ DB"));
    EXPECT_EQ(app.document.pages[0].shapes.back().kind, ShapeKind::Database);
    // Taken after the quick insert, so that only a change made by adding the page would show.
    const std::string status = app.status;
    ASSERT_TRUE(click("📑 新しいページを追加"));
    ASSERT_EQ(app.document.pages.size(), 3u);
    EXPECT_EQ(app.document.pages[2].name, "ページ-3");
    EXPECT_EQ(app.document.active_page, 2u);
    EXPECT_EQ(app.status, status);
}

TEST_F(RibbonTabTest, ColourSchemeRecoloursActivePageOnlyAndUndoesInOneStep) {
    app.document.pages = {page_with_shapes({1, 2}, "A"), page_with_shapes({3}, "B")};
    // A Decision gets the accent fill, while the Process shape on the same page gets the normal
    // one, so both colours of the scheme are covered.
    app.document.pages[1].shapes.push_back(new_shape(4, ShapeKind::Decision, 0, 0, "d"));
    app.document.pages[1].connectors.push_back(DiagramConnector{});
    app.document.active_page = 1;
    // A full copy from before the click. It shows that page A is untouched, and that a single undo
    // restores shapes and connectors together.
    const DiagramDocument before = app.document;
    open_tab(RibbonTab::Design);
    ASSERT_TRUE(click("エメラルドグリーン"));
    EXPECT_EQ(app.document.pages[0], before.pages[0]);
    const auto& page = app.document.pages[1];
    EXPECT_EQ(color_to_hex(page.shapes[0].fill_color), "#E3F8EE");
    EXPECT_EQ(color_to_hex(page.shapes[1].fill_color), "#C6F2DC");  // accent kind
    EXPECT_EQ(color_to_hex(page.connectors[0].stroke_color), "#1A7F56");
    EXPECT_EQ(app.status, "図面配色「エメラルドグリーン」を適用しました！");
    EXPECT_TRUE(app.dirty);
    app.undo();
    EXPECT_EQ(app.document, before);
}

TEST_F(RibbonTabTest, PageSizeListAddsUndoStepEvenForSameSize) {
    use_single_page({1});
    open_tab(RibbonTab::Design);
    ASSERT_TRUE(click("##page_size_combo"));
    ASSERT_TRUE(click("A4 横 (297×210 mm / 1122×794 px)"));
    // Picking the size does not compare it with the current one, so each pick adds a step and
    // marks the drawing as changed.
    EXPECT_EQ(app.undo_stack.size(), 1u);
    EXPECT_TRUE(app.dirty);
    // Picking an entry closed the list, so it has to be opened again.
    ASSERT_TRUE(click("##page_size_combo"));
    ASSERT_TRUE(click("大判システム図 (2200×1400 px)"));
    EXPECT_EQ(app.document.pages[0].page_size, PageSize::LargeArchitecture);
    EXPECT_EQ(app.undo_stack.size(), 2u);
}

TEST_F(RibbonTabTest, ThemeFromToolbarAndDesignTabGiveSameState) {
    open_tab(RibbonTab::Design);
    forget_settings_file();
    const std::string dark(theme_label(AppTheme::VisioDarkMode));
    ASSERT_TRUE(click(dark));
    EXPECT_EQ(app.config.theme, AppTheme::VisioDarkMode);
    EXPECT_TRUE(settings_file_written());
    EXPECT_EQ(load_config().theme, AppTheme::VisioDarkMode);
    // Copied by value, because GetStyle returns a reference to the live style that the steps below
    // change.
    const ImGuiStyle design_style = ImGui::GetStyle();

    // Both the setting and the live style go back to light, so the toolbar has to change each of
    // them itself for the checks below to pass.
    app.config.theme = AppTheme::VisioClassicLight;
    apply_theme(AppTheme::VisioClassicLight);
    forget_settings_file();
    show([](EditorApp& a) { show_toolbar(a, IM_COL32_WHITE); }, ImVec2(1360.0f, 60.0f));
    ASSERT_TRUE(click("##quick_theme_combo"));
    ASSERT_TRUE(click(dark));
    EXPECT_EQ(app.config.theme, AppTheme::VisioDarkMode);
    EXPECT_TRUE(settings_file_written());
    EXPECT_EQ(load_config().theme, AppTheme::VisioDarkMode);
    // Compares the colour table byte by byte, so both ways of choosing the theme must give exactly
    // the same colours.
    EXPECT_EQ(std::memcmp(ImGui::GetStyle().Colors, design_style.Colors, sizeof design_style.Colors), 0);

    // The current theme again: applied and saved again.
    forget_settings_file();
    ASSERT_TRUE(click("##quick_theme_combo"));
    ASSERT_TRUE(click(dark));
    EXPECT_TRUE(settings_file_written());
}

TEST_F(RibbonTabTest, ViewTogglesRewriteSettingsFile) {
    open_tab(RibbonTab::View);
    struct Case {
        const char* label;
        std::function<bool(const AppConfig&)> on;
    };
    const Case cases[] = {
        {"📏 グリッド線を表示", [](const AppConfig& c) { return c.grid_visibility == Visibility::Visible; }},
        {"🧲 グリッドにスナップ", [](const AppConfig& c) { return c.snap_mode == SnapMode::Enabled; }},
        {"📐 ルーラーを表示", [](const AppConfig& c) { return c.ruler_visibility == Visibility::Visible; }},
    };
    for (const auto& c : cases) {
        // Removing the file in every round ties the write to this option's click and not to an
        // earlier one.
        forget_settings_file();
        ASSERT_TRUE(click(c.label));
        // All three options start switched on, so the first click turns one off and the second
        // turns it on again. Reading the file back shows that the new value was stored, not just
        // that a file was written.
        EXPECT_FALSE(c.on(app.config)) << c.label;
        EXPECT_TRUE(settings_file_written()) << c.label;
        EXPECT_FALSE(c.on(load_config())) << c.label;
        ASSERT_TRUE(click(c.label));
        EXPECT_TRUE(c.on(load_config())) << c.label;
    }
}

TEST_F(RibbonTabTest, ZoomButtonsAndResetLeaveSettingsAlone) {
    open_tab(RibbonTab::View);
    forget_settings_file();
    // A pan other than the reset position, so the checks can tell that the zoom buttons leave it
    // alone and that the reset moves it to (60, 45).
    app.canvas.pan = Point{5.0f, 6.0f};
    ASSERT_TRUE(click("75%"));
    EXPECT_FLOAT_EQ(app.canvas.zoom, 0.75f);
    ASSERT_TRUE(click("200%"));
    EXPECT_FLOAT_EQ(app.canvas.zoom, 2.0f);
    EXPECT_EQ(app.canvas.pan, (Point{5.0f, 6.0f}));
    ASSERT_TRUE(click("🔍 位置・倍率をリセット"));
    EXPECT_FLOAT_EQ(app.canvas.zoom, 1.0f);
    EXPECT_EQ(app.canvas.pan, (Point{60.0f, 45.0f}));
    // Zoom and pan are neither settings nor part of the drawing, so nothing is saved and the
    // drawing stays unchanged.
    EXPECT_FALSE(settings_file_written());
    EXPECT_FALSE(app.dirty);
}

TEST_F(RibbonTabTest, WizardTabOpensWindowAndTogglesStartup) {
    open_tab(RibbonTab::WizardTemplates);
    app.wizard_hidden = true;
    ASSERT_TRUE(click("📋 テンプレート一覧ギャラリーを開く"));
    EXPECT_FALSE(app.wizard_hidden);
    EXPECT_EQ(app.wizard_mode, WizardWindowMode::TemplateGallery);
    ASSERT_TRUE(click("🪄 3ステップかんたん作図ウィザードを起動"));
    EXPECT_EQ(app.wizard_mode, WizardWindowMode::Wizard);
    forget_settings_file();
    // The tick is part of the label while the option is on, so finding this text also shows that
    // it was on before the click switched it off.
    ASSERT_TRUE(click("✓ アプリ起動時にウィザードを表示する"));
    EXPECT_EQ(load_config().wizard_startup, WizardStartup::SkipOnStartup);
}

}  // namespace
}  // namespace panels_test
