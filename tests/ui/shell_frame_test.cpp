/*
 * Drives the complete editor frame by frame without a real window and checks what a user would
 * see: window title, unsaved-changes question, shortcuts, wizard, text editing, opening, saving
 * and themes. The tests change the editor state directly or send clicks and keys through the
 * harness, draw frames, then look up widgets by label or read the state back. The harness calls
 * run_frame for each frame it draws, so a change made between frames shows on screen only after
 * the next one. File dialogs are answered from queues the tests fill beforehand, and files go to a
 * folder made fresh for each test.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../test_folders.h"
#include "app/gui/editor_frame.h"
#include "app/gui/headless.h"
#include "app/gui/theme.h"
#include "exchange/exchange.h"
#include "model/settings.h"
#include "platform/files.h"

namespace tolvane {
namespace {
namespace fs = std::filesystem;
using ui::HeadlessHarness;

// These labels are looked up as whole strings, emoji and spacing included, so a changed caption in
// the editor has to be changed here too.
const char* const kDontSave = "🗑 保存しない (Don't Save)";
const char* const kSaveAndGo = "💾 保存して続行 (Save)";
const char* const kCancelAction = "キャンセル (Cancel)";
const char* const kUnsavedTitle = "⚠ 未保存の変更確認 - Tolvane";
const char* const kTextEditTitle = "✏ テキストの編集";
const char* const kWizardTitle = "🪄 Tolvane かんたん作図ウィザード ＆ テンプレート";

// The whole editor in a headless context, with fake dialogs and its own home folder.
class ShellFrameTest : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<test::ScopedKnownFolders> folders;
    ui::FakeFileDialogs fake;
    // Built on `fake`, which is declared earlier and therefore outlives it.
    std::unique_ptr<ScopedFileDialogProvider> scoped;
    PlatformEditorDialogs dialogs;
    EditorApp app;
    Viewport viewport;
    // A one-shot request: run_frame reads and clears it, so a test sets it again for another
    // close.
    bool close_next = false;  // the user asks to close the window in the next frame
    // Latched: once a close has gone through, run_frame never sets it back to false.
    bool window_closed = false;
    std::unique_ptr<HeadlessHarness> h;

    // The folders and the dialog provider are replaced before the editor state is made, so the
    // state starts out with the test's versions in place. A new state shows the wizard, and
    // shortcuts wait while it is open, so it is hidden here; tests that need it turn it back on.
    // The last call draws one frame, which gives each test a title and widgets to look at from the
    // start.
    void SetUp() override {
        dir = test::fresh_test_folder("tolvane_shell");
        fs::create_directories(dir / "home");
        folders = std::make_unique<test::ScopedKnownFolders>(dir / "config", dir / "local", dir / "desktop");
        scoped = std::make_unique<ScopedFileDialogProvider>(fake);
        h = std::make_unique<HeadlessHarness>([this] { run_frame(); });
        app = new_editor_state();
        app.document = new_document();
        app.document.title = "図面A";
        app.wizard_hidden = true;
        app.dialogs = &dialogs;
        h->frame();
    }
    // The harness goes first because its callback captures this fixture and draws with its
    // members. The dialog provider follows, and the folder is deleted once nothing draws any more.
    void TearDown() override {
        h.reset();
        scoped.reset();
        fs::remove_all(dir);
    }

    // What the runner does around each update.
    void run_frame() {
        // The request is taken and cleared before the update, so it counts for exactly one frame.
        // Otherwise a close answered with Cancel would be asked again in the next frame.
        const bool asked = close_next || viewport.close_asked();
        close_next = false;
        viewport.begin_frame(asked);
        update_editor(app, viewport);
        // Judged only after the update, because update_editor is what may cancel the close, as it
        // does when there are unsaved changes to ask about.
        if (viewport.close_requested() && !viewport.close_cancelled()) window_closed = true;
    }

    DiagramPage& page() { return current_page_mut(app.document); }
    // Appends straight to the current page: no undo snapshot is taken and `dirty` stays as it was.
    // Tests that need either one set it up themselves. The returned id stays usable when the
    // shapes vector reallocates, which a pointer to the shape would not.
    uint64_t put(float x, float y) {
        uint64_t id = app.document.next_id++;
        page().shapes.push_back(new_shape(id, ShapeKind::Rectangle, x, y, "箱"));
        return id;
    }
    // A window appearing for the first time is measured in one frame and placed in the next.
    void settle() { h->frames(2); }
    // The text-edit window on a new shape's text, with keyboard navigation on as create_app sets it.
    void open_text_edit_with_keyboard(const std::string& text) {
        h->io().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        const uint64_t a = put(10, 10);
        app.edit_buffer = text;
        app.text_edit_target = TextEditTarget::shape_text(a);
        settle();
    }
    bool shown(std::string_view label) const { return h->find(label) != nullptr; }
    // All the keys go down within one frame, so several shortcuts can compete for it. The releases
    // and the cleared modifiers get a second frame, so the next call starts with nothing held and
    // the same key counts as a new press.
    void press_keys(std::initializer_list<int> keys, unsigned mods) {
        h->set_mods(mods);
        for (int k : keys) h->key_down(k);
        h->frame();
        for (int k : keys) h->key_up(k);
        h->set_mods(ui::ModNone);
        h->frame();
    }
};

TEST_F(ShellFrameTest, TitleShowsTheUnsavedMark) {
    EXPECT_EQ(viewport.title(), "Tolvane - 図面A");
    app.dirty = true;
    h->frame();
    EXPECT_EQ(viewport.title(), "Tolvane - 図面A *");
}

TEST_F(ShellFrameTest, CloseWithoutChangesClosesAtOnce) {
    close_next = true;
    h->frame();
    EXPECT_TRUE(window_closed);
    EXPECT_FALSE(app.pending_action);
}

TEST_F(ShellFrameTest, CloseWithChangesAsksFirstAndDontSaveCloses) {
    app.dirty = true;
    // A different action is parked beforehand to show that closing the window takes its place
    // instead of being dropped or queued behind it.
    app.pending_action = PendingAction::new_blank();
    close_next = true;
    h->frame();
    EXPECT_FALSE(window_closed);
    ASSERT_TRUE(app.pending_action);
    EXPECT_EQ(app.pending_action->kind, PendingAction::Kind::Exit) << "the close replaces the parked action";
    EXPECT_TRUE(shown(kUnsavedTitle)) << "the question shows in the same frame";
    EXPECT_TRUE(shown("図面「図面A」にはまだ保存されていない変更があります。"));

    settle();
    ASSERT_TRUE(h->click(kDontSave));
    // The answer is given in one frame and the window closes in a following one, so frames are
    // drawn before looking at window_closed.
    h->frames(2);
    EXPECT_TRUE(window_closed);
    EXPECT_FALSE(app.dirty);
    EXPECT_FALSE(app.confirm_close);
}

TEST_F(ShellFrameTest, UnsavedWindowSaveAndCancel) {
    put(10, 10);
    app.dirty = true;
    app.request_action(PendingAction::new_blank());
    settle();
    ASSERT_TRUE(shown(kSaveAndGo));
    EXPECT_EQ(h->find(kSaveAndGo)->rect.GetHeight(), h->find(kDontSave)->rect.GetHeight())
        << "the strong button text keeps the ordinary size";

    // No answer has been queued, and the fake then acts as a user who cancels. A cancelled save
    // must not run the parked action, or the drawing would be lost.
    ASSERT_TRUE(h->click(kSaveAndGo));  // save dialog cancelled
    EXPECT_EQ(app.status, "保存がキャンセルされました");
    EXPECT_TRUE(app.pending_action);
    EXPECT_TRUE(shown(kUnsavedTitle));

    const fs::path target = dir / "saved.tolv";
    // With a path queued the same button saves and then goes on to the parked action. The status
    // checked below is therefore the message of New, which has replaced the one from saving.
    fake.save_answers.push_back(DialogResult::choose(target));
    ASSERT_TRUE(h->click(kSaveAndGo));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(app.pending_action);
    EXPECT_TRUE(page().shapes.empty()) << "the parked New ran after saving";
    EXPECT_EQ(app.status, "新規の白紙図面を作成しました。");

    // The drawing is now the new blank one, so this shape is its only one and a count of 1 after
    // Cancel means that nothing was thrown away.
    put(1, 1);
    app.dirty = true;
    app.request_action(PendingAction::new_blank());
    settle();
    ASSERT_TRUE(h->click(kCancelAction));
    EXPECT_FALSE(app.pending_action);
    EXPECT_EQ(page().shapes.size(), 1u);
    EXPECT_TRUE(app.dirty);
    h->frame();
    EXPECT_FALSE(shown(kUnsavedTitle));
}

// The question is modal: whatever is clicked, dragged or pressed while it is open leaves the
// parked action, the drawing and the saved state as they were, and the question on top.
TEST_F(ShellFrameTest, UnsavedWindowIsModal) {
    const uint64_t box = put(20, 20);
    app.dirty = true;
    app.wizard_hidden = false;
    app.wizard_mode = WizardWindowMode::TemplateGallery;
    settle();
    // Looked up anew at each use, since the records describe widgets as they were drawn and later
    // frames draw them again.
    const auto cards = [&] { return ui::find_widgets("このテンプレートを使う ▶"); };
    ASSERT_EQ(cards().size(), 6u);
    // Cards count from zero in the order drawn, so the third card parks apply_template(2).
    h->click_at(cards()[2]->rect.GetCenter());
    ASSERT_TRUE(app.pending_action);
    EXPECT_EQ(*app.pending_action, PendingAction::apply_template(2));
    settle();
    ASSERT_TRUE(shown(kUnsavedTitle));
    // Copied once the question is up. Comparing the whole document later catches any change, not
    // just a moved or added shape.
    const DiagramDocument before = app.document;
    const auto question_in_front = [&] {
        // ImGui keeps its windows in display order from back to front, so the last entry is the
        // one on top.
        const ImGuiWindow* front = ImGui::GetCurrentContext()->Windows.back();
        return front && front->ID == h->find(kUnsavedTitle)->id;
    };
    EXPECT_TRUE(question_in_front());

    const ui::WidgetRecord* wizard = h->find(kWizardTitle);
    ASSERT_NE(wizard, nullptr);
    // A point 20 to the right and 8 down from the corner lies on the title bar, well away from the
    // close button at its right end. Clicking a title bar normally raises a window, which is what
    // must not happen here.
    h->click_at(ImVec2(wizard->rect.Min.x + 20.0f, wizard->rect.Min.y + 8.0f));  // the wizard's title bar
    h->click_at(cards()[3]->rect.GetCenter());
    h->frame();
    EXPECT_TRUE(question_in_front()) << "a click on the wizard does not raise it over the question";
    EXPECT_EQ(*app.pending_action, PendingAction::apply_template(2)) << "another card does not replace the action";

    app.wizard_hidden = true;  // out of the way of the canvas; the question stays
    h->frame();
    ASSERT_TRUE(shown(kUnsavedTitle));
    // The shape's middle and its left port at zoom 1: rulers, then the pan, then the offset on the page.
    const ImVec2 origin = h->find("canvas_region")->rect.Min;
    // The box was put at (20, 20) and its middle is at (80, 50) on the page, which makes it 120
    // wide and 60 high. With a ruler of 22 and a pan of (60, 45) the middle is 162 right of and
    // 117 below the canvas corner, and the left port, at page x 20, is 102 right of it.
    const ImVec2 on_shape(origin.x + 22.0f + 60.0f + 80.0f, origin.y + 22.0f + 45.0f + 50.0f);
    const ImVec2 on_port(origin.x + 22.0f + 60.0f + 20.0f, on_shape.y);
    h->move_pointer(on_port);
    h->frame();
    EXPECT_EQ(app.canvas.hover_port, std::nullopt) << "no port is hovered behind the question";
    ASSERT_TRUE(shown("楕円・円 (Ellipse)"));
    // The results of these two clicks are not asserted: what counts is that the document and the
    // dialog requests below stay untouched.
    h->click("楕円・円 (Ellipse)");
    h->click("💾 保存");
    const ImVec2 moved_to(on_shape.x + 120.0f, on_shape.y + 80.0f);
    h->drag(on_shape, moved_to);
    press_keys({GLFW_KEY_O}, ui::ModCtrl);
    h->frame();
    EXPECT_EQ(app.document, before) << "no shape added, none moved";
    // The fake records a request even when it has no answer to give, so an empty list proves that
    // no dialog was opened at all.
    EXPECT_TRUE(fake.save_requests.empty());
    EXPECT_TRUE(fake.open_requests.empty());
    EXPECT_TRUE(app.dirty);
    EXPECT_NE(ui::find_widget_containing("● 未保存の変更あり"), nullptr) << "the toolbar agrees with the question";
    EXPECT_EQ(*app.pending_action, PendingAction::apply_template(2));
    // An empty undo stack shows that no edit began either, not even one that left the document
    // equal to the copy.
    EXPECT_TRUE(app.undo_stack.empty());

    // Once answered, everything takes input again.
    ASSERT_TRUE(h->click(kCancelAction));
    h->frame();
    EXPECT_FALSE(shown(kUnsavedTitle));
    h->move_pointer(on_port);
    h->frame();
    // The same pointer position now finds the port. This also proves the coordinates right, so the
    // missing hover earlier was due to the question and not to a badly aimed pointer.
    EXPECT_EQ(app.canvas.hover_port, (HoveredPort{box, PortSide::Left}));
    h->drag(on_shape, moved_to);
    EXPECT_NE(page().shapes[0].x, before.pages[0].shapes[0].x) << "the shape moves now";
    EXPECT_EQ(page().shapes[0].id, box);
}

TEST_F(ShellFrameTest, UnsavedWindowAnswersTheKeyboard) {
    h->io().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;  // as create_app sets it
    put(10, 10);
    app.dirty = true;
    app.request_action(PendingAction::new_blank());
    settle();
    // The keyboard starts on Save, the first button, without any click. Two steps to the right
    // reach Cancel, and Space presses it.
    h->press_key(GLFW_KEY_RIGHT);  // Save -> Don't Save
    h->press_key(GLFW_KEY_RIGHT);  // -> Cancel
    h->press_key(GLFW_KEY_SPACE);
    EXPECT_FALSE(app.pending_action);
    EXPECT_TRUE(app.dirty);
    EXPECT_EQ(page().shapes.size(), 1u);

    // Opened a second time, the question starts on Save again and not on the button used last: one
    // step right is Don't Save.
    app.request_action(PendingAction::new_blank());
    settle();
    h->press_key(GLFW_KEY_RIGHT);
    h->press_key(GLFW_KEY_ENTER);
    EXPECT_FALSE(app.pending_action);
    EXPECT_TRUE(page().shapes.empty()) << "Enter pressed Don't Save, which ran the parked New";
}

TEST_F(ShellFrameTest, ShortcutRows) {
    const uint64_t a = put(10, 10);
    app.selection = {a};

    // The count of shapes follows the history: duplicate 2, undo 1, redo with Ctrl+Shift+Z 2, undo
    // 1, redo with Ctrl+Y 2.
    press_keys({GLFW_KEY_D}, ui::ModCtrl);
    EXPECT_EQ(page().shapes.size(), 2u);
    EXPECT_EQ(app.status, "選択図形を複製しました。");

    press_keys({GLFW_KEY_Z}, ui::ModCtrl);
    EXPECT_EQ(page().shapes.size(), 1u);
    press_keys({GLFW_KEY_Z}, ui::ModCtrl | ui::ModShift);
    EXPECT_EQ(page().shapes.size(), 2u);
    press_keys({GLFW_KEY_Z}, ui::ModCtrl);
    press_keys({GLFW_KEY_Y}, ui::ModCtrl);
    EXPECT_EQ(page().shapes.size(), 2u);
    EXPECT_EQ(app.status, "操作をやり直しました (Redo)。");

    // Selected again by id, so that the deletion does not depend on what duplicating, undo and
    // redo left selected.
    app.selection = {a};
    press_keys({GLFW_KEY_DELETE}, ui::ModNone);
    EXPECT_EQ(page().shapes.size(), 1u);
    app.selection = {page().shapes[0].id};
    // Ctrl+Backspace deletes the selection just as plain Delete does.
    press_keys({GLFW_KEY_BACKSPACE}, ui::ModCtrl);
    EXPECT_TRUE(page().shapes.empty());

    // One action per frame: undo wins over delete.
    put(5, 5);
    app.selection = {page().shapes[0].id};
    // The snapshot is taken with the shape on the page, so undoing to it leaves one shape. Had the
    // deletion run as well, the page would be empty.
    app.push_undo_snapshot();
    press_keys({GLFW_KEY_Z, GLFW_KEY_DELETE}, ui::ModCtrl);
    EXPECT_EQ(app.status, "操作を元に戻しました (Undo)。");
    EXPECT_EQ(page().shapes.size(), 1u) << "the snapshot had the shape; delete did not run";

    press_keys({GLFW_KEY_S}, ui::ModCtrl);  // no current file: save-as dialog, cancelled
    ASSERT_EQ(fake.save_requests.size(), 1u);
    EXPECT_EQ(fake.save_requests[0].title, "Visio 図面ファイルを保存");
    EXPECT_EQ(app.status, "保存がキャンセルされました");

    // Cleared so that there is nothing to ask about and the open dialog comes up directly. With it
    // set again below, Ctrl+N parks its action and shows the question instead.
    app.dirty = false;
    press_keys({GLFW_KEY_O}, ui::ModCtrl);
    ASSERT_EQ(fake.open_requests.size(), 1u);
    EXPECT_EQ(fake.open_requests[0].title, "Visio 図面ファイルを開く");
    ASSERT_EQ(fake.open_requests[0].filters.size(), 3u);

    app.dirty = true;
    press_keys({GLFW_KEY_N}, ui::ModCtrl);
    ASSERT_TRUE(app.pending_action);
    EXPECT_EQ(app.pending_action->kind, PendingAction::Kind::NewBlank);
    EXPECT_TRUE(shown(kUnsavedTitle));
}

// Through the window's key path: the layout's letters and the key queue.
TEST_F(ShellFrameTest, ShortcutsFollowTheLayoutsLetters) {
    const uint64_t a = put(10, 10);
    app.selection = {a};
    // `key` is GLFW's code for the key's position, named after the US layout, and `name` is the
    // letter the user's layout gives it. The waiting events are drained over as many frames as
    // they need, and one more frame lets the last of them take effect.
    auto chord = [&](int key, const char* name) {
        h->deliver_key(GLFW_KEY_LEFT_CONTROL, 1);
        h->deliver_key(key, 1, name);
        h->deliver_key(key, 0, name);
        h->deliver_key(GLFW_KEY_LEFT_CONTROL, 0);
        while (h->keys_waiting()) h->frame();
        h->frame();
    };
    // A German layout: the key labelled D is where US has D; Z and Y are swapped.
    chord(GLFW_KEY_D, "d");
    EXPECT_EQ(page().shapes.size(), 2u);
    // The position called Y carries the letter z here, so this is undo. Going by position would
    // have made it a redo.
    chord(GLFW_KEY_Y, "z");
    EXPECT_EQ(app.status, "操作を元に戻しました (Undo)。");
    EXPECT_EQ(page().shapes.size(), 1u);
    chord(GLFW_KEY_Z, "y");
    EXPECT_EQ(app.status, "操作をやり直しました (Redo)。");
    EXPECT_EQ(page().shapes.size(), 2u);
}

// Chords that arrive faster than frames each count once.
TEST_F(ShellFrameTest, FastChordsAllCount) {
    const uint64_t a = put(10, 10);
    app.selection = {a};
    // Every other chord lets Ctrl go before D, as xdotool does; between frames the events come
    // in twos, so a letter's press and the modifier's release often arrive together.
    std::vector<std::pair<int, int>> events;
    // Each round adds four events, 120 in all. Even rounds release D first, odd rounds release
    // Ctrl first.
    for (int i = 0; i < 30; ++i) {
        events.insert(events.end(), {{GLFW_KEY_LEFT_CONTROL, 1}, {GLFW_KEY_D, 1}});
        if (i % 2)
            events.insert(events.end(), {{GLFW_KEY_LEFT_CONTROL, 0}, {GLFW_KEY_D, 0}});
        else
            events.insert(events.end(), {{GLFW_KEY_D, 0}, {GLFW_KEY_LEFT_CONTROL, 0}});
    }
    // Sending the first event alone shifts the pairs by one, so that D's press shares a batch with
    // the release after it, and the last release of a round with the next round's Ctrl press. The
    // final batch holds a single event, hence the bound on k.
    h->deliver_key(events[0].first, events[0].second, "d");
    for (size_t i = 1; i < events.size(); i += 2) {
        h->frame();
        for (size_t k = i; k < i + 2 && k < events.size(); ++k) h->deliver_key(events[k].first, events[k].second, "d");
    }
    while (h->keys_waiting()) h->frame();
    h->frame();
    // The first shape plus one copy for each of the 30 chords. A lost chord gives fewer, one
    // counted twice gives more.
    EXPECT_EQ(page().shapes.size(), 31u);
}

// Ten Ctrl+Z taps with no delay are ten undos: taps in one batch, and taps whose release and next
// press came less than 20 ms apart, which X11 reports as repeats.
TEST_F(ShellFrameTest, FastUndoTapsAllCount) {
    for (bool as_repeats : {false, true}) {
        app.undo_stack.clear();
        app.redo_stack.clear();
        // Two more snapshots than there are taps, so an undo too many shows in the count instead
        // of stopping at an empty stack.
        for (int i = 0; i < 12; ++i) app.push_undo_snapshot();
        h->deliver_key(GLFW_KEY_LEFT_CONTROL, 1);
        if (as_repeats) {
            // Action 1 is a press, 2 a repeat and 0 a release. One press and nine repeats make the
            // ten undos.
            h->deliver_key(GLFW_KEY_Z, 1);
            for (int i = 0; i < 9; ++i) h->deliver_key(GLFW_KEY_Z, 2);
            h->deliver_key(GLFW_KEY_Z, 0);
        } else {
            for (int i = 0; i < 10; ++i) {
                h->deliver_key(GLFW_KEY_Z, 1);
                h->deliver_key(GLFW_KEY_Z, 0);
            }
        }
        h->deliver_key(GLFW_KEY_LEFT_CONTROL, 0);
        while (h->keys_waiting()) h->frame();
        h->frame();
        // 12 snapshots less 10 undos leave 2, and each undo puts one entry on the redo stack.
        EXPECT_EQ(app.undo_stack.size(), 2u) << as_repeats;
        EXPECT_EQ(app.redo_stack.size(), 10u) << as_repeats;
    }
}

TEST_F(ShellFrameTest, ShortcutsWaitWhileAWindowIsOpen) {
    put(10, 10);
    // One snapshot means one possible undo. As long as the stack keeps its single entry, the
    // shortcut has not run.
    app.push_undo_snapshot();
    page().shapes.clear();

    app.wizard_hidden = false;
    h->frame();
    EXPECT_TRUE(shown(kWizardTitle));
    press_keys({GLFW_KEY_Z}, ui::ModCtrl);
    EXPECT_EQ(app.undo_stack.size(), 1u);
    app.wizard_hidden = true;

    app.text_edit_target = TextEditTarget::page_name(0);
    press_keys({GLFW_KEY_Z}, ui::ModCtrl);
    EXPECT_EQ(app.undo_stack.size(), 1u);
    app.text_edit_target = TextEditTarget::none();

    app.pending_action = PendingAction::new_blank();
    press_keys({GLFW_KEY_Z}, ui::ModCtrl);
    EXPECT_EQ(app.undo_stack.size(), 1u);
    app.pending_action.reset();

    // With all three windows gone the same chord works, so it was the open windows that held it
    // back before.
    press_keys({GLFW_KEY_Z}, ui::ModCtrl);
    EXPECT_TRUE(app.undo_stack.empty());
}

TEST_F(ShellFrameTest, AFocusedTextFieldKeepsItsKeys) {
    const uint64_t a = put(10, 10);
    app.selection = {a};
    std::string text = "abc";
    // Replaces the harness's callback, so run_frame has to be called here to keep the editor
    // running beside the probe window.
    h->set_ui([&] {
        run_frame();
        ImGui::SetNextWindowPos(ImVec2(600, 300));
        ImGui::Begin("probe_window");
        ui::input_text("##probe", &text);
        ImGui::End();
    });
    h->frames(2);
    const ui::WidgetRecord* field = h->find("##probe");
    ASSERT_NE(field, nullptr);
    h->click_at(field->rect.GetCenter());
    // Puts the cursor before the "a", so that Delete has a letter to remove. The selected shape
    // would go instead if the editor took the key.
    h->press_key(GLFW_KEY_HOME);
    press_keys({GLFW_KEY_DELETE}, ui::ModNone);
    EXPECT_EQ(text, "bc");
    EXPECT_EQ(page().shapes.size(), 1u);
    press_keys({GLFW_KEY_Z}, ui::ModCtrl);
    // The undo stack is empty here, so an undo that did run would leave exactly this message in
    // the status.
    EXPECT_NE(app.status, "これ以上元に戻せません。") << "Ctrl+Z belongs to the field";
}

TEST_F(ShellFrameTest, WizardCloseButtonHidesIt) {
    app.wizard_hidden = false;
    settle();
    const ui::WidgetRecord* w = h->find(kWizardTitle);
    ASSERT_NE(w, nullptr);
    // The middle at 680 matches a screen 1360 wide. The window's own width happens to be 680 as
    // well.
    EXPECT_NEAR((w->rect.Min.x + w->rect.Max.x) / 2, 680.0f, 1.0f) << "centred on the screen";
    EXPECT_NEAR(w->rect.GetWidth(), 680.0f, 1.0f);
    // The close button sits at the right end of the title bar.
    const float bar = ImGui::GetFrameHeight();
    h->click_at(ImVec2(w->rect.Max.x - bar * 0.5f - 2.0f, w->rect.Min.y + bar * 0.5f));
    h->frame();
    EXPECT_TRUE(app.wizard_hidden);
}

TEST_F(ShellFrameTest, TextEditWindowForShapeConnectorAndPage) {
    const uint64_t a = put(10, 10), b = put(200, 10);
    DiagramConnector c;
    c.id = app.document.next_id++;
    c.from_shape_id = a;
    c.to_shape_id = b;
    c.label = "旧";
    // The page gets a copy of `c`. Later steps find it through the id, which both share.
    page().connectors.push_back(c);

    // The window edits edit_buffer and does not fetch the old text itself, so the buffer is filled
    // before the target is set.
    app.edit_buffer = "新しい文字";
    app.text_edit_target = TextEditTarget::shape_text(a);
    settle();
    ASSERT_TRUE(shown(kTextEditTitle));
    ASSERT_TRUE(h->click("✓ 確定 (OK)"));
    EXPECT_EQ(page().shapes[0].text, "新しい文字");
    EXPECT_TRUE(app.dirty);
    EXPECT_TRUE(app.text_edit_target.is_none());
    EXPECT_EQ(app.undo_stack.size(), 1u);
    EXPECT_EQ(app.edit_buffer, "新しい文字") << "the buffer keeps its text";

    // An empty label is accepted for a connector, unlike a blank page name, which is refused
    // further down.
    app.edit_buffer = "";
    app.text_edit_target = TextEditTarget::connector_label(c.id);
    settle();
    ASSERT_TRUE(h->click("✓ 確定 (OK)"));
    EXPECT_EQ(page().connectors[0].label, "");

    page().name = "ページ 1";
    app.dirty = false;
    // A redo entry is planted so that the check below can show that OK clears the redo stack even
    // when the name stays as it was.
    app.redo_stack.push_back(app.document);
    for (const char* blank : {"   ", "\xE3\x80\x80\xE3\x80\x80"}) {  // ASCII and ideographic spaces
        app.edit_buffer = blank;
        app.text_edit_target = TextEditTarget::page_name(0);
        settle();
        ASSERT_TRUE(h->click("✓ 確定 (OK)"));
        EXPECT_EQ(page().name, "ページ 1");
    }
    EXPECT_FALSE(app.dirty);
    // One step for the shape, one for the connector and two for the blank names. The refused names
    // leave `dirty` unset but still count as steps.
    EXPECT_EQ(app.undo_stack.size(), 4u) << "every OK is an undo step";
    EXPECT_TRUE(app.redo_stack.empty());

    // Spaces of both kinds are trimmed from the ends of a page name.
    app.edit_buffer = "\xE3\x80\x80 概要 ";
    app.text_edit_target = TextEditTarget::page_name(0);
    settle();
    ASSERT_TRUE(h->click("✓ 確定 (OK)"));
    EXPECT_EQ(page().name, "概要");

    app.edit_buffer = "捨てる";
    app.text_edit_target = TextEditTarget::shape_text(a);
    settle();
    ASSERT_TRUE(h->click("キャンセル"));
    EXPECT_EQ(page().shapes[0].text, "新しい文字");
    // Cancel takes no step: the fifth came from the trimmed name just before.
    EXPECT_EQ(app.undo_stack.size(), 5u);

    // There is no page with index 7. OK then changes no name, yet it still adds an undo step and
    // ends the editing.
    app.text_edit_target = TextEditTarget::page_name(7);  // vanished target
    settle();
    ASSERT_TRUE(h->click("✓ 確定 (OK)"));
    EXPECT_EQ(app.undo_stack.size(), 6u);
    EXPECT_TRUE(app.text_edit_target.is_none());
}

TEST_F(ShellFrameTest, TypingIntoTheTextEditWindowDoesNotDelete) {
    const uint64_t a = put(10, 10);
    // The shape is selected on purpose: a Backspace that reached the editor's shortcuts would
    // delete it.
    app.selection = {a};
    app.edit_buffer = "ab";
    app.text_edit_target = TextEditTarget::shape_text(a);
    settle();
    const ui::WidgetRecord* field = h->find("##edit_buffer");
    ASSERT_NE(field, nullptr);
    h->click_at(field->rect.GetCenter());
    h->press_key(GLFW_KEY_END);
    // "ab" loses its b and then gains a c, so the shape ends up with "ac".
    h->press_key(GLFW_KEY_BACKSPACE);
    h->type_text("c");
    ASSERT_TRUE(h->click("✓ 確定 (OK)"));
    EXPECT_EQ(page().shapes.size(), 1u);
    EXPECT_EQ(page().shapes[0].text, "ac");
}

TEST_F(ShellFrameTest, TheTextEditFieldTakesTheKeyboardAsItOpens) {
    open_text_edit_with_keyboard("業務");
    h->type_text("開始");  // no click into the field first
    h->press_key(GLFW_KEY_ENTER);
    h->type_text("2");
    EXPECT_FALSE(app.text_edit_target.is_none()) << "Enter does not press a button";
    ASSERT_TRUE(h->click("✓ 確定 (OK)"));
    EXPECT_EQ(page().shapes[0].text, "業務開始\n2") << "typed at the end; Enter starts a new line";
}

TEST_F(ShellFrameTest, EscInTheTextEditWindowKeepsTheTypedText) {
    open_text_edit_with_keyboard("業務");
    h->type_text("開始");
    // On Esc an ImGui text field normally goes back to the text it had when it was activated,
    // which would throw away the typed part.
    h->press_key(GLFW_KEY_ESCAPE);
    EXPECT_EQ(app.edit_buffer, "業務開始");
    EXPECT_FALSE(app.text_edit_target.is_none()) << "only the buttons end the editing";
    h->type_text("😀");  // the field still has the keyboard
    ASSERT_TRUE(h->click("✓ 確定 (OK)"));
    EXPECT_EQ(page().shapes[0].text, "業務開始😀");
}

TEST_F(ShellFrameTest, OpenAndSaveThroughTheDialogs) {
    const fs::path file = dir / "in.tolv";
    DiagramDocument stored = new_document();
    stored.title = "保存済み";
    ASSERT_TRUE(save_document(stored, file));

    // A dialog that fails shows its own message in the status, unlike a cancelled one.
    fake.open_answers.push_back(DialogResult::fail("ダイアログを表示できません"));
    press_keys({GLFW_KEY_O}, ui::ModCtrl);
    EXPECT_EQ(app.status, "ダイアログを表示できません");

    fake.open_answers.push_back(DialogResult::choose(file));
    press_keys({GLFW_KEY_O}, ui::ModCtrl);
    EXPECT_EQ(app.document.title, "保存済み");
    EXPECT_EQ(viewport.title(), "Tolvane - 保存済み");
    EXPECT_EQ(app.current_file, file);

    app.dirty = true;
    // The drawing has a file by now, so it is saved there without a dialog, as the empty request
    // list confirms.
    press_keys({GLFW_KEY_S}, ui::ModCtrl);
    EXPECT_FALSE(app.dirty);
    EXPECT_EQ(app.status, "保存完了: " + path_to_utf8(file));
    EXPECT_TRUE(fake.save_requests.empty());

    // Save as through the real dialog wrapper: a name without extension gets the first filter's.
    app.current_file.reset();
    app.dirty = true;
    fake.save_answers.push_back(DialogResult::choose(dir / path_from_utf8("図面")));
    EXPECT_TRUE(app.save());
    EXPECT_EQ(app.current_file, dir / path_from_utf8("図面.vsdx"));
    // Saving under a new name also renames the drawing, to the file name without its extension.
    EXPECT_EQ(app.document.title, "図面");
}

TEST_F(ShellFrameTest, CommandLineDrawingStartsWithoutTheWizard) {
    const fs::path file = dir / "start.tolv";
    DiagramDocument stored = new_document();
    stored.title = "起動図面";
    ASSERT_TRUE(save_document(stored, file));
    app = new_editor_state();
    // The new state replaced the one from SetUp, along with its dialogs pointer, which has to be
    // set again.
    app.dialogs = &dialogs;
    ASSERT_FALSE(app.wizard_hidden);
    // The first argument stands for the program's name, the second is the drawing. Opening it
    // hides the wizard but adds nothing to the list of recent files.
    app.open_from_command_line({"Tolvane", file});
    h->frame();
    EXPECT_EQ(viewport.title(), "Tolvane - 起動図面");
    EXPECT_FALSE(shown(kWizardTitle));
    EXPECT_TRUE(app.config.recent_files.empty());
}

// The gallery opened first, after a start with a file, gets the window of a normal start and not
// one fitted to the first frame's few gallery rows.
TEST_F(ShellFrameTest, GalleryOpenedFirstHasTheSizeOfANormalStart) {
    const fs::path file = dir / "start.tolv";
    ASSERT_TRUE(save_document(new_document(), file));
    // Opens the gallery in one of two ways and returns the window's rectangle by value. After a
    // start with a file the wizard is hidden, so the way in is the ribbon; after a normal start
    // the wizard is open and has a button of its own.
    const auto gallery_window = [&](bool with_file) {
        h = std::make_unique<HeadlessHarness>([this] { run_frame(); });  // the window is new again
        app = new_editor_state();
        app.dialogs = &dialogs;
        if (with_file) app.open_from_command_line({"Tolvane", file});
        settle();
        if (with_file) {
            app.ribbon_tab = RibbonTab::WizardTemplates;
            h->frame();
            EXPECT_TRUE(h->click("📋 テンプレート一覧ギャラリーを開く"));
        } else {
            EXPECT_TRUE(h->click("📋 すぐ使える完成テンプレート集 (6種)"));
        }
        settle();
        EXPECT_EQ(app.wizard_mode, WizardWindowMode::TemplateGallery);
        const ui::WidgetRecord* w = h->find(kWizardTitle);
        return w ? w->rect : ImRect();
    };
    const ImRect normal = gallery_window(false);
    const ImRect first = gallery_window(true);
    // Guards the comparison below, which two equally shrunken windows would pass too.
    EXPECT_GT(normal.GetHeight(), 400.0f);
    EXPECT_FLOAT_EQ(first.GetWidth(), normal.GetWidth());
    EXPECT_FLOAT_EQ(first.GetHeight(), normal.GetHeight());
}

TEST(ShellTheme, StylesFollowTheTheme) {
    HeadlessHarness h;
    for (int i = 0; i < kThemeCount; ++i) {
        const AppTheme theme = static_cast<AppTheme>(i);
        const ImGuiStyle style = theme_style(theme);
        ImGuiStyle stock;
        if (theme == AppTheme::VisioDarkMode)
            ImGui::StyleColorsDark(&stock);
        else
            ImGui::StyleColorsLight(&stock);
        const ThemePalette p = theme_palette(theme);
        EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_WindowBg]), p.slot[4]);
        EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_PopupBg]), p.slot[4]);
        EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_ChildBg]), p.slot[4]);
        // The alpha value is the top byte of an ImU32. The mask keeps the colour and drops its
        // alpha, and 64 of 255 makes it about a quarter opaque: 0xFFAABBCC becomes 0x40AABBCC.
        const ImU32 selection = (p.slot[12] & 0x00FFFFFFu) | (64u << 24);
        EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_TextSelectedBg]), selection);
        EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Header]), selection);
        EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Text]),
                  ImGui::ColorConvertFloat4ToU32(stock.Colors[ImGuiCol_Text]))
            << "the text colour is the stock one of the base";
        // Only the frame rounding differs from ImGui's defaults; popups and windows keep theirs.
        EXPECT_FLOAT_EQ(style.FrameRounding, 4.0f);
        EXPECT_FLOAT_EQ(style.PopupRounding, ImGuiStyle().PopupRounding);
        EXPECT_FLOAT_EQ(style.WindowRounding, ImGuiStyle().WindowRounding);
    }
}

TEST_F(ShellFrameTest, ThemeListAppliesAndSavesEvenTheSameTheme) {
    AppConfig config;
    // Only the list is drawn from here on, on a config of the test's own, so a changed theme or a
    // written file can come from nothing but the list.
    h->set_ui([&] {
        ImGui::Begin("themes");
        show_theme_list(config);
        ImGui::End();
    });
    h->frame();
    ASSERT_TRUE(h->click("Visio ダークモード (暗色)"));
    EXPECT_EQ(config.theme, AppTheme::VisioDarkMode);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]),
              theme_palette(AppTheme::VisioDarkMode).slot[4]);
    // Read back from disk, which shows that the click saved the theme and did not just apply it.
    EXPECT_EQ(load_config().theme, AppTheme::VisioDarkMode);
    EXPECT_EQ(selected_text_color(), theme_palette(AppTheme::VisioDarkMode).slot[12]);

    // The file is removed so that its return proves a write. The choice is already the current
    // theme, so a list that reacted only to changes would leave it missing.
    fs::remove(config_path());
    ASSERT_TRUE(h->click("Visio ダークモード (暗色)"));
    EXPECT_TRUE(fs::exists(config_path())) << "the same theme is written again";
}

}  // namespace
}  // namespace tolvane
