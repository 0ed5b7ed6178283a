/*
 * Runs the editor's commands without a window, by calling EditorApp directly, and checks the
 * drawing, selection, history, status text and settings they leave. File dialogs are answered by a
 * fake that also records what it was asked, so a test can tell whether a dialog came up at all.
 * The fixture redirects the settings folders before it creates the editor, then replaces the
 * starting template with a blank page. Its helpers edit the page directly and record no history,
 * so the undo counts reflect only the commands under test. Path text and the theme table are
 * checked without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../test_folders.h"
#include "app/editor_app.h"
#include "model/theme_palette.h"
#include "exchange/exchange.h"
#include "model/settings.h"
#include "platform/files.h"
#include "wizard/templates.h"

namespace tolvane {
namespace {
namespace fs = std::filesystem;

// Answers the file dialogs from a queue; an empty answer is a cancel.
class FakeDialogs : public EditorDialogs {
public:
    std::vector<std::optional<fs::path>> answers;
    std::string error;  // set: the dialog cannot be shown
    std::vector<std::string> titles;
    std::vector<std::string> default_names;

    // An error takes precedence and uses up no answer. Otherwise answers are handed out in order,
    // and an exhausted queue acts as a cancel: with one answer queued, the second dialog is
    // cancelled.
    Pick next() {
        if (!error.empty()) return {std::nullopt, error};
        if (answers.empty()) return {};
        auto a = answers.front();
        answers.erase(answers.begin());
        return {a, {}};
    }
    Pick pick_open_file(const std::string& title, const std::vector<Filter>&) override {
        titles.push_back(title);
        return next();
    }
    Pick pick_save_file(const std::string& title, const std::string& default_name,
                        const std::vector<Filter>&) override {
        titles.push_back(title);
        default_names.push_back(default_name);
        return next();
    }
};

// Every test gets its own home and settings folder and a clean editor on one blank page.
class CommandsTest : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<test::ScopedKnownFolders> folders;
    FakeDialogs dialogs;
    EditorApp app;

    // The order matters: new_editor_state reads the saved settings, so the folders have to be
    // redirected first.
    void SetUp() override {
        dir = test::fresh_test_folder("tolvane_commands");
        fs::create_directories(dir / "home");
        folders = std::make_unique<test::ScopedKnownFolders>(dir / "config", dir / "local", dir / "desktop");
        app = new_editor_state();
        app.document = new_document();
        // The editor keeps a plain pointer to this member. It is declared before app and therefore
        // destroyed after it.
        app.dialogs = &dialogs;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Looked up on each call, because undo, redo and opening replace the whole drawing and a kept
    // reference would go stale.
    DiagramPage& page() { return current_page_mut(app.document); }
    // Appends straight to the page: no undo step, no selection and no change to the dirty flag.
    uint64_t put(float x, float y, float w, float h) {
        uint64_t id = app.document.next_id++;
        DiagramShape s = new_shape(id, ShapeKind::Rectangle, x, y, "s");
        s.width = w;
        s.height = h;
        page().shapes.push_back(s);
        return id;
    }
    // Ports and colours keep their defaults; only the two ends matter to these tests.
    uint64_t connect(uint64_t from, uint64_t to) {
        DiagramConnector c;
        c.id = app.document.next_id++;
        c.from_shape_id = from;
        c.to_shape_id = to;
        page().connectors.push_back(c);
        return c.id;
    }
    void write_drawing(const fs::path& path, const std::string& title) {
        DiagramDocument d = new_document();
        d.title = title;
        // ASSERT_TRUE needs a function returning void, and it leaves only this helper, not the
        // calling test.
        ASSERT_TRUE(save_document(d, path)) << "cannot write fixture";
    }
};

TEST_F(CommandsTest, StartsWithTemplateZeroAndTheWelcomeText) {
    EditorApp fresh = new_editor_state();
    // Comparing whole drawings works because building a template twice gives equal results, ids
    // included.
    EXPECT_EQ(fresh.document, build_template(0).value());
    EXPECT_EQ(fresh.status, "Tolvane へようこそ！左のステンシルや「かんたん作図」から自由に作図できます。");
    EXPECT_FALSE(fresh.wizard_hidden);
    EXPECT_EQ(fresh.tool, kToolSelect);
    EXPECT_EQ(fresh.ribbon_tab, RibbonTab::Home);
    EXPECT_FLOAT_EQ(fresh.canvas.zoom, 1.0f);

    AppConfig skip;
    skip.wizard_startup = WizardStartup::SkipOnStartup;
    // Written to the redirected settings folder, where the next new_editor_state finds it.
    save_config(skip);
    EXPECT_TRUE(new_editor_state().wizard_hidden);
}

// Walks one history through more steps than it can hold. The title serves as a counter, so the
// front and back of the stack show which snapshots survived.
TEST_F(CommandsTest, HistoryKeepsFortySnapshotsFromCommandsGesturesUndoAndRedo) {
    for (int i = 0; i < 41; ++i) {
        app.document.title = std::to_string(i);
        app.push_undo_snapshot();
    }
    ASSERT_EQ(app.undo_stack.size(), 40u);
    // Snapshots 0 to 40 make 41, one too many, so the oldest was dropped.
    EXPECT_EQ(app.undo_stack.front().title, "1");

    // 45 canvas gestures: each records the drawing before it, the oldest snapshots go.
    for (int i = 41; i < 86; ++i) {
        // A gesture has already changed the drawing when it is recorded, so the earlier state is
        // passed in. These snapshots carry the titles 40 to 84, and the last forty begin at 45.
        DiagramDocument before = app.document;
        app.document.title = std::to_string(i);
        app.push_undo_snapshot(std::move(before));
        ASSERT_LE(app.undo_stack.size(), 40u);
    }
    EXPECT_EQ(app.undo_stack.front().title, "45");
    EXPECT_EQ(app.undo_stack.back().title, "84");

    // 45 × undo takes back the 40 kept, then says there is nothing left.
    for (int i = 0; i < 45; ++i) app.undo();
    EXPECT_EQ(app.document.title, "45");
    EXPECT_EQ(app.status, "これ以上元に戻せません。");
    EXPECT_TRUE(app.undo_stack.empty());
    // The five undos that found nothing added nothing to the redo stack.
    EXPECT_EQ(app.redo_stack.size(), 40u);

    // Redo and undo mixed with gestures and commands never hold more than 40 on either stack.
    for (int i = 0; i < 25; ++i) app.redo();
    // 25 redos from title 45 lead to 70 and put 25 snapshots back on the undo stack; the gesture
    // below makes it 26.
    EXPECT_EQ(app.document.title, "70");
    DiagramDocument before = app.document;
    app.document.title = "gesture";
    app.push_undo_snapshot(std::move(before));
    EXPECT_TRUE(app.redo_stack.empty());
    EXPECT_EQ(app.undo_stack.size(), 26u);
    // 26 + 30 would be 56 steps, so the limit cuts the stack to 40 again.
    for (int i = 0; i < 30; ++i) app.add_shape(ShapeKind::Process);
    EXPECT_EQ(app.undo_stack.size(), 40u);
    for (int i = 0; i < 3; ++i) app.undo();
    for (int i = 0; i < 3; ++i) app.redo();
    EXPECT_EQ(app.undo_stack.size(), 40u);
    EXPECT_TRUE(app.redo_stack.empty());
    // The three undos and three redos cancel out, leaving all thirty added shapes.
    EXPECT_EQ(page().shapes.size(), 30u);
}

TEST_F(CommandsTest, UndoAndRedoMoveWholeDrawingsAndClearTheSelection) {
    // With empty stacks both commands only set a message.
    app.undo();
    EXPECT_EQ(app.status, "これ以上元に戻せません。");
    app.redo();
    EXPECT_EQ(app.status, "やり直す操作がありません。");

    app.add_shape(ShapeKind::Process);
    DiagramDocument with_shape = app.document;
    // Reset so that the check further down proves undo itself marks the drawing as changed.
    app.dirty = false;
    // No connector has to exist under this id; the point is that undo clears the choice.
    app.selected_connector = 7;
    app.undo();
    EXPECT_TRUE(page().shapes.empty());
    EXPECT_TRUE(app.selection.empty());
    EXPECT_FALSE(app.selected_connector);
    EXPECT_TRUE(app.dirty);
    EXPECT_EQ(app.status, "操作を元に戻しました (Undo)。");
    ASSERT_EQ(app.redo_stack.size(), 1u);

    app.redo();
    EXPECT_EQ(app.document, with_shape);
    EXPECT_EQ(app.undo_stack.size(), 1u);
    EXPECT_EQ(app.status, "操作をやり直しました (Redo)。");

    app.undo();
    app.add_shape(ShapeKind::Ellipse);  // a new command forgets what could be redone
    EXPECT_TRUE(app.redo_stack.empty());
}

// Each new shape is placed 28 further right and down. The eighth lands at 260 + 196 = 456 and 180
// + 196 = 376, and the ninth starts over at the first place.
TEST_F(CommandsTest, AddShapeCascadesOverEightPlaces) {
    for (int i = 0; i < 9; ++i) app.add_shape(ShapeKind::Rectangle);
    const auto& shapes = page().shapes;
    ASSERT_EQ(shapes.size(), 9u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(shapes[i].x, 260.0f + 28.0f * i);
        EXPECT_FLOAT_EQ(shapes[i].y, 180.0f + 28.0f * i);
    }
    EXPECT_FLOAT_EQ(shapes[8].x, 260.0f);
    EXPECT_FLOAT_EQ(shapes[8].y, 180.0f);
    EXPECT_EQ(app.selection, std::vector<uint64_t>{shapes[8].id});
    EXPECT_EQ(shapes[8].text, shape_default_text(ShapeKind::Rectangle));
    EXPECT_EQ(app.undo_stack.size(), 9u);

    // A given point replaces the cascade position.
    app.add_shape(ShapeKind::Decision, Point{33, 44});
    EXPECT_FLOAT_EQ(page().shapes.back().x, 33.0f);
    EXPECT_EQ(app.status, "「" + std::string(shape_display_name(ShapeKind::Decision)) + "」を配置しました。");
    EXPECT_TRUE(app.dirty);
}

// The new shape keeps a fixed gap to its source: below, y = 100 + 70 + 65 = 235; beside, x = 100 +
// 140 + 85 = 325. It lines up with the source on the other axis.
TEST_F(CommandsTest, AddConnectedShapeBelowOrBeside) {
    uint64_t src = put(100, 100, 140, 70);
    // The shape takes this id and its connector the one after it.
    const uint64_t next = app.document.next_id;
    app.add_connected_shape(src, ShapeKind::Decision, PortSide::Bottom);
    ASSERT_EQ(page().shapes.size(), 2u);
    const DiagramShape& below = page().shapes.back();
    EXPECT_EQ(below.id, next);
    EXPECT_FLOAT_EQ(below.x, 100.0f);
    EXPECT_FLOAT_EQ(below.y, 235.0f);
    EXPECT_EQ(below.text, "条件分岐");
    const DiagramConnector& c = page().connectors.back();
    EXPECT_EQ(c.id, next + 1);
    EXPECT_EQ(c.from_port, PortSide::Bottom);
    EXPECT_EQ(c.to_port, PortSide::Top);
    EXPECT_EQ(c.stroke_color, (ColorRgba{0x28, 0x5E, 0xA8, 255}));
    EXPECT_FLOAT_EQ(c.stroke_width, 2.0f);
    EXPECT_EQ(app.document.next_id, next + 2);
    EXPECT_EQ(app.status, "新しい図形を追加して自動接続しました！");

    app.add_connected_shape(src, ShapeKind::Process, PortSide::Right);
    EXPECT_FLOAT_EQ(page().shapes.back().x, 325.0f);
    EXPECT_FLOAT_EQ(page().shapes.back().y, 100.0f);
    EXPECT_EQ(page().shapes.back().text, "処理");
    EXPECT_EQ(page().connectors.back().to_port, PortSide::Left);

    const size_t steps = app.undo_stack.size();
    // An unknown source id must not leave an empty undo step behind.
    app.add_connected_shape(999, ShapeKind::Process, PortSide::Right);
    EXPECT_EQ(app.undo_stack.size(), steps);
}

// Center uses the middle of the common bounds, not the mean of the shapes' centres. The bounds run
// from 0 to 250, so both shapes are centred on 125: x = 75 for width 100 and x = 100 for width 50.
TEST_F(CommandsTest, AlignCenterAndTheOneShapeMessage) {
    uint64_t a = put(0, 0, 100, 10);
    uint64_t b = put(200, 50, 50, 10);
    app.selection = {a};
    app.align_selection(AlignMode::Center);
    EXPECT_EQ(app.status, "整列するには2つ以上の図形を選択してください（Shift+クリックまたはドラッグ選択）。");
    EXPECT_TRUE(app.undo_stack.empty());

    app.selection = {a, b};
    app.align_selection(AlignMode::Center);
    EXPECT_FLOAT_EQ(page().shapes[0].x, 75.0f);
    EXPECT_FLOAT_EQ(page().shapes[1].x, 100.0f);
    EXPECT_FLOAT_EQ(page().shapes[1].y, 50.0f);
    EXPECT_EQ(app.status, "選択した図形を整列しました。");

    // The lowest edge is 50 + 10 = 60, so the other shape, 10 high, moves to y = 50. Each
    // alignment is one undo step.
    app.align_selection(AlignMode::Bottom);
    EXPECT_FLOAT_EQ(page().shapes[0].y, 50.0f);
    EXPECT_EQ(app.undo_stack.size(), 2u);
}

// The three connectors form a ring, so every shape has two of them attached.
TEST_F(CommandsTest, DeleteTakesAttachedConnectorsOrJustTheSelectedConnector) {
    uint64_t a = put(0, 0, 10, 10), b = put(50, 0, 10, 10), c = put(100, 0, 10, 10);
    connect(a, b);
    uint64_t bc = connect(b, c);
    uint64_t ca = connect(c, a);

    app.delete_selection();  // nothing selected: no step
    EXPECT_TRUE(app.undo_stack.empty());

    // With only a connector chosen, the shapes at its ends stay.
    app.selected_connector = bc;
    app.delete_selection();
    ASSERT_EQ(page().connectors.size(), 2u);
    EXPECT_EQ(page().shapes.size(), 3u);
    EXPECT_FALSE(app.selected_connector);

    app.selection = {a};
    app.delete_selection();
    ASSERT_EQ(page().shapes.size(), 2u);
    EXPECT_TRUE(page().connectors.empty()) << "both connectors touched a";
    EXPECT_TRUE(app.selection.empty());
    EXPECT_EQ(app.status, "選択アイテムを削除しました。");
    (void)ca;
}

TEST_F(CommandsTest, DuplicateCopiesShapesWithoutConnectors) {
    uint64_t a = put(10, 20, 30, 40), b = put(100, 20, 30, 40);
    connect(a, b);
    page().shapes[0].text = "A";
    app.selected_connector = 3;
    // Selected in reverse on purpose: the copies must still follow the page, so the copy of a
    // comes first.
    app.selection = {b, a};
    app.duplicate_selection();
    ASSERT_EQ(page().shapes.size(), 4u);
    EXPECT_EQ(page().connectors.size(), 1u);
    EXPECT_EQ(page().shapes[2].text, "A") << "copies follow page order";
    // Copies are shifted by 28 both ways: 10 becomes 38 and 20 becomes 48.
    EXPECT_FLOAT_EQ(page().shapes[2].x, 38.0f);
    EXPECT_FLOAT_EQ(page().shapes[2].y, 48.0f);
    EXPECT_EQ(app.selection, (std::vector<uint64_t>{page().shapes[2].id, page().shapes[3].id}));
    // Duplicating replaces the shape selection but leaves the connector choice as it was.
    EXPECT_EQ(app.selected_connector, std::optional<uint64_t>(3));
    EXPECT_EQ(app.status, "選択図形を複製しました。");
}

// The flag false moves the shape to the end of the page's list and true to the start: a, b, c
// becomes b, c, a and then c, b, a. The status text is left alone throughout.
TEST_F(CommandsTest, ReorderNeedsExactlyOneShape) {
    uint64_t a = put(0, 0, 1, 1), b = put(0, 0, 1, 1), c = put(0, 0, 1, 1);
    app.status = "before";
    app.selection = {a, b};
    app.reorder_shape(false);
    EXPECT_TRUE(app.undo_stack.empty());

    app.selection = {a};
    app.reorder_shape(false);
    EXPECT_EQ(page().shapes.back().id, a);
    app.selection = {c};
    app.reorder_shape(true);
    EXPECT_EQ(page().shapes.front().id, c);
    EXPECT_EQ(page().shapes[1].id, b);
    EXPECT_EQ(app.undo_stack.size(), 2u);
    EXPECT_EQ(app.status, "before");
}

// On a changed drawing a request is only remembered, and a later request replaces the earlier one.
// The empty title list shows that the open dialog never appeared, and the shape shows that the
// drawing was kept.
TEST_F(CommandsTest, RequestActionRunsAtOnceOnlyWhenClean) {
    app.request_action(PendingAction::new_blank());
    EXPECT_FALSE(app.pending_action);
    EXPECT_EQ(app.status, "新規の白紙図面を作成しました。");
    EXPECT_FALSE(app.dirty);

    app.add_shape(ShapeKind::Process);
    app.request_action(PendingAction::open_dialog());
    app.request_action(PendingAction::apply_template(2));
    ASSERT_TRUE(app.pending_action);
    EXPECT_EQ(*app.pending_action, PendingAction::apply_template(2));
    EXPECT_TRUE(dialogs.titles.empty());
    EXPECT_EQ(page().shapes.size(), 1u);
}

TEST_F(CommandsTest, TemplateAndWizardDrawingsCountAsUnsaved) {
    // Set so the test can see it dropped: a template has no file, and a later save must not write
    // over this one.
    app.current_file = dir / "x.tolv";
    app.add_shape(ShapeKind::Process);
    // perform_action runs at once, even though the drawing has unsaved changes; holding back is
    // the job of request_action.
    app.perform_action(PendingAction::apply_template(1));
    EXPECT_EQ(app.document, build_template(1).value());
    EXPECT_TRUE(app.dirty);
    EXPECT_TRUE(app.wizard_hidden);
    EXPECT_FALSE(app.current_file);
    EXPECT_TRUE(app.undo_stack.empty());
    EXPECT_TRUE(app.selection.empty());
    EXPECT_EQ(app.status, "テンプレート「" + std::string(template_name(1)) + "」を読み込みました！");

    app.wizard_hidden = false;
    app.perform_action(PendingAction::generate_from_wizard());
    // The generator depends only on its input, so a second run yields an equal drawing to compare
    // with.
    EXPECT_EQ(app.document, generate_wizard_diagram(app.wizard));
    EXPECT_TRUE(app.dirty);
    EXPECT_TRUE(app.wizard_hidden);
    EXPECT_EQ(app.status, "かんたん作図ウィザードから図面を自動生成しました！");

    // The exit action asks for the window to close without raising the confirmation flag.
    app.perform_action(PendingAction::exit());
    EXPECT_FALSE(app.confirm_close);
    EXPECT_TRUE(app.close_requested);
}

TEST_F(CommandsTest, CancelledOrFailingSaveKeepsTheDrawingDirty) {
    app.document.title = "新規図面.vsdx";
    app.dirty = true;
    // With no current file, save goes through the dialog and suggests the title as file name; the
    // empty queue cancels it.
    Status cancelled = app.save();
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), "保存がキャンセルされました");
    EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Visio 図面ファイルを保存"});
    EXPECT_EQ(dialogs.default_names, std::vector<std::string>{"新規図面.vsdx"});

    // The folder does not exist, so the write fails after a path was chosen. File, title, recent
    // list and dirty flag must all stay as they were.
    dialogs.answers = {dir / "missing_folder" / "a.tolv"};
    Status failed = app.save_as();
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.error().empty());
    EXPECT_TRUE(app.dirty);
    EXPECT_FALSE(app.current_file);
    EXPECT_EQ(app.document.title, "新規図面.vsdx");
    EXPECT_TRUE(app.config.recent_files.empty());

    // A dialog that cannot be shown is reported with its own message: save returns it, while
    // opening puts it in the status text.
    dialogs.error = "ファイルダイアログを開けません";
    EXPECT_EQ(app.save().error(), dialogs.error);
    app.status = "";
    app.perform_action(PendingAction::open_dialog());
    EXPECT_EQ(app.status, dialogs.error);
}

// The chosen extension decides the format, and the title becomes the file name without it. Both
// ways of saving clear the way for a plain save later, but each has its own status text.
TEST_F(CommandsTest, SaveAsSvgMakesItCurrentAndRenamesTheDrawing) {
    app.document.title = "新規図面.vsdx";
    app.dirty = true;
    const fs::path svg = dir / "x.svg";
    dialogs.answers = {svg};
    ASSERT_TRUE(app.save_as());
    EXPECT_EQ(app.current_file, svg);
    EXPECT_EQ(app.document.title, "x");
    EXPECT_FALSE(app.dirty);
    EXPECT_EQ(app.status, "保存しました: " + path_to_utf8(svg));
    EXPECT_EQ(app.config.recent_files, std::vector<std::string>{path_to_utf8(svg)});
    EXPECT_EQ(load_config().recent_files, app.config.recent_files) << "the settings file was rewritten";

    // Removed so that the next read succeeds only if save really wrote the file again.
    fs::remove(svg);
    app.dirty = true;
    ASSERT_TRUE(app.save());
    auto bytes = read_file_bytes(svg);
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes->find("<svg"), std::string::npos);
    EXPECT_EQ(app.document.title, "x");
    EXPECT_EQ(app.status, "保存完了: " + path_to_utf8(svg));
    EXPECT_EQ(dialogs.titles.size(), 1u) << "save with a current file asks nothing";
}

TEST_F(CommandsTest, OpenThroughTheDialogReplacesTheDrawing) {
    const fs::path file = dir / "a.tolv";
    write_drawing(file, "開いた図面");
    app.add_shape(ShapeKind::Process);
    // A clean drawing lets the request further down run at once instead of waiting for an answer.
    app.dirty = false;

    app.perform_action(PendingAction::open_dialog());  // cancelled: nothing changes
    EXPECT_EQ(page().shapes.size(), 1u);
    EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Visio 図面ファイルを開く"});

    dialogs.answers = {file};
    app.request_action(PendingAction::open_dialog());
    EXPECT_EQ(app.document.title, "開いた図面");
    EXPECT_EQ(app.current_file, file);
    EXPECT_TRUE(app.undo_stack.empty());
    EXPECT_EQ(app.config.recent_files.front(), path_to_utf8(file));
    EXPECT_EQ(app.status, "ファイルを読み込みました: " + path_to_utf8(file));
    // Opening a file discards the history, so undo cannot lead back into the previous drawing.
    app.undo();
    EXPECT_EQ(app.status, "これ以上元に戻せません。");

    const DiagramDocument before = app.document;
    app.open_path(dir / "nothing.tolv");
    // rfind with position 0 tests for a prefix; the reason that follows it is not fixed here.
    EXPECT_EQ(app.status.rfind("読み込み失敗: ", 0), 0u) << app.status;
    EXPECT_EQ(app.document, before);
    EXPECT_EQ(app.current_file, file);
}

TEST_F(CommandsTest, CommandLineOpensSilentlyWithoutRecentFiles) {
    const fs::path file = dir / "b.tolv";
    write_drawing(file, "コマンドライン");
    const DiagramDocument before = app.document;
    // No argument, a missing file and a folder are each ignored without touching the drawing.
    app.open_from_command_line({"Tolvane"});
    app.open_from_command_line({"Tolvane", dir / "missing.tolv"});
    app.open_from_command_line({"Tolvane", dir});
    EXPECT_EQ(app.document, before);
    EXPECT_FALSE(app.wizard_hidden);

    const std::string status = app.status;
    // Only the first argument after the program name is opened. Unlike opening through the dialog,
    // it leaves the status text and the recent files unchanged.
    app.open_from_command_line({"Tolvane", file, "extra"});
    EXPECT_EQ(app.document.title, "コマンドライン");
    EXPECT_EQ(app.current_file, file);
    EXPECT_TRUE(app.wizard_hidden);
    EXPECT_FALSE(app.dirty);
    EXPECT_EQ(app.status, status);
    EXPECT_TRUE(app.config.recent_files.empty());
}

TEST_F(CommandsTest, CommandLinePathRelativeToStartFolderIsKeptAbsolute) {
    write_drawing(dir / "c.tolv", "相対パス");
    // The working folder belongs to the whole process. It is restored before the first assertion,
    // so a failure cannot leave later tests in a folder that is about to be removed.
    const fs::path start = fs::current_path();
    fs::current_path(dir);
    app.open_from_command_line({"Tolvane", "c.tolv"});
    fs::current_path(start);
    ASSERT_EQ(app.document.title, "相対パス");
    // The stored path is absolute, so it still names the file after the working folder has changed
    // back.
    EXPECT_EQ(app.current_file, dir / "c.tolv");

    // The save that follows must leave a recent-files entry that works from any folder.
    ASSERT_TRUE(app.save());
    EXPECT_EQ(app.config.recent_files, std::vector<std::string>{path_to_utf8(dir / "c.tolv")});
    EXPECT_EQ(app.status, "保存完了: " + path_to_utf8(dir / "c.tolv"));
}

TEST(PathDisplayText, ReplacesWhatIsNotText) {
    EXPECT_EQ(path_display_text(path_from_utf8("/tmp/図面.vsdx")), "/tmp/図面.vsdx");
#ifdef _WIN32
    // Windows names are UTF-16: a lone surrogate has no UTF-8 form.
    EXPECT_EQ(path_display_text(fs::path(std::wstring(L"C:/a") + wchar_t(0xDC00) + L".tolv")), "C:/a\xEF\xBF\xBD.tolv");
#else
    // The byte 0xFF never occurs in UTF-8; it is shown as U+FFFD, whose three bytes are EF BF BD.
    EXPECT_EQ(path_display_text(fs::path(std::string("/tmp/a\xFF.tolv"))), "/tmp/a\xEF\xBF\xBD.tolv");
#endif
}

TEST(ThemePaletteTable, MatchesTheFourThemes) {
    struct Row { AppTheme theme; uint32_t slot0, slot4, slot6, slot7, slot12; std::string_view label; };
    const Row rows[] = {
        {AppTheme::VisioClassicLight, 0xFF9A572B, 0xFFFCFBFA, 0xFFFFFFFF, 0x32000000, 0xFF9A572B, "Visio クラシックライト (標準)"},
        {AppTheme::VisioDarkMode, 0xFF3D2516, 0xFF352A23, 0xFF2D241E, 0x78000000, 0xFFDC894A, "Visio ダークモード (暗色)"},
        {AppTheme::ModernOfficeBlue, 0xFF814C0F, 0xFFFCF8F4, 0xFFFFFFFF, 0x37502D0F, 0xFFB86700, "モダン Office ブルー"},
        {AppTheme::SakuraPinkPelune, 0xFF7E4BC8, 0xFFFAF7FF, 0xFFFFFFFF, 0x2D462378, 0xFF8A4BD6, "ぺるねんサクラピンク ♪"},
    };
    for (const Row& r : rows) {
        ThemePalette p = theme_palette(r.theme);
        EXPECT_EQ(p.slot[0], r.slot0);
        EXPECT_EQ(p.slot[4], r.slot4);
        EXPECT_EQ(p.slot[6], r.slot6);
        EXPECT_EQ(p.slot[7], r.slot7);
        EXPECT_EQ(p.slot[12], r.slot12);
        // In every theme slots 13 and 14 repeat slots 0 and 1.
        EXPECT_EQ(p.slot[13], p.slot[0]);
        EXPECT_EQ(p.slot[14], p.slot[1]);
        EXPECT_EQ(theme_label(r.theme), r.label);
    }
    EXPECT_EQ(theme_palette(AppTheme::VisioDarkMode).slot[11], 0xFFB8A394u);
}

// A large drawing keeps as many snapshots as fit in the history's memory, the newest ones.
TEST_F(CommandsTest, HistoryOfALargeDrawingKeepsWhatFitsInItsMemory) {
    page().shapes.push_back(new_shape(1, ShapeKind::Process, 0, 0, std::string(size_t(24) << 20, 'x')));
    // Thirty steps stay below the limit of forty, so only the memory limit can shorten the stack.
    for (int i = 0; i < 30; ++i) {
        app.document.title = std::to_string(i);
        DiagramDocument before = app.document;
        app.push_undo_snapshot(std::move(before));
    }
    const size_t kept = app.undo_stack.size();
    EXPECT_LT(kept, 30u);
    EXPECT_EQ(kept, 21u);  // 21 × 24 MiB fit in 512 MiB, 22 do not
    EXPECT_EQ(app.undo_stack.back().title, "29");
    // With 21 kept, the oldest is number 30 - 21 = 9.
    EXPECT_EQ(app.undo_stack.front().title, std::to_string(30 - kept));
}

}  // namespace
}  // namespace tolvane
